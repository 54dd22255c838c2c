// tests/game/level_rooms_support.h: the game's own data file started for the level rooms' tests,
// with the instance-code tables of game/rooms/levels and what reads and writes their variables.
#pragma once
#include "game_fixture.h"

#include "levelcode/level_table.h"
#include "sqlevel/level_run.h"

#include <functional>
#include <string>
#include <vector>

struct CInstance;

class LevelRoomTest : public GameTest {
protected:
    void TearDown() override;
    // Loads the game's own data file (or one built over its front end) and starts it (the logo
    // room), with a first-start save.
    void Start(const std::string& dataFile = SQ_GAME_DATA);
    // Start, with the audio calls a room's music rule makes recorded (is playing, stop, play).
    void StartRecordingMusic();
    // How many recorded calls went to a builtin.
    static long CallCount(const std::string& name);
    // Fresh saves 1 and 2 named TEST, save 1 the player's (and save 2 player 2's in two-player mode).
    void SetUpPlayers(bool twoPlayer) const;
    // The level rooms' tables, read once.
    static const std::vector<levelcode::LevelTable>& Tables();
    // The code of an id in a room's table (null when none).
    static const levelcode::InstanceCode* Find(const std::string& room, int id);
    // The object of an instance code: the room's instance of that id, else the object its row
    // implies (level: the HUD, cull: a tree wall, item: a hidden model, ...).
    static int32_t ObjectOf(const levelcode::LevelTable& table, const levelcode::InstanceCode& code);
    // The object a row implies.
    static int32_t ImpliedObject(const levelcode::InstanceCode& code);
    // The object of a room's instance record of the instance named id in the room file (its
    // instance id being the first instance id + id), or -1.
    static int32_t RoomObject(int32_t room, int id);
    // A new instance of an object (create event run), out of the way.
    CInstance* NewInstance(int32_t object);
    // An instance's variable or builtin by name.
    static void Store(CInstance* inst, const std::string& name, double v);
    static double Stored(CInstance* inst, const std::string& name);
    // A global by name.
    static double Global(const std::string& name);
    static double Global(int32_t slot);
};

// A level played from the game's own data file by a recorded keyboard route (tests/routes).
class LevelRoute : public LevelRoomTest {
protected:
    void TearDown() override;
    struct Outcome {
        double orbs = -1, collected = -1, jumps = -1;  // the HUD's counts: the level's orbs, those taken, jumps
        bool startShown = false, resultShown = false;
        std::string save1, save2;  // the players' saves afterwards
    };
    // The dialog now open (null when none).
    QXObjectBase* Dialog();
    // Plays a route file in a level room from a fresh entry as save 1 (and save 2 for player 2,
    // on the shared keyboard's arrows); eachFrame, when given, runs after each frame too. Without
    // draw the frames leave out their Draw events. With lateJumpFrames every jump key is pressed
    // that many frames late (its release moved with it).
    Outcome Play(int32_t room, const std::string& routeFile, bool twoPlayer, const std::function<void()>& eachFrame = {},
                 bool draw = false, long lateJumpFrames = 0);
    // A level finished: its start panel and result dialog shown, all its orbs taken, jumps on the
    // HUD (none when jumped is false: a level won without a jump), and its records (completed,
    // least jumps, best time) under the level's key (0-39) in each playing player's save, in the
    // mode's sections; none in save 2 in a one-player game.
    static void ExpectFinished(const Outcome& o, double orbs, int level, bool twoPlayer, bool jumped = true);
    // A finished route's records of a level (0-39: the save's least jumps and best time) against
    // the level's challenge targets in the game's own tables: with two players within them, alone
    // between 0.6 of them and them (a target of 0 jumps held at 0); each figure where asked. The
    // time within timeShare of its target (a person is slower than a route: 0.9 leaves them that).
    static void ExpectWithinTargets(const Outcome& o, int level, bool twoPlayer, bool jumps = true, bool time = true,
                                    double timeShare = 1);
    // A route file's keys as a person presses them: each held at least 0.1 s and pressed again no
    // sooner than 0.1 s after its release (sqlevel lint's rule).
    static void ExpectPressedAsAPersonDoes(const std::string& routeFile);
};

// The value of key in a section of a save's ini text ("" when missing).
std::string RouteIniValue(const std::string& ini, const std::string& section, const std::string& key);
