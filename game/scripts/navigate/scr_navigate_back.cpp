// game/scripts/navigate/scr_navigate_back.cpp: scr_navigate_back: back or cancel came up: Escape,
// Backspace while no text field has the keyboard, or the first pad's select or second face button.
#include "scripts/navigate/navigate_input.h"

// () -> 1 or 0.
RValue* cll_Script_scr_navigate_back(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t, RValue**)
{
    ScopedStackFrame frame("cll_Script_scr_navigate_back", 0);
    const NavKeys k = Nav_Keys(self, other);
    bool answer = Nav_Key(k, NavForm::Released, k.android ? 111 : 27) ||
                  (!k.editing && Nav_Key(k, NavForm::Released, k.android ? 67 : 8)) ||
                  (k.android && Nav_Key(k, NavForm::Released, 8));
    if (!answer)
        answer = Nav_FirstPadReleased(k, gv::gp_select_2, gv::gp_face2_2);
    return Nav_Answer(result, answer);
}
