// game/objects/obj_top_down_area/top_down_area.cpp: a region of the ground plane (its mask,
// scaled by the room) with a top height; a hero inside it below that top has its camera look
// down from above (the hero's collision event).
#include "framework/game_code.h"

// Create: the area's top at 128.
void cll_Object_obj_top_down_area_Create_0(QXObjectBase* self, QXObjectBase*)
{
    ScopedStackFrame frame("cll_Object_obj_top_down_area_Create_0", 0);
    Game_SetInstanceReal(self, iv::z2, 128);
}
