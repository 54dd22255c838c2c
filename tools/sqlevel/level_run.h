// sqlevel/level_run.h: a level room of the game entered and played as the level select starts it,
// on the engine and the game's own code: the players' saves, the room switch, a route's frames
// played as recorded input, and the figures the HUD and the records keep. The level inspector
// (sqlevel) and the game's route tests share it; starting the engine itself is the caller's
// (LevelRun_StartEngine for a tool, the test fixture for the tests).
#pragma once
#include "sqroute/route.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct QXObjectBase;

// The settings a level is played with: a new save's (the default: what the game's own settings load,
// scr_load_settings, gives a save made in the save menu, and scr_load_p2_settings player 2's), or
// the game's start values (before any save's settings load).
enum class LevelRunSettings { NewSave, Start };

// The camera settings of a play: each player's auto camera turn speed and camera turn speed (keys,
// stick and mouse), and whether the mouse turns the camera.
struct LevelRunCamera {
    double autoTurn[2] = {0, 0}, turn[2] = {0, 0};
    bool mouse = false;
};

// What a played level shows: the HUD's counts, the dialogs seen and the records written.
struct LevelRunFigures {
    std::string room;        // the room's name
    bool finished = false;   // the result dialog of a finished level came
    bool startShown = false; // the level-start panel came
    double seconds = 0;      // the level time as the records store it (whole seconds)
    double jumps = 0;        // the jump count as the records store it
    double orbs = 0;         // orbs taken (the HUD's orbs_collected)
    double orbsLevel = 0;    // the level's orbs (the HUD's orbs_level)
    std::string hiddenModel = "none";  // "collected", "left" or "none"
    long frames = 0;         // frames run in the level
    std::string save1, save2;  // the players' saves afterwards (ini text)
    int players = 1;         // the heroes played
    LevelRunSettings settings = LevelRunSettings::NewSave;
    LevelRunCamera camera;   // the camera settings played with
};

// Starts the engine on a game data file as the headless runner does (the game sees a window of
// the header's size), without sound or pacing (frames run as fast as they are computed), in a
// save area of its own (a temporary folder) with English stored as the language, and runs the logo
// room's first frames. False with a message when the file can't be read or the game does not
// start. With window, the graphics device is started over the tools' offscreen OpenGL context, a
// hidden window of the header's size, before the game's textures and shaders are made: every frame
// is drawn there as the runner draws it and stays in the back buffer (LevelRun_ReadWindow), and the
// game runs as without it; no context: false with a message beginning "no OpenGL context".
bool LevelRun_StartEngine(const std::string& dataFile, std::string& error, bool window = false);
// The last frame drawn on the window, as RGBA rows, top row first, and its size (empty without a
// window).
std::vector<uint8_t> LevelRun_ReadWindow(int& width, int& height);
// Stops the graphics device and closes the window of a start with one (nothing without): the
// engine runs on without a device.
void LevelRun_CloseWindow();
// Frees the engine (and closes the window), and removes the temporary save area.
void LevelRun_StopEngine();

// The room a text names: its name (rm_level_1_1), the short form of a level (1-1, b-3) or its
// number in the room order; -1 when no room of the loaded game matches.
int32_t LevelRun_FindRoom(const std::string& text);

// The save area file of that name as ini text ("" when missing), and a file written with it
// (base64 on one line, as the game keeps its saves).
std::string LevelRun_ReadSave(const std::string& name);
void LevelRun_WriteSave(const std::string& name, const std::string& ini);
// The value of key in a section of an ini text ("" when missing).
std::string LevelRun_IniValue(std::string ini, const std::string& section, const std::string& key);

