// runner/input_phase.h: the frame's keyboard and mouse phases: keyboard, key-press and
// key-release events by key code with the no-key and any-key events, then (after the gesture
// step) the mouse button events under the pointer and global, mouse enter and leave, and the
// wheel.
#pragma once
#include <cstdint>

void HandleKeyboard();
void HandleMouse();
// Event (6, subtype) on every instance with it, or only on those under the pointer.
void PerformMouseEvent(int32_t subtype);
void PerformMouseEventAtCursor(int32_t subtype);
void HandleMouseEnterLeave();
// Whether the window is visible to the mouse phase, which does nothing while it is not (the
// window display sets it every frame from the window's shown state; true without a window).
// window_get_visible answers it.
void Input_SetWindowVisible(bool visible);
bool Input_WindowVisible();
