// platform/window.cpp: the SDL2 window, its OpenGL context, the display and the window events.
#include "platform/window.h"

#include "platform/display_watch.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
SDL_Window* s_window = nullptr;
SDL_GLContext s_context = nullptr;
bool s_videoOpened = false;
bool s_eventsOpened = false;  // the queue of Platform_Window_OpenEvents
bool s_shown = false;
bool s_cursorWanted = true;
bool s_pointerInside = false;
bool s_pointerHeld = false;  // the application's own box has the pointer
int s_swapInterval = 0;
int s_appliedInterval = -1;
bool s_swapCanWait = false;
double s_refreshRate = 60.0;
std::chrono::steady_clock::time_point s_openedAt;
std::string s_why;  // why video could not be opened

// The display the window is on, else the first.
int CurrentDisplay()
{
    const int d = s_window ? SDL_GetWindowDisplayIndex(s_window) : 0;
    return d < 0 ? 0 : d;
}

// Shows or hides the system pointer.
void ApplyCursor()
{
    SDL_ShowCursor(s_cursorWanted || s_pointerHeld || !s_pointerInside ? SDL_ENABLE : SDL_DISABLE);
}


// Opens SDL's video on a real window system: the driver the user names in SDL_VIDEODRIVER, else
// X11 on the display DISPLAY names and then Wayland on WAYLAND_DISPLAY's, only those (past them
// SDL would go on to a driver that shows nothing, and the game would run unseen for ever); false
// with the reason in s_why.
bool OpenVideo()
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && *driver) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
            return true;
        s_why = SDL_GetError();
        return false;
    }
    const struct {
        const char* driver;
        const char* variable;
        const char* what;
    } kSystems[] = {{"x11", "DISPLAY", "the display "}, {"wayland", "WAYLAND_DISPLAY", "the Wayland display "}};
    s_why.clear();
    for (const auto& system : kSystems) {
        const char* named = std::getenv(system.variable);
        if (!named || !*named)
            continue;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, system.driver);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
            return true;
        s_why += (s_why.empty() ? "" : "; ") + std::string(system.what) + named + " named by " + system.variable +
                 " can't be opened (" + SDL_GetError() + ")";
    }
    if (s_why.empty())
        s_why = "there is no display: neither DISPLAY nor WAYLAND_DISPLAY names one";
    return false;
}
}  // namespace

// Opens video, the window and its context.
bool Platform_Window_Open(const char* title, int width, int height, bool resizable, const char** why)
{
    if (s_window)
        return true;
    if (!s_videoOpened) {
        if (!OpenVideo()) {
            if (why)
                *why = s_why.c_str();
            return false;
        }
        s_videoOpened = true;
        // The GL library stays loaded for the whole process, even between windows: drivers
        // keep state that only lives as long as the library does.
        SDL_GL_LoadLibrary(nullptr);
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI |
                         (resizable ? SDL_WINDOW_RESIZABLE : 0);
    s_window = SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                width > 0 ? width : 640, height > 0 ? height : 480, flags);
    if (s_window)
        s_context = SDL_GL_CreateContext(s_window);
    if (!s_window || !s_context) {
        if (why)
            *why = SDL_GetError();
        Platform_Window_Close();
        return false;
    }
    SDL_GL_MakeCurrent(s_window, s_context);
    DisplayWatch_Start(s_window);
    // A swap can wait for the display when the context takes an interval, on a driver with a
    // display (the offscreen and dummy drivers present nothing and never wait).
    const char* driver = Platform_Window_Driver();
    s_swapCanWait = std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0 &&
                    SDL_GL_SetSwapInterval(1) == 0;
    s_appliedInterval = s_swapCanWait ? 1 : -1;
    s_shown = false;
    s_openedAt = std::chrono::steady_clock::now();
    Platform_Display_Refresh();
    return true;
}

// Destroys the context and the window.
void Platform_Window_Close()
{
    // On a lost display both would wait for the X server for ever: the end of the process
    // takes them instead.
    if (s_context && !DisplayWatch_Lost())
        SDL_GL_DeleteContext(s_context);
    if (s_window && !DisplayWatch_Lost())
        SDL_DestroyWindow(s_window);
    s_context = nullptr;
    s_window = nullptr;
    s_shown = false;
}

// Whether the window exists.
bool Platform_Window_IsOpen() { return s_window != nullptr; }

// Whether the window's display was lost.
bool Platform_Window_DisplayLost() { return DisplayWatch_Lost(); }

// SDL's video driver name.
const char* Platform_Window_Driver()
{
    const char* d = s_videoOpened ? SDL_GetCurrentVideoDriver() : nullptr;
    return d ? d : "";
}

// Unhides the window.
void Platform_Window_Show()
{
    if (s_window && !s_shown)
        SDL_ShowWindow(s_window);
    s_shown = s_window != nullptr;
}

// Whether the window has been shown.
bool Platform_Window_Shown() { return s_shown; }

