// runner/layer_instances.cpp: instances on layers: binding instance elements, putting an
// instance on its layer or on the dynamic layer of its depth, taking it off, following depth
// and activation changes, and what room start and room end do to the bindings.
#include "runner/layer.h"
#include "core/value_convert.h"

#include "core/console.h"
#include "object/instance.h"

#include <cmath>

namespace {
// The instance's depth truncated toward zero.
int32_t TruncatedDepth(const CInstance* i) { return Value_DoubleToInt32(i->i_depth); }

// Whether an instance sits on a layer.
bool OnLayer(const CInstance* i) { return i->i_onlayer && i->i_layer != -1; }
}  // namespace

// Binds an instance element to its instance (taking the instance off any other element).
void Layer_BindInstanceElement(RoomLayers* room, CLayerInstanceElement* e)
{
    if (e->instanceId < 0)
        return;
    CInstance* i = InstanceIdMap_Find(e->instanceId);
    if (!i)
        return;
    if (OnLayer(i))
        if (CLayer* old = Layer_FindById(room, i->i_layer))
            for (CLayerElement* o = old->firstElement; o; o = o->next) {
                if (o == e || o->kind != LAYER_ELEMENT_INSTANCE || static_cast<CLayerInstanceElement*>(o)->instance != i)
                    continue;
                LayerIdMap_Remove(&room->elementMap, o->id);
                if (room->lastElement == o)
                    room->lastElement = nullptr;
                Layer_Unlink(old, o);
                Layer_FreeElement(o);
                LayerIdMap_Insert(&room->instanceMap, e->instanceId, e);
                break;
            }
    e->instance = i;
    i->i_layer = e->layer ? e->layer->id : -1;
    i->i_onlayer = 1;
    e->bound = true;
}

// Puts an instance on a layer (reusing an unbound element that lists it).
void Layer_AddInstance(RoomLayers* room, CLayer* layer, CInstance* i)
{
    if (!room || !layer || !i || OnLayer(i))
        return;
    auto* e = static_cast<CLayerInstanceElement*>(LayerIdMap_Find(&room->instanceMap, i->i_id));
    if (e && e->instance) {
        g_OutputConsole->Output("Attempting to add instance %d multiple times to a layer\n", i->i_id);
        return;
    }
    const bool reused = e != nullptr;
    if (!e) {
        e = Layer_NewInstanceElement();
        e->id = Layer_NextElementId();
        e->instanceId = i->i_id;
    }
    CLayer* home = reused && e->layer ? e->layer : layer;
    e->instance = i;
    i->i_layer = home->id;
    i->i_onlayer = 1;
    i->i_depth = float(home->depth);
    e->bound = true;
    if (reused) {
        if (i->i_deactivated)
            Layer_UpdateInstanceActivation(room, i);
        return;
    }
    if (i->i_deactivated)
        Layer_PushBack(home, e);
    else
        Layer_PushFront(home, e);
    LayerIdMap_Insert(&room->elementMap, e->id, e);
    LayerIdMap_Insert(&room->instanceMap, e->instanceId, e);
}

// Takes an instance off its layer.
void Layer_RemoveInstance(RoomLayers* room, CInstance* i)
{
    if (!i || !OnLayer(i))
        return;
    if (CLayer* l = Layer_FindById(room, i->i_layer)) {
        Layer_RemoveInstanceFromLayer(room, l, i);
        return;
    }
    i->i_onlayer = 0;
    i->i_layer = -1;
}

// Takes an instance off a given layer; an emptied dynamic layer is destroyed.
void Layer_RemoveInstanceFromLayer(RoomLayers* room, CLayer* layer, CInstance* i)
{
    if (!room || !layer || !i || !OnLayer(i))
        return;
    auto* e = static_cast<CLayerInstanceElement*>(LayerIdMap_Find(&room->instanceMap, i->i_id));
    if (!e || !e->layer)
        return;
    if (e->layer != layer) {
        g_OutputConsole->Output("Layer system integrity compromised, instance %d not on layer %d\n", i->i_id,
                                layer->id);
        return;
    }
    LayerIdMap_Remove(&room->elementMap, e->id);
    LayerIdMap_Remove(&room->instanceMap, e->instanceId);
    if (room->lastElement == e)
        room->lastElement = nullptr;
    Layer_Unlink(layer, e);
    Layer_FreeElement(e);
    i->i_onlayer = 0;
    i->i_layer = -1;
    if (layer->dynamic && layer->elementCount == 0)
        Layer_Destroy(room, layer->id);
}

