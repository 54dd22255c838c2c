// runner/input_start.h: the input area's start and stop inside the runner's start-up and
// shut-down, and the hooks it installs: the gamepad poll, the window-to-GUI transform of the
// virtual buttons, the mouse of the window mapping, the input clear after error windows and
// the platform's input events.
#pragma once
#include <cstdint>

// "IO Init": the frame input state, the key map, the recording, the virtual buttons, the hooks.
void Input_Start();
// Shut-down: recording closed, pads and mapping database freed, gestures and dialogs dropped.
void Input_Stop();
// A device's pointer in window pixels for the window mapping (false above device 9).
bool Input_DeviceMouse(int32_t device, int32_t* x, int32_t* y);
// A platform input event to the view's event side.
void Input_HandlePlatformEvent(const void* event);
