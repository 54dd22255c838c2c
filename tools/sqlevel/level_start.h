// sqlevel/level_start.h: the level inspector's rules about a level's start, read in the running
// room: a hero starting within pick-up reach of an orb (the orb is taken while the level-start
// panel is still open), the heroes starting in each other's way, and a hero whose camera, once the
// panel is closed, looks away from the course, into a solid that fills its view, or past its hero.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

// The orbs of a room entered with its level-start panel open, as watched frame by frame: each
// one's place as the room placed it and the hero that claimed it (-1 none), kept after a hero has
// taken it.
struct LevelStartOrb {
    double x = 0, y = 0;
    int32_t claimer = -1;
    bool taken = false;
};
using LevelStartOrbs = std::map<int32_t, LevelStartOrb>;

// Records the orbs as they stand now: new ones, claims, and those gone (taken).
void LevelStart_WatchOrbs(LevelStartOrbs& orbs);
// A fault for each orb a hero claimed or took before the panel closed, naming the hero and the orb
// (each hero and orb once over the calls: seen holds the fault lines already given).
void LevelStart_CheckOrbs(const LevelStartOrbs& orbs, std::set<std::string>& seen, std::vector<std::string>& faults);
// In a two-player room: a fault for each hero whose start lies where the other's first second of
// walking, or its first jump, straight ahead would meet it.
void LevelStart_CheckWay(std::vector<std::string>& faults);
// Closes the level-start panel as its OK button does, runs the first frame of play, and checks
// each hero's camera: that it looks along the hero's course, and that it shows its hero, at least
// half of the points of its body (LevelView_Hero). Each fault of each hero once over the calls
// (seen holds the faults given, by kind and hero). The room plays on from there, so this comes
// after every rule that reads the room as it was set up.
void LevelStart_CheckCameras(std::set<std::string>& seen, std::vector<std::string>& faults);
