// game/scripts/navigate/scr_navigate_skip.cpp: scr_navigate_skip: skipping the logo screen is a
// confirm coming up, as scr_navigate_act answers it.
#include "framework/game_code.h"

// () -> 1 or 0.
RValue* cll_Script_scr_navigate_skip(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t, RValue**)
{
    ScopedStackFrame frame("cll_Script_scr_navigate_skip", 0);
    return cll_Script_scr_navigate_act(self, other, result, 0, nullptr);
}
