// runner/collision_pass.h: the entry points of the collision pass and the spatial index that
// the rooms and the frame call. The collision area fills them in; until then no instance is
// indexed and no collision event is performed.
#pragma once

struct CInstance;

// The frame's collision phase.
void Collision_Pass();
// A new or re-filed instance joins the spatial index.
void Spatial_InsertInstance(CInstance* instance);
// Drops the whole index (before many deletions) and builds it again from the current room.
void Spatial_DeleteIndex();
void Spatial_RebuildIndex();
// Forgets every indexed instance (room end, game end).
void Spatial_Reset();
// Whether the index is in use (the fast-collision option).
bool Spatial_IsOn();
