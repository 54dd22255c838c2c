// runner/object_hooks.cpp: the room and frame services of the objects area's hook table, each
// on the current room's layers (nothing without a current room).
#include "runner/object_hooks.h"

#include "object/instance.h"
#include "object/room_hooks.h"
#include "runner/frame.h"
#include "runner/layer.h"
#include "runner/room.h"
#include "runner/room_switch.h"

namespace {
// Re-files the instance by its new depth.
void DepthChanged(CInstance* i)
{
    if (CRoom* room = Run_Room())
        Layer_MoveInstance(&room->layers, i);
}

// The id of the instance's layer unless it is a dynamic one.
int32_t LayerId(const CInstance* i)
{
    CRoom* room = Run_Room();
    const CLayer* l = i->i_onlayer && room ? Layer_FindById(&room->layers, i->i_layer) : nullptr;
    return l && !l->dynamic ? l->id : -1;
}

// Off its layer.
void LeaveLayer(CInstance* i)
{
    if (CRoom* room = Run_Room())
        Layer_RemoveInstance(&room->layers, i);
}

// Onto the layer of id i_layer when the room has it.
void JoinLayer(CInstance* i)
{
    if (CRoom* room = Run_Room())
        if (CLayer* l = Layer_FindById(&room->layers, i->i_layer))
            Layer_AddInstance(&room->layers, l, i);
}

// Follows an activation change.
void ActivationChanged(CInstance* i)
{
    if (CRoom* room = Run_Room())
        Layer_UpdateInstanceActivation(&room->layers, i);
}
}  // namespace

// Fills the table.
void Run_InstallObjectHooks()
{
    g_ObjectRoomHooks = {DepthChanged, LayerId, LeaveLayer, JoinLayer, ActivationChanged, Run_DeltaTime};
}
