// game/scripts/input/gamepad_button_count_2.cpp: gamepad_button_count_2: the number of a pad's
// buttons.
#include "scripts/input/input_wrapper.h"

// (device) -> gamepad_button_count(device).
INPUT_WRAPPER(cll_Script_gamepad_button_count_2, bf::gamepad_button_count, 0, 1)
