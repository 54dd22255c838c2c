// sqlevel/level_drawn.h: what a solid draws of itself, as the level inspector reads it from the
// running room: each model the room's model set built, placed by the matrix the instance keeps (a
// snow wall's heap, a big tree's foot and trunk), as its footprint across the room's plane and the
// heights it is drawn between.
#pragma once
#include "sqlevel/level_kinds.h"

#include <utility>
#include <vector>

// A convex outline across the room's plane, its corners in turn (empty: nothing).
using LevelDrawnOutline = std::vector<std::pair<double, double>>;
// One model as drawn: its footprint (the outline of all its points seen from above, the widest
// extent of the drawing: a heap's base, a trunk's round), its lowest and highest points, and
// whether it is a flare at the foot of the rest that a hero's feet pass over (a big tree's roots).
struct LevelDrawnPart {
    LevelDrawnOutline footprint;
    double bottom = 0, top = 0;
    bool flare = false;
};

// Whether a kind draws its own model where it collides (snow walls, big trees).
bool LevelDrawn_Kind(int32_t object);
// The models the thing draws of itself (none for other kinds, or where a model is not built or its
// matrix not made).
std::vector<LevelDrawnPart> LevelDrawn_Parts(const LevelThing& t);
// The distance across the room's plane from a box (left, top, right, bottom) to an outline: 0 where
// they meet, infinity for an empty outline.
double LevelDrawn_Distance(const LevelDrawnOutline& outline, const double box[4]);
// How far a box reaches into an outline: the most it can be shrunk on every side and still meet
// it, or, when its middle lies inside, half its narrower side and the middle's distance from the
// outline's edge (0 where they do not meet).
double LevelDrawn_Depth(const LevelDrawnOutline& outline, const double box[4]);
