// game/scripts/device/scr_device_has_mp.cpp: scr_device_has_mp: whether two players can play on
// this device (gamepads are supported, or it has a keyboard to share).
#include "framework/game_code.h"

// () -> 1 or 0.
RValue* cll_Script_scr_device_has_mp(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t, RValue**)
{
    ScopedStackFrame frame("cll_Script_scr_device_has_mp", 0);
    Game_ResultZero(result);
    const bool mp = Game_ScriptReal(cll_Script_gamepad_is_supported_2, self, other) > 0.5 ||
                    Game_ScriptReal(cll_Script_device_has_keyboard, self, other) > 0.5;
    rvalue_set_real(result, mp ? 1 : 0);
    return result;
}
