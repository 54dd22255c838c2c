// game/scripts/navigate/scr_navigate_right_released.cpp: scr_navigate_right_released: right let go:
// d-pad right coming up or a pad that held right back inside the press threshold, else a right key
// coming up.
#include "scripts/navigate/navigate_direction.h"

// () -> 1 or 0.
RValue* cll_Script_scr_navigate_right_released(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t, RValue**)
{
    ScopedStackFrame frame("cll_Script_scr_navigate_right_released", 0);
    return Nav_Answer(result, Nav_Direction(self, other, kNavRight, NavForm::Released, NavOrder::PadsThenKeys, false));
}
