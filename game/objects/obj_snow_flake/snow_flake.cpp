// game/objects/obj_snow_flake/snow_flake.cpp: a snow flake. It starts at the first spawner's
// height, finds the highest platform or ice top under it two steps later, falls 2 units a step
// (not while the level is on hold) and is gone on the first step that starts at or below that
// top, held or not. Each view draws it turned toward its camera.
#include "objects/obj_snow_fall/weather.h"

#include "scripts/level/level_draw.h"
#include "scripts/level/level_hold.h"

// Create: the spawner's height, a random turn and size, the surface search in two steps.
void cll_Object_obj_snow_flake_Create_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_snow_flake_Create_0", 0);
    Weather_CreatePiece(self, other, 1.5);
}

// Alarm 0: the surface under the flake.
void cll_Object_obj_snow_flake_Alarm_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_snow_flake_Alarm_0", 0);
    Weather_FindSurface(self, other);
}

// Step: gone once at or below its surface (also on hold); else, unless held, 2 lag lower.
void cll_Object_obj_snow_flake_Step_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_snow_flake_Step_0", 0);
    const double z = Game_InstanceReal(self, iv::z);
    if (!Game_Less(Game_InstanceReal(self, iv::fall_to), z)) {
        Game_NativeDiscard(bn::instance_destroy, self, other);
        return;
    }
    if (Level_Held(HoldPause::Half))
        return;
    Game_SetInstanceReal(self, iv::z, z - 2 * Game_GlobalReal(gv::lag));
}

// Draw: tilted and turned to face the camera of the view, at its size, as a fan.
void cll_Object_obj_snow_flake_Draw_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_snow_flake_Draw_0", 0);
    if (!Level_Shown(self))
        return;
    const double x = Game_BuiltinReal(self, bv::x), y = Game_BuiltinReal(self, bv::y), z = Game_InstanceReal(self, iv::z);
    const double cx = Level_Camera(iv::cam_x), cy = Level_Camera(iv::cam_y), cz = Level_Camera(iv::cam_z);
    const double d = Game_CallNumbers(bf::point_distance, self, other, {x, y, cx, cy});
    const double s = Game_BuiltinReal(self, bv::image_xscale);
    Game_CallNumbers(bf::d3d_transform_set_rotation_x, self, other,
                     {Game_NativeReal(bn::point_direction, self, other, {0, z, d, cz})});
    Game_CallNumbers(bf::d3d_transform_add_rotation_z, self, other,
                     {Game_NativeReal(bn::point_direction, self, other, {x, y, cx, cy}) + 90});
    Game_CallNumbers(bf::d3d_transform_add_scaling, self, other, {s, s, Game_BuiltinReal(self, bv::image_yscale)});
    Game_CallNumbers(bf::d3d_transform_add_translation, self, other, {x, y, z});
    Level_Draw(self, other, Game_Global(gv::mod_snow_flake), 6);
}
