// game/scripts/input/gamepad_button_check_pressed_2.cpp: gamepad_button_check_pressed_2: whether a
// pad's button went down this step.
#include "scripts/input/input_wrapper.h"

// (device, button) -> gamepad_button_check_pressed(device, button).
INPUT_WRAPPER(cll_Script_gamepad_button_check_pressed_2, bf::gamepad_button_check_pressed, 0, 2)
