// game/scripts/navigate/scr_navigate_left_released.cpp: scr_navigate_left_released: left let go: a
// left key or d-pad left coming up, or a pad that held left back inside the press threshold.
#include "scripts/navigate/navigate_direction.h"

// () -> 1 or 0.
RValue* cll_Script_scr_navigate_left_released(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t, RValue**)
{
    ScopedStackFrame frame("cll_Script_scr_navigate_left_released", 0);
    return Nav_Answer(result, Nav_Direction(self, other, kNavLeft, NavForm::Released, NavOrder::KeysThenPads, false));
}
