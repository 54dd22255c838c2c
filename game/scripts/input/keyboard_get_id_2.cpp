// game/scripts/input/keyboard_get_id_2.cpp: keyboard_get_id_2: the id of keyboard k; always -1.
#include "scripts/input/input_wrapper.h"

// (keyboard) -> -1.
INPUT_FIXED(cll_Script_keyboard_get_id_2, -1)
