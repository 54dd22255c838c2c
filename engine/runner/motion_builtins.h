// runner/motion_builtins.h: the motion builtins of the calling instance: moving to a random
// free place, snapping, moving towards a point, to contact with others or out of them, bouncing,
// wrapping round the room, setting and adding motion, distances to a point and to instances,
// and starting and ending a path.
#pragma once

// Registers the motion builtins.
void RegisterMotionBuiltins();
