// runner/collision_builtins.cpp: the collision-test builtins over the instance queries. The
// shape queries take their target unchanged (self and other select nothing); place_meeting and
// position_meeting first turn self and other into the instances' ids.
#include "runner/collision_builtins.h"

#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/rvalue.h"
#include "ds/ds_handles.h"
#include "ds/ds_list.h"
#include "object/instance.h"
#include "object/with_iteration.h"
#include "runner/instance_queries.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#define BUILTIN(name) \
    static void name([[maybe_unused]] RValue* result, [[maybe_unused]] QXObjectBase* self, \
                     [[maybe_unused]] QXObjectBase* other, int, [[maybe_unused]] RValue* args)

namespace {
// The instance behind an object base, or null.
CInstance* AsInstance(QXObjectBase* o)
{
    return o && o->kind == OBJKIND_INSTANCE ? static_cast<CInstance*>(o) : nullptr;
}

// An instance's id as a result; noone for none.
void ResultId(RValue* result, const CInstance* i) { rvalue_set_real(result, i ? double(i->i_id) : double(TARGET_NOONE)); }

// self and other turned into their ids (noone without the instance); other targets unchanged.
int32_t ResolveTarget(int32_t target, QXObjectBase* self, QXObjectBase* other)
{
    if (target != TARGET_SELF && target != TARGET_OTHER)
        return target;
    const CInstance* i = AsInstance(target == TARGET_SELF ? self : other);
    return i ? i->i_id : TARGET_NOONE;
}

// A list form: the list argument is looked up first (a bad one is reported, no result); the
// query collects into a temporary list; the found ids are appended, nearest to (px, py) first
// when ordered; the result is how many were found.
template <class Query>
void ListForm(RValue* result, RValue* args, int listArg, float px, float py, Query query)
{
    CDS_List* list = GetDsList(arg_int32(args, listArg));
    if (!list)
        return;
    const bool ordered = arg_bool(args, listArg + 1);
    CDS_List found;
    query(&found);
    std::vector<std::pair<float, int32_t>> ids;
    for (int32_t k = 0; k < found.Size(); k++) {
        const CInstance* i = static_cast<const CInstance*>(found.Get(k)->ptr);
        const float dx = i->i_x - px, dy = i->i_y - py;
        ids.push_back({dy * dy + dx * dx, i->i_id});
    }
    if (ordered)
        std::sort(ids.begin(), ids.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    RValue id{};
    for (const auto& entry : ids) {
        rvalue_set_real(&id, entry.second);
        list->Add(&id);
    }
    rvalue_set_real(result, double(ids.size()));
}
}  // namespace

// collision_point (x, y, obj, prec, notme).
BUILTIN(F_CollisionPoint)
{
    ResultId(result, Command_CollisionPoint(AsInstance(self), arg_int32(args, 2), arg_bool(args, 3), arg_bool(args, 4),
                                            nullptr, arg_float(args, 0), arg_float(args, 1)));
}
// collision_point_list (x, y, obj, prec, notme, list, ordered).
BUILTIN(F_CollisionPointList)
{
    const float x = arg_float(args, 0), y = arg_float(args, 1);
    ListForm(result, args, 5, x, y, [&](CDS_List* l) {
        Command_CollisionPoint(AsInstance(self), arg_int32(args, 2), arg_bool(args, 3), arg_bool(args, 4), l, x, y);
    });
}
// collision_rectangle (x1, y1, x2, y2, obj, prec, notme).
BUILTIN(F_CollisionRectangle)
{
    ResultId(result, Command_CollisionRectangle(AsInstance(self), arg_int32(args, 4), arg_bool(args, 5),
                                                arg_bool(args, 6), nullptr, arg_float(args, 0), arg_float(args, 1),
                                                arg_float(args, 2), arg_float(args, 3)));
}
// collision_rectangle_list (x1, y1, x2, y2, obj, prec, notme, list, ordered).
BUILTIN(F_CollisionRectangleList)
{
    const float x1 = arg_float(args, 0), y1 = arg_float(args, 1), x2 = arg_float(args, 2), y2 = arg_float(args, 3);
    ListForm(result, args, 7, (x1 + x2) / 2, (y1 + y2) / 2, [&](CDS_List* l) {
        Command_CollisionRectangle(AsInstance(self), arg_int32(args, 4), arg_bool(args, 5), arg_bool(args, 6), l, x1,
                                   y1, x2, y2);
    });
}
// collision_ellipse (x1, y1, x2, y2, obj, prec, notme).
BUILTIN(F_CollisionEllipse)
{
    ResultId(result, Command_CollisionEllipse(AsInstance(self), arg_int32(args, 4), arg_bool(args, 5),
                                              arg_bool(args, 6), nullptr, arg_float(args, 0), arg_float(args, 1),
                                              arg_float(args, 2), arg_float(args, 3)));
}
// collision_ellipse_list (x1, y1, x2, y2, obj, prec, notme, list, ordered).
BUILTIN(F_CollisionEllipseList)
{
    const float x1 = arg_float(args, 0), y1 = arg_float(args, 1), x2 = arg_float(args, 2), y2 = arg_float(args, 3);
    ListForm(result, args, 7, (x1 + x2) / 2, (y1 + y2) / 2, [&](CDS_List* l) {
        Command_CollisionEllipse(AsInstance(self), arg_int32(args, 4), arg_bool(args, 5), arg_bool(args, 6), l, x1, y1,
                                 x2, y2);
    });
}
// collision_circle (x, y, radius, obj, prec, notme): the ellipse of the circle's box.
BUILTIN(F_CollisionCircle)
{
    const float x = arg_float(args, 0), y = arg_float(args, 1), r = arg_float(args, 2);
    ResultId(result, Command_CollisionEllipse(AsInstance(self), arg_int32(args, 3), arg_bool(args, 4),
                                              arg_bool(args, 5), nullptr, x - r, y - r, x + r, y + r));
}
// collision_circle_list (x, y, radius, obj, prec, notme, list, ordered).
BUILTIN(F_CollisionCircleList)
{
    const float x = arg_float(args, 0), y = arg_float(args, 1), r = arg_float(args, 2);
    ListForm(result, args, 6, x, y, [&](CDS_List* l) {
        Command_CollisionEllipse(AsInstance(self), arg_int32(args, 3), arg_bool(args, 4), arg_bool(args, 5), l, x - r,
                                 y - r, x + r, y + r);
    });
}
// collision_line (x1, y1, x2, y2, obj, prec, notme).
BUILTIN(F_CollisionLine)
{
    ResultId(result, Command_CollisionLine(AsInstance(self), arg_int32(args, 4), arg_bool(args, 5), arg_bool(args, 6),
                                           nullptr, arg_float(args, 0), arg_float(args, 1), arg_float(args, 2),
                                           arg_float(args, 3)));
}
// collision_line_list (x1, y1, x2, y2, obj, prec, notme, list, ordered).
BUILTIN(F_CollisionLineList)
{
    const float x1 = arg_float(args, 0), y1 = arg_float(args, 1), x2 = arg_float(args, 2), y2 = arg_float(args, 3);
    ListForm(result, args, 7, x1, y1, [&](CDS_List* l) {
        Command_CollisionLine(AsInstance(self), arg_int32(args, 4), arg_bool(args, 5), arg_bool(args, 6), l, x1, y1,
                              x2, y2);
    });
}
// instance_position (x, y, obj).
BUILTIN(F_InstancePosition)
{
    ResultId(result, Command_InstancePosition(arg_int32(args, 2), nullptr, arg_float(args, 0), arg_float(args, 1)));
}
// instance_position_list (x, y, obj, list, ordered).
BUILTIN(F_InstancePositionList)
{
    const float x = arg_float(args, 0), y = arg_float(args, 1);
    ListForm(result, args, 3, x, y, [&](CDS_List* l) { Command_InstancePosition(arg_int32(args, 2), l, x, y); });
}
// instance_place (x, y, obj).
BUILTIN(F_InstancePlace)
{
    CInstance* i = AsInstance(self);
    ResultId(result, i ? Command_InstancePlace(i, arg_int32(args, 2), nullptr, arg_float(args, 0), arg_float(args, 1))
                       : nullptr);
}
// instance_place_list (x, y, obj, list, ordered).
BUILTIN(F_InstancePlaceList)
{
    const float x = arg_float(args, 0), y = arg_float(args, 1);
    ListForm(result, args, 3, x, y, [&](CDS_List* l) {
        if (CInstance* i = AsInstance(self))
            Command_InstancePlace(i, arg_int32(args, 2), l, x, y);
    });
}
// place_free (x, y): 1 when no solid instance would be met there.
BUILTIN(F_PlaceFree)
{
    CInstance* i = AsInstance(self);
    rvalue_set_real(result, i && Command_PlaceFree(i, arg_float(args, 0), arg_float(args, 1)) ? 1 : 0);
}
// place_empty (x, y): 1 when no instance at all would be met there.
BUILTIN(F_PlaceEmpty)
{
    CInstance* i = AsInstance(self);
    rvalue_set_real(result, i && Command_PlaceEmpty(i, arg_float(args, 0), arg_float(args, 1)) ? 1 : 0);
}
// place_meeting (x, y, obj): 1 when an instance of obj would be met there (never itself).
BUILTIN(F_PlaceMeeting)
{
    CInstance* i = AsInstance(self);
    const int32_t target = ResolveTarget(arg_int32(args, 2), self, other);
    const bool met = i && target != TARGET_NOONE && Command_PlaceMeeting(i, target, arg_float(args, 0), arg_float(args, 1));
    rvalue_set_real(result, met ? 1 : 0);
}
// place_snapped (hsnap, vsnap): 1 when the position lies on the grid (within 0.001); a
// non-positive snap skips its axis.
BUILTIN(F_PlaceSnapped)
{
    const double hsnap = arg_real(args, 0), vsnap = arg_real(args, 1);
    const CInstance* i = AsInstance(self);
    if (!i) {
        rvalue_set_real(result, 0);
        return;
    }
    auto off = [](double at, double snap) { return snap > 0 && std::fabs(at - std::nearbyint(at / snap) * snap) >= 0.001; };
    rvalue_set_real(result, off(i->i_x, hsnap) || off(i->i_y, vsnap) ? 0 : 1);
}
// position_empty (x, y): 1 when no instance holds the point.
BUILTIN(F_PositionEmpty)
{
    rvalue_set_real(result, Command_InstancePosition(TARGET_ALL, nullptr, arg_float(args, 0), arg_float(args, 1)) ? 0 : 1);
}
// position_meeting (x, y, obj): a bool value.
BUILTIN(F_PositionMeeting)
{
    rvalue_set_bool(result, false);
    const int32_t target = ResolveTarget(arg_int32(args, 2), self, other);
    rvalue_set_bool(result, Command_PositionMeeting(target, arg_float(args, 0), arg_float(args, 1)));
}

// Registers the builtins.
void RegisterCollisionBuiltins()
{
    register_builtin("collision_point", F_CollisionPoint, 5);
    register_builtin("collision_point_list", F_CollisionPointList, 7);
    register_builtin("collision_rectangle", F_CollisionRectangle, 7);
    register_builtin("collision_rectangle_list", F_CollisionRectangleList, 9);
    register_builtin("collision_ellipse", F_CollisionEllipse, 7);
    register_builtin("collision_ellipse_list", F_CollisionEllipseList, 9);
    register_builtin("collision_circle", F_CollisionCircle, 6);
    register_builtin("collision_circle_list", F_CollisionCircleList, 8);
    register_builtin("collision_line", F_CollisionLine, 7);
    register_builtin("collision_line_list", F_CollisionLineList, 9);
    register_builtin("instance_position", F_InstancePosition, 3);
    register_builtin("instance_position_list", F_InstancePositionList, 5);
    register_builtin("instance_place", F_InstancePlace, 3);
    register_builtin("instance_place_list", F_InstancePlaceList, 5);
    register_builtin("place_free", F_PlaceFree, 2);
    register_builtin("place_empty", F_PlaceEmpty, 2);
    register_builtin("place_meeting", F_PlaceMeeting, 3);
    register_builtin("place_snapped", F_PlaceSnapped, 2);
    register_builtin("position_empty", F_PositionEmpty, 2);
    register_builtin("position_meeting", F_PositionMeeting, 3);
}
