// game/objects/obj_crumbling_rock/crumbling_rock.cpp: the rock that breaks under a landing hero
// (the hero's collision event breaks it and throws the chunks) and reforms 105 steps at 30 frames
// per second later, in the first step no hero stands in its space; and the chunks it throws,
// which fly, sink and shrink until they are gone.
#include "framework/game_assets.h"
#include "scripts/level/level_draw.h"

namespace {
bool Paused() { return Game_True(Game_Global(gv::pause)); }
double Lag() { return Game_GlobalReal(gv::lag); }

// Whether a hero stands in the rock's space: feet from 32 below its bottom to 64 above its top,
// and its box less than 16 from the rock's.
bool HeroInSpace(QXObjectBase* rock)
{
    bool inside = false;
    const double z = Game_InstanceReal(rock, iv::z), z2 = Game_InstanceReal(rock, iv::z2), id = Game_BuiltinReal(rock, bv::id);
    Game_With(kObjPlayer, rock, rock, [&](QXObjectBase* hero, QXObjectBase*) {
        const double hz = Game_InstanceReal(hero, iv::z);
        if (inside || !Game_AtLeast(hz, z - 32) || !Game_AtMost(hz, z2 + 64))
            return;
        GameValue target(id);
        if (Game_Less(Game_CallReal(bf::distance_to_object, hero, rock, {target.p()}), 16))
            inside = true;
    });
    return inside;
}
}  // namespace

// Create: 24 high on the ground, whole, shown in each player's view.
void cll_Object_obj_crumbling_rock_Create_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_crumbling_rock_Create_0", 0);
    Game_SetInstanceReal(self, iv::z, 0);
    Game_SetInstanceReal(self, iv::z2, 24);
    Level_ShowInViews(self);
    Game_SetInstanceReal(self, iv::is_crumbled, 0);
    Game_SetInstanceReal(self, iv::crumble_alarm, 0);
}

// Room Start: the placement, built once (the rock never moves): its 24 units of height over z to z2.
void cll_Object_obj_crumbling_rock_Other_4(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_crumbling_rock_Other_4", 0);
    Level_BuildPlacement(self, other, 24);
}

// Step: a broken rock counts down by lag and then reforms once no hero is in its space, asking
// again every step until then.
void cll_Object_obj_crumbling_rock_Step_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_crumbling_rock_Step_0", 0);
    if (Paused() || !Game_True(Game_Instance(self, iv::is_crumbled)))
        return;
    const double left = Game_InstanceReal(self, iv::crumble_alarm) - Lag();
    Game_SetInstanceReal(self, iv::crumble_alarm, left);
    if (!Game_AtMost(left, 0))
        return;
    if (HeroInSpace(self)) {
        Game_SetInstanceReal(self, iv::crumble_alarm, 0.1);
        return;
    }
    Game_SetInstanceReal(self, iv::crumble_alarm, 0);
    Game_SetInstanceReal(self, iv::is_crumbled, 0);
}

// Draw: the whole rock at its placement.
void cll_Object_obj_crumbling_rock_Draw_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_crumbling_rock_Draw_0", 0);
    if (!Level_Shown(self) || Game_True(Game_Instance(self, iv::is_crumbled)))
        return;
    Level_SetWorld(self, other, Game_Instance(self, iv::my_matrix));
    Level_Draw(self, other, Game_Global(gv::mod_crumbling_rock), 4);
}

// Create: a random size (also its life) and heading, speed 2.
void cll_Object_obj_rock_chunk_Create_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_rock_chunk_Create_0", 0);
    Game_SetInstanceReal(self, iv::z, 0);
    Level_ShowInViews(self);
    Game_SetBuiltinReal(self, bv::image_xscale, 0.75 + Game_NativeReal(bn::random, self, other, {0.5}));
    Game_SetBuiltinReal(self, bv::image_yscale, 0.75 + Game_NativeReal(bn::random, self, other, {0.5}));
    Game_SetBuiltinReal(self, bv::direction, Game_NativeReal(bn::random, self, other, {360}));
    Game_SetBuiltinReal(self, bv::speed, 2);
    Game_SetInstanceReal(self, iv::old_speed, 0);
}

// Step: frozen while paused (its speed kept aside); else it shrinks, slows and sinks, and is gone
// once its size runs out or it sinks below -8.
void cll_Object_obj_rock_chunk_Step_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_rock_chunk_Step_0", 0);
    const double speed = Game_BuiltinReal(self, bv::speed);
    if (Paused()) {
        if (!Game_Equal(speed, 0))
            Game_SetInstanceReal(self, iv::old_speed, speed);
        Game_SetBuiltinReal(self, bv::speed, 0);
        return;
    }
    const double old = Game_InstanceReal(self, iv::old_speed);
    if (!Game_Equal(old, 0)) {
        Game_SetBuiltinReal(self, bv::speed, old);
        Game_SetInstanceReal(self, iv::old_speed, 0);
    }
    const double lag = Lag();
    const double xs = Game_BuiltinReal(self, bv::image_xscale) - 0.05 * lag, ys = Game_BuiltinReal(self, bv::image_yscale) - 0.05 * lag;
    Game_SetBuiltinReal(self, bv::image_xscale, xs);
    Game_SetBuiltinReal(self, bv::image_yscale, ys);
    Game_SetBuiltinReal(self, bv::speed, std::max(0.0, Game_BuiltinReal(self, bv::speed) - 0.03 * lag));
    const double z = Game_InstanceReal(self, iv::z) - 3 * lag;
    Game_SetInstanceReal(self, iv::z, z);
    if (Game_AtMost(xs, 0) || Game_AtMost(ys, 0) || Game_Less(z, -8))
        Game_NativeDiscard(bn::instance_destroy, self, other);
}

// Draw: the chunk model scaled by its size (its height by the x size), unturned, at (x, y, z).
void cll_Object_obj_rock_chunk_Draw_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_rock_chunk_Draw_0", 0);
    if (!Level_Shown(self))
        return;
    const double xs = Game_BuiltinReal(self, bv::image_xscale);
    Game_CallNumbers(bf::d3d_transform_set_scaling, self, other, {xs, Game_BuiltinReal(self, bv::image_yscale), xs});
    Game_CallNumbers(bf::d3d_transform_add_translation, self, other,
                     {Game_BuiltinReal(self, bv::x), Game_BuiltinReal(self, bv::y), Game_InstanceReal(self, iv::z)});
    Level_Draw(self, other, Game_Global(gv::mod_rock_chunk), 4);
}
