// runner/instance_builtins.cpp: instance_copy, instance_sprite, the instance queries (exists,
// number, find, nearest, furthest, id by position) and deactivation and reactivation, whole or
// by object or region. Activation changes go through the frame's activation queue and take
// effect in the lists after the phase; the flags change at once.
#include "runner/instance_builtins.h"

#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/refarray.h"
#include "core/rvalue.h"
#include "object/active_list.h"
#include "object/event.h"
#include "object/game_object.h"
#include "object/instance.h"
#include "object/object_base.h"
#include "object/with_iteration.h"
#include "runner/commands.h"
#include "runner/header.h"
#include "runner/instance_queries.h"
#include "runner/room.h"
#include "runner/room_switch.h"

#include <vector>

namespace {
// Region bounds of the region builtins: left, top, right, bottom.
float s_region[4];
// Callers select an instance when OutsideBox differs from this flag. With true, a box that meets
// the region gives false != true and is selected; with false, the boxes outside are selected.
bool s_regionInside = true;

// Neither destroyed nor deactivated.
bool Live(const CInstance* i) { return !i->i_marked && !i->i_deactivated; }

// Every instance of both lists of the current room (the scratch walk), filtered.
template <class Keep>
std::vector<CInstance*> BothLists(Keep keep)
{
    // The matches are collected before the caller changes any of them, so flags set in its loop
    // cannot alter the selection. Both lists are walked because a flag changes at once while the
    // lists follow later: an instance deactivated earlier in the phase can still be linked in the
    // active list.
    std::vector<CInstance*> out;
    out.reserve(32);
    const InstanceLists* l = ActiveList_Lists();
    for (CInstance* i = l->activeFirst; i; i = i->i_next)
        if (keep(i))
            out.push_back(i);
    for (CInstance* i = l->deactivatedFirst; i; i = i->i_next)
        if (keep(i))
            out.push_back(i);
    return out;
}

// Whether an instance's bounding box lies outside the stored region (touching is inside).
bool OutsideBox(CInstance* i)
{
    // A dirty box no longer fits the instance's current state, so it must be recomputed before its
    // edges are compared.
    if (i->i_bboxdirty)
        CInstance::ComputeBoundingBox(i, false);
    // The comparisons are strict: for a region starting at x = 100, a box whose right edge is 99
    // is outside and one at 100 is inside.
    return float(i->i_bbox[3]) < s_region[1] || float(i->i_bbox[1]) > s_region[3] ||
           float(i->i_bbox[2]) < s_region[0] || float(i->i_bbox[0]) > s_region[2];
}

// Stores the region of arguments 0..4.
void ReadRegion(RValue* a)
{
    // Sizes become edges: arguments 10, 20, 100, 50 store 10, 20, 110, 70. Corners are not
    // reordered, so with a negative width only a box spanning both vertical edges passes the
    // horizontal test.
    s_region[0] = arg_float(a, 0);
    s_region[1] = arg_float(a, 1);
    s_region[2] = s_region[0] + arg_float(a, 2);
    s_region[3] = s_region[1] + arg_float(a, 3);
    s_regionInside = arg_bool(a, 4);
}

// notme: a caller that is deactivated (and not destroyed) is reactivated.
void KeepCaller(QXObjectBase* self, bool notMe)
{
    // Must run after the caller's loop, which treats the calling instance like any other. It also
    // wakes a caller that was already deactivated before the builtin ran.
    CInstance* me = Instance_FromBase(self);
    if (notMe && me && me->i_deactivated && !me->i_marked)
        Instance_SetActivation(me, false);
}

// instance_copy(performevent).
void F_InstanceCopy(RValue* r, QXObjectBase* self, QXObjectBase*, int, RValue* a)
{
    const bool events = arg_bool(a, 0);
    CInstance* src = Instance_FromBase(self);
    CRoom* room = Run_Room();
    if (!src || !room) {
        rvalue_set_real(r, -4);
        return;
    }
    CInstance* copy = room->AddInstance(src->i_objindex, src->i_x, src->i_y);
    if (!copy) {
        rvalue_set_real(r, -4);
        return;
    }
    // The new id is saved before Copy and set again after it, so the copy ends with its own id
    // rather than sharing the source's.
    const int32_t id = copy->i_id;
    CInstance::Copy(copy, src, true);
    CInstance::SetId(copy, id, false);
    InstanceQueue_Add(Frame_DepthChangeQueue(), copy);
    // The handlers run on the copy after its fields and id are in place. i_createdone is set only
    // once both events have returned.
    if (events) {
        PerformEventOnInstance(copy, copy, EV_PRE_CREATE, 0);
        PerformEventOnInstance(copy, copy, EV_CREATE, 0);
        copy->i_createdone = 1;
    }
    // Uses the saved id, so the result does not depend on what the create events did to the copy.
    rvalue_set_real(r, id);
}

// instance_sprite(sprite).
void F_InstanceSprite(RValue*, QXObjectBase* self, QXObjectBase*, int, RValue* a)
{
    if (CInstance* i = Instance_FromBase(self))
        Command_SetSprite(i, arg_int32(a, 0));
}

// instance_exists(obj).
void F_InstanceExists(RValue* r, QXObjectBase* self, QXObjectBase* other, int, RValue* a)
{
    rvalue_set_real(r, Instance_TargetExists(Instance_FromBase(self), Instance_FromBase(other), arg_int32(a, 0)) ? 1 : 0);
}

// instance_number(obj).
void F_InstanceNumber(RValue* r, QXObjectBase* self, QXObjectBase* other, int, RValue* a)
{
    rvalue_set_real(r, instance_number_native(self, other, arg_int32(a, 0)));
}

// instance_find(obj, n).
void F_InstanceFind(RValue* r, QXObjectBase* self, QXObjectBase* other, int, RValue* a)
{
    const int32_t target = arg_int32(a, 0), n = arg_int32(a, 1);
    CInstance* found = nullptr;
    // A negative n skips the search and gives the "none" result.
    if (n >= 0) {
        InstanceIterator it;
        Object_InstanceIteratorInit(&it, target, Instance_FromBase(self), Instance_FromBase(other), true);
        // Starts at -1 because the count is raised before it is compared, and only for live
        // instances. For n = 1 over live, deactivated, live, it goes to 0, stays, then reaches 1
        // at the third.
        int32_t count = -1;
        for (CInstance* i; (i = Object_InstanceIteratorCurrent(&it)); Object_InstanceIteratorNext(&it))
            if (Live(i) && ++count == n) {
                found = i;
                break;
            }
    }
    Instance_Result(r, found, -4);
}

// instance_nearest(x, y, obj).
void F_InstanceNearest(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    // The object is the builtin's last argument but the command's first. The search handles "all"
    // and object indices only, so an instance id as target gives -4. The result is a plain id even
    // when instance references are on.
    CInstance* i = Command_InstanceNearest(arg_int32(a, 2), arg_float(a, 0), arg_float(a, 1));
    rvalue_set_real(r, i ? double(i->i_id) : -4.0);
}

// instance_furthest(x, y, obj).
void F_InstanceFurthest(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    // The search starts from a measure of -1, so a lone instance exactly at the point, at distance
    // 0, is still found.
    CInstance* i = Command_InstanceFurthest(arg_int32(a, 2), arg_float(a, 0), arg_float(a, 1));
    rvalue_set_real(r, i ? double(i->i_id) : -4.0);
}

// instance_id_get(n): every entry of the active list counts, whatever its flags.
void F_InstanceIdGet(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    const int32_t n = arg_int32(a, 0);
    // The range is checked before the walk, and the walk also stops at a null link. Each call
    // steps from the head of the list, so its cost grows with n.
    CInstance* i = n >= 0 && n < ActiveList_Count() ? ActiveList_First() : nullptr;
    for (int32_t k = 0; i && k < n; k++)
        i = i->i_next;
    rvalue_set_real(r, i ? double(i->i_id) : -4.0);
}

// instance_deactivate_all(notme).
void F_DeactivateAll(RValue*, QXObjectBase* self, QXObjectBase*, int, RValue* a)
{
    const bool notMe = arg_bool(a, 0);
    // The caller is deactivated with the rest and put back afterwards, so with notMe it ends
    // active even if it was deactivated before the call.
    for (CInstance* i : BothLists(Live))
        Instance_SetActivation(i, true);
    CInstance* me = Instance_FromBase(self);
    if (notMe && me && !me->i_marked)
        Instance_SetActivation(me, false);
}

// instance_deactivate_object(obj).
void F_DeactivateObject(RValue*, QXObjectBase* self, QXObjectBase* other, int, RValue* a)
{
    InstanceIterator it;
    Object_InstanceIteratorInit(&it, arg_int32(a, 0), Instance_FromBase(self), Instance_FromBase(other), true);
    std::vector<CInstance*> found;
    for (CInstance* i; (i = Object_InstanceIteratorCurrent(&it)); Object_InstanceIteratorNext(&it))
        if (Live(i)) {
            // The flag is set during the walk, but queueing waits until the iterator is finished.
            // Since Live then rejects the instance, one that the iterator yields twice is
            // collected once.
            CInstance::SetDeactivated(i, true);
            found.push_back(i);
        }
    for (CInstance* i : found)
        InstanceQueue_Add(Frame_ActivationQueue(), i);
}

// instance_deactivate_region(left, top, width, height, inside, notme).
void F_DeactivateRegion(RValue*, QXObjectBase* self, QXObjectBase*, int, RValue* a)
{
    ReadRegion(a);
    for (CInstance* i : BothLists(Live))
        if (OutsideBox(i) != s_regionInside)
            Instance_SetActivation(i, true);
    // The caller may have been caught by the region test above, so it is restored last.
    KeepCaller(self, arg_bool(a, 5));
}

// Whether an entry of an array of ids and object indices names an instance.
bool ListMatches(const RValue* list, CInstance* i)
{
    // A value that is not an array, or an array without rows, matches nothing, so a caller can
    // pass one to mean "no list".
    if (rvalue_kind(list) != VALUE_ARRAY || !list->pArr || list->pArr->row_count < 1)
        return false;
    // Only the first row is searched; entries in further rows have no effect.
    const ArrayRow& row = list->pArr->rows[0];
    for (int32_t k = 0; k < row.length; k++) {
        // A cell that is not a number becomes a value far below the ids and object indices, and it
        // also fails the range test of the parent check.
        const double e = rvalue_kind(&row.cells[k]) == VALUE_NUMBER ? row.cells[k].val : -1e9;
        if (e == double(i->i_id) || e == double(i->i_objindex))
            return true;
        // Entries below 100000 can also name a parent object. The range is tested before the
        // conversion to int32_t, and the object must exist before the parent check runs.
        if (e >= 0 && e < 100000 && Object_Exists(int32_t(e)) && i->i_object && Object_IsChildOf(i->i_object, int32_t(e)))
            return true;
    }
    return false;
}

// instance_deactivate_region_special(left, top, width, height, inside, notme, keep, remove).
void F_DeactivateRegionSpecial(RValue*, QXObjectBase* self, QXObjectBase*, int, RValue* a)
{
    ReadRegion(a);
    const RValue* keep = &a[6];
    const RValue* remove = &a[7];
    // Only destroyed instances are filtered out, because the keep list must also reach the
    // deactivated ones.
    for (CInstance* i : BothLists([](CInstance* i) { return !i->i_marked; })) {
        // For a deactivated instance only the keep list counts, not the region. For an active one
        // the remove list is tested first, and the keep list shields it from the region test
        // alone. An instance named in both lists is therefore deactivated when active and
        // reactivated when deactivated.
        if (i->i_deactivated) {
            if (ListMatches(keep, i))
                Instance_SetActivation(i, false);
        } else if (ListMatches(remove, i)) {
            Instance_SetActivation(i, true);
        } else if (!ListMatches(keep, i) && OutsideBox(i) != s_regionInside) {
            Instance_SetActivation(i, true);
        }
    }
    KeepCaller(self, arg_bool(a, 5));
}

// Deactivated and not destroyed.
bool Sleeping(const CInstance* i) { return i->i_deactivated && !i->i_marked; }

// instance_activate_all().
void F_ActivateAll(RValue*, QXObjectBase*, QXObjectBase*, int, RValue*)
{
    // Searching both lists also finds instances deactivated earlier in this phase, which may not
    // have left the active list yet.
    for (CInstance* i : BothLists(Sleeping))
        Instance_SetActivation(i, false);
}

// instance_activate_object(obj).
void F_ActivateObject(RValue*, QXObjectBase* self, QXObjectBase* other, int, RValue* a)
{
    // Targets fall into two groups: self, other and ids from 100000 up name one instance, while
    // "all" and object indices need a scan of both lists.
    const int32_t target = arg_int32(a, 0);
    CInstance* one = nullptr;
    if (target == TARGET_SELF)
        one = Instance_FromBase(self);
    else if (target == TARGET_OTHER)
        one = Instance_FromBase(other);
    else if (target >= 100000)
        one = InstanceIdMap_Find(target);
    // Returns even when the single instance is missing, destroyed or already active, so these
    // targets never reach the object scan below.
    if (target == TARGET_SELF || target == TARGET_OTHER || target >= 100000) {
        if (one && Sleeping(one))
            Instance_SetActivation(one, false);
        return;
    }
    // Other negative targets select nothing.
    if (target != TARGET_ALL && target < 0)
        return;
    // An object index also wakes instances of its child objects; i_object is checked for null
    // before the parent test.
    for (CInstance* i : BothLists(Sleeping))
        if (target == TARGET_ALL || i->i_objindex == target || (i->i_object && Object_IsChildOf(i->i_object, target)))
            Instance_SetActivation(i, false);
}

// instance_activate_region(left, top, width, height, inside).
void F_ActivateRegion(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    ReadRegion(a);
    for (CInstance* i : BothLists(Sleeping)) {
        bool outside;
        // With neither a sprite nor a mask there is no shape to take a box from, so the instance's
        // position is tested as a point. A point on the edge counts as inside, as with boxes.
        if (i->i_spriteindex >= 0 || i->i_maskindex >= 0)
            outside = OutsideBox(i);
        else
            outside = i->i_y > s_region[3] || i->i_x < s_region[0] || i->i_y < s_region[1] || i->i_x > s_region[2];
        if (outside != s_regionInside)
            Instance_SetActivation(i, false);
    }
}
}  // namespace

