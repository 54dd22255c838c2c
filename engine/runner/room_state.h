// runner/room_state.h: a room's block in a game save: its settings, eight backgrounds, eight
// views, legacy tiles, layers and every instance, active and deactivated.
#pragma once

class IBuffer;
struct CRoom;

// Writes the block.
void Room_SaveState(CRoom* room, IBuffer* buffer);
// Fills a newly made room from a block. Instances are filed in the room's lists, outside the
// id map and the object lists (the load binds the current room's). False when a count does
// not fit the bytes left or a read ran past the end (the room then holds what was read).
bool Room_LoadState(CRoom* room, IBuffer* buffer);
// Binds the instances of the room that became current: object lists, id map and layers.
void Room_BindLoadedInstances(CRoom* room);
