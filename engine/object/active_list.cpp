// object/active_list.cpp: the current instance lists, instance creation and deletion with ids,
// the current room's flags and the frame's deferred-change queues.
#include "object/active_list.h"

#include "core/mem.h"
#include "object/game_object.h"
#include "object/instance.h"

#include <initializer_list>

namespace {
InstanceLists g_RoomlessLists;
InstanceLists* g_Lists = &g_RoomlessLists;
int32_t g_LastId = kFirstInstanceId - 1;
bool g_RoomExists = true;
bool g_RoomPersistent = false;
InstanceQueue g_ObjectChanges;
InstanceQueue g_DepthChanges;
InstanceQueue g_Activations;
// Bumped by every change of an active list and of the current lists; the array copy of the
// active list is good while it holds the value it was made at.
uint64_t g_ActiveChanges = 1;
InstanceQueue g_ActiveArray;
uint64_t g_ActiveArrayChanges = 0;

// Links an instance after another in the active list (first when after is null).
void LinkActiveAfter(InstanceLists* l, CInstance* i, CInstance* after)
{
    i->i_prev = after;
    i->i_next = after ? after->i_next : l->activeFirst;
    (i->i_next ? i->i_next->i_prev : l->activeLast) = i;
    (after ? after->i_next : l->activeFirst) = i;
    i->i_lists = l;
    i->i_listkind = LIST_ACTIVE;
    l->activeCount++;
    g_ActiveChanges++;
}
}  // namespace

// The current lists.
InstanceLists* ActiveList_Lists() { return g_Lists; }

// Switches the current lists.
void ActiveList_UseLists(InstanceLists* lists)
{
    g_Lists = lists ? lists : &g_RoomlessLists;
    g_ActiveChanges++;
    g_InstanceMotionPending = true;  // another room's instances may be moving
    g_InstanceSpritePending = true;  // or have sprites
}

// The id counter.
int32_t Instance_LastId() { return g_LastId; }
// Sets the id counter.
void Instance_SetLastId(int32_t id) { g_LastId = id; }

// New instance with the next id.
CInstance* Instance_Create(int32_t objectIndex, float x, float y)
{
    CInstance* i = CInstance::Create(++g_LastId, objectIndex, true, x, y);
    InstanceIdMap_Insert(i->i_id, i);
    ActiveList_Insert(i);
    return i;
}

// Unlinks and deletes an instance.
void Instance_Destroy(CInstance* i)
{
    if (!i)
        return;
    InstanceIdMap_Remove(i->i_id, i);
    delete i;  // the destructor forgets it (queues and lists)
}

// Destroys every instance of the current lists.
void ActiveList_Clear()
{
    while (g_Lists->activeFirst)
        Instance_Destroy(g_Lists->activeFirst);
    while (g_Lists->deactivatedFirst)
        Instance_Destroy(g_Lists->deactivatedFirst);
    g_LastId = kFirstInstanceId - 1;
}

// Head of the active list.
CInstance* ActiveList_First() { return g_Lists->activeFirst; }

// Tail of the active list.
CInstance* ActiveList_Last() { return g_Lists->activeLast; }

// Number of instances in the active list.
int32_t ActiveList_Count() { return g_Lists->activeCount; }

// The array copy of the active list, made again when the lists changed since.
CInstance* const* ActiveList_Array(int32_t* count)
{
    if (g_ActiveArrayChanges != g_ActiveChanges) {
        InstanceQueue& a = g_ActiveArray;
        if (a.capacity < g_Lists->activeCount) {
            a.capacity = g_Lists->activeCount;
            MemFree(a.items);
            a.items = static_cast<CInstance**>(MEM_ALLOC(sizeof(CInstance*) * size_t(a.capacity)));
        }
        a.count = 0;
        for (CInstance* i = g_Lists->activeFirst; i && a.count < a.capacity; i = i->i_next)
            a.items[a.count++] = i;
        g_ActiveArrayChanges = g_ActiveChanges;
    }
    *count = g_ActiveArray.count;
    return g_ActiveArray.items;
}

// Files into the current active list.
void ActiveList_Insert(CInstance* i) { InstanceLists_Insert(g_Lists, i); }

// Out of the current lists.
void ActiveList_Remove(CInstance* i) { InstanceLists_Unlink(g_Lists, i); }

// Files by depth: after the last instance whose sort depth is not greater.
void InstanceLists_Insert(InstanceLists* l, CInstance* i)
{
    if (i->i_listkind != LIST_NONE)
        InstanceLists_Unlink(i->i_lists, i);
    CInstance* after = l->activeLast;
    while (after && after->i_sortdepth > i->i_depth)
        after = after->i_prev;
    LinkActiveAfter(l, i, after);
    i->i_sortdepth = i->i_depth;
    g_InstanceMotionPending = true;  // it may arrive moving (made, copied, re-activated)
    g_InstanceSpritePending = g_InstanceSpritePending || i->i_spriteindex >= 0;  // or with a sprite
}

