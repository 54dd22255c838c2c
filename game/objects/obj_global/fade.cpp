// game/objects/obj_global/fade.cpp: the room-change fade: the overlay rises while alarm 0 runs,
// stays black while alarm 1 runs, and falls in the new room until the pause ends.
#include "objects/obj_global/controller.h"

#include "core/epsilon.h"

void Controller_Fade(QXObjectBase* self)
{
    RValue* alpha = Game_Instance(self, iv::transition_alpha);
    const double step = 1 / rvalue_real(Game_Instance(self, iv::trans_time));
    if (Game_BuiltinReal(self, bv::alarm, 0) > g_MathEpsilon) {
        rvalue_set_real(alpha, rvalue_real(alpha) + step);
        return;
    }
    if (Game_BuiltinReal(self, bv::alarm, 1) > g_MathEpsilon)
        return;
    rvalue_set_real(alpha, rvalue_real(alpha) - step);
    if (rvalue_real(alpha) <= g_MathEpsilon) {
        rvalue_set_real(Game_Global(gv::pause_for_transition), 0);
        if (!Game_True(Game_Global(gv::pause_for_dialog)))
            rvalue_set_real(Game_Global(gv::pause), 0);
        rvalue_set_real(alpha, 0);
    }
}
