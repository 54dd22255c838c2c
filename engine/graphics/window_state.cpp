// graphics/window_state.cpp: the window settings, the letter box and the window requests.
#include "graphics/window_state.h"

#include "core/console.h"
#include "graphics/graphics_device.h"
#include "graphics/viewport_map.h"

#include "platform/window.h"

#include <algorithm>
#include <cmath>

GRWindowState g_GRWindow;

namespace {
// The defaults of the room hooks: no surface, scale 1, no room, no view, no cameras, no mouse.
const WindowRoomHooks kDefaults{
    [](int32_t*, int32_t*) { return false; },
    [](float* x, float* y) { *x = *y = 1; },
    [](int32_t*, int32_t*) { return false; },
    [](int32_t) { return false; },
    [] { return false; },
    [](int32_t, bool, float*) { return false; },
    [](int32_t, int32_t*, int32_t*) { return false; },
};
WindowRoomHooks s_hooks = kDefaults;

// Applies the resize limits to the window.
void ApplyLimits()
{
    const GRWindowState& s = g_GRWindow;
    Platform_Window_SetSizeLimits(s.minWidth, s.maxWidth, s.minHeight, s.maxHeight);
}

// Fills a missing entry from the defaults.
template <typename F>
void OrDefault(F& entry, F fallback)
{
    if (!entry)
        entry = fallback;
}
}  // namespace

// Installs the room hooks.
void GR_Window_SetRoomHooks(const WindowRoomHooks* hooks)
{
    s_hooks = hooks ? *hooks : kDefaults;
    OrDefault(s_hooks.appSurface, kDefaults.appSurface);
    OrDefault(s_hooks.portScale, kDefaults.portScale);
    OrDefault(s_hooks.room, kDefaults.room);
    OrDefault(s_hooks.viewVisible, kDefaults.viewVisible);
    OrDefault(s_hooks.camerasEnabled, kDefaults.camerasEnabled);
    OrDefault(s_hooks.cameraMatrix, kDefaults.cameraMatrix);
    OrDefault(s_hooks.mouse, kDefaults.mouse);
}

// The installed hooks.
const WindowRoomHooks& GR_Window_RoomHooks() { return s_hooks; }

// Start-up settings.
void GR_Window_Init(int32_t w, int32_t h)
{
    g_GRWindow = GRWindowState{};
    g_GRWindow.screenWidth = g_GRWindow.requestedWidth = w;
    g_GRWindow.screenHeight = g_GRWindow.requestedHeight = h;
    g_GRWindow.width = g_GRWindow.renderWidth = w;
    g_GRWindow.height = g_GRWindow.renderHeight = h;
    GR_ViewPort_ClearAll();
}

// W and H as the platform reports them.
void GR_Window_SetDrawableSize(int32_t w, int32_t h)
{
    g_GRWindow.width = w;
    g_GRWindow.height = h;
}

// W and H.
void GR_Window_GetDrawableSize(int32_t* w, int32_t* h)
{
    *w = g_GRWindow.width;
    *h = g_GRWindow.height;
}

// RW and RH.
void GR_Window_SetRenderSize(int32_t w, int32_t h)
{
    g_GRWindow.renderWidth = w;
    g_GRWindow.renderHeight = h;
}

// The drawing width.
int32_t GR_Window_GetScreenWidth() { return g_GRWindow.screenWidth; }
// The drawing height.
int32_t GR_Window_GetScreenHeight() { return g_GRWindow.screenHeight; }

// window_set_min_width.
void GR_Window_SetMinWidth(int32_t v)
{
    g_GRWindow.minWidth = v;
    ApplyLimits();
}
// window_set_max_width.
void GR_Window_SetMaxWidth(int32_t v)
{
    g_GRWindow.maxWidth = v;
    ApplyLimits();
}
// window_set_min_height.
void GR_Window_SetMinHeight(int32_t v)
{
    g_GRWindow.minHeight = v;
    ApplyLimits();
}
// window_set_max_height.
void GR_Window_SetMaxHeight(int32_t v)
{
    g_GRWindow.maxHeight = v;
    ApplyLimits();
}

