// runner/collision_builtins.h: the collision-test builtins: which instances occupy a point, a
// rectangle, an ellipse, a circle or a segment (first found, or every one into a ds_list,
// optionally nearest first), which the calling instance would meet at another place, and whether
// a place or a position is free.
#pragma once

// Registers the collision-test builtins.
void RegisterCollisionBuiltins();
