// game/scripts/input/gamepad_button_check_2.cpp: gamepad_button_check_2: whether a pad's button is
// held.
#include "scripts/input/input_wrapper.h"

// (device, button) -> gamepad_button_check(device, button).
INPUT_WRAPPER(cll_Script_gamepad_button_check_2, bf::gamepad_button_check, 0, 2)
