// runner/views.h: the current room's views before drawing (following their instances, the
// recorded view ports and the port scale), the render size a room asks for, and the upkeep of
// the application surface (whether it exists, its size, resize requests). Cameras, matrices and
// the drawing of the surface belong to the renderer.
#pragma once
#include <cstdint>

struct CRoom;

// A visible view's port as recorded for the frame.
struct ViewPortSlot {
    bool used = false;
    int32_t surface = -1, camera = -1;
    int32_t xport = 0, yport = 0, wport = 0, hport = 0;
    float xview = 0, yview = 0, wview = 0, hview = 0, angle = 0;
};

// The application surface settings.
struct ApplicationSurfaceState {
    bool enabled = true;
    bool enabledLastFrame = true;
    bool drawnAutomatically = true;
    int32_t requestedWidth = -1, requestedHeight = -1;
    bool resizeRequested = false;
    int32_t resizeWidth = 0, resizeHeight = 0;
    int32_t savedWidth = -1, savedHeight = -1;  // kept by application_surface_enable for the room draw
};
extern ApplicationSurfaceState g_AppSurface;

// Follows instances and records the ports of the current room's visible views.
void Room_PrepareViews();
// The eight port slots recorded by the last Room_PrepareViews.
const ViewPortSlot* Room_ViewPorts();
// The scale from the view ports' box to the application surface (1, 1 outside view drawing).
void Room_GetPortScale(float* xscale, float* yscale);
void Room_SetPortScale(float xscale, float yscale);
// Moves one view toward the instance it follows (legacy views).
void Room_FollowView(CRoom* room, int32_t view);
// The render size the current room asks for; applied when it differs from the current one.
void Room_ApplyViews();
void Room_RenderSize(const CRoom* room, int32_t* width, int32_t* height);
// Keeps the application surface in step with its settings (first stage of room drawing).
void Room_UpdateApplicationSurface();
// Copies the application surface into the window rectangle, letter-boxed when the aspect is
// kept, with the render states that would spoil the copy off around it when restoreStates is set.
void Room_DrawApplicationSurface(int32_t surface, int32_t x, int32_t y, int32_t width, int32_t height, bool keepAspect,
                                 bool restoreStates);
// Back to the settings at start (port scale 1, 1; surface settings reset).
void Room_InitViews();
