// game/scripts/navigate/scr_navigate_left_held.cpp: scr_navigate_left_held: left held: a left key,
// a pad's d-pad left or a stick held beyond 0.6 (marks the pad's held_left).
#include "scripts/navigate/navigate_direction.h"

// () -> 1 or 0.
RValue* cll_Script_scr_navigate_left_held(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t, RValue**)
{
    ScopedStackFrame frame("cll_Script_scr_navigate_left_held", 0);
    return Nav_Answer(result, Nav_Direction(self, other, kNavLeft, NavForm::Held, NavOrder::KeysThenPads, false));
}
