// game/objects/obj_height_wall/create.cpp: obj_height_wall's Create: a solid from height 0 to 100
// with no model, which the chase camera treats as a blocker (the hero has no event for it).
#include "framework/game_code.h"

// Create.
void cll_Object_obj_height_wall_Create_0(QXObjectBase* self, [[maybe_unused]] QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_height_wall_Create_0", 0);
    rvalue_set_real(Game_Instance(self, iv::z), 0);
    rvalue_set_real(Game_Instance(self, iv::z2), 100);
}
