// game/scripts/navigate/scr_navigate_prev.cpp: scr_navigate_prev: the previous-item keys: Tab
// went down while Shift is held.
#include "scripts/navigate/navigate_input.h"

// () -> 1 or 0.
RValue* cll_Script_scr_navigate_prev(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t, RValue**)
{
    ScopedStackFrame frame("cll_Script_scr_navigate_prev", 0);
    const NavKeys k = Nav_Keys(self, other);
    const bool shift = k.android ? Nav_AnyKey(k, NavForm::Held, {59, 60}) : Nav_Key(k, NavForm::Held, 16);
    const bool answer = shift && Nav_Key(k, NavForm::Pressed, k.android ? 61 : 9);
    if (answer)
        rvalue_set_real(Game_Global(gv::gamepad_mode), 0);
    return Nav_Answer(result, answer);
}
