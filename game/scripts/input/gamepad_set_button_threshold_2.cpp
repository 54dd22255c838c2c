// game/scripts/input/gamepad_set_button_threshold_2.cpp: gamepad_set_button_threshold_2: sets the
// threshold at which a pad's analogue button counts as down.
#include "scripts/input/input_wrapper.h"

// (device, threshold) -> 0.
RValue* cll_Script_gamepad_set_button_threshold_2(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc,
                                                  RValue** args)
{
    ScopedStackFrame frame("cll_Script_gamepad_set_button_threshold_2", 0);
    Game_ResultZero(result);
    InputArgs forward(argc, args, 0, 2);
    Game_CallDiscard(bf::gamepad_set_button_threshold, self, other, forward.list);
    return result;
}
