// sqlevel/level_check.h: a level room's layout checked after it has settled: what the hero collides
// with but cannot see, scenery and orbs hanging in the air, heroes starting in the air, open or
// invisibly closed room sides, a starting tutorial hint without its object, weather missing from a
// snow or rain level, teleporters without a partner, instances whose model the room's model set
// does not build, walls and big trees stopping a hero where nothing of them is drawn (level_stops.h);
// and what a person trips over: the start rules (level_start.h) and the course rules (level_course.h). The rules read the objects as the game's
// own code leaves them (the engine runs the room); what each kind draws and how it collides is one
// table per kind.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The faults found (readable, each naming the instance and its place) and the room's counts.
struct LevelCheckReport {
    std::string room;
    std::vector<std::string> faults;
    int orbs = 0;           // orbs in the room
    int orbsOnFloor = 0;    // those lying on the ground plane
    int solids = 0;         // instances the hero collides with as solids
    int hiddenModels = 0;   // hidden models
};

// Enters the room with one player as the level select does, lets it settle (every first alarm
// run) and checks it, closes the level-start panel for the camera and plays on for the carriers'
// journeys; then enters it again with two players for the second hero's start and the heroes'
// cameras in the split screen.
void LevelCheck_Run(int32_t room, LevelCheckReport& out);
// The report's JSON line (no line end).
std::string LevelCheck_Json(const LevelCheckReport& report);