// The id (or none), or the instance itself as an object value under instance references.
void Instance_Result(RValue* r, CInstance* i, double none)
{
    // On this path the none argument is ignored, so a caller's -4 appears only when results are
    // plain ids.
    if (g_GameHeader.scriptObjects) {
        r->pObj = i;
        r->kind = VALUE_OBJECT;
        return;
    }
    rvalue_set_real(r, i ? double(i->i_id) : none);
}

// Deactivates or reactivates through the activation queue.
void Instance_SetActivation(CInstance* i, bool deactivated)
{
    // The queue entry names only the instance, not the direction. Deactivating and then
    // reactivating within one phase leaves the flag cleared, whatever was queued first.
    InstanceQueue_Add(Frame_ActivationQueue(), i);
    CInstance::SetDeactivated(i, deactivated);
}

// Whether a target has a live instance.
bool Instance_TargetExists(CInstance* self, CInstance* other, int32_t target)
{
    // Stops at the first live match, so it costs less than counting when only existence matters.
    InstanceIterator it;
    Object_InstanceIteratorInit(&it, target, self, other, true);
    for (CInstance* i; (i = Object_InstanceIteratorCurrent(&it)); Object_InstanceIteratorNext(&it))
        if (Live(i))
            return true;
    return false;
}

// The typed instance_create.
int32_t instance_create_native(float x, float y, int32_t objectIndex)
{
    CInstance* i = Command_InstanceCreate(objectIndex, x, y);
    // Failure is -1 here, not the -4 that the builtins above give.
    return i ? i->i_id : -1;
}

