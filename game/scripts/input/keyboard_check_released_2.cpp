// game/scripts/input/keyboard_check_released_2.cpp: keyboard_check_released_2: whether a key came
// up this step; the keyboard number is not read.
#include "scripts/input/input_wrapper.h"

// (keyboard, key) -> keyboard_check_released(key).
INPUT_WRAPPER(cll_Script_keyboard_check_released_2, bf::keyboard_check_released, 1, 1)
