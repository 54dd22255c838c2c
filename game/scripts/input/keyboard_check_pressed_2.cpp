// game/scripts/input/keyboard_check_pressed_2.cpp: keyboard_check_pressed_2: whether a key went
// down this step; the keyboard number is not read.
#include "scripts/input/input_wrapper.h"

// (keyboard, key) -> keyboard_check_pressed(key).
INPUT_WRAPPER(cll_Script_keyboard_check_pressed_2, bf::keyboard_check_pressed, 1, 1)
