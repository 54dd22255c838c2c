// game/scripts/navigate/scr_navigate_up.cpp: scr_navigate_up: a new press upwards: the up arrow, W
// or numpad 8, or a pad's d-pad up or a stick pushed up (once per push).
#include "scripts/navigate/navigate_direction.h"

// () -> 1 or 0.
RValue* cll_Script_scr_navigate_up(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t, RValue**)
{
    ScopedStackFrame frame("cll_Script_scr_navigate_up", 0);
    return Nav_Answer(result, Nav_Direction(self, other, kNavUp, NavForm::Pressed, NavOrder::KeysThenPads, true));
}
