// game/scripts/navigate/scr_navigate_down.cpp: scr_navigate_down: a new press downwards: the down
// arrow, S or numpad 2, or a pad's d-pad down or a stick pushed down (once per push).
#include "scripts/navigate/navigate_direction.h"

// () -> 1 or 0.
RValue* cll_Script_scr_navigate_down(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t, RValue**)
{
    ScopedStackFrame frame("cll_Script_scr_navigate_down", 0);
    return Nav_Answer(result, Nav_Direction(self, other, kNavDown, NavForm::Pressed, NavOrder::KeysThenPads, false));
}
