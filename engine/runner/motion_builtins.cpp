// runner/motion_builtins.cpp: the motion builtins over the instance setters and the contact
// moves. Each acts on the calling instance and does nothing without one.
#include "runner/motion_builtins.h"

#include "assets/sprite.h"
#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/random.h"
#include "core/rvalue.h"
#include "object/instance.h"
#include "object/with_iteration.h"
#include "runner/instance_queries.h"
#include "runner/room.h"
#include "runner/room_switch.h"

#include <cmath>
#include <cstdint>

#define BUILTIN(name) \
    static void name([[maybe_unused]] RValue* result, [[maybe_unused]] QXObjectBase* self, \
                     [[maybe_unused]] QXObjectBase* other, int, [[maybe_unused]] RValue* args)

namespace {
constexpr float kFar = 1000000;  // the distance to no instance at all

// The instance behind an object base, or null.
CInstance* AsInstance(QXObjectBase* o)
{
    return o && o->kind == OBJKIND_INSTANCE ? static_cast<CInstance*>(o) : nullptr;
}

// A real rounded to the nearest integer (halves to even), held inside int32 (NaN gives 0).
int32_t RoundInt(double v)
{
    v = std::nearbyint(v);
    return !(v == v) ? 0 : v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : int32_t(v);
}

// The box of an instance, recomputed when out of date.
const int32_t* Box(CInstance* i)
{
    if (i->i_bboxdirty)
        CInstance::ComputeBoundingBox(i, true);
    return i->i_bbox;
}

// The gap between two instances' boxes; kFar for the caller itself and for inactive ones.
float BoxGap(CInstance* i, CInstance* self)
{
    if (i == self || i->i_marked || i->i_deactivated)
        return kFar;
    const int32_t* a = Box(i);
    const int32_t* b = Box(self);
    // In 64 bits: boxes at the two ends of the int32 range are 2^32 apart.
    const float dx = a[2] < b[0] ? float(int64_t(a[2]) - b[0]) : b[2] < a[0] ? float(int64_t(b[2]) - a[0]) : 0.f;
    const float dy = a[3] < b[1] ? float(int64_t(a[3]) - b[1]) : b[3] < a[1] ? float(int64_t(b[3]) - a[1]) : 0.f;
    return std::sqrt(dx * dx + dy * dy);
}
}  // namespace

