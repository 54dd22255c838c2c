// runner/room_instances.h: the sweep of destroyed instances and the count of instances awaiting
// it (the rest of a live room's instance operations are CRoom members, runner/room.h).
#pragma once
#include <cstdint>

struct CRoom;

// Deletes the room's instances marked destroyed; the count awaiting removal becomes 0.
void Room_SweepDestroyed(CRoom* room);
// The count of instances marked destroyed since the last sweep, and one more: whatever marks an
// instance counts it, so a sweep with a count of 0 has nothing to delete and walks nothing.
int32_t Room_AwaitingRemoval();
void Room_NoteDestroyed();
