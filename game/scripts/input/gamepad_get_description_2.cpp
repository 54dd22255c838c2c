// game/scripts/input/gamepad_get_description_2.cpp: gamepad_get_description_2: the description of
// the pad in a slot.
#include "scripts/input/input_wrapper.h"

// (device) -> gamepad_get_description(device).
INPUT_WRAPPER(cll_Script_gamepad_get_description_2, bf::gamepad_get_description, 0, 1)
