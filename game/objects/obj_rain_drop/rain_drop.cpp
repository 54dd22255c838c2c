// game/objects/obj_rain_drop/rain_drop.cpp: a rain drop. It starts at the first spawner's height,
// finds the highest platform or ice top under it two steps later and falls 12 units a step onto
// it (jumping up to it when it started below); there it splashes, the splat growing for range 1
// and spreading for range 2, and is gone. Nothing moves while the level is on hold. The first
// drop drawn in a view draws every drop shown there in one batch under the rain fog; the draw
// end clears the views' flags.
#include "objects/obj_snow_fall/weather.h"

#include "scripts/level/level_effects.h"
#include "scripts/level/level_hold.h"

#include <cmath>

namespace {
RValue* DrawnFlag(int32_t view) { return array_lvalue(Game_Global(gv::drops_drawn), view); }

// One drop of the batch: falling, the drop turned toward the eye from 2.5 left of it; landed,
// its splat at its range and height.
void DrawDrop(QXObjectBase* d, QXObjectBase* other, double cx, double cy)
{
    const double x = Game_BuiltinReal(d, bv::x), y = Game_BuiltinReal(d, bv::y), z = Game_InstanceReal(d, iv::z);
    const double range = Game_InstanceReal(d, iv::splat_range);
    if (Game_Equal(range, 0)) {
        const double s = Game_BuiltinReal(d, bv::image_xscale);
        Game_CallNumbers(bf::d3d_transform_set_rotation_z, d, other,
                         {Game_NativeReal(bn::point_direction, d, other, {x - 2.5, y, cx, cy}) + 90});
        Game_CallNumbers(bf::d3d_transform_add_scaling, d, other, {s, 0.75 * s, s});
        Game_CallNumbers(bf::d3d_transform_add_translation, d, other, {x, y, z});
        Level_Draw(d, other, Game_Global(gv::mod_rain_drop), 5);
        return;
    }
    Game_CallNumbers(bf::d3d_transform_set_rotation_z, d, other, {Game_BuiltinReal(d, bv::image_angle)});
    Game_CallNumbers(bf::d3d_transform_add_scaling, d, other, {range, range, Game_InstanceReal(d, iv::splat_height)});
    Game_CallNumbers(bf::d3d_transform_add_translation, d, other, {x, y, z});
    Level_Draw(d, other, Game_Global(gv::mod_rain_drop_splat), 4);
}
}  // namespace

// Create: the spawner's height, a random turn and size, the surface search in two steps, both
// views' batch flags cleared, no splat yet.
void cll_Object_obj_rain_drop_Create_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_rain_drop_Create_0", 0);
    Weather_CreatePiece(self, other, 0.7);
    rvalue_set_real(DrawnFlag(1), 0);
    rvalue_set_real(DrawnFlag(0), 0);
    Game_SetInstanceReal(self, iv::splat_height, 0);
    Game_SetInstanceReal(self, iv::splat_range, 0);
}

// Alarm 0: the surface under the drop.
void cll_Object_obj_rain_drop_Alarm_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_rain_drop_Alarm_0", 0);
    Weather_FindSurface(self, other);
}

// Step: unless held, the fall; landed, the drop on its surface and its splash, then gone.
void cll_Object_obj_rain_drop_Step_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_rain_drop_Step_0", 0);
    if (Level_Held(HoldPause::Half))
        return;
    const double lag = Game_GlobalReal(gv::lag), fallTo = Game_InstanceReal(self, iv::fall_to), z = Game_InstanceReal(self, iv::z);
    if (Game_Less(fallTo, z)) {
        Game_SetInstanceReal(self, iv::z, z - 12 * lag);
        return;
    }
    Game_SetInstanceReal(self, iv::z, fallTo);
    const double range = Game_InstanceReal(self, iv::splat_range), height = Game_InstanceReal(self, iv::splat_height);
    if (Game_Less(range, 1)) {
        Game_SetInstanceReal(self, iv::splat_range, range + 0.2 * lag);
        Game_SetInstanceReal(self, iv::splat_height, height + 0.2 * lag);
    } else if (Game_Less(range, 2)) {
        Game_SetInstanceReal(self, iv::splat_range, range + 0.2 * lag);
        Game_SetInstanceReal(self, iv::splat_height, height - 0.2 * lag);
    } else {
        Game_NativeDiscard(bn::instance_destroy, self, other);
    }
}

// Draw: the rain batch of the view, by the first drop drawn in it.
void cll_Object_obj_rain_drop_Draw_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_rain_drop_Draw_0", 0);
    const int32_t view = int32_t(Game_BuiltinReal(self, bv::view_current));
    if (rvalue_real(rvalue_array_ref(Game_Global(gv::drops_drawn), view)) > 0.5)
        return;
    rvalue_set_real(DrawnFlag(view), 1);
    if (Level_NightFog())
        Level_NearFogOn(self, other);
    Level_AllowAlpha(self, other, 1);
    const double cx = Level_Camera(iv::cam_x), cy = Level_Camera(iv::cam_y);
    Game_With(kObjRainDrop, self, other, [view, cx, cy](QXObjectBase* d, QXObjectBase* o) {
        if (Level_Entry(d, iv::my_visible, view) > 0.5)
            DrawDrop(d, o, cx, cy);
    });
    Level_AllowAlpha(self, other, 0);
    if (Level_NightFog())
        Game_Script(cll_Script_scr_fog_setup, self, other);
}

// Draw end: once view 0 has drawn its rain, both views' flags are cleared.
void cll_Object_obj_rain_drop_Draw_73(QXObjectBase*, QXObjectBase*)
{
    ScopedStackFrame frame("cll_Object_obj_rain_drop_Draw_73", 0);
    if (rvalue_real(rvalue_array_ref(Game_Global(gv::drops_drawn), 0)) > 0.5) {
        rvalue_set_real(DrawnFlag(1), 0);
        rvalue_set_real(DrawnFlag(0), 0);
    }
}
