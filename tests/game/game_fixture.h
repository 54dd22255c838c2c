// tests/game/game_fixture.h: the compiled game loaded from a writer-made data file with its 3,052
// code entries; builtins that no engine area provides yet are recording stand-ins.
#pragma once
#include "loader_support.h"

#include "core/rvalue.h"
#include "link/game_link.h"
#include "object/code.h"
#include "object/object_base.h"
#include "support/temp_dir.h"

#include <functional>
#include <string>
#include <vector>

struct CInstance;

// One call of a recording builtin: its name and its arguments as numbers or texts.
struct RecordedCall {
    std::string name;
    std::vector<std::string> args;
};

class GameTest : public LoaderTest {
public:
    // The recorded calls so far, and the answer recording builtins give (a number).
    static std::vector<RecordedCall>& Calls();
    static double& Answer();

protected:
    // Loads the game with every missing builtin recorded (except skip, left unregistered); prepare
    // adds objects and rooms to the data file (its code entries are the game's).
    bool LoadGame(const std::string& skip = "", const std::function<void(datafile::Writer&)>& prepare = {});
    // Loads a built data file (the game's own) the same way.
    bool LoadGameBytes(const std::vector<uint8_t>& file, const std::string& skip = "");
    // After LoadGame with rooms: prepares the game and enters its first room (game start).
    bool StartGame();
    // Loads the level test room (tests/content/level_rooms.json) for StartGame: shaders and the
    // pause query answer 0, one player, no fog, snow, rain or pause, lag 1, no grass or snow
    // texture; false, with the reason, when it does not load.
    bool LoadLevelTestRoom();
    // Loads the game's own data file (or another built over the game's front end) with English
    // stored as the language (surface_resize recorded), runs beforeStart, then starts it in the
    // logo room; false when either step fails.
    bool StartOwnGame(const std::function<void()>& beforeStart = {}, const std::string& dataFile = SQ_GAME_DATA);
    // Runs n frames on the injected clock (each frame's sleep advances it at once).
    void Frames(int n);
    // Makes builtin name answer fn (replacing the engine's or registering it).
    static void Stand(const char* name, void (*fn)(RValue*, QXObjectBase*, QXObjectBase*, int, RValue*));
    // Makes builtin name record its calls and answer Answer().
    static void Record(const char* name);
    // A room's dialog that stands for one a test opens and closes itself: the pause its Create
    // set is lifted and it is hidden, so the level runs.
    static void SetRoomDialogAside(int32_t dialogId);
    // After a load: every event of the HUD object does nothing (its level start, timers, finish
    // and drawing), for tests of other level objects that only need its variables.
    static void StandInHud();
    // Sets a global to a number.
    static void SetGlobal(int32_t slot, double v);
    // The instance a room file numbers n (its instance id is the first instance id + n), null when
    // the current room holds none.
    static CInstance* Placed(int32_t n);
    // Every model global of both level model sets to -1, as a freed set leaves them: for rooms
    // with no floor object, whose platforms and heroes then draw nothing.
    static void ClearLevelModelGlobals();
    // The injected clock, in microseconds.
    static int64_t& Clock();
    void TearDown() override;
    void SetUp() override;

    // Whether a call of name with these arguments was made.
    bool Called(const std::string& name, const std::vector<std::string>& args) const;

    // The names of the 178 references that no area registers.
    std::vector<std::string> missing;
    // The game's self for script calls (the global object).
    QXObjectBase* self = nullptr;
    // Sets os_type and os_version as the game reads them.
    static void SetPlatform(double osType, double osVersion);
    // Sets delta_time as the game reads it.
    static void SetDeltaTime(double micros);
    // Sets delta_time to a frame of the pace the game runs its rooms at (max_fps) and returns that
    // pace, the rate a player's frames and a level route's come at.
    static double AtGamePace();
    // Makes room read as the given index (NaN: the running room's).
    static void SetRoom(double room);
    // Calls a compiled script with number or text arguments; the result as text or number.
    std::string CallText(CompiledScriptFn script, std::vector<std::string> args = {});
    double CallReal(CompiledScriptFn script, std::vector<double> args = {});
    // A global's text ("" when it holds none).
    static std::string GlobalText(int32_t slot);
    // The save area path of a file.
    std::string SavePath(const std::string& name) const;
    // A save file of the save area holding an ini text (base64 on one line, as the game keeps it).
    void WriteSaveFile(const std::string& name, const std::string& ini) const;
    // The ini text of a save file ("" when it is missing).
    std::string ReadSaveFile(const std::string& name) const;
    // Plays a route (tools/sqroute text, at fps frames a second) as the recorded input of that
    // many frames, calling eachFrame after each; the rooms it passes through, in order (empty,
    // with error set, when the route does not build). With atRest the pointer rests where a level's
    // mouse look keeps it (a level route played with a new save's settings), else at 0, 0.
    std::vector<int32_t> PlayRoute(const std::string& route, std::string& error,
                                   const std::function<void()>& eachFrame = {}, double fps = 30, bool atRest = false);

private:
    // Records the missing builtins and installs the game's link record and test variables.
    void PrepareLink(const std::string& skip);
    // After a load: the test's stand-in variables bound, self and the program folder set.
    void BindTestVariables();
    TempDir program_;  // the folder of the game file: relative file names start here
};

// The text of a value: its string, else its number as %g.
std::string ValueText(RValue* v);
