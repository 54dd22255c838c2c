// game/scripts/navigate/scr_navigate_right.cpp: scr_navigate_right: a new press to the right: a
// pad's d-pad right or a stick pushed right (once per push), else the right arrow, D or numpad 6.
#include "scripts/navigate/navigate_direction.h"

// () -> 1 or 0.
RValue* cll_Script_scr_navigate_right(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t, RValue**)
{
    ScopedStackFrame frame("cll_Script_scr_navigate_right", 0);
    return Nav_Answer(result, Nav_Direction(self, other, kNavRight, NavForm::Pressed, NavOrder::PadsThenKeys, false));
}
