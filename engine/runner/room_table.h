// runner/room_table.h: the table of template rooms with their names, the room order that the
// game follows, rooms made at run time, and the last instance and tile ids.
#pragma once
#include "runner/game_data.h"

#include <cstdint>

struct CRoom;

// Empties the room table, the name table and the room order.
void Room_Init();
// Reads the ROOM chunk: one template room per non-zero entry offset.
bool Room_LoadChunk(ImageReader& image, const GameChunk& chunk);
// Reads the room order from the header chunk (where it lies depends on the format version).
bool Room_LoadOrder(ImageReader& image, const GameChunk& header);
// The rooms' preparation step: nothing to do.
bool Room_Prepare();
// Number of slots in the room table.
int32_t Room_Count();
// True when the slot exists and holds a room.
bool Room_Exists(int32_t room);
// The room in a slot, or null.
CRoom* Room_Get(int32_t room);
// The room's name, "<undefined>" for an empty or missing slot.
const char* Room_GetName(int32_t room);
// The first room whose name equals text exactly (case-sensitive), or -1.
int32_t Room_FindByName(const char* text);
// The room order's entries (count and numbers).
int32_t Room_OrderCount();
const int32_t* Room_Order();
// The first and last entry of the room order (-1 when it is empty).
int32_t Room_First();
int32_t Room_Last();
// The entries before and after a room in the room order (-1 with fewer than two entries).
int32_t Room_Previous(int32_t room);
int32_t Room_Next(int32_t room);
// room_add: a new empty room named "__newroom<n>"; its number n.
int32_t Room_Add();
// room_duplicate: a copy of a room (settings, backgrounds, views, layers and its own copies of the
// instance and tile records) named "__newroom<n>"; its number n, or -1 for a missing source.
int32_t Room_Duplicate(int32_t source);
// room_assign: the target slot gets a copy of the source room's definition and keeps its name;
// false when either number names no room.
bool Room_Assign(int32_t target, int32_t source);
int32_t Room_GetLastInstanceId();
void Room_SetLastInstanceId(int32_t id);
int32_t Room_GetLastTileId();
void Room_SetLastTileId(int32_t id);
// Frees every room, the names and the order.
void Room_FreeAll();