// move_random (hsnap, vsnap): at most 100 random places that keep the box in the room; the
// first free one is taken.
BUILTIN(F_MoveRandom)
{
    CInstance* i = AsInstance(self);
    const CRoom* room = Run_Room();
    if (!i || !room)
        return;
    const int32_t hsnap = arg_int32(args, 0), vsnap = arg_int32(args, 1);
    int64_t x0 = 0, w = room->width, y0 = 0, h = room->height;
    if (Sprite_Exists(i->i_spriteindex) || Sprite_Exists(i->i_maskindex)) {
        const int32_t* b = Box(i);
        x0 = RoundInt(double(i->i_x) - b[0]);
        w = RoundInt(double(room->width) + i->i_x - b[2]);
        y0 = RoundInt(double(i->i_y) - b[1]);
        h = RoundInt(double(room->height) + i->i_y - b[3]);
    }
    w -= x0;
    h -= y0;
    auto range = [](int64_t n) { return int32_t(n < INT32_MIN ? INT32_MIN : n > INT32_MAX ? INT32_MAX : n); };
    for (int k = 0; k < 100; k++) {
        int64_t x = x0 + Random_Int(range(w));
        int64_t y = y0 + Random_Int(range(h));
        if (hsnap > 0)
            x = int64_t(std::floor(float(x) / float(hsnap))) * hsnap;
        if (vsnap > 0)
            y = int64_t(std::floor(float(y) / float(vsnap))) * vsnap;
        if (Command_PlaceFree(i, float(x), float(y))) {
            CInstance::SetPosition(i, float(x), float(y));
            return;
        }
    }
}
// move_snap (hsnap, vsnap).
BUILTIN(F_MoveSnap)
{
    if (CInstance* i = AsInstance(self))
        Command_MoveSnap(i, arg_float(args, 0), arg_float(args, 1));
}
// move_towards_point (x, y, sp).
BUILTIN(F_MoveTowardsPoint)
{
    if (CInstance* i = AsInstance(self))
        Command_MoveTowardsPoint(i, arg_float(args, 0), arg_float(args, 1), arg_float(args, 2));
}
// move_bounce_solid / move_bounce (advanced).
BUILTIN(F_MoveBounceSolid)
{
    if (CInstance* i = AsInstance(self))
        Command_MoveBounce(i, arg_bool(args, 0), false);
}
// move_bounce_all (advanced).
BUILTIN(F_MoveBounceAll)
{
    if (CInstance* i = AsInstance(self))
        Command_MoveBounce(i, arg_bool(args, 0), true);
}
// move_contact (dir): into contact with solid instances when free here, else out of them.
BUILTIN(F_MoveContact)
{
    CInstance* i = AsInstance(self);
    if (!i)
        return;
    const float direction = arg_float(args, 0);
    if (Command_PlaceFree(i, i->i_x, i->i_y))
        Command_MoveContact(i, false, direction, -1);
    else
        Command_MoveOutside(i, false, direction, -1);
}
// move_contact_solid / move_contact_all (dir, maxdist).
BUILTIN(F_MoveContactSolid)
{
    if (CInstance* i = AsInstance(self))
        Command_MoveContact(i, false, arg_float(args, 0), arg_float(args, 1));
}
BUILTIN(F_MoveContactAll)
{
    if (CInstance* i = AsInstance(self))
        Command_MoveContact(i, true, arg_float(args, 0), arg_float(args, 1));
}
// move_outside_solid / move_outside_all (dir, maxdist).
BUILTIN(F_MoveOutsideSolid)
{
    if (CInstance* i = AsInstance(self))
        Command_MoveOutside(i, false, arg_float(args, 0), arg_float(args, 1));
}
BUILTIN(F_MoveOutsideAll)
{
    if (CInstance* i = AsInstance(self))
        Command_MoveOutside(i, true, arg_float(args, 0), arg_float(args, 1));
}
// move_wrap (hor, vert, margin): a position beyond an edge by more than the margin comes back
// in at the other side.
BUILTIN(F_MoveWrap)
{
    CInstance* i = AsInstance(self);
    const CRoom* room = Run_Room();
    if (!i || !room)
        return;
    const bool hor = arg_bool(args, 0), vert = arg_bool(args, 1);
    const float margin = arg_float(args, 2);
    auto wrap = [margin](float at, float size) {
        if (at < -margin)
            at = at + size + 2 * margin;
        if (at > size + margin)
            at = at - size - 2 * margin;
        return at;
    };
    if (hor)
        CInstance::SetPosition(i, wrap(i->i_x, float(room->width)), i->i_y);
    if (vert)
        CInstance::SetPosition(i, i->i_x, wrap(i->i_y, float(room->height)));
}
// motion_set (dir, speed).
BUILTIN(F_MotionSet)
{
    CInstance* i = AsInstance(self);
    if (!i)
        return;
    CInstance::SetDirection(i, arg_float(args, 0));
    CInstance::SetSpeed(i, arg_float(args, 1));
}
// motion_add (dir, speed).
BUILTIN(F_MotionAdd)
{
    if (CInstance* i = AsInstance(self))
        CInstance::AddMotion(i, arg_float(args, 0), arg_float(args, 1));
}
// distance_to_point (x, y): from the point to the caller's box (0 inside).
BUILTIN(F_DistanceToPoint)
{
    CInstance* i = AsInstance(self);
    if (!i) {
        rvalue_set_real(result, 0);
        return;
    }
    const double x = arg_real(args, 0), y = arg_real(args, 1);
    const int32_t* b = Box(i);
    const double dx = x < b[0] ? x - b[0] : x > b[2] ? x - b[2] : 0;
    const double dy = y < b[1] ? y - b[1] : y > b[3] ? y - b[3] : 0;
    rvalue_set_real(result, std::sqrt(dx * dx + dy * dy));
}
// distance_to_object (obj): the smallest gap between the caller's box and a target's box.
BUILTIN(F_DistanceToObject)
{
    CInstance* i = AsInstance(self);
    float best = kFar;
    if (i) {
        InstanceIterator it;
        Object_InstanceIteratorInit(&it, arg_int32(args, 0), i, AsInstance(other), true);
        for (CInstance* o; (o = Object_InstanceIteratorCurrent(&it)); Object_InstanceIteratorNext(&it))
            best = std::fmin(best, BoxGap(o, i));
    }
    rvalue_set_real(result, best);
}
// path_start (path, speed, endaction, absolute).
BUILTIN(F_PathStart)
{
    if (CInstance* i = AsInstance(self))
        CInstance::StartPath(i, arg_int32(args, 0), !arg_bool(args, 3), arg_int32(args, 2), arg_float(args, 1), 1, 0);
}
// path_end ().
BUILTIN(F_PathEnd)
{
    if (CInstance* i = AsInstance(self))
        CInstance::StartPath(i, -1, false, 0, 0, 1, 0);
}

// Registers the builtins.
void RegisterMotionBuiltins()
{
    register_builtin("move_random", F_MoveRandom, 2);
    register_builtin("move_snap", F_MoveSnap, 2);
    register_builtin("move_towards_point", F_MoveTowardsPoint, 3);
    register_builtin("move_bounce_solid", F_MoveBounceSolid, 1);
    register_builtin("move_bounce", F_MoveBounceSolid, 1);
    register_builtin("move_bounce_all", F_MoveBounceAll, 1);
    register_builtin("move_contact", F_MoveContact, 1);
    register_builtin("move_contact_solid", F_MoveContactSolid, 2);
    register_builtin("move_contact_all", F_MoveContactAll, 2);
    register_builtin("move_outside_solid", F_MoveOutsideSolid, 2);
    register_builtin("move_outside_all", F_MoveOutsideAll, 2);
    register_builtin("move_wrap", F_MoveWrap, 3);
    register_builtin("motion_set", F_MotionSet, 2);
    register_builtin("motion_add", F_MotionAdd, 2);
    register_builtin("distance_to_point", F_DistanceToPoint, 2);
    register_builtin("distance_to_object", F_DistanceToObject, 1);
    register_builtin("path_start", F_PathStart, 4);
    register_builtin("path_end", F_PathEnd, 0);
}
