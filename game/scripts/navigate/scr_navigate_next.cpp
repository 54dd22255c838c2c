// game/scripts/navigate/scr_navigate_next.cpp: scr_navigate_next: the next-item key (Tab) went
// down; Shift is not looked at.
#include "scripts/navigate/navigate_input.h"

// () -> 1 or 0.
RValue* cll_Script_scr_navigate_next(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t, RValue**)
{
    ScopedStackFrame frame("cll_Script_scr_navigate_next", 0);
    const NavKeys k = Nav_Keys(self, other);
    const bool answer = Nav_Key(k, NavForm::Pressed, k.android ? 61 : 9);
    if (answer)
        rvalue_set_real(Game_Global(gv::gamepad_mode), 0);
    return Nav_Answer(result, answer);
}
