// game/scripts/navigate/scr_navigate_quit_game.cpp: scr_navigate_quit_game: the quit keys came up:
// Escape or Backspace, a text field or not.
#include "scripts/navigate/navigate_input.h"

// () -> 1 or 0.
RValue* cll_Script_scr_navigate_quit_game(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t, RValue**)
{
    ScopedStackFrame frame("cll_Script_scr_navigate_quit_game", 0);
    const NavKeys k = Nav_Keys(self, other);
    const bool answer = k.android ? Nav_AnyKey(k, NavForm::Released, {111, 67, 8}) : Nav_AnyKey(k, NavForm::Released, {27, 8});
    return Nav_Answer(result, answer);
}
