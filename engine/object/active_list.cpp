// object/active_list.cpp: the active list, instance creation and destruction, the current
// room's flags and the frame's deferred-change queues.
#include "object/active_list.h"

#include "core/mem.h"
#include "object/game_object.h"
#include "object/instance.h"

namespace {
CInstance* g_Head = nullptr;
CInstance* g_Tail = nullptr;
int32_t g_Count = 0;
int32_t g_NextId = kFirstInstanceId;
bool g_RoomExists = true;
bool g_RoomPersistent = false;
InstanceQueue g_ObjectChanges;
InstanceQueue g_DepthChanges;
InstanceQueue g_Activations;

// Whether an instance is linked into the active list.
bool Linked(const CInstance* i) { return i->i_prev || g_Head == i; }
}  // namespace

// New instance with the next id.
CInstance* Instance_Create(int32_t objectIndex, float x, float y)
{
    CInstance* i = CInstance::Create(g_NextId++, objectIndex, true, x, y);
    InstanceIdMap_Insert(i->i_id, i);
    ActiveList_Insert(i);
    return i;
}

// Unlinks and deletes an instance.
void Instance_Destroy(CInstance* i)
{
    if (!i)
        return;
    ActiveList_Remove(i);
    InstanceQueue_Remove(&g_ObjectChanges, i);
    InstanceQueue_Remove(&g_DepthChanges, i);
    InstanceQueue_Remove(&g_Activations, i);
    InstanceIdMap_Remove(i->i_id, i);
    delete i;
}

// Destroys every active instance.
void ActiveList_Clear()
{
    while (g_Head)
        Instance_Destroy(g_Head);
    g_NextId = kFirstInstanceId;
}

// Head of the active list.
CInstance* ActiveList_First() { return g_Head; }

// Tail of the active list.
CInstance* ActiveList_Last() { return g_Tail; }

// Number of instances in the active list.
int32_t ActiveList_Count() { return g_Count; }

// Files by depth: after the last instance whose sort depth is not greater.
void ActiveList_Insert(CInstance* i)
{
    if (Linked(i))
        ActiveList_Remove(i);
    CInstance* after = g_Tail;
    while (after && after->i_sortdepth > i->i_depth)
        after = after->i_prev;
    i->i_prev = after;
    i->i_next = after ? after->i_next : g_Head;
    (i->i_next ? i->i_next->i_prev : g_Tail) = i;
    (after ? after->i_next : g_Head) = i;
    i->i_sortdepth = i->i_depth;
    g_Count++;
}

// Unlinks from the active list.
void ActiveList_Remove(CInstance* i)
{
    if (!Linked(i))
        return;
    (i->i_prev ? i->i_prev->i_next : g_Head) = i->i_next;
    (i->i_next ? i->i_next->i_prev : g_Tail) = i->i_prev;
    i->i_next = i->i_prev = nullptr;
    g_Count--;
}

// Whether a room is current.
bool ActiveList_RoomExists() { return g_RoomExists; }

// Whether the current room is persistent.
bool ActiveList_RoomIsPersistent() { return g_RoomExists && g_RoomPersistent; }

// Sets the current room's flags.
void ActiveList_SetRoom(bool exists, bool persistent)
{
    g_RoomExists = exists;
    g_RoomPersistent = persistent;
}

// The frame's queues.
InstanceQueue* Frame_ObjectChangeQueue() { return &g_ObjectChanges; }
InstanceQueue* Frame_DepthChangeQueue() { return &g_DepthChanges; }
InstanceQueue* Frame_ActivationQueue() { return &g_Activations; }

// Appends unless present, doubling the capacity when full.
void InstanceQueue_Add(InstanceQueue* q, CInstance* i)
{
    for (int32_t k = 0; k < q->count; k++)
        if (q->items[k] == i)
            return;
    if (q->count >= q->capacity) {
        q->capacity = q->capacity ? q->capacity * 2 : 16;
        q->items = static_cast<CInstance**>(MEM_REALLOC(q->items, sizeof(CInstance*) * size_t(q->capacity)));
    }
    q->items[q->count++] = i;
}

// Removes an instance from a queue.
void InstanceQueue_Remove(InstanceQueue* q, CInstance* i)
{
    int32_t kept = 0;
    for (int32_t k = 0; k < q->count; k++)
        if (q->items[k] != i)
            q->items[kept++] = q->items[k];
    q->count = kept;
}

// Applies object changes, then depth changes.
void Frame_ApplyDeferredChanges()
{
    for (int32_t k = 0; k < g_ObjectChanges.count; k++)
        CInstance::ApplyObjectChange(g_ObjectChanges.items[k]);
    g_ObjectChanges.count = 0;
    for (int32_t k = 0; k < g_DepthChanges.count; k++)
        if (!g_DepthChanges.items[k]->i_deactivated)
            ActiveList_Insert(g_DepthChanges.items[k]);
    g_DepthChanges.count = 0;
}
