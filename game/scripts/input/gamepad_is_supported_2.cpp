// game/scripts/input/gamepad_is_supported_2.cpp: gamepad_is_supported_2: whether gamepads can be
// used here.
#include "scripts/input/input_wrapper.h"

// () -> gamepad_is_supported().
INPUT_WRAPPER(cll_Script_gamepad_is_supported_2, bf::gamepad_is_supported, 0, 0)
