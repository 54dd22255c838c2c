// sqlevel/level_drawn.h: what a solid draws of itself, as the level inspector reads it from the
// running room: the triangles of the models the room's model set built, placed by the matrices the
// instance keeps (a snow wall's heap, a big tree's foot and trunk), and their outline across the
// room's plane at and above a height.
#pragma once
#include "sqlevel/level_kinds.h"

#include <utility>
#include <vector>

// One drawn triangle in the room's space (x and y across the room's plane, z up).
struct LevelDrawnTriangle {
    double x[3], y[3], z[3];
};
// A convex outline across the room's plane, its corners in turn (empty: nothing).
using LevelDrawnOutline = std::vector<std::pair<double, double>>;

// Whether a kind draws its own model where it collides (snow walls, big trees).
bool LevelDrawn_Kind(int32_t object);
// The triangles the thing draws of itself (empty for other kinds, or where a model is not built or
// its matrix not made).
std::vector<LevelDrawnTriangle> LevelDrawn_Of(const LevelThing& t);
// The outline of the triangles that reach a height (a part of the drawing standing that tall): the
// convex hull of their corners seen from above (empty when nothing is drawn that high). A snow
// heap's skirt reaches its rim, so below the rim its outline is its base.
LevelDrawnOutline LevelDrawn_Outline(const std::vector<LevelDrawnTriangle>& drawn, double from);
// The distance across the room's plane from a box (left, top, right, bottom) to an outline: 0 where
// they meet, infinity for an empty outline.
double LevelDrawn_Distance(const LevelDrawnOutline& outline, const double box[4]);
// The highest point of the triangles (-1 for none).
double LevelDrawn_Top(const std::vector<LevelDrawnTriangle>& drawn);