// Fresh saves 1 and 2 named TEST, save 1 player 1's (and save 2 player 2's in two-player mode), and
// the settings played with: a new save's, loaded from those saves as the game loads a save it has
// just made (and player 2's as two-player play starts), or the game's start values.
void LevelRun_SetUpPlayers(bool twoPlayer, LevelRunSettings settings = LevelRunSettings::NewSave);
// Only the settings part of that: the settings asked for, a new save's loaded from the saves in
// use (player 1's, and player 2's with two players) as the game loads a save's settings.
void LevelRun_ApplySettings(bool twoPlayer, LevelRunSettings settings);
// The camera settings the game holds now.
LevelRunCamera LevelRun_Camera();
// The name of a choice of settings ("new", "start") and the choice a name gives (false when none).
const char* LevelRun_SettingsName(LevelRunSettings settings);
bool LevelRun_ParseSettings(const std::string& name, LevelRunSettings& settings);
// The settings a route names on a line "# settings: <name>" (a route still as it was steered under
// other settings than a new save's, played so until it is steered again), else fallback.
LevelRunSettings LevelRun_RouteSettings(const std::string& route, LevelRunSettings fallback);
// Plays a route (tools/sqroute text) at fps frames a second as the recorded input of that many
// frames, calling eachFrame after each (it returns false to stop early); the rooms passed through,
// in order (empty, with error set, when the route does not build). The frames run are counted in
// *framesRun when given. With atRest the pointer rests where the game's mouse look keeps it until
// the route moves it (LevelRun_PointerAtRest), else at 0, 0.
std::vector<int32_t> LevelRun_PlayRoute(const std::string& route, double fps, std::string& error,
                                        const std::function<bool()>& eachFrame = {}, long* framesRun = nullptr,
                                        bool atRest = false);
// The input a level's route starts with: nothing held, the pointer in the middle of the window (the
// place that maps to the middle of the GUI), where the mouse look (on in a new save) puts it back
// every step and a player who plays on the keys leaves it (at 0, 0 it would turn the camera every
// step).
sqroute::RouteWriter LevelRun_PointerAtRest();
// Enters a room as the level select enters a level: fresh saves for the mode (two players on the
// shared keyboard: player 1 on the letters, player 2 on the arrows) with the settings asked for and,
// with look set, the look (snow, fog) of the level select of its place in the room order (else the
// look the next level holds now).
void LevelRun_Enter(int32_t room, bool twoPlayer, bool look = true, LevelRunSettings settings = LevelRunSettings::NewSave);
// Runs the frames a room entered needs to settle (every first alarm run: the scenery and the
// columns rest on what is under them one or two steps after creation), calling eachFrame after
// each.
void LevelRun_Settle(const std::function<void()>& eachFrame = {});

// The hero of player 1 or 2 (null when none).
QXObjectBase* LevelRun_Hero(int player);

// Whether an open dialog has that flag (iv::level_start or iv::level_end) set, read without making
// the flag on dialogs that have none.
bool LevelRun_DialogFlag(int32_t flag);

// How a route is played.
struct LevelRunOptions {
    double fps = 0;           // the route's frames a second (0: the room's speed once entered, the
                              // rate the frames are paced at)
    bool stopAtResult = true; // end at the level's result dialog (else at the route's end)
    bool look = true;         // the level select's look (LevelRun_Enter)
    bool draw = true;         // run the Draw events (off, a play runs the game's steps alone)
    LevelRunSettings settings = LevelRunSettings::NewSave;  // the settings played with
    bool routeSettings = true;  // a route's "# settings:" line (LevelRun_RouteSettings) overrides them
    long lateJumpFrames = 0;  // every jump key pressed that many frames late, its release moved
                              // with it (space, Z and X; with two players Enter too, player 2's,
                              // but for its first press, the level-start panel's OK)
    std::function<void()> eachFrame;  // runs after each frame
    std::function<bool(long)> drawFrame;  // with draw on, whether frame n (from 1) is drawn (unset:
                                          // every frame); the game's steps do not depend on drawing
};
// Enters a level room (LevelRun_Enter) and plays a route in it; the figures afterwards. False with
// error when the route does not build.
bool LevelRun_Play(int32_t room, const std::string& route, bool twoPlayer, LevelRunFigures& out, std::string& error,
                   const LevelRunOptions& options = {});
// Draws the room as it stands once more, without running a frame: the picture of a play that ended
// on a frame it did not draw.
void LevelRun_DrawAgain();
// The figures' JSON line (no line end).
std::string LevelRun_FiguresJson(const LevelRunFigures& f);
// A text as a JSON string (quoted, escaped).
std::string LevelRun_JsonString(const std::string& text);
