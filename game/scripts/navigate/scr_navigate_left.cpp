// game/scripts/navigate/scr_navigate_left.cpp: scr_navigate_left: a new press to the left: the left
// arrow, A or numpad 4, or a pad's d-pad left or a stick pushed left (once per push).
#include "scripts/navigate/navigate_direction.h"

// () -> 1 or 0.
RValue* cll_Script_scr_navigate_left(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t, RValue**)
{
    ScopedStackFrame frame("cll_Script_scr_navigate_left", 0);
    return Nav_Answer(result, Nav_Direction(self, other, kNavLeft, NavForm::Pressed, NavOrder::KeysThenPads, false));
}
