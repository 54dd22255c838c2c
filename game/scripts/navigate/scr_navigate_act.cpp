// game/scripts/navigate/scr_navigate_act.cpp: scr_navigate_act: a confirm input came up: Space,
// Z or Enter, or the first pad whose confirm button came up; the device flags stay as they are.
#include "scripts/navigate/navigate_input.h"

// () -> 1 or 0.
RValue* cll_Script_scr_navigate_act(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t, RValue**)
{
    ScopedStackFrame frame("cll_Script_scr_navigate_act", 0);
    const NavKeys k = Nav_Keys(self, other);
    bool answer = Nav_ConfirmKeys(k, NavForm::Released);
    if (!answer && Nav_HasSlots()) {
        const double count = Nav_SlotCount();
        for (double slot = 0; Game_Less(slot, count) && !answer; ++slot)
            answer = Nav_ConfirmPad(k, NavForm::Released, slot);
    }
    return Nav_Answer(result, answer);
}