// Takes an instance id's element off a layer (the instance's own fields are left alone).
void Layer_RemoveInstanceIdFromLayer(RoomLayers* room, CLayer* layer, int32_t instanceId)
{
    if (!room || !layer || instanceId == -1)
        return;
    auto* e = static_cast<CLayerInstanceElement*>(LayerIdMap_Find(&room->instanceMap, instanceId));
    if (!e || !e->layer)
        return;
    if (e->layer != layer) {
        g_OutputConsole->Output("Layer system integrity compromised, instance %d not on layer %d\n", instanceId,
                                layer->id);
        return;
    }
    LayerIdMap_Remove(&room->elementMap, e->id);
    LayerIdMap_Remove(&room->instanceMap, instanceId);
    if (room->lastElement == e)
        room->lastElement = nullptr;
    Layer_Unlink(layer, e);
    Layer_FreeElement(e);
    if (layer->dynamic && layer->elementCount == 0)
        Layer_Destroy(room, layer->id);
}

// Puts an instance on its layer, or on the dynamic layer of its depth (made when missing).
void Layer_InstanceEnteredRoom(RoomLayers* room, CInstance* i)
{
    if (!room || !i || !Layer_SystemOn() || OnLayer(i))
        return;
    if (i->i_layer != -1)
        if (CLayer* l = Layer_FindById(room, i->i_layer)) {
            Layer_AddInstance(room, l, i);
            return;
        }
    const int32_t depth = TruncatedDepth(i);
    CLayer* l = Layer_FindAtDepth(room, depth, true);
    if (!l)
        l = Layer_CreateDynamic(room, depth);
    Layer_AddInstance(room, l, i);
}

// After a depth change: moves the instance to the dynamic layer of its new depth.
void Layer_MoveInstance(RoomLayers* room, CInstance* i)
{
    if (!room || !i || !OnLayer(i))
        return;
    CLayer* l = Layer_FindById(room, i->i_layer);
    if (!l || l->depth == TruncatedDepth(i))
        return;
    Layer_RemoveInstanceFromLayer(room, l, i);
    i->i_layer = -1;
    Layer_InstanceEnteredRoom(room, i);
}

// After an activation change: the element goes to the end (deactivated) or the front (active).
void Layer_UpdateInstanceActivation(RoomLayers* room, CInstance* i)
{
    if (!room || !i || !Layer_SystemOn() || !OnLayer(i))
        return;
    CLayer* l = Layer_FindById(room, i->i_layer);
    auto* e = static_cast<CLayerElement*>(LayerIdMap_Find(&room->instanceMap, i->i_id));
    if (!l || !e || e->layer != l)
        return;
    Layer_Unlink(l, e);
    if (i->i_deactivated)
        Layer_PushBack(l, e);
    else
        Layer_PushFront(l, e);
}

// The id of the layer that lists an instance id, or -1.
int32_t Layer_GetInstanceLayerId(const RoomLayers* room, int32_t instanceId)
{
    if (!room)
        return -1;
    auto* e = static_cast<CLayerElement*>(LayerIdMap_Find(&room->instanceMap, instanceId));
    return e && e->layer ? e->layer->id : -1;
}

namespace {
// Visitor: places one instance of the id map.
void EnterRoom(CInstance* i, void* room) { Layer_InstanceEnteredRoom(static_cast<RoomLayers*>(room), i); }
}  // namespace

// Room start: binds every element, places every instance, moves deactivated elements last.
void Layer_RoomStart(RoomLayers* room)
{
    if (!room || !Layer_SystemOn())
        return;
    for (CLayer* l = room->first; l; l = l->next)
        for (CLayerElement* e = l->firstElement; e; e = e->next)
            Layer_BindElement(room, e);
    InstanceIdMap_ForEach(EnterRoom, room);
    for (CLayer* l = room->first; l; l = l->next) {
        CLayerElement* tail = l->lastElement;
        for (CLayerElement* e = l->firstElement; e;) {
            CLayerElement* next = e->next;
            if (e->kind == LAYER_ELEMENT_INSTANCE) {
                CInstance* i = static_cast<CLayerInstanceElement*>(e)->instance;
                if (i && i->i_deactivated && e != l->lastElement) {
                    Layer_Unlink(l, e);
                    Layer_PushBack(l, e);
                }
            }
            if (e == tail)
                break;
            e = next;
        }
    }
}

// Room end: every element unbound; the layer script instance destroyed.
void Layer_RoomEnd(RoomLayers* room)
{
    if (room)
        for (CLayer* l = room->first; l; l = l->next)
            for (CLayerElement* e = l->firstElement; e; e = e->next)
                Layer_UnbindElement(e);
    Layer_DestroyScriptInstance();
}
