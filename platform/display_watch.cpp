// platform/display_watch.cpp: Xlib's per-display exit handler, found in the Xlib that SDL loaded.
#include "platform/display_watch.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <atomic>
#include <cstdio>
#include <dlfcn.h>

namespace {
std::atomic<bool> s_lost{false};
std::atomic<bool> s_told{false};

// Xlib calls this where it would exit: the loss is noted and Xlib carries on.
void OnDisplayLost(Display*, void*)
{
    if (!s_lost.exchange(true))
        std::fputs("The connection to the X display was lost: the game ends.\n", stderr);
}
// Xlib's report of the loss, which would exit itself before the handler above is asked.
int OnIOError(Display*) { return 0; }
}  // namespace

void DisplayWatch_Start(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
        return;
    // The Xlib SDL loaded (no link of our own to it); without the handler (Xlib before 1.7)
    // Xlib's default stands.
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!xlib)
        return;
    using SetExitHandler = void (*)(Display*, void (*)(Display*, void*), void*);
    using SetIOErrorHandler = int (*(*)(int (*)(Display*)))(Display*);
    auto setExit = reinterpret_cast<SetExitHandler>(dlsym(xlib, "XSetIOErrorExitHandler"));
    auto setReport = reinterpret_cast<SetIOErrorHandler>(dlsym(xlib, "XSetIOErrorHandler"));
    if (setExit && setReport) {
        setExit(info.info.x11.display, OnDisplayLost, nullptr);
        setReport(OnIOError);
    }
    dlclose(xlib);  // SDL keeps it loaded
}

bool DisplayWatch_Lost() { return s_lost.load(); }

bool DisplayWatch_TakeLoss() { return s_lost.load() && !s_told.exchange(true); }
