// platform/window.h: the game window (SDL2) with its OpenGL 2.1 context, the display it is on,
// buffer swaps with a swap interval, and the window's events. One window per process; every
// function is harmless while no window is open (sizes and positions then read 0).
#pragma once
#include <cstdint>

// Opens SDL's video system and a hidden window of width x height with an OpenGL 2.1
// compatibility context (RGBA 8888, double buffer, depth 24, stencil 8), made current. Video is
// the driver SDL_VIDEODRIVER names, else X11 on DISPLAY's display and Wayland on
// WAYLAND_DISPLAY's, never a driver that shows nothing. False, with the reason in *why when
// given, when there is no display (none named, or those named can't be opened) or no such
// context.
bool Platform_Window_Open(const char* title, int width, int height, bool resizable, const char** why = nullptr);
// Destroys the context and the window (the video system stays open for the next window).
void Platform_Window_Close();
bool Platform_Window_IsOpen();
// Whether the connection to the window's display was lost (the event pump has then asked the
// application to quit).
bool Platform_Window_DisplayLost();
// The name of SDL's video driver ("x11", "wayland", "offscreen", ...); "" when closed.
const char* Platform_Window_Driver();
// Shows the window (it opens hidden).
void Platform_Window_Show();
bool Platform_Window_Shown();

// Content size in window units, and the drawable (back buffer) size in pixels.
void Platform_Window_SetSize(int width, int height);
void Platform_Window_GetSize(int* width, int* height);
void Platform_Window_GetDrawableSize(int* width, int* height);
// Position of the window's top-left corner, screen units with y down.
void Platform_Window_SetPosition(int x, int y);
void Platform_Window_GetPosition(int* x, int* y);
// Centres a window of width x height on the screen the window is on.
void Platform_Window_Center(int width, int height);
void Platform_Window_SetTitle(const char* title);
// Whether the user may resize the window by hand (set, never toggled), and the limits of it
// (0 or less: no limit).
void Platform_Window_SetResizable(bool resizable);
bool Platform_Window_IsResizable();
void Platform_Window_SetSizeLimits(int minWidth, int maxWidth, int minHeight, int maxHeight);
// Desktop full screen on or off; whether it is on.
void Platform_Window_SetFullscreen(bool on);
bool Platform_Window_IsFullscreen();
bool Platform_Window_IsMinimised();
bool Platform_Window_HasFocus();
// The system pointer over the window: shown or hidden as the game asks; it is always shown
// while the pointer is outside the window. Moving it to a window position happens only while
// the window has the keyboard focus.
void Platform_Window_ShowCursor(bool shown);
void Platform_Window_WarpMouse(int x, int y);
// While a box of the application's own is open the pointer is the box's: the system pointer is
// shown whatever the game asked, and the game's moves of it are not made.
void Platform_Window_HoldPointer(bool held);
bool Platform_Window_PointerHeld();

// The swap interval applied from the next swap (0 none, n: every n-th vertical blank), and
// whether a swap with an interval of 1 or more really waits for the display (false while no
// window is open, when the context takes no interval, and on drivers that never wait, such as
// the offscreen one).
void Platform_Window_SetSwapInterval(int interval);
bool Platform_Window_SwapWaits();
// Presents the back buffer.
void Platform_Window_Swap();

// The display the window is on (the first display while closed): its size and refresh rate
// (60 when unknown), re-read when the window moves to another display.
void Platform_Display_GetSize(int* width, int* height);
double Platform_Display_RefreshRate();
// The part of that display windows may use (less panels and docks), less the height of the
// window's decorations; 0 x 0 when unknown.
void Platform_Display_GetUsableSize(int* width, int* height);
void Platform_Display_Refresh();
// The display's resolution in dots per inch, horizontal and vertical (96 when unknown).
void Platform_Display_GetDPI(float* x, float* y);
// The number of vertical blanks since the window opened, from the clock and the refresh rate.
uint32_t Platform_Display_VBlankCount();
// The screens, at most max: x, y (top, y down), width, height each; their number.
int Platform_Display_Screens(double* rects, int max);

// What the window tells the application as its events are pumped.
struct PlatformWindowHandlers {
    void (*closeRequested)();             // the window's close button
    void (*quitRequested)();              // the application is asked to quit
    void (*resized)(int width, int height);
    void (*moved)(int x, int y);
    void (*displayChanged)();             // another display, or its mode changed
    void (*focus)(bool gained);
    void (*minimised)(bool minimised);    // minimised, or restored
    void (*pointerInside)(bool inside);   // the pointer entered or left the window
    void (*otherEvent)(const void* event); // any other event, as SDL's record (the input layer's)
};
// Opens SDL's event queue on its own (no window needed), so that the process's interrupt and
// terminate signals (SIGINT, SIGTERM) arrive as quit requests through the pump, with or without
// a window; closed again by Platform_Window_CloseEvents.
void Platform_Window_OpenEvents();
void Platform_Window_CloseEvents();
// Queues a close-button event of the window, as if the player pressed it (test support).
void Platform_Window_PostCloseEvent();
// Delivers the pending window events to the handlers (null entries skip); with wait, first
// waits up to waitMs for an event (while minimised nothing else is to be done). Without a window
// only the queue of Platform_Window_OpenEvents is read (quit requests, controllers).
void Platform_Window_PumpEvents(const PlatformWindowHandlers& handlers, bool wait = false, int waitMs = 100);

// The native handles of the game window and of its OpenGL context (null while there is none).
void* Platform_Window_NativeHandle();
void* Platform_Window_GLContext();
