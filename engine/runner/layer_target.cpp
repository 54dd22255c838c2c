// runner/layer_target.cpp: the target room of the layer builtins and the forced draw depth.
#include "runner/layer_target.h"

#include "runner/room_switch.h"
#include "runner/room_table.h"

namespace {
int32_t s_targetRoom = -1;
bool s_depthForced = false;
int32_t s_forcedDepth = 0;
}  // namespace

// The live room of the target index when it has one, else its template, else the current room.
CRoom* Room_GetTargetRoom()
{
    if (s_targetRoom != -1) {
        if (s_targetRoom == Run_RoomIndex() && Run_Room())
            return Run_Room();
        if (CRoom* kept = Run_RoomState(s_targetRoom))
            return kept;
        if (CRoom* room = Room_Get(s_targetRoom))
            return room;
    }
    return Run_Room();
}

// The target room index.
int32_t Layer_GetTargetRoomIndex() { return s_targetRoom; }

// Sets the target room index (-1: the current room).
void Layer_SetTargetRoomIndex(int32_t room) { s_targetRoom = room; }

// Whether the draw depth is forced.
bool Layer_IsDrawDepthForced() { return s_depthForced; }

// The forced draw depth.
int32_t Layer_GetForcedDepth() { return s_forcedDepth; }

// Sets the forced draw depth and whether it applies.
void Layer_SetForcedDrawDepth(bool force, int32_t depth)
{
    s_depthForced = force;
    s_forcedDepth = depth;
}
