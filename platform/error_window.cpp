// platform/error_window.cpp: the modal error window through SDL's message box.
#include "platform/error_window.h"

#include <SDL.h>

#include <string>

// Drops the carriage returns of "\r\n" line ends (the box breaks lines on '\n'), then shows it.
bool Platform_ShowErrorWindow(const char* title, const char* text)
{
    std::string body;
    for (const char* p = text ? text : ""; *p; ++p)
        if (*p != '\r' || (p[1] != '\n'))
            body += *p == '\r' ? '\n' : *p;
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title && *title ? title : "Error", body.c_str(),
                                    nullptr) == 0;
}
