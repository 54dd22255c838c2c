// game/objects/obj_player/teleport_and_glide.cpp: the hero's collisions with the level objects
// that are not solids, each with its own height window: a top-down area turns the camera to look
// down while the hero's top is below the area's; a teleporter sends the hero to every partner in
// turn (so it ends at the last), placed 8 below it in the air with the floor and ceiling of the
// old place forgotten; a floating leaf becomes the hero's parachute.
//
// Only the top-down area waits while the game is paused: a paused game still teleports and
// still picks up leaves.
#include "framework/game_assets.h"
#include "objects/obj_player/hero.h"
#include "scripts/level/level_draw.h"

// Collision with obj_top_down_area.
void cll_Object_obj_player_Collision_42(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_player_Collision_42", 0);
    if (Game_True(Game_Global(gv::pause)))
        return;
    if (Game_Less(Game_InstanceReal(self, iv::z2), Game_InstanceReal(other, iv::z2)))
        Hero_CameraSet(self, iv::top_down, 1);
}

// Collision with obj_teleporter: within 16 of its base (inclusive), unless the hero arrived at it
// and has not landed since.
void cll_Object_obj_player_Collision_43(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_player_Collision_43", 0);
    const double id = Game_BuiltinReal(other, bv::id), base = Game_InstanceReal(other, iv::z);
    if (Game_Equal(Game_InstanceReal(self, iv::current_teleporter), id))
        return;
    if (!Game_AtLeast(Game_InstanceReal(self, iv::z2), base - 16) || !Game_AtMost(Game_InstanceReal(self, iv::z), base + 16))
        return;
    const double pair = Game_InstanceReal(other, iv::teleport_id);
    Game_With(kObjTeleporter, self, other, [self, other, pair](QXObjectBase* u, QXObjectBase*) {
        if (u == other || !Game_Equal(Game_InstanceReal(u, iv::teleport_id), pair))
            return;
        Game_SetBuiltinReal(self, bv::x, Game_BuiltinReal(u, bv::x));
        Game_SetBuiltinReal(self, bv::y, Game_BuiltinReal(u, bv::y));
        Game_SetInstanceReal(self, iv::z, Game_InstanceReal(u, iv::z) - 8);
        Game_SetInstanceReal(self, iv::z_jump, 0);
        Game_SetInstanceReal(self, iv::jump_or_fall, 1);
        Game_SetInstanceReal(self, iv::current_teleporter, Game_BuiltinReal(u, bv::id));
        if (Game_Greater(Game_GlobalReal(gv::effects_vol), 0))
            Hero_Play(self, other, kSndTeleport, false);
        Game_SetInstanceReal(self, iv::fall_to, 0);
        Game_SetInstanceReal(self, iv::hit_above, 1000);
    });
}

// Collision with obj_leaf_parachute: a free leaf whose window (7 either side of its base,
// exclusive) the hero's heights reach is taken: the hero glides under it, is drawn onto it, the
// parachute hint goes, and the leaf waits 60 / lag steps to come back.
void cll_Object_obj_player_Collision_44(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_player_Collision_44", 0);
    if (Game_Greater(Game_InstanceReal(other, iv::disabled), 0.5))
        return;
    const double base = Game_InstanceReal(other, iv::z);
    if (!Game_Greater(Game_InstanceReal(self, iv::z2), base - 7) || !Game_Less(Game_InstanceReal(self, iv::z), base + 7))
        return;
    Game_SetInstanceReal(self, iv::parachute_mode, 1);
    Game_SetInstanceReal(self, iv::move_to_object, Game_BuiltinReal(other, bv::id));
    bool first = true;
    Game_With(kObjHud, self, other, [&first](QXObjectBase* hud, QXObjectBase*) {
        if (!first)
            return;
        first = false;
        RValue* spots = Game_Instance(hud, iv::tutorial_spot);  // a HUD that shows no hint yet holds none
        if (rvalue_kind(spots) != VALUE_ARRAY || !Game_Equal(Level_Entry(hud, iv::tutorial_spot, 0), 6))
            return;
        for (int32_t v : {0, 1})
            rvalue_set_real(array_lvalue(Game_Instance(hud, iv::tutorial_spot), v), -1);
    });
    Game_SetInstanceReal(other, iv::disabled, 1);
    Level_SetAlarm(other, 0, 60 / Game_GlobalReal(gv::lag));
}
