// runner/gui_space.h: the GUI layer's coordinate space: the size scripts set (or the
// application surface's, else the window's), maximised with its own scales and offsets, and the
// window-to-GUI transform that maps window pixels (the mouse, touches) into it.
#pragma once
#include "runner/room_renderer.h"

#include <cstdint>

// An offset that was not given (the projection takes it as 0).
inline constexpr float kGuiOffsetNone = 2147483648.0f;

struct GUISizeState {
    int32_t width = -1, height = -1;  // -1: the GUI follows the application surface / window
    bool maximise = false;
    float xscale = 1.0f, yscale = 1.0f;
    float xoffset = -1.0f, yoffset = -1.0f;
    bool drawingGUI = false;          // set while the draw-GUI events run
};
extern GUISizeState g_GUISize;
// The window-to-GUI transform (column-major 4 x 4; m0, m1, m4, m5, m12, m13 are used).
extern float g_WindowToGUI[16];

// Back to the start values (every room-layer start of the engine).
void GUISpace_Reset();
// The GUI's width and height: the set size, else the application surface's, else the window's.
void GUISpace_GetSize(int32_t* width, int32_t* height);
// The transform from GUI coordinates to the window (about its centre): the view matrix and its
// inverse, with the scales and offsets, from the GUI size state, the window's size and the
// application surface's rectangle in it.
void Room_ComputeWindowPort(float* view, float* inverse, float* xscale, float* yscale, float* xoffset, float* yoffset);
// Recomputes the window-to-GUI transform only.
void GUISpace_UpdateTransform();
// The GUI events' projection: viewport over the window, orthographic projection, the port's view;
// the GUI's visible bounds (also given to the renderer).
RoomBounds Room_SetupGUIProjection();
// A changed GUI size applied at once while the GUI is drawn: view matrix and visible bounds.
void Room_UpdateGUISize();
// A window point through the window-to-GUI transform (recomputed first, so it is current).
void Input_TransformPoint(float x, float y, float* gx, float* gy);
