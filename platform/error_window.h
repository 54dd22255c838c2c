// platform/error_window.h: the application's modal error window.
#pragma once

// Shows text in a modal error message box titled title and returns when it is closed; false
// (at once) when no window can be shown, for example without a display.
bool Platform_ShowErrorWindow(const char* title, const char* text);
// A modal message box with up to five buttons (the first answers Return, the last Escape);
// the index of the button chosen, or -1 when no box can be shown (no display).
int Platform_MessageBox(const char* title, const char* text, const char* const* buttons, int count);
