// game/objects/obj_rain_puddle/rain_puddle.cpp: a rain puddle laid flat 0.25 above its surface,
// translucent, and on summer night levels drawn inside the nearer black fog.
#include "scripts/level/level_effects.h"


// Create: on the ground, shown in player 1's view (and player 2's).
void cll_Object_obj_rain_puddle_Create_0(QXObjectBase* self, QXObjectBase*)
{
    ScopedStackFrame frame("cll_Object_obj_rain_puddle_Create_0", 0);
    Game_SetInstanceReal(self, iv::z, 0);
    Level_ShowInViews(self);
}

// Room start: the puddle's matrix.
void cll_Object_obj_rain_puddle_Other_4(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_rain_puddle_Other_4", 0);
    Level_BuildFlat(self, other, 0.25);
}

// Draw: the puddle with alpha, under fog preset 4 at night and the level's fog again after.
void cll_Object_obj_rain_puddle_Draw_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_rain_puddle_Draw_0", 0);
    if (!Level_Shown(self))
        return;
    const bool night = Level_NightFog();
    if (night)
        Level_NearFogOn(self, other);
    Level_AllowAlpha(self, other, 1);
    Level_SetWorld(self, other, Game_Instance(self, iv::my_matrix));
    Level_Draw(self, other, Game_Global(gv::mod_rain_puddle), 6);
    Level_AllowAlpha(self, other, 0);
    if (night)
        Game_Script(cll_Script_scr_fog_setup, self, other);
}
