// game/objects/obj_leaf_parachute/leaf_parachute.cpp: the big floating leaf a hero takes as a
// parachute (the hero's collision event does the pickup). While it floats it rocks 20 degrees
// either way about its y axis and drifts 2 units up and down; taken, it is not drawn and cannot
// be taken until its Alarm 0 (60 steps at 30 frames per second) brings it back. It rocks and
// drifts only while shown in some view, and not behind the pause and hidden-model dialogs nor
// from the level's finish until the result dialog opens.
#include "framework/game_assets.h"
#include "scripts/level/level_batch.h"

namespace {
double Lag() { return Game_GlobalReal(gv::lag); }

// One swinging value: by its direction (1 up, -1 down) step x lag, turning back past the limit.
void Swing(QXObjectBase* self, int32_t value, int32_t direction, double step, double limit)
{
    const double d = Game_InstanceReal(self, direction);
    if (Game_Equal(d, 1))
        Game_SetInstanceReal(self, value, Game_InstanceReal(self, value) + step * Lag());
    else if (Game_Equal(d, -1))
        Game_SetInstanceReal(self, value, Game_InstanceReal(self, value) - step * Lag());
    const double v = Game_InstanceReal(self, value);
    if (Game_Greater(v, limit))
        Game_SetInstanceReal(self, direction, -1);
    else if (Game_Less(v, -limit))
        Game_SetInstanceReal(self, direction, 1);
}
}  // namespace

// Create: 33 high, a random rock and drift to start from, free to take, shown in each player's view.
void cll_Object_obj_leaf_parachute_Create_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_leaf_parachute_Create_0", 0);
    Game_SetInstanceReal(self, iv::z, 33);
    Game_SetInstanceReal(self, iv::rotation, -20 + Game_NativeReal(bn::random, self, other, {40}));
    Game_SetInstanceReal(self, iv::rotate_direction, 1);
    Game_SetInstanceReal(self, iv::extra_z, -2 + Game_NativeReal(bn::random, self, other, {4}));
    Game_SetInstanceReal(self, iv::extra_z_direction, 1);
    Game_SetInstanceReal(self, iv::disabled, 0);
    Level_ShowInViews(self);
}

// Alarm 0: the leaf is back.
void cll_Object_obj_leaf_parachute_Alarm_0(QXObjectBase* self, QXObjectBase*)
{
    ScopedStackFrame frame("cll_Object_obj_leaf_parachute_Alarm_0", 0);
    Game_SetInstanceReal(self, iv::disabled, 0);
}

// Step: the rocking and the drift.
void cll_Object_obj_leaf_parachute_Step_0(QXObjectBase* self, QXObjectBase*)
{
    ScopedStackFrame frame("cll_Object_obj_leaf_parachute_Step_0", 0);
    if (Level_HeldByDialog(true) || !Game_Greater(Game_BuiltinReal(self, bv::visible), 0.5) || Level_HeldAfterFinish(true))
        return;
    Swing(self, iv::rotation, iv::rotate_direction, 1, 20);
    Swing(self, iv::extra_z, iv::extra_z_direction, 0.25, 2);
}

// Draw: the floating leaf, rocked, turned as placed, 10 above its base plus its drift.
void cll_Object_obj_leaf_parachute_Draw_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_leaf_parachute_Draw_0", 0);
    if (!Level_Shown(self) || Game_Greater(Game_InstanceReal(self, iv::disabled), 0.5))
        return;
    Game_CallNumbers(bf::d3d_transform_set_rotation_y, self, other, {Game_InstanceReal(self, iv::rotation)});
    Game_CallNumbers(bf::d3d_transform_add_rotation_z, self, other, {Game_BuiltinReal(self, bv::image_angle)});
    Game_CallNumbers(bf::d3d_transform_add_translation, self, other,
                     {Game_BuiltinReal(self, bv::x), Game_BuiltinReal(self, bv::y), Game_InstanceReal(self, iv::z) + 10 + Game_InstanceReal(self, iv::extra_z)});
    Level_Draw(self, other, Game_Global(gv::mod_leaf_floating), 4);
}
