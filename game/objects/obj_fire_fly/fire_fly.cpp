// game/objects/obj_fire_fly/fire_fly.cpp: the fire fly, a critter that flies path 0 round and round
// from where it starts, bobs over its base height, switches between its two wing models every two
// steps and glows: its butt and a glow that faces the view's camera are drawn without fog. It
// stands still (still drawn) while the level is on hold.
#include "objects/obj_fire_fly/critter.h"

void cll_Object_obj_fire_fly_Create_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_fire_fly_Create_0", 0);
    Critter_StartFlight(self, other, 0, 1, 0, 0);
    Level_ShowInViews(self);
}

// Step: unless held, path speed 1 lag, a bob of 0.5 lag a step between -6 and 6, the wing count.
void cll_Object_obj_fire_fly_Step_0(QXObjectBase* self, QXObjectBase*)
{
    ScopedStackFrame frame("cll_Object_obj_fire_fly_Step_0", 0);
    if (Level_Held(HoldPause::Whole)) {
        Game_SetBuiltinReal(self, bv::path_speed, 0);
        return;
    }
    const double lag = Game_GlobalReal(gv::lag);
    Game_SetBuiltinReal(self, bv::path_speed, lag);
    const double extra = Game_InstanceReal(self, iv::z_extra);
    if (Game_Greater(extra, 6))
        Game_SetInstanceReal(self, iv::z_speed, -1);
    else if (Game_Less(extra, -6))
        Game_SetInstanceReal(self, iv::z_speed, 1);
    const double zs = Game_InstanceReal(self, iv::z_speed), sign = zs > 0 ? 1 : zs < 0 ? -1 : 0;
    Game_SetInstanceReal(self, iv::z_extra, extra + sign * 0.5 * lag);
    const double wings = Game_InstanceReal(self, iv::frame) + 0.5 * lag;
    Game_SetInstanceReal(self, iv::frame, Game_Less(wings, 2) ? wings : 0);
}

// Draw: the wing pose by frame, then without fog the butt and the glow turned to the camera.
void cll_Object_obj_fire_fly_Draw_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_fire_fly_Draw_0", 0);
    if (!Level_Shown(self))
        return;
    Critter_Culling(self, other, 0);
    Level_AllowAlpha(self, other, 1);
    Game_CallNumbers(bf::d3d_transform_set_rotation_z, self, other, {Game_BuiltinReal(self, bv::direction)});
    Critter_ToPlace(self, other);
    Level_Draw(self, other, Game_Global(Game_Less(Game_InstanceReal(self, iv::frame), 1) ? gv::mod_fire_fly_1 : gv::mod_fire_fly_2), 4);
    Level_Fog(self, other, 0, 0);
    Level_Draw(self, other, Game_Global(gv::mod_fire_fly_butt), 4);
    const double x = Game_BuiltinReal(self, bv::x), y = Game_BuiltinReal(self, bv::y);
    const double cx = Level_Camera(iv::cam_x), cy = Level_Camera(iv::cam_y), cz = Level_Camera(iv::cam_z);
    const double h = Game_CallNumbers(bf::point_distance, self, other, {x - 2.5, y, cx, cy});
    Game_CallNumbers(bf::d3d_transform_set_rotation_y, self, other,
                     {90 - Game_NativeReal(bn::point_direction, self, other, {0, Game_InstanceReal(self, iv::z), h, cz})});
    Game_CallNumbers(bf::d3d_transform_add_rotation_z, self, other,
                     {Game_NativeReal(bn::point_direction, self, other, {x - 2.5, y, cx, cy})});
    Critter_ToPlace(self, other);
    Level_Draw(self, other, Game_Global(gv::mod_fire_fly_glow), 4);
    Level_AllowAlpha(self, other, 0);
    Critter_Culling(self, other, 1);
    Game_Script(cll_Script_scr_fog_setup, self, other);
}

