// sqlevel/level_stops.h: the level inspector's rule on where a solid stops a hero: above or outside
// what is drawn of it, at the places and heights a hero gets to.
#pragma once
#include "sqlevel/level_kinds.h"

#include <string>
#include <vector>

// Tries every place a hero's mask can stand beside (or, on a big tree's top, over) each wall and
// big tree, as the game's collisions test it, and gives a fault for each that stops a hero where
// nothing of it is drawn: an invisible wall whose wall models there stand lower than the hero's
// feet can be (one with no wall model there is the inner-wall and side rules'); a snow wall or big
// tree whose drawing, as tall as the hero's feet, lies more than 4 from where the hero meets its
// mask, or is nowhere that tall; and a big tree whose top holds a hero up more than 4 beside its
// drawn trunk. The hero's feet get as high there as LevelReach_HighestAt tells.
void LevelStops_Check(const std::vector<LevelThing>& things, double roomW, double roomH, std::vector<std::string>& faults);
