// game/scripts/input/gamepad_axis_count_2.cpp: gamepad_axis_count_2: the number of a pad's axes.
#include "scripts/input/input_wrapper.h"

// (device) -> gamepad_axis_count(device).
INPUT_WRAPPER(cll_Script_gamepad_axis_count_2, bf::gamepad_axis_count, 0, 1)
