// game/scripts/input/gamepad_is_connected_2.cpp: gamepad_is_connected_2: whether a pad is connected
// in a slot.
#include "scripts/input/input_wrapper.h"

// (device) -> gamepad_is_connected(device).
INPUT_WRAPPER(cll_Script_gamepad_is_connected_2, bf::gamepad_is_connected, 0, 1)
