// game/scripts/input/gamepad_axis_value_2.cpp: gamepad_axis_value_2: the value of a pad's axis.
#include "scripts/input/input_wrapper.h"

// (device, axis) -> gamepad_axis_value(device, axis).
INPUT_WRAPPER(cll_Script_gamepad_axis_value_2, bf::gamepad_axis_value, 0, 2)
