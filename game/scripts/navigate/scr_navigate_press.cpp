// game/scripts/navigate/scr_navigate_press.cpp: scr_navigate_press: a confirm input went down:
// Space, Z or Enter, or the first pad whose confirm button went down.
#include "scripts/navigate/navigate_input.h"

// () -> 1 or 0.
RValue* cll_Script_scr_navigate_press(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t, RValue**)
{
    ScopedStackFrame frame("cll_Script_scr_navigate_press", 0);
    const NavKeys k = Nav_Keys(self, other);
    bool answer = Nav_ConfirmKeys(k, NavForm::Pressed);
    if (!answer && Nav_HasSlots()) {
        const double count = Nav_SlotCount();
        for (double slot = 0; Game_Less(slot, count) && !answer; ++slot)
            if (Nav_ConfirmPad(k, NavForm::Pressed, slot)) {
                answer = true;
                rvalue_set_real(Game_Global(gv::gamepad_mode), 1);
            }
    } else {
        rvalue_set_real(Game_Global(gv::gamepad_mode), 0);
    }
    return Nav_Answer(result, answer);
}
