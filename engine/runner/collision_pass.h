// runner/collision_pass.h: the frame's collision pass: collision events (type 4, subtype the
// other's object) once per frame for every colliding pair, found through the spatial index
// (fast collisions) or by walking the collision-event object pairs; solid pairs step back.
#pragma once
#include "object/spatial_index.h"

// The collision pass.
void Run_CollisionEvents();