// The window colour, opaque.
void GR_Window_SetColour(uint32_t colour) { g_GRWindow.colour = colour | 0xFF000000u; }
// Its low 24 bits.
uint32_t GR_Window_GetColour() { return g_GRWindow.colour & 0xFFFFFFu; }

// A text without its framing double quotes (only the first character is checked: a text that
// only begins with one loses its last character too).
std::string GR_Window_Unquote(const char* text)
{
    std::string s = text ? text : "";
    if (!s.empty() && s[0] == '"') {
        s.erase(0, 1);
        if (!s.empty())
            s.pop_back();
    }
    return s;
}

// Keeps the caption and titles the window with it.
void GR_Window_SetCaption(const char* text)
{
    g_GRWindow.caption = text ? text : "";
    g_GRWindow.hasCaption = true;
    Platform_Window_SetTitle(GR_Window_Unquote(g_GRWindow.caption.c_str()).c_str());
}

// The kept caption.
const char* GR_Window_GetCaption() { return g_GRWindow.hasCaption ? g_GRWindow.caption.c_str() : nullptr; }

// Wanted full screen and a device reset at the next frame.
void GR_Window_SetFullscreen(bool on)
{
    g_GRWindow.fullscreenWanted = on;
    GR_Window_RequestReset();
}

// The wanted full screen.
bool GR_Window_GetFullscreen() { return g_GRWindow.fullscreenWanted; }

// The window follows the wanted full screen.
void GR_Window_SyncFullscreen()
{
    if (Platform_Window_IsOpen() && Platform_Window_IsFullscreen() != g_GRWindow.fullscreenWanted)
        Platform_Window_SetFullscreen(g_GRWindow.fullscreenWanted);
}

// Raises the reset request.
void GR_Window_RequestReset() { g_GRWindow.resetRequest = true; }

// Takes the reset request.
bool GR_Window_TakeReset()
{
    const bool r = g_GRWindow.resetRequest;
    g_GRWindow.resetRequest = false;
    return r;
}

// The cursor and the pointer's visibility.
void GR_Window_SetCursor(int32_t cursor)
{
    g_GRWindow.cursor = cursor;
    Platform_Window_ShowCursor(cursor != -1 && cursor != -5);
}

// The cursor.
int32_t GR_Window_GetCursor() { return g_GRWindow.cursor; }

// Moves the pointer.
void GR_Window_MouseSet(int32_t x, int32_t y) { Platform_Window_WarpMouse(x, y); }

// Centres the window at its requested size (not while full screen is wanted).
void GR_Window_Center()
{
    if (!g_GRWindow.fullscreenWanted)
        Platform_Window_Center(g_GRWindow.requestedWidth, g_GRWindow.requestedHeight);
}

// Moves the window (not while full screen is wanted).
void GR_Window_SetPosition(int32_t x, int32_t y)
{
    if (!g_GRWindow.fullscreenWanted)
        Platform_Window_SetPosition(x, y);
}

// Resizes the window; the sizes follow what the window took.
void GR_Window_SetSize(int32_t w, int32_t h)
{
    GRWindowState& s = g_GRWindow;
    if (w <= 0 || h <= 0 || (w == s.requestedWidth && h == s.requestedHeight))
        return;
    s.requestedWidth = s.screenWidth = w;
    s.requestedHeight = s.screenHeight = h;
    GR_Window_ApplySize();
}

// The requested size fitted, set, and read back.
void GR_Window_ApplySize()
{
    GRWindowState& s = g_GRWindow;
    if (!Platform_Window_IsOpen() || s.requestedWidth <= 0 || s.requestedHeight <= 0)
        return;
    int vw, vh;
    Platform_Display_GetUsableSize(&vw, &vh);
    int32_t fw, fh;
    GR_Window_FitSize(s.requestedWidth, s.requestedHeight, vw, vh, &fw, &fh);
    g_DebugConsole->Output("Setting content size to %f %f\n", double(fw), double(fh));
    Platform_Window_SetSize(fw, fh);
    int32_t cw, ch;
    Platform_Window_GetSize(&cw, &ch);
    if (cw > 0 && ch > 0) {
        s.requestedWidth = s.screenWidth = cw;
        s.requestedHeight = s.screenHeight = ch;
    }
}

