// runner/game_builtins.h: the room-order queries, game save and load, transitions, sleep and
// the point-in-shape and rectangle-in-shape tests.
#pragma once

// The triangle test shared with the sprite collision code: barycentric in single precision;
// the edges from corner 1 are inside, the edge from corner 2 to corner 3 is not.
bool PointInTriangle(float px, float py, float x1, float y1, float x2, float y2, float x3, float y3);

// Registers room_previous, room_next, game_save/load (file and buffer), transition_define,
// transition_exists, sleep and the geometry tests.
void RegisterGameFlowBuiltins();
