// runner/collision_pass.cpp: the collision pass and spatial index entry points, empty until
// the collision area replaces this file's bodies.
#include "runner/collision_pass.h"

// No collision events yet.
void Collision_Pass() {}
// Nothing indexed yet.
void Spatial_InsertInstance(CInstance*) {}
// No index to drop.
void Spatial_DeleteIndex() {}
// No index to build.
void Spatial_RebuildIndex() {}
// No index to reset.
void Spatial_Reset() {}
// No index exists.
bool Spatial_IsOn() { return false; }