// Resizes the content area.
void Platform_Window_SetSize(int w, int h)
{
    if (s_window && w > 0 && h > 0)
        SDL_SetWindowSize(s_window, w, h);
}

// The content size.
void Platform_Window_GetSize(int* w, int* h)
{
    *w = *h = 0;
    if (s_window)
        SDL_GetWindowSize(s_window, w, h);
}

// The back buffer's size in pixels.
void Platform_Window_GetDrawableSize(int* w, int* h)
{
    *w = *h = 0;
    if (s_window)
        SDL_GL_GetDrawableSize(s_window, w, h);
}

// Moves the window.
void Platform_Window_SetPosition(int x, int y)
{
    if (s_window)
        SDL_SetWindowPosition(s_window, x, y);
}

// The window's position.
void Platform_Window_GetPosition(int* x, int* y)
{
    *x = *y = 0;
    if (s_window)
        SDL_GetWindowPosition(s_window, x, y);
}

// Centres on the window's screen (its origin not added, as the position is screen-relative).
void Platform_Window_Center(int w, int h)
{
    SDL_Rect r;
    if (!s_window || SDL_GetDisplayBounds(CurrentDisplay(), &r) != 0)
        return;
    SDL_SetWindowPosition(s_window, r.x + (r.w - w) / 2, r.y + (r.h - h) / 2);
}

// Sets the title.
void Platform_Window_SetTitle(const char* title)
{
    if (s_window)
        SDL_SetWindowTitle(s_window, title ? title : "");
}

// Resizable by hand or not.
void Platform_Window_SetResizable(bool on)
{
    if (s_window)
        SDL_SetWindowResizable(s_window, on ? SDL_TRUE : SDL_FALSE);
}

// Whether the window is resizable by hand.
bool Platform_Window_IsResizable() { return s_window && (SDL_GetWindowFlags(s_window) & SDL_WINDOW_RESIZABLE) != 0; }

// The limits of resizing by hand.
void Platform_Window_SetSizeLimits(int minW, int maxW, int minH, int maxH)
{
    if (!s_window)
        return;
    SDL_SetWindowMinimumSize(s_window, minW > 0 ? minW : 1, minH > 0 ? minH : 1);
    SDL_SetWindowMaximumSize(s_window, maxW > 0 ? maxW : 16384, maxH > 0 ? maxH : 16384);
}

