// sqlevel/level_reach.h: where a hero stands and what it gets to in a settled level room, as the
// level inspector's rules see it: the hero's measures (its walk, its jump, a flower's throw), the
// support under a point, the gap between two boxes, and the tops a hero reaches from the ground
// and the starts.
#pragma once
#include "sqlevel/level_kinds.h"

#include <string>
#include <vector>

namespace levelreach {
// How far a thing may lie above what is under it, or a collision reach beyond a model, unnoticed.
constexpr double kUnit = 1;
// A hero's jump: the most it lifts the hero's feet (about 42.9) and the farthest it carries the
// hero across (about 117), each taken a little over and together, so that reach errs wide.
constexpr double kJumpRise = 44, kJumpAcross = 120;
// The most a plain jump lifts the hero's feet: its rise eases a fifth of the way to 48 a step and
// stops within 6 of it, after ten steps at 42.85.
constexpr double kJumpLift = 42.85;
// A bouncy flower's throw: a jump boosted by 3 from its head, whose rise eases a fifth of the way
// to 80 a step and stops within 6 of it, after twelve steps at 74.5 over the head; 33 steps in the
// air back down to the head's height against a plain jump's 26, so the jump's across taken that
// much farther (about 152). Each a little over, as the jump's.
constexpr double kThrowRise = 76, kThrowAcross = 154;
// The hero's height: its head stands 16 above its feet; and its collision mask, 12 x 12 about its
// place (two heroes, or a hero and a thing of the same mask, meet when their places come nearer).
constexpr double kHeroHeight = 16, kHeroWidth = 12;
// The hero's walk: its steering sets the speed to 3.5 a step (at the frame factor 1, 30 steps a
// second) and the ground's friction takes 1 of it before each move, so it walks 2.5 a step.
constexpr double kWalkStep = 2.5, kStepsPerSecond = 30;
// A second of walking.
constexpr double kWalkSecond = kWalkStep * kStepsPerSecond;
}  // namespace levelreach

// Whether a point lies on a thing's box (its right and bottom edges included).
bool LevelReach_Inside(const LevelThing& t, double x, double y);
// The highest support top at (x, y) not above height z (+ a unit), 0 for the ground; its thing in
// *under (null: the ground).
double LevelReach_Support(const std::vector<LevelThing>& things, double x, double y, double z, const LevelThing** under);
// The gap across the room's plane between two boxes (left, top, right, bottom; 0 where they overlap).
double LevelReach_BoxGap(const double a[4], const double b[4]);
// A top a hero may stand on: a solid's top or a bouncy flower's head, over the box it covers (a
// carrier's over its whole range), and whether a hero gets onto it (a flower's head is reached to be
// thrown from it, not to stand on).
struct LevelReachStand {
    double top = -1;  // -1: the thing has no top
    double box[4] = {0, 0, 0, 0};
    bool throws = false;
    bool reached = false;
};
// The tops of things (by index into things), reached as LevelReach_Tops tells.
std::vector<LevelReachStand> LevelReach_Stands(const std::vector<LevelThing>& things);
// Which solids a hero can stand on (by index into things): from the ground and the tops the
// heroes stand on, every top a walk, a drop or a jump reaches (a rise of at most kJumpRise across
// a gap of at most kJumpAcross), a carrier anywhere along its range, a pushable block where it
// stands, and every top a bouncy flower reached that way throws the hero to (a rise of at most
// kThrowRise over its head across a gap of at most kThrowAcross, onto another flower too). Leaves
// are not followed.
std::vector<bool> LevelReach_Tops(const std::vector<LevelThing>& things);
// The highest a hero's feet get at (x, y), its mask centred there, when that is above `over` (else
// -1): from the ground and from every top reached (a flower's head by its throw), the top plus a
// jump's height once it has carried the hero at a walk across the gap from that top to the mask
// (the whole rise until the rise's own carry, then less the fall); a top with a wall between its box
// and the place is left out. *from: the thing jumped from (null: the ground).
double LevelReach_HighestAt(const std::vector<LevelThing>& things, const std::vector<LevelReachStand>& stands, double x,
                            double y, double over, const LevelThing** from);
