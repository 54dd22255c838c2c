// game/objects/obj_bouncy_flower/bouncy_flower.cpp: the red bouncy flower, a springboard. It
// settles on the highest platform or moving platform under it in its first step and leaves its
// stem obstacle there, rides a moving platform it stands on, and draws its head, stem and leaves.
// The heroes bounce on its head (their events); the bounce restarts its timeline tml_bounce,
// whose moments set shake, added to the head's vertical scale jiggle in every step (not scaled by
// lag) until the last moment sets it to 0 and the head is back at 1. While paused the timeline
// stands still and jiggle holds.
#include "objects/obj_bouncy_flower/flower.h"
#include "scripts/level/level_draw.h"

// Create: the shared defaults, the bounce timeline (not running) and the head at rest.
void cll_Object_obj_bouncy_flower_Create_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_bouncy_flower_Create_0", 0);
    Flower_Create(self, other);
    Game_SetBuiltinReal(self, bv::timeline_index, 0);
    Game_SetInstanceReal(self, iv::jiggle, 1);
    Game_SetInstanceReal(self, iv::shake, 0);
}

// Room Start: the leaves' angles and the first matrices.
void cll_Object_obj_bouncy_flower_Other_4(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_bouncy_flower_Other_4", 0);
    Flower_RoomStart(self, other);
}

// Alarm 0: settled on platforms and moving platforms (rebuilt when it rose), and its stem.
void cll_Object_obj_bouncy_flower_Alarm_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_bouncy_flower_Alarm_0", 0);
    if (Flower_Settle(self, other, true))
        Game_NativeReal(bn::event_user, self, other, {0});
}

// Step: the spring. Paused, the timeline stops; else it runs at speed 1 and jiggle follows shake,
// back to 1 (the timeline stopped) once shake is 0.
void cll_Object_obj_bouncy_flower_Step_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_bouncy_flower_Step_0", 0);
    if (Game_True(Game_Global(gv::pause))) {
        Game_SetBuiltinReal(self, bv::timeline_speed, 0);
        return;
    }
    if (Game_Equal(Game_BuiltinReal(self, bv::timeline_speed), 0))
        Game_SetBuiltinReal(self, bv::timeline_speed, 1);
    const double shake = Game_InstanceReal(self, iv::shake);
    if (Game_Equal(shake, 0)) {
        if (Game_Equal(Game_InstanceReal(self, iv::jiggle), 1))
            return;
        Game_SetInstanceReal(self, iv::jiggle, 1);
        Game_SetBuiltinReal(self, bv::timeline_running, 0);
    } else {
        Game_SetInstanceReal(self, iv::jiggle, Game_InstanceReal(self, iv::jiggle) + shake);
    }
    Game_NativeReal(bn::event_user, self, other, {0});
}

// End Step: the ride on a moving platform.
void cll_Object_obj_bouncy_flower_Step_2(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_bouncy_flower_Step_2", 0);
    Flower_Ride(self, other);
}

// User Event 0: the head 2 below the stem's top, scaled vertically by jiggle; stem and leaves.
void cll_Object_obj_bouncy_flower_Other_10(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_bouncy_flower_Other_10", 0);
    Level_MatrixBuild(self, other, Game_Instance(self, iv::my_matrix_top),
                      {Game_BuiltinReal(self, bv::x), Game_BuiltinReal(self, bv::y), Flower_Top(self) - 2, 0, 0,
                       Game_BuiltinReal(self, bv::direction), Game_BuiltinReal(self, bv::image_xscale),
                       Game_BuiltinReal(self, bv::image_yscale), Game_InstanceReal(self, iv::jiggle)});
    Flower_BuildStem(self, other);
}

// Draw: head, stem and leaves in a view that shows the flower.
void cll_Object_obj_bouncy_flower_Draw_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_bouncy_flower_Draw_0", 0);
    if (!Level_Shown(self))
        return;
    Level_SetWorld(self, other, Game_Instance(self, iv::my_matrix_top));
    Flower_DrawHead(self, other, gv::mod_red_flower, gv::mod_red_flower_transparent);
    Flower_DrawStem(self, other);
}
