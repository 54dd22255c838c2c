// runner/layer_target.h: the state the layer builtins share: the target room they act on
// (layer_set_target_room) and the forced draw depth that layer drawing reads
// (layer_force_draw_depth).
#pragma once
#include <cstdint>

struct CRoom;

// The room the layer builtins act on: the live room of the target index (the current room,
// or a kept persistent room), else that index's template room; the current room when the
// target is -1 or names no room.
CRoom* Room_GetTargetRoom();
// The target room index (-1: the current room).
int32_t Layer_GetTargetRoomIndex();
void Layer_SetTargetRoomIndex(int32_t room);
// Whether layer elements are drawn at one forced depth, and that depth.
bool Layer_IsDrawDepthForced();
int32_t Layer_GetForcedDepth();
void Layer_SetForcedDrawDepth(bool force, int32_t depth);