// The typed instance_destroy.
void instance_destroy_native(QXObjectBase* self, QXObjectBase* other, int argc, RValue* args)
{
    // Without arguments the target is self, and the second argument counts as true when absent.
    // Both tests of argc come first, so args is not read beyond what was passed.
    const int32_t target = argc >= 1 ? arg_int32(args, 0) : TARGET_SELF;
    InstanceDestroyMatching(Instance_FromBase(self), Instance_FromBase(other), target, argc < 2 || arg_bool(args, 1));
}

// The typed instance_exists.
bool instance_exists_native(QXObjectBase* self, QXObjectBase* other, int32_t target)
{
    return Instance_TargetExists(Instance_FromBase(self), Instance_FromBase(other), target);
}

// The typed instance_number: self and other count themselves.
int32_t instance_number_native(QXObjectBase* self, QXObjectBase* other, int32_t target)
{
    // Command_InstanceNumber counts only "all", object and id targets, so self and other are
    // resolved here first. A null, destroyed or deactivated instance counts as 0.
    if (target == TARGET_SELF || target == TARGET_OTHER) {
        CInstance* i = Instance_FromBase(target == TARGET_SELF ? self : other);
        return i && Live(i) ? 1 : 0;
    }
    return Command_InstanceNumber(target);
}