// Width first, then height, each scale taken in single precision.
void GR_Window_FitSize(int32_t width, int32_t height, int32_t vw, int32_t vh, int32_t* outWidth, int32_t* outHeight)
{
    float w = float(width), h = float(height);
    if (vw > 0 && w > float(vw)) {
        const float s = w / float(vw);
        h /= s;
        w = float(vw);
    }
    if (vh > 0 && h > float(vh)) {
        const float s = h / float(vh);
        w /= s;
        h = float(vh);
    }
    *outWidth = std::max(1, int32_t(std::lround(w)));
    *outHeight = std::max(1, int32_t(std::lround(h)));
}

// Position, then size.
void GR_Window_SetRectangle(int32_t x, int32_t y, int32_t w, int32_t h)
{
    GR_Window_SetPosition(x, y);
    GR_Window_SetSize(w, h);
    g_GRWindow.explicitlyPlaced = true;
}

// The window's x.
int32_t GR_Window_GetX()
{
    int x, y;
    Platform_Window_GetPosition(&x, &y);
    return x;
}

// The window's y.
int32_t GR_Window_GetY()
{
    int x, y;
    Platform_Window_GetPosition(&x, &y);
    return y;
}

// W.
int32_t GR_Window_GetWidth() { return g_GRWindow.width; }
// H.
int32_t GR_Window_GetHeight() { return g_GRWindow.height; }

// The screens against a rectangle.
std::vector<double> GR_Window_GetVisibleRects(double x1, double y1, double x2, double y2)
{
    double screens[16 * 4];
    const int n = Platform_Display_Screens(screens, 16);
    std::vector<double> out;
    for (int i = 0; i < n; i++) {
        const double left = screens[i * 4], top = screens[i * 4 + 1];
        const double right = left + screens[i * 4 + 2], bottom = top + screens[i * 4 + 3];
        if (x2 > left && y2 > top && x1 < right && y1 < bottom)
            out.insert(out.end(), {std::max(left, x1), std::max(top, y1), std::min(right, x2), std::min(bottom, y2)});
        else
            out.insert(out.end(), {0, 0, 0, 0});
        out.insert(out.end(), {left, top, right, bottom});
    }
    return out;
}

// Device 0's mouse x in the window.
int32_t GR_Window_MouseGetX()
{
    int32_t x = 0, y = 0;
    return s_hooks.mouse(0, &x, &y) ? x : 0;
}

// Device 0's mouse y in the window.
int32_t GR_Window_MouseGetY()
{
    int32_t x = 0, y = 0;
    return s_hooks.mouse(0, &x, &y) ? y : 0;
}

// The letter-box offsets (single precision, truncated).
void GR_Window_GetLetterbox(int32_t* ox, int32_t* oy)
{
    *ox = *oy = 0;
    int32_t aw, ah;
    if (!g_GRDevice.keepAspect || !s_hooks.appSurface(&aw, &ah) || aw <= 0 || ah <= 0)
        return;
    const float w = float(g_GRWindow.width), h = float(g_GRWindow.height);
    const float a = float(aw) / float(ah);
    if (w / a >= h)
        *ox = int32_t((w - h * a) * 0.5f);
    else
        *oy = int32_t((h - w * float(ah) / float(aw)) * 0.5f);
}

// The application surface's rectangle in the window.
void GR_Window_GetDrawRect(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom)
{
    const float w = float(g_GRWindow.width), h = float(g_GRWindow.height);
    *left = *top = 0;
    *right = g_GRWindow.width;
    *bottom = g_GRWindow.height;
    int32_t aw, ah;
    if (!g_GRDevice.keepAspect || !s_hooks.appSurface(&aw, &ah) || aw <= 0 || ah <= 0)
        return;
    int32_t ox, oy;
    GR_Window_GetLetterbox(&ox, &oy);
    const float a = float(aw) / float(ah);
    if (w / a >= h) {
        *left = ox;
        *right = int32_t(float(ox) + h * a);
    } else {
        *top = oy;
        *bottom = int32_t(float(oy) + w * float(ah) / float(aw));
    }
}
