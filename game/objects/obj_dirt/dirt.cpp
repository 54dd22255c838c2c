// game/objects/obj_dirt/dirt.cpp: a patch of bare earth, square with ragged edges or round, laid
// flat 0.3 above its surface from its corner, turned and stretched as placed.
#include "scripts/level/level_effects.h"

// Create: on the ground, the square patch, shown in player 1's view (and player 2's).
void cll_Object_obj_dirt_Create_0(QXObjectBase* self, QXObjectBase*)
{
    ScopedStackFrame frame("cll_Object_obj_dirt_Create_0", 0);
    Game_SetInstanceReal(self, iv::z, 0);
    Game_SetInstanceReal(self, iv::is_round, 0);
    Level_ShowInViews(self);
}

// Room start: the patch's matrix.
void cll_Object_obj_dirt_Other_4(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_dirt_Other_4", 0);
    Level_BuildFlat(self, other, 0.3);
}

// Draw: the round or the square patch in the views that show it.
void cll_Object_obj_dirt_Draw_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_dirt_Draw_0", 0);
    if (!Level_Shown(self))
        return;
    Level_SetWorld(self, other, Game_Instance(self, iv::my_matrix));
    Level_Draw(self, other, Game_Global(Game_InstanceReal(self, iv::is_round) > 0.5 ? gv::mod_dirt_round : gv::mod_dirt), 6);
}
