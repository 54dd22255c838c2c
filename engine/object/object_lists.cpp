// object/object_lists.cpp: per-event object lists, collision pairs and the dispatch pass.
#include "object/object_lists.h"

#include "core/mem.h"
#include "object/event.h"
#include "object/game_object.h"
#include "object/game_settings.h"
#include "object/instance.h"

#include <algorithm>

namespace {
// Caches which objects handle which event, so a pass walks one short list and need not search
// every definition. The lists and the pair array are static, filled from the object definitions by
// the build functions and not updated in between, so changed definitions show up only after a
// rebuild. Passes read a list through Object_Lists_Get, look each object up again by index, and
// compare instances with a stamp drawn from the shared g_EventDispatchCounter.
constexpr int32_t kSubtypes = 256;
ObjectList g_Lists[kEventTypeCount][kSubtypes];
CollisionPair* g_Pairs = nullptr;
int32_t g_PairCount = 0;
int32_t g_PairCapacity = 0;
const ObjectList kEmpty{0, 0, nullptr};

// Appends an object index, growing by 5.
void Append(ObjectList* list, int32_t index)
{
    // Capacity goes 0, 5, 10 and so on; a rebuild resets only the count, so an earlier buffer is
    // filled again before it grows.
    if (list->count >= list->capacity) {
        list->capacity += 5;
        list->objects = static_cast<int32_t*>(MEM_REALLOC(list->objects, sizeof(int32_t) * size_t(list->capacity)));
    }
    list->objects[list->count++] = index;
}

// Visitor: whether any object uses physics.
void NoteUsesPhysics(CGameObject* o, void* any)
{
    if (o->usesPhysics)
        *static_cast<bool*>(any) = true;
}
}  // namespace

// Rebuilds every list.
void Object_Lists_Build()
{
    // The second argument is the last subtype included, so 0 fills one list and 12 fills thirteen.
    Object_Lists_BuildType(EV_CREATE, 0);
    Object_Lists_BuildType(EV_DESTROY, 0);
    Object_Lists_BuildType(EV_ALARM, 12);
    Object_Lists_BuildType(EV_STEP, 16);
    // Collisions go into the pair array instead, so these lists are only emptied.
    for (ObjectList& l : g_Lists[EV_COLLISION])
        l.count = 0;
    Object_Lists_BuildType(EV_KEYBOARD, 255);
    Object_Lists_BuildType(EV_MOUSE, 128);
    Object_Lists_BuildType(EV_OTHER, 128);
    Object_Lists_BuildType(EV_DRAW, 77);
    Object_Lists_BuildType(EV_KEYPRESS, 255);
    Object_Lists_BuildType(EV_KEYRELEASE, 255);
    Object_Lists_BuildType(EV_GESTURE, 128);
    Object_Lists_BuildType(EV_PRE_CREATE, 0);
    Object_Lists_BuildCollisions();
}

// Rebuilds one type's lists in ascending object index.
void Object_Lists_BuildType(int32_t type, int32_t last)
{
    if (type < 0 || type >= kEventTypeCount)
        return;
    // Clears all 256 subtypes, including those above last, which then stay empty.
    for (ObjectList& l : g_Lists[type])
        l.count = 0;
    const int32_t count = Object_Count();
    for (int32_t s = 0; s <= std::min(last, kSubtypes - 1); s++)
        for (int32_t j = 0; j < count; j++)
            if (CGameObject* o = Object_Get(j); o && o->FindEvent(type, s))
                Append(&g_Lists[type][s], j);
}

// Whether any object uses physics.
bool Object_AnyUsesPhysics()
{
    bool any = false;
    Object_ForEach(NoteUsesPhysics, &any);
    return any;
}

// Rebuilds the collision pairs (only without the spatial index or with physics objects).
void Object_Lists_BuildCollisions()
{
    g_PairCount = 0;
    // Returning here leaves the pair count at zero but keeps the buffer.
    if (g_ObjectSettings.fastCollisions && !Object_AnyUsesPhysics())
        return;
    const int32_t count = Object_Count();
    for (int32_t i = 0; i < count; i++) {
        CGameObject* a = Object_Get(i);
        if (!a)
            continue;
        for (int32_t j = 0; j < count; j++) {
            // The subtype of a collision event is the other object's index; j may equal i, which
            // gives a pair such as (3, 3).
            if (!a->FindEvent(EV_COLLISION, j))
                continue;
            const int32_t lo = std::min(i, j), hi = std::max(i, j);
            bool seen = false;
            // Because i ascends, (2, 5) is tried before (5, 2), so a pair handled from both sides
            // is already stored low index first. If only object 5 handles it, (5, 2) is stored in
            // that order, keeping the handler first.
            for (int32_t k = 0; k < g_PairCount && !seen; k++)
                seen = g_Pairs[k].first == lo && g_Pairs[k].second == hi;
            if (seen)
                continue;
            if (g_PairCount >= g_PairCapacity) {
                g_PairCapacity += 5;
                g_Pairs = static_cast<CollisionPair*>(
                    MEM_REALLOC(g_Pairs, sizeof(CollisionPair) * size_t(g_PairCapacity)));
            }
            g_Pairs[g_PairCount++] = CollisionPair{i, j, a, Object_Get(j), 1};
        }
    }
}

// Frees every list.
void Object_Lists_Free()
{
    for (auto& type : g_Lists)
        for (ObjectList& l : type) {
            MemFree(l.objects);
            // Nulling the pointer and capacity lets a later build start afresh.
            l = ObjectList{0, 0, nullptr};
        }
    MemFree(g_Pairs);
    g_Pairs = nullptr;
    g_PairCount = g_PairCapacity = 0;
}

// List of (type, subtype).
const ObjectList* Object_Lists_Get(int32_t type, int32_t subtype)
{
    if (type < 0 || type >= kEventTypeCount || subtype < 0 || subtype >= kSubtypes)
        return &kEmpty;
    return &g_Lists[type][subtype];
}

// Collision pairs.
const CollisionPair* Object_Lists_Pairs(int32_t* count)
{
    *count = g_PairCount;
    // The pointer holds only until the next rebuild or free, as growth may move the array.
    return g_Pairs;
}

// One visit of the instances of the listed objects.
void Object_Lists_Visit(int32_t type, int32_t subtype, void (*visit)(CInstance*, void*), void* user)
{
    Object_Lists_VisitAt(type, subtype, g_EventDispatchCounter++, visit, user);
}

// One visit against a given stamp.
void Object_Lists_VisitAt(int32_t type, int32_t subtype, int64_t c, void (*visit)(CInstance*, void*), void* user)
{
    const ObjectList* list = Object_Lists_Get(type, subtype);
    for (int32_t k = 0; k < list->count; k++) {
        CGameObject* o = Object_Get(list->objects[k]);
        if (!o)
            continue;
        InstanceArray_ForEach(o->ownInstances, [&](CInstance* i) {
            // Tested as each instance is reached, so one marked by an earlier visit is skipped.
            // With stamp 41, an instance stamped 42 is left out.
            if (!i->i_marked && !i->i_deactivated && i->i_createstamp <= c)
                visit(i, user);
        });
    }
}

// One dispatch pass.
void Object_Lists_Dispatch(int32_t type, int32_t subtype)
{
    // Taken once before the loop, so every object shares the limit even if a nested pass advances
    // the counter.
    const int64_t c = g_EventDispatchCounter++;
    const ObjectList* list = Object_Lists_Get(type, subtype);
    for (int32_t k = 0; k < list->count; k++)
        if (CGameObject* o = Object_Get(list->objects[k]))
            PerformEventOnOwnInstances(o, type, subtype, c);
}