// Desktop full screen.
void Platform_Window_SetFullscreen(bool on)
{
    if (s_window && on != Platform_Window_IsFullscreen())
        SDL_SetWindowFullscreen(s_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

// Whether the window is full screen.
bool Platform_Window_IsFullscreen()
{
    return s_window && (SDL_GetWindowFlags(s_window) & SDL_WINDOW_FULLSCREEN) != 0;
}

// Whether the window is minimised.
bool Platform_Window_IsMinimised() { return s_window && (SDL_GetWindowFlags(s_window) & SDL_WINDOW_MINIMIZED) != 0; }

// Whether the window has the keyboard focus.
bool Platform_Window_HasFocus() { return s_window && (SDL_GetWindowFlags(s_window) & SDL_WINDOW_INPUT_FOCUS) != 0; }

// The pointer the game wants.
void Platform_Window_ShowCursor(bool shown)
{
    s_cursorWanted = shown;
    if (s_videoOpened)
        ApplyCursor();
}

// Moves the pointer (only while the window has the focus and no box of the application's holds it).
void Platform_Window_WarpMouse(int x, int y)
{
    if (!s_pointerHeld && Platform_Window_HasFocus())
        SDL_WarpMouseInWindow(s_window, x, y);
}

// The application's own box takes the pointer, or gives it back.
void Platform_Window_HoldPointer(bool held)
{
    s_pointerHeld = held;
    if (s_videoOpened)
        ApplyCursor();
}

// Whether it is held.
bool Platform_Window_PointerHeld() { return s_pointerHeld; }

// The wanted swap interval.
void Platform_Window_SetSwapInterval(int interval) { s_swapInterval = interval < 0 ? 0 : interval; }

// Whether a swap with an interval of 1 or more waits (found when the window opened).
bool Platform_Window_SwapWaits() { return s_window && s_swapCanWait; }

// Presents the frame with the wanted interval.
void Platform_Window_Swap()
{
    if (!s_window)
        return;
    if (s_appliedInterval != s_swapInterval) {
        if (SDL_GL_SetSwapInterval(s_swapInterval) != 0 && s_swapInterval > 1)
            SDL_GL_SetSwapInterval(1);  // a driver without intervals above 1 still syncs
        s_appliedInterval = s_swapInterval;
    }
    SDL_GL_SwapWindow(s_window);
}

// The display's size.
void Platform_Display_GetSize(int* w, int* h)
{
    *w = *h = 0;
    SDL_DisplayMode mode;
    if (s_videoOpened && SDL_GetCurrentDisplayMode(CurrentDisplay(), &mode) == 0) {
        *w = mode.w;
        *h = mode.h;
    }
}

// The display's usable bounds, less the window's top and bottom borders.
void Platform_Display_GetUsableSize(int* w, int* h)
{
    *w = *h = 0;
    SDL_Rect r;
    if (!s_videoOpened || SDL_GetDisplayUsableBounds(CurrentDisplay(), &r) != 0)
        return;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (!s_window || SDL_GetWindowBordersSize(s_window, &top, &left, &bottom, &right) != 0)
        top = bottom = 0;
    *w = r.w;
    *h = r.h - top - bottom;
}

// The refresh rate last read.
double Platform_Display_RefreshRate() { return s_refreshRate; }

// Re-reads the refresh rate (a rate of 0, unknown, keeps the last one).
void Platform_Display_Refresh()
{
    SDL_DisplayMode mode;
    if (s_videoOpened && SDL_GetCurrentDisplayMode(CurrentDisplay(), &mode) == 0 && mode.refresh_rate > 0)
        s_refreshRate = mode.refresh_rate;
}

// Vertical blanks since the window opened.
uint32_t Platform_Display_VBlankCount()
{
    if (!s_window)
        return 0;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - s_openedAt).count();
    return uint32_t(uint64_t(seconds * s_refreshRate));
}

// The screens' rectangles.
int Platform_Display_Screens(double* rects, int max)
{
    if (!s_videoOpened)
        return 0;
    const int n = SDL_GetNumVideoDisplays();
    int count = 0;
    for (int i = 0; i < n && count < max; i++) {
        SDL_Rect r{0, 0, 0, 0};
        SDL_GetDisplayBounds(i, &r);
        rects[count * 4 + 0] = r.x;
        rects[count * 4 + 1] = r.y;
        rects[count * 4 + 2] = r.w;
        rects[count * 4 + 3] = r.h;
        count++;
    }
    return count;
}

// The event queue without a window.
void Platform_Window_OpenEvents()
{
    if (!s_eventsOpened)
        s_eventsOpened = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
}

// Closes it.
void Platform_Window_CloseEvents()
{
    if (s_eventsOpened)
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    s_eventsOpened = false;
}

// A close-button event into the queue.
void Platform_Window_PostCloseEvent()
{
    if (!s_window)
        return;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    e.window.windowID = SDL_GetWindowID(s_window);
    SDL_PushEvent(&e);
}

// Delivers the pending events.
void Platform_Window_PumpEvents(const PlatformWindowHandlers& h, bool wait, int waitMs)
{
    if (!s_videoOpened && !s_eventsOpened)
        return;
    SDL_Event e;
    if (DisplayWatch_TakeLoss() && h.quitRequested)
        h.quitRequested();
    if (wait && !DisplayWatch_Lost())
        SDL_WaitEventTimeout(nullptr, waitMs);  // leaves the event queued
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            if (h.quitRequested)
                h.quitRequested();
            continue;
        }
        if (e.type == SDL_DISPLAYEVENT) {
            Platform_Display_Refresh();
            if (h.displayChanged)
                h.displayChanged();
            continue;
        }
        if (e.type != SDL_WINDOWEVENT) {
            if (h.otherEvent)
                h.otherEvent(&e);
            continue;
        }
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            if (h.closeRequested)
                h.closeRequested();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (h.resized)
                h.resized(e.window.data1, e.window.data2);
            break;
        case SDL_WINDOWEVENT_MOVED:
            if (h.moved)
                h.moved(e.window.data1, e.window.data2);
            break;
#if SDL_VERSION_ATLEAST(2, 0, 18)
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            Platform_Display_Refresh();
            if (h.displayChanged)
                h.displayChanged();
            break;
#endif
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (h.focus)
                h.focus(e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
            if (h.minimised)
                h.minimised(e.window.event == SDL_WINDOWEVENT_MINIMIZED);
            break;
        case SDL_WINDOWEVENT_ENTER:
        case SDL_WINDOWEVENT_LEAVE:
            s_pointerInside = e.window.event == SDL_WINDOWEVENT_ENTER;
            ApplyCursor();
            if (h.pointerInside)
                h.pointerInside(s_pointerInside);
            break;
        default:
            break;
        }
    }
}

// The window's display resolution in dots per inch (96 each when unknown).
void Platform_Display_GetDPI(float* x, float* y)
{
    *x = *y = 96.0f;
    float d, h, v;
    const int display = s_window ? SDL_GetWindowDisplayIndex(s_window) : 0;
    if (s_videoOpened && SDL_GetDisplayDPI(display < 0 ? 0 : display, &d, &h, &v) == 0 && h > 0 && v > 0) {
        *x = h;
        *y = v;
    }
}

// The SDL window.
void* Platform_Window_NativeHandle() { return s_window; }

// The SDL OpenGL context.
void* Platform_Window_GLContext() { return s_context; }
