// runner/gui_space.cpp: the GUI size state and the window-to-GUI transform.
#include "runner/gui_space.h"

#include "graphics/window_state.h"
#include "runner/run_state.h"
#include "runner/views.h"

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

// GUI coordinates scaled and moved about the window's centre; the transform is its inverse.
void Room_UpdateGUISize()
{
    int32_t gw, gh, left, top, right, bottom;
    GUISpace_GetSize(&gw, &gh);
    GR_Window_GetDrawRect(&left, &top, &right, &bottom);
    const float ww = float(GR_Window_GetWidth()), wh = float(GR_Window_GetHeight());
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
    float* m = g_WindowToGUI;
    for (int i = 0; i < 16; i++)
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    m[0] = 1.0f / xs;
    m[5] = 1.0f / ys;
    m[12] = (-ww / 2 - xo) / xs;
    m[13] = (-wh / 2 - yo) / ys;
}

// Through the transform.
void Input_TransformPoint(float x, float y, float* gx, float* gy)
{
    Room_UpdateGUISize();
    const float* m = g_WindowToGUI;
    *gx = x * m[0] + y * m[4] + m[12];
    *gy = x * m[1] + y * m[5] + m[13];
}
