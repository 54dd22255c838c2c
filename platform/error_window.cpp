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

// A message box with buttons.
int Platform_MessageBox(const char* title, const char* text, const char* const* buttons, int count)
{
    if (count < 1 || count > 5)
        return -1;
    SDL_MessageBoxButtonData data[5];
    for (int i = 0; i < count; i++)
        data[i] = SDL_MessageBoxButtonData{0, i, buttons[i]};
    data[0].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    data[count - 1].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    const SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION, nullptr, title && *title ? title : "", text ? text : "",
                                 count, data, nullptr};
    int chosen = -1;
    return SDL_ShowMessageBox(&box, &chosen) == 0 ? chosen : -1;
}
