// input/io_view.h: the view's side of input: key, character, mouse and wheel events of the
// window set the event side of the input state (input/io_state.h) in engine key codes through
// the key map, and simulated key presses of scripts do the same without typing text. The
// platform's input events arrive through IO_View_HandleEvent.
#pragma once
#include <cstdint>

// A key went down or up (an engine code before the key map).
void IO_View_KeyDown(int32_t raw);
void IO_View_KeyUp(int32_t raw);
// A typed character (UTF-16 unit): 32..255 is appended to the text (127 and 8 delete its last
// unit); any other unit only sets the last character to 0.
void IO_View_Character(uint32_t unit);
// The simulated keys of keyboard_key_press and keyboard_key_release (codes outside 0..255 change
// nothing).
void IO_View_FakeKeyDown(int32_t raw);
void IO_View_FakeKeyUp(int32_t raw);
// Mouse button 1 (left) or 2 (right) down or up; the pointer position in render pixels; the
// wheel (1 up, -1 down).
void IO_View_MouseButton(int32_t button, bool down);
void IO_View_MouseMove(int32_t x, int32_t y);
void IO_View_Wheel(int32_t direction);
// Zeroes the event side's three key tables and its mouse-button edges.
void IO_View_ClearKeys();
// Drops the presses and releases of keys, mouse buttons and the wheel gathered since the last
// frame, keeping what is held: input made while the game could not see it (paused) is not given
// to it when it runs again.
void IO_View_DropEdges();
// One platform event (an SDL event record); false when it is no input event.
bool IO_View_HandleEvent(const void* event);
