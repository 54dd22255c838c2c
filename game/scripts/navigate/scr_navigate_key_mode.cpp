// game/scripts/navigate/scr_navigate_key_mode.cpp: scr_navigate_key_mode: a navigation input
// arrived where key navigation applies (a menu screen, a dialog, the model viewer, or after a
// gamepad navigation); the queries it asks keep their usual effects.
#include "framework/game_assets.h"
#include "framework/game_code.h"

namespace {
// Whether a flag's integer part is above 0.
bool Set(int32_t slot) { return rvalue_int64(Game_Global(slot)) > 0; }
}  // namespace

// () -> 1 or 0.
RValue* cll_Script_scr_navigate_key_mode(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t, RValue**)
{
    ScopedStackFrame frame("cll_Script_scr_navigate_key_mode", 0);
    Game_ResultZero(result);
    if (!Set(gv::was_gamepad) && !Set(gv::in_menu_room) && !Set(gv::pause_for_dialog) &&
        !Game_Equal(Game_BuiltinReal(self, bv::room), kRoomModelViewer))
        return result;
    for (CompiledScriptFn query : {cll_Script_scr_navigate_up, cll_Script_scr_navigate_down, cll_Script_scr_navigate_right,
                                   cll_Script_scr_navigate_left, cll_Script_scr_navigate_press, cll_Script_scr_navigate_next,
                                   cll_Script_scr_navigate_prev})
        if (Game_ScriptReal(query, self, other) > 0.5) {
            rvalue_set_real(result, 1);
            break;
        }
    return result;
}
