// runner/gui_space.cpp: the GUI size state and the window-to-GUI transform.
#include "runner/gui_space.h"

#include "graphics/matrices.h"
#include "graphics/render_target.h"
#include "graphics/window_state.h"
#include "runner/room_renderer.h"
#include "runner/run_state.h"
#include "runner/views.h"

#include <algorithm>
#include <cmath>

GUISizeState g_GUISize;
float g_WindowToGUI[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Start values.
void GUISpace_Reset() { g_GUISize = GUISizeState{}; }

// The GUI size.
void GUISpace_GetSize(int32_t* w, int32_t* h)
{
    const bool surface = g_AppSurface.enabled && g_RunState.applicationSurfaceWidth > 0;
    *w = g_GUISize.width >= 0 ? g_GUISize.width
         : surface          ? g_RunState.applicationSurfaceWidth
                            : GR_Window_GetWidth();
    *h = g_GUISize.height >= 0 ? g_GUISize.height
         : surface           ? g_RunState.applicationSurfaceHeight
                             : GR_Window_GetHeight();
}

namespace {
// A bound held to the int32 range (a GUI scale near 0 puts it far past; no number gives 0).
int32_t Bound(float v)
{
    return v == v ? int32_t(std::clamp(double(v), -2147483648.0, 2147483647.0)) : 0;
}

// The GUI's visible bounds for a port (window pixels about the centre through its inverse).
RoomBounds PortBounds(float xs, float ys, float xo, float yo)
{
    int32_t iw, ih;
    Room_Renderer().windowSize(&iw, &ih);
    const float ww = float(iw), wh = float(ih);
    return RoomBounds{Bound(std::floor((-ww / 2 - xo) / xs)), Bound(std::floor((-wh / 2 - yo) / ys)),
                      Bound(std::ceil((ww / 2 - xo) / xs)), Bound(std::ceil((wh / 2 - yo) / ys))};
}

// The window-to-GUI transform from a port.
void SetWindowToGUI(float xs, float ys, float xo, float yo)
{
    int32_t iw, ih;
    Room_Renderer().windowSize(&iw, &ih);
    const float ww = float(iw), wh = float(ih);
    float* m = g_WindowToGUI;
    for (int i = 0; i < 16; i++)
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    m[0] = 1.0f / xs;
    m[5] = 1.0f / ys;
    m[12] = (-ww / 2 - xo) / xs;
    m[13] = (-wh / 2 - yo) / ys;
}

// The port, its view matrix, and the window-to-GUI transform kept in step.
RoomBounds ApplyPort(float* view)
{
    float inverse[16], xs, ys, xo, yo;
    Room_ComputeWindowPort(view, inverse, &xs, &ys, &xo, &yo);
    SetWindowToGUI(xs, ys, xo, yo);
    return PortBounds(xs, ys, xo, yo);
}
}  // namespace

// GUI coordinates scaled and moved about the window's centre (z moved into the depth range).
void Room_ComputeWindowPort(float* view, float* inverse, float* xscale, float* yscale, float* xoffset, float* yoffset)
{
    int32_t gw, gh, left, top, right, bottom;
    GUISpace_GetSize(&gw, &gh);
    GR_Window_GetDrawRect(&left, &top, &right, &bottom);
    int32_t iw, ih;
    Room_Renderer().windowSize(&iw, &ih);
    const float ww = float(iw), wh = float(ih);
    float xs, ys, xo, yo;
    if (g_GUISize.maximise) {
        xs = g_GUISize.xscale;
        ys = g_GUISize.yscale;
        xo = (g_GUISize.xoffset == kGuiOffsetNone ? 0.0f : g_GUISize.xoffset) - std::floor(ww / 2);
        yo = (g_GUISize.yoffset == kGuiOffsetNone ? 0.0f : g_GUISize.yoffset) - std::floor(wh / 2);
    } else {
        const float rw = float(right - left), rh = float(bottom - top);
        xs = gw > 0 ? rw / float(gw) : 1.0f;
        ys = gh > 0 ? rh / float(gh) : 1.0f;
        xo = -std::floor(rw / 2);
        yo = -std::floor(rh / 2);
    }
    if (xs == 0)
        xs = 1;
    if (ys == 0)
        ys = 1;
    for (int i = 0; i < 16; i++)
        view[i] = inverse[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    view[0] = xs, view[5] = ys;
    view[12] = xo, view[13] = yo, view[14] = 16000.0f;
    inverse[0] = 1.0f / xs, inverse[5] = 1.0f / ys;
    inverse[12] = -xo / xs, inverse[13] = -yo / ys, inverse[14] = -16000.0f;
    *xscale = xs, *yscale = ys, *xoffset = xo, *yoffset = yo;
}

// The window-to-GUI transform only (what input needs).
void GUISpace_UpdateTransform()
{
    float view[16];
    ApplyPort(view);
}

// Viewport over the window, orthographic projection, the port's view and visible bounds.
RoomBounds Room_SetupGUIProjection()
{
    const RoomRenderer& r = Room_Renderer();
    int32_t ww, wh;
    r.windowSize(&ww, &wh);
    float view[16], projection[16];
    const RoomBounds bounds = ApplyPort(view);
    r.setViewPort(0, 0, ww, wh);
    Matrix_BuildOrtho(projection, float(ww), -float(wh) * float(RenderTarget_YDirection()), 1, 32000);
    r.setMatrices(view, projection);
    r.setVisibleBounds(bounds);
    return bounds;
}

// A changed GUI size applied at once: the view matrix and the visible bounds.
void Room_UpdateGUISize()
{
    float view[16];
    const RoomBounds bounds = ApplyPort(view);
    const RoomRenderer& r = Room_Renderer();
    r.setMatrices(view, nullptr);
    r.setVisibleBounds(bounds);
}

// Through the transform.
void Input_TransformPoint(float x, float y, float* gx, float* gy)
{
    GUISpace_UpdateTransform();
    const float* m = g_WindowToGUI;
    *gx = x * m[0] + y * m[4] + m[12];
    *gy = x * m[1] + y * m[5] + m[13];
}