// Unlinks from whichever of the lists holds the instance (nothing when they do not).
void InstanceLists_Unlink(InstanceLists* l, CInstance* i)
{
    if (!l || i->i_lists != l || i->i_listkind == LIST_NONE)
        return;
    const bool active = i->i_listkind == LIST_ACTIVE;
    CInstance*& first = active ? l->activeFirst : l->deactivatedFirst;
    CInstance*& last = active ? l->activeLast : l->deactivatedLast;
    (i->i_prev ? i->i_prev->i_next : first) = i->i_next;
    (i->i_next ? i->i_next->i_prev : last) = i->i_prev;
    i->i_next = i->i_prev = nullptr;
    (active ? l->activeCount : l->deactivatedCount)--;
    g_ActiveChanges += active;
    i->i_lists = nullptr;
    i->i_listkind = LIST_NONE;
}

// Appends to the deactivated list.
void InstanceLists_AppendDeactivated(InstanceLists* l, CInstance* i)
{
    if (i->i_listkind != LIST_NONE)
        InstanceLists_Unlink(i->i_lists, i);
    i->i_next = nullptr;
    i->i_prev = l->deactivatedLast;
    (l->deactivatedLast ? l->deactivatedLast->i_next : l->deactivatedFirst) = i;
    l->deactivatedLast = i;
    l->deactivatedCount++;
    i->i_lists = l;
    i->i_listkind = LIST_DEACTIVATED;
}

// Moves re-activated instances back to the active list and newly deactivated ones out.
void InstanceLists_Reactivate(InstanceLists* l)
{
    for (CInstance* i = l->deactivatedFirst; i;) {
        CInstance* next = i->i_next;
        if (!i->i_deactivated) {
            InstanceLists_Insert(l, i);
            if (i->i_object)
                i->i_object->AddInstance(i);
        }
        i = next;
    }
    for (CInstance* i = l->activeFirst; i;) {
        CInstance* next = i->i_next;
        if (i->i_deactivated) {
            InstanceLists_AppendDeactivated(l, i);
            if (i->i_object)
                i->i_object->RemoveInstance(i);
        }
        i = next;
    }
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

// The object-change queue.
InstanceQueue* Frame_ObjectChangeQueue() { return &g_ObjectChanges; }
// The depth-change queue.
InstanceQueue* Frame_DepthChangeQueue() { return &g_DepthChanges; }
// The re-activation queue.
InstanceQueue* Frame_ActivationQueue() { return &g_Activations; }

// Appends unless present, doubling the capacity (from 32) when full.
void InstanceQueue_Add(InstanceQueue* q, CInstance* i)
{
    for (int32_t k = 0; k < q->count; k++)
        if (q->items[k] == i)
            return;
    if (q->count >= q->capacity) {
        q->capacity = q->capacity ? q->capacity * 2 : 32;
        q->items = static_cast<CInstance**>(MEM_REALLOC(q->items, sizeof(CInstance*) * size_t(q->capacity)));
    }
    q->items[q->count++] = i;
}

// Removes an instance from a queue (the order of the others kept).
void InstanceQueue_Remove(InstanceQueue* q, CInstance* i)
{
    int32_t kept = 0;
    for (int32_t k = 0; k < q->count; k++)
        if (q->items[k] != i)
            q->items[kept++] = q->items[k];
    q->count = kept;
}

// Re-activations, then object changes, then depth changes.
void Frame_ApplyDeferredChanges()
{
    if (g_Activations.count != 0) {
        InstanceLists_Reactivate(g_Lists);
        g_Activations.count = 0;
    }
    for (int32_t k = 0; k < g_ObjectChanges.count; k++)
        CInstance::ApplyObjectChange(g_ObjectChanges.items[k]);
    g_ObjectChanges.count = 0;
    if (g_DepthChanges.count != 0)
        Frame_ApplyDepthChanges();
}

// Unlinks every queued active instance, then files them again in queue order.
void Frame_ApplyDepthChanges()
{
    InstanceLists* l = g_Lists;
    for (int32_t k = 0; k < g_DepthChanges.count; k++) {
        CInstance* i = g_DepthChanges.items[k];
        if (!i->i_deactivated && i->i_lists == l)
            InstanceLists_Unlink(l, i);
    }
    for (int32_t k = 0; k < g_DepthChanges.count; k++) {
        CInstance* i = g_DepthChanges.items[k];
        if (!i->i_deactivated && i->i_listkind == LIST_NONE)
            InstanceLists_Insert(l, i);
    }
    g_DepthChanges.count = 0;
}

// A deleted instance leaves the queues and its list.
void Room_ForgetInstance(CInstance* i)
{
    InstanceQueue_Remove(&g_Activations, i);
    if (i->i_listkind != LIST_NONE)
        InstanceLists_Unlink(i->i_lists, i);
    InstanceQueue_Remove(&g_DepthChanges, i);
    InstanceQueue_Remove(&g_ObjectChanges, i);
}

// Empty queues.
void Frame_ResetQueues()
{
    g_ObjectChanges.count = 0;
    g_DepthChanges.count = 0;
    g_Activations.count = 0;
}

// Frees the queues.
void Frame_FreeQueues()
{
    g_ActiveArrayChanges = 0;
    for (InstanceQueue* q : {&g_ObjectChanges, &g_DepthChanges, &g_Activations, &g_ActiveArray}) {
        MemFree(q->items);
        *q = InstanceQueue{};
    }
}
