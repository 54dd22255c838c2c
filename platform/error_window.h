// platform/error_window.h: the application's modal error window.
#pragma once

// Shows text in a modal error message box titled title and returns when it is closed; false
// (at once) when no window can be shown, for example without a display.
bool Platform_ShowErrorWindow(const char* title, const char* text);
