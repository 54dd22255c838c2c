// game/scripts/player_input/device_gamepad_last.cpp: device_gamepad_last: the highest connected pad
// slot, or -1, counting the connected slots into global.total_gamepads on the way; the scan stops
// once the device count's pads are seen and never looks past slot 32.
#include "scripts/player_input/player_input.h"

// () -> slot or -1.
RValue* cll_Script_device_gamepad_last(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t, RValue**)
{
    ScopedStackFrame frame("cll_Script_device_gamepad_last", 0);
    rvalue_set_real(result, -1);
    if (!(Game_ScriptReal(cll_Script_gamepad_is_supported_2, self, other) > 0.5))
        return result;
    const double n = Game_ScriptReal(cll_Script_gamepad_get_device_count_2, self, other);
    if (!Game_Greater(n, 0))
        return result;
    double last = -1, missing = 0, total = 0;
    for (double i = 0; Game_Less(i, n + missing);) {
        GameValue slot(i);
        if (Game_ScriptReal(cll_Script_gamepad_is_connected_2, self, other, {slot.p()}) > 0.5) {
            total += 1;
            last = i;
        } else {
            missing += 1;
        }
        if (i >= 32)
            break;
        i += 1;
    }
    rvalue_set_real(Game_Global(gv::total_gamepads), total);
    rvalue_set_real(result, last);
    return result;
}
