// game/scripts/input/gamepad_get_device_count_2.cpp: gamepad_get_device_count_2: the number of
// gamepad slots.
#include "scripts/input/input_wrapper.h"

// () -> gamepad_get_device_count().
INPUT_WRAPPER(cll_Script_gamepad_get_device_count_2, bf::gamepad_get_device_count, 0, 0)
