// game/objects/obj_snow_track/snow_track.cpp: a footprint in the snow and the hero's script that
// leaves one. A footprint lies at the height its maker gives it; a step later it is lifted 0.05
// when it lies on another one, and the step after it is removed where it would hang over a
// platform's edge, lie up in the air, or lie on a dirt patch. It fades out in about 100 steps
// (not while the game is paused) and is drawn flat in a fixed bluish grey at half its alpha.
#include "objects/obj_snow_fall/weather.h"

#include "scripts/level/level_effects.h"

#include <cmath>

namespace {
constexpr double kTrackColour = 11247226, kWhite = 16777215;

void SetNumber(int32_t bf, QXObjectBase* self, QXObjectBase* other, double v)
{
    GameValue a(v);
    Game_CallDiscard(bf, self, other, {a.p()});
}
bool Meets(QXObjectBase* self, QXObjectBase* other, double x, double y, double what)
{
    GameValue a(x), b(y), c(what);
    return Game_CallReal(bf::place_meeting, self, other, {a.p(), b.p(), c.p()}) > 0.5;
}
}  // namespace

// The hero leaves a footprint under its feet on snow levels: at ground height always, above it
// only standing on a platform's top (not on ice, a pushable block or a moving platform that
// carried it this step). The footprint lies at the hero's fall_to.
RValue* cll_Script_scr_create_snow_track(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t, RValue**)
{
    ScopedStackFrame frame("cll_Script_scr_create_snow_track", 0);
    Game_ResultZero(result);
    if (!(std::trunc(Game_GlobalReal(gv::level_snow)) > 0))
        return result;
    const double z = Game_InstanceReal(self, iv::z), fallTo = Game_InstanceReal(self, iv::fall_to);
    const bool due = !Game_Greater(z, 0) ||
                     (!(Game_InstanceReal(self, iv::on_ice) > 0.5) && !(Game_InstanceReal(self, iv::on_pushable) > 0.5) &&
                      Game_Equal(Game_InstanceReal(self, iv::x_moving_platform), 0) &&
                      Game_Equal(Game_InstanceReal(self, iv::y_moving_platform), 0) && !Game_Less(fallTo, z));
    if (!due)
        return result;
    const double track = Game_NativeReal(bn::instance_create, self, other,
                                         {Game_BuiltinReal(self, bv::x), Game_BuiltinReal(self, bv::y), double(kObjSnowTrack)});
    GameValue height(fallTo);
    Game_SetTargetSlot(int32_t(track), iv::z, height.p());
    return result;
}

// Create: on the ground until its maker sets z; lifted in one step, checked in two.
void cll_Object_obj_snow_track_Create_0(QXObjectBase* self, QXObjectBase*)
{
    ScopedStackFrame frame("cll_Object_obj_snow_track_Create_0", 0);
    Game_SetInstanceReal(self, iv::z, 0);
    Level_SetAlarm(self, 0, 1);
    Level_SetAlarm(self, 1, 2);
    Game_SetInstanceReal(self, iv::matrix_not_set, 1);
}

// Alarm 0: a footprint on another one lies 0.05 higher (once, however many it meets).
void cll_Object_obj_snow_track_Alarm_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_snow_track_Alarm_0", 0);
    if (!Meets(self, other, Game_BuiltinReal(self, bv::x), Game_BuiltinReal(self, bv::y), kObjSnowTrack))
        return;
    Game_SetInstanceReal(self, iv::z, Game_InstanceReal(self, iv::z) + 0.05);
    Game_NativeReal(bn::event_user, self, other, {0});
    Game_SetInstanceReal(self, iv::matrix_not_set, 0);
}

// Alarm 1: the first platform whose top lies within 1 of the footprint and whose mask meets it
// keeps it only when its mask still meets it moved 8 units each way; a footprint above 1 on no
// such platform, or below 1 on a dirt patch, goes.
void cll_Object_obj_snow_track_Alarm_1(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_snow_track_Alarm_1", 0);
    const double idNumber = Game_BuiltinReal(self, bv::id);
    bool qualified = false, keep = true;
    Game_With(kObjPlatform, self, other, [&](QXObjectBase* p, QXObjectBase* track) {
        if (qualified || !Game_Less(std::fabs(Game_InstanceReal(p, iv::z2) - Game_InstanceReal(track, iv::z)), 1))
            return;
        const double px = Game_BuiltinReal(p, bv::x), py = Game_BuiltinReal(p, bv::y);
        if (!Meets(p, track, px, py, idNumber))
            return;
        qualified = true;
        keep = Meets(p, track, px - 8, py, idNumber) && Meets(p, track, px + 8, py, idNumber) &&
               Meets(p, track, px, py - 8, idNumber) && Meets(p, track, px, py + 8, idNumber);
    });
    const double z = Game_InstanceReal(self, iv::z);
    if (qualified ? !keep
                  : Game_Greater(z, 1) || (Game_Less(z, 1) && Meets(self, other, Game_BuiltinReal(self, bv::x),
                                                                    Game_BuiltinReal(self, bv::y), kObjDirt)))
        Game_NativeDiscard(bn::instance_destroy, self, other);
}

// Step: the matrix once it is due, then (unless paused) the fade, gone at 0.
void cll_Object_obj_snow_track_Step_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_snow_track_Step_0", 0);
    if (Game_InstanceReal(self, iv::matrix_not_set) > 0.5) {
        Game_SetInstanceReal(self, iv::matrix_not_set, 0);
        Game_NativeReal(bn::event_user, self, other, {0});
    }
    if (Game_GlobalReal(gv::pause) > 0.5)
        return;
    const double alpha = Game_BuiltinReal(self, bv::image_alpha) - 0.01 * Game_GlobalReal(gv::lag);
    Game_SetBuiltinReal(self, bv::image_alpha, alpha);
    if (!Game_Greater(alpha, 0))
        Game_NativeDiscard(bn::instance_destroy, self, other);
}

// User event 0: the footprint's matrix, 0.35 above its surface at 0.45 of the model's size.
void cll_Object_obj_snow_track_Other_10(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_snow_track_Other_10", 0);
    Level_MatrixBuild(self, other, Game_Instance(self, iv::my_matrix),
                      {Game_BuiltinReal(self, bv::x), Game_BuiltinReal(self, bv::y), Game_InstanceReal(self, iv::z) + 0.35, 0, 0,
                       Game_BuiltinReal(self, bv::image_angle), 0.45, 0.45, 1});
}

// Draw: once its matrix exists, the footprint model in the track colour at half its alpha.
void cll_Object_obj_snow_track_Draw_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_snow_track_Draw_0", 0);
    if (Game_InstanceReal(self, iv::matrix_not_set) > 0.5)
        return;
    Level_SetWorld(self, other, Game_Instance(self, iv::my_matrix));
    Level_AllowAlpha(self, other, 1);
    Game_NativeReal(bn::draw_set_alpha, self, other, {Game_BuiltinReal(self, bv::image_alpha) * 0.5});
    SetNumber(bf::draw_set_colour, self, other, kTrackColour);
    GameValue model, zero(0.0), none(-1.0);
    rvalue_assign(model.p(), Game_Global(gv::mod_snow_track));
    Game_CallDiscard(bf::d3d_model_draw, self, other, {model.p(), zero.p(), zero.p(), zero.p(), none.p()});
    SetNumber(bf::draw_set_colour, self, other, kWhite);
    Game_NativeReal(bn::draw_set_alpha, self, other, {1});
    Level_AllowAlpha(self, other, 0);
}
