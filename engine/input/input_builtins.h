// input/input_builtins.h: the keyboard, mouse and io builtins over the frame input state, the
// stubs of devices this platform lacks (joystick, virtual keyboard, GPIO), and the gamepad
// builtins with the mapping database and the back end they load.
#pragma once
#include <cstdint>

// Keyboard, mouse, io and stub builtins; version2 chooses the virtual-keyboard stubs over the
// joystick ones.
void RegisterKeyboardMouseBuiltins(bool version2);
// The gamepad builtins, then the mapping database and the back end.
void RegisterGamepadBuiltins();
// The typed direct entry of keyboard_check.
bool keyboard_check_direct_entry(int32_t key);
// The shared mouse workers (device 0..9; any other device reads clear).
bool MouseCheckButton(int32_t button, int32_t device);
bool MouseCheckButtonPressed(int32_t button, int32_t device);
bool MouseCheckButtonReleased(int32_t button, int32_t device);
