// platform/error_window.h: the application's modal error window.
#pragma once

// Both boxes wait in a helper process: SIGTERM and SIGINT close an open box (then go on to the
// handlers they were meant for), the helper dies with the process, and once a signal closed a
// box, or while a signal's quit request waits in SDL's queue, no box opens again.

// Shows text in a modal error message box titled title and returns when it is closed; false
// (at once) when no window can be shown, for example without a display, and when a signal
// closed it or the process is ending.
bool Platform_ShowErrorWindow(const char* title, const char* text);
// A modal message box with up to five buttons (the first answers Return, the last Escape);
// the index of the button chosen, or -1 when no box can be shown (no display), a signal closed
// it or the process is ending.
int Platform_MessageBox(const char* title, const char* text, const char* const* buttons, int count);
