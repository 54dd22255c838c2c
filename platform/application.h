// platform/application.h: the application loop of the runner: window events go to their
// handlers (close and quit through the step machine's termination rule, resize, display change,
// focus, minimise), then one step of the engine's step states runs unless the window is
// minimised (then it waits for events). The step machine's view is the OpenGL view.
#pragma once
#include "platform/engine_steps.h"

// The step machine's view over the game window and its OpenGL view (platform/gl_view.h).
EngineStepView Platform_WindowView();
// Seconds on the steady clock.
double Platform_Seconds();
// Runs steps until state 13 (quit); the window is closed afterwards.
void Platform_RunApplication(EngineSteps& steps);
// The application's own keys, before the game sees them: F11 or Alt+Enter switch full screen
// when the header allows it (bit 0x80; otherwise the key goes to the game), Ctrl+Shift+F1 shows
// the About box, Ctrl+Shift+F12 the debug window (both the engine's, drawn in the game's window).
// True when the key was taken.
bool Platform_HandleApplicationKey(EngineSteps& steps, const void* event);
// What a button of the debug window does: 0 run, 1 pause, 2 single step (pause, then exactly
// one frame), 3 stop (the window's close); anything else nothing. Pausing is refused while the
// in-window message dialog is open.
void Platform_DebugWindowAction(EngineSteps& steps, int button);
// Installs the handler the window's input events go to (SDL event records; null: dropped).
void Platform_SetInputHandler(void (*handler)(const void* event));
// The window's close request as the loop would handle it (a dialog that pumped the close
// button's event passes it on).
void Platform_RequestClose();
// Whether the window lost the keyboard focus (and has not got it back): the pause event's flag.
bool Platform_FocusLost();
// The window lost the focus (raised) or got it (dropped); the window's focus events call it.
void Platform_NoteFocus(bool gained);
// Whether the focus was lost since the last call and not regained since; clears it.
bool Platform_TakeFocusLost();
// Resizes of the window since the last call (the engine's resize draw event).
int Platform_TakeResizeCount();
