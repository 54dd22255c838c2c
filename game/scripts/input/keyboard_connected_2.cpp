// game/scripts/input/keyboard_connected_2.cpp: keyboard_connected_2: whether keyboard k is
// connected; this game never asks, so always 0.
#include "scripts/input/input_wrapper.h"

// (keyboard) -> 0.
INPUT_FIXED(cll_Script_keyboard_connected_2, 0)
