// sqlevel/level_course.h: the level inspector's rules along a settled level room's course: a
// teleporter whose arrival drops its rider off the top it lands on, a moving platform that meets a
// platform end-on and leaves too short a window to step across or carries its rider into a solid
// that holds it while the platform moves on, and a bouncy flower whose head roofs a place a hero
// stands.
#pragma once
#include "sqlevel/level_kinds.h"

#include <string>
#include <vector>

// A fault for each teleporter whose partner drops a hero arriving there before a second of walking
// the way it faces.
void LevelCourse_CheckTeleporters(const std::vector<LevelThing>& things, std::vector<std::string>& faults);
// A fault for each bouncy flower whose head is a ceiling over a place a hero can stand.
void LevelCourse_CheckFlowers(const std::vector<LevelThing>& things, std::vector<std::string>& faults);
// Plays the room on with nobody at the keys for a full journey of each moving platform and gives a
// fault for each that meets a platform end-on with too short a window to step across, and for each
// solid that holds a hero standing still on a carrier until the carrier has left it behind.
void LevelCourse_CheckCarriers(std::vector<std::string>& faults);
