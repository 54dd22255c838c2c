// game/objects/obj_stick/stick.cpp: a fallen stick, a solid column 2.8 x image_yscale high lying
// on the highest platform, ice block or big tree under it. Its model is scaled along its own axes
// (length by image_xscale, thickness by image_yscale) and turned by image_angle; each 16-unit
// section carries an unscaled stub at a random point of its far half, turned randomly about the
// stick's axis (at most kMostStickStubs stubs). Settling also lifts the orbs lying on it.
//
// Kept as the levels rely on it: the alarm marks every orb of the room floating more than 64
// above its shadow as left out of the camera test, near the stick or not.
#include "framework/game_assets.h"
#include "scripts/level/level_draw.h"
#include "scripts/level/count_caps.h"
#include "scripts/level/settle.h"

namespace {
// The stick model's half thickness (its axis above its underside) and a section's length.
constexpr double kAxis = 1.5, kSection = 16;

// P = matrix_build(x, y, z + 1.5 x image_yscale, 0, 0, image_angle, 1, 1, 1): the stick's place.
void Place(QXObjectBase* self, QXObjectBase* other, RValue* out)
{
    Level_MatrixBuild(self, other, out,
                      {Game_BuiltinReal(self, bv::x), Game_BuiltinReal(self, bv::y),
                       Game_InstanceReal(self, iv::z) + kAxis * Game_BuiltinReal(self, bv::image_yscale), 0, 0,
                       Game_BuiltinReal(self, bv::image_angle), 1, 1, 1});
}
// Calls body(i, slot) for i from image_xscale - 1 down to 0, slot being trunc(i); at most
// kMostStickStubs of them, from the far end.
template <class Body>
void EachStub(QXObjectBase* self, Body body)
{
    const double first = Game_BuiltinReal(self, bv::image_xscale) - 1;
    const int32_t stubs = Level_CountDown(first, kMostStickStubs);
    for (int32_t k = 0; k < stubs; ++k)
        body(first - k, stubs - 1 - k);
}
}  // namespace

// Create: half a unit below the ground (so a top of 0 counts), its column height, settling in 2.
void cll_Object_obj_stick_Create_0(QXObjectBase* self, QXObjectBase*)
{
    ScopedStackFrame frame("cll_Object_obj_stick_Create_0", 0);
    Game_SetInstanceReal(self, iv::z, -0.5);
    Game_SetInstanceReal(self, iv::z_override, 0);
    Game_SetInstanceReal(self, gv::height, 2.8 * Game_BuiltinReal(self, bv::image_yscale));
    Level_SetAlarm(self, 0, 2);
    Level_ShowInViews(self);
}

// Room Start: each section's stub place and turn, chosen once per room entry, then the matrices.
void cll_Object_obj_stick_Other_4(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_stick_Other_4", 0);
    RValue* stops = Game_Instance(self, iv::stubs_stop);
    RValue* angles = Game_Instance(self, iv::stubs_angle);
    EachStub(self, [&](double i, int32_t slot) {
        rvalue_set_real(array_lvalue(stops, slot),
                        kSection * i + kSection / 2 + Game_NativeReal(bn::random, self, other, {kSection / 2}));
        rvalue_set_real(array_lvalue(angles, slot), Game_NativeReal(bn::random, self, other, {360}));
    });
    Game_NativeReal(bn::event_user, self, other, {0});
}

// User Event 0: the stick scaled along its axes and placed; each stub turned about the axis, set
// at its stop along it, and placed with the stick.
void cll_Object_obj_stick_Other_10(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_stick_Other_10", 0);
    const double xs = Game_BuiltinReal(self, bv::image_xscale), ys = Game_BuiltinReal(self, bv::image_yscale);
    GameValue scaled, place;
    Level_MatrixBuild(self, other, scaled.p(), {0, 0, 0, 0, 0, 0, xs, ys, ys});
    Place(self, other, place.p());
    Level_MatrixMultiply(self, other, Game_Instance(self, iv::my_matrix), scaled.p(), place.p());
    RValue* stubs = Game_Instance(self, iv::my_matrix_stub);
    EachStub(self, [&](double, int32_t slot) {
        GameValue turned, at;
        Level_MatrixBuild(self, other, turned.p(),
                          {Level_Entry(self, iv::stubs_stop, slot), kAxis * ys, 0, Level_Entry(self, iv::stubs_angle, slot),
                           0, 0, 1, 1, 1});
        Place(self, other, at.p());
        Level_MatrixMultiply(self, other, array_lvalue(stubs, slot), turned.p(), at.p());
    });
}

// Alarm 0: settles on platforms, ice blocks and big trees (unless its height is fixed), then lifts
// the orbs it overlaps onto its top and marks every high-floating orb.
void cll_Object_obj_stick_Alarm_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_stick_Alarm_0", 0);
    if (!Game_True(Game_Instance(self, iv::z_override))) {
        Level_RaiseOn(self, kObjPlatform, Level_BlockTop, true);
        Level_RaiseOn(self, kObjIce, Level_BlockTop, true);
        Level_RaiseOn(self, kObjBigTree, Level_ColumnTop, true);
    }
    Game_With(kObjOrb, self, other, [](QXObjectBase* orb, QXObjectBase* stick) {
        GameValue top(Level_ColumnTop(stick)), id(Game_BuiltinReal(orb, bv::id)), shadow(0.0);
        Game_Script(cll_Script_scr_orb_on_platform, stick, orb, {top.p(), id.p(), shadow.p()});
        if (Game_Greater(Game_InstanceReal(orb, iv::z) - Game_InstanceReal(orb, iv::z_shadow), 64))
            Game_SetInstanceReal(orb, iv::skip_z_test, 1);
    });
}

// Draw: the stick, then its stubs.
void cll_Object_obj_stick_Draw_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_stick_Draw_0", 0);
    if (!Level_Shown(self))
        return;
    Level_SetWorld(self, other, Game_Instance(self, iv::my_matrix));
    Level_Draw(self, other, Game_Global(gv::mod_stick), 4);
    RValue* stubs = Game_Instance(self, iv::my_matrix_stub);
    EachStub(self, [&](double, int32_t slot) {
        Level_SetWorld(self, other, rvalue_array_ref(stubs, slot));
        Level_Draw(self, other, Game_Global(gv::mod_stick_stub), 4);
    });
}
