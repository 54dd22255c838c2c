// graphics/window_state.h: the engine's side of the game window: the settings the window
// builtins read and write (drawing size, resize limits, colour, caption, wanted full screen,
// cursor), the window's size in pixels as the platform last reported it, the letter-boxed
// rectangle of the application surface, and the requests passed on to the platform's window
// (size, position, centring, title, pointer). What the room side knows (the application
// surface, the port scale, the current room, views, cameras, the mouse) comes through hooks the
// runner and later areas install.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct GRWindowState {
    int32_t screenWidth = 640, screenHeight = 480;      // the game's drawing size in the window
    int32_t requestedWidth = 640, requestedHeight = 480; // the size the game last asked for
    int32_t minWidth = 0, maxWidth = 0, minHeight = 0, maxHeight = 0;
    uint32_t colour = 0xFF000000u;
    bool hasCaption = false;
    std::string caption;
    bool fullscreenWanted = false;
    int32_t cursor = 0;
    int32_t width = 0, height = 0;               // W, H: the window's drawable size in pixels
    int32_t renderWidth = 0, renderHeight = 0;   // RW, RH: the view's render size
    bool resetRequest = false;                   // the device is reset at the next frame
    bool explicitlyPlaced = false;               // window_set_rectangle placed the window
};
extern GRWindowState g_GRWindow;

// What the mapping needs of the room side (null entries: the defaults in brackets).
struct WindowRoomHooks {
    // The application surface's size (filled whether active or not) and whether it is active
    // this frame [none].
    bool (*appSurface)(int32_t* width, int32_t* height);
    // The port scale of the frame's views [1, 1].
    void (*portScale)(float* sx, float* sy);
    // The current room's size; false without a current room [no room].
    bool (*room)(int32_t* width, int32_t* height);
    // Whether the room view of a slot is visible [no].
    bool (*viewVisible)(int32_t slot);
    // Whether the data file enables cameras [no].
    bool (*camerasEnabled)();
    // A camera's view-projection matrix (or its inverse); false when there is no such camera.
    bool (*cameraMatrix)(int32_t camera, bool inverse, float m[16]);
    // The window position of a mouse device; false when unknown [0, 0].
    bool (*mouse)(int32_t device, int32_t* x, int32_t* y);
};
// Installs the hooks (copied; null restores the defaults).
void GR_Window_SetRoomHooks(const WindowRoomHooks* hooks);
const WindowRoomHooks& GR_Window_RoomHooks();

// Back to the start-up settings (every view-port slot unused).
void GR_Window_Init(int32_t width, int32_t height);
// The drawable and render sizes, as the platform reports them each frame.
void GR_Window_SetDrawableSize(int32_t width, int32_t height);
void GR_Window_GetDrawableSize(int32_t* width, int32_t* height);
void GR_Window_SetRenderSize(int32_t width, int32_t height);

int32_t GR_Window_GetScreenWidth();
int32_t GR_Window_GetScreenHeight();
void GR_Window_SetMinWidth(int32_t value);
void GR_Window_SetMaxWidth(int32_t value);
void GR_Window_SetMinHeight(int32_t value);
void GR_Window_SetMaxHeight(int32_t value);
void GR_Window_SetColour(uint32_t colour);
uint32_t GR_Window_GetColour();
// Keeps a copy (null or empty: "") and makes it the window's title; a text between double
// quotes loses them. Texts of any length are kept whole.
void GR_Window_SetCaption(const char* text);
// The kept caption, null before the first.
const char* GR_Window_GetCaption();
// The text as the window title takes it: without its framing double quotes.
std::string GR_Window_Unquote(const char* text);
// Wanted full screen; the switch happens at the next frame's device reset.
void GR_Window_SetFullscreen(bool on);
bool GR_Window_GetFullscreen();
// Makes the window's full screen what is wanted.
void GR_Window_SyncFullscreen();
// The device-reset request: raised by display_reset and full-screen changes, taken once.
void GR_Window_RequestReset();
bool GR_Window_TakeReset();
// Cursor: -1 (none) and -5 hide the system pointer, any other value shows it.
void GR_Window_SetCursor(int32_t cursor);
int32_t GR_Window_GetCursor();
void GR_Window_MouseSet(int32_t x, int32_t y);
void GR_Window_Center();
void GR_Window_SetPosition(int32_t x, int32_t y);
// Resizes the window when both are above 0 (else nothing), fitted to the usable display keeping
// its aspect ("Setting content size to ..." on the debug console); the drawing size follows
// what the window took.
void GR_Window_SetSize(int32_t width, int32_t height);
// Gives the open window the requested size as GR_Window_SetSize does (the window's opening).
void GR_Window_ApplySize();
// The size a window of width x height takes on a usable display area of vw x vh (0 or less: no
// limit): scaled down to fit it, keeping its aspect (the scale rounded to single precision as
// the window system takes it), each side rounded to whole units.
void GR_Window_FitSize(int32_t width, int32_t height, int32_t vw, int32_t vh, int32_t* outWidth, int32_t* outHeight);
void GR_Window_SetRectangle(int32_t x, int32_t y, int32_t width, int32_t height);
int32_t GR_Window_GetX();
int32_t GR_Window_GetY();
// W and H.
int32_t GR_Window_GetWidth();
int32_t GR_Window_GetHeight();
// Eight numbers per screen: the part of (x1, y1, x2, y2) on it (or four zeros), then its own
// rectangle (left, top, right, bottom), y down from the first screen's top.
std::vector<double> GR_Window_GetVisibleRects(double x1, double y1, double x2, double y2);
// The window position of device 0's mouse.
int32_t GR_Window_MouseGetX();
int32_t GR_Window_MouseGetY();

// The letter-box offsets of the application surface in the window (0, 0 unless the aspect is
// kept and the surface is active), and its rectangle in the window.
void GR_Window_GetLetterbox(int32_t* ox, int32_t* oy);
void GR_Window_GetDrawRect(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);
