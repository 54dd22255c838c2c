// game/scripts/input/keyboard_get_count_2.cpp: keyboard_get_count_2: the number of keyboards;
// always 1.
#include "scripts/input/input_wrapper.h"

// () -> 1.
INPUT_FIXED(cll_Script_keyboard_get_count_2, 1)