// Registers the builtins.
void RegisterInstanceQueryBuiltins()
{
    // The last number must cover the highest index the handler reads, because the handlers ignore
    // their argument count: the special region builtin reads up to a[7] and is registered with 8.
    register_builtin("instance_copy", F_InstanceCopy, 1);
    register_builtin("instance_sprite", F_InstanceSprite, 1);
    register_builtin("instance_exists", F_InstanceExists, 1);
    register_builtin("instance_number", F_InstanceNumber, 1);
    register_builtin("instance_find", F_InstanceFind, 2);
    register_builtin("instance_nearest", F_InstanceNearest, 3);
    register_builtin("instance_furthest", F_InstanceFurthest, 3);
    register_builtin("instance_id_get", F_InstanceIdGet, 1);
    register_builtin("instance_deactivate_all", F_DeactivateAll, 1);
    register_builtin("instance_deactivate_object", F_DeactivateObject, 1);
    register_builtin("instance_deactivate_region", F_DeactivateRegion, 6);
    register_builtin("instance_deactivate_region_special", F_DeactivateRegionSpecial, 8);
    register_builtin("instance_activate_all", F_ActivateAll, 0);
    register_builtin("instance_activate_object", F_ActivateObject, 1);
    register_builtin("instance_activate_region", F_ActivateRegion, 5);
}
