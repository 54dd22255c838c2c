// runner/gui_space.h: the GUI layer's coordinate space: the size scripts set (or the
// application surface's, else the window's), maximised with its own scales and offsets, and the
// window-to-GUI transform that maps window pixels (the mouse, touches) into it.
#pragma once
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
// Recomputes the window-to-GUI transform from the GUI size state, the window's size and the
// application surface's rectangle in it.
void Room_UpdateGUISize();
// A window point through the window-to-GUI transform (recomputed first, so it is current).
void Input_TransformPoint(float x, float y, float* gx, float* gy);
