// game/scripts/input/device_mouse_y_to_gui_2.cpp: device_mouse_y_to_gui_2: a pointer's y in GUI
// coordinates.
#include "scripts/input/input_wrapper.h"

// (device) -> device_mouse_y_to_gui(device).
INPUT_WRAPPER(cll_Script_device_mouse_y_to_gui_2, bf::device_mouse_y_to_gui, 0, 1)
