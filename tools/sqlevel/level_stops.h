// sqlevel/level_stops.h: the level inspector's rule on where a solid stops a hero above or outside
// what is drawn of it, or lets a hero into its drawing, at the places and heights a hero gets to.
#pragma once
#include "sqlevel/level_kinds.h"

#include <string>
#include <vector>

// Tries every place a hero's mask can stand beside (or, on a big tree's top, over) each wall and
// big tree, as the game's collisions test it, and gives a fault for each that stops a hero above or
// outside what is drawn of it: an invisible wall whose wall models there stand more than 8 (half a
// hero's height) lower than the hero's feet can be (one with no wall model there is the inner-wall
// and side rules'); a snow wall or big tree whose drawn models are all more than 8 lower than the
// hero's feet, or whose models drawn as high as its feet have their footprints more than 4 from
// where the hero meets its mask; and a big tree whose top holds a hero up more than 4 beside its
// drawn trunk. Also a heap or trunk drawn more than 4 into the mask of a hero its own mask leaves
// clear, at a height the hero is at there. The hero's feet get as high there as LevelReach_HighestAt tells.
void LevelStops_Check(const std::vector<LevelThing>& things, double roomW, double roomH, std::vector<std::string>& faults);
