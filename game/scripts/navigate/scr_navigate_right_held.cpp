// game/scripts/navigate/scr_navigate_right_held.cpp: scr_navigate_right_held: right held: a pad's
// d-pad right or a stick held beyond 0.6 (marks the pad's held_right), else a right key.
#include "scripts/navigate/navigate_direction.h"

// () -> 1 or 0.
RValue* cll_Script_scr_navigate_right_held(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t, RValue**)
{
    ScopedStackFrame frame("cll_Script_scr_navigate_right_held", 0);
    return Nav_Answer(result, Nav_Direction(self, other, kNavRight, NavForm::Held, NavOrder::PadsThenKeys, false));
}
