// game/scripts/input/gamepad_button_check_released_2.cpp: gamepad_button_check_released_2: whether
// a pad's button came up this step.
#include "scripts/input/input_wrapper.h"

// (device, button) -> gamepad_button_check_released(device, button).
INPUT_WRAPPER(cll_Script_gamepad_button_check_released_2, bf::gamepad_button_check_released, 0, 2)
