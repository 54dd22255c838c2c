// graphics/viewport_map.h: the 32 view-port slots that the room code fills each frame from the
// room's visible views, and the mapping of positions between the window and the room through
// them: classic views (view and port rectangles and an angle) or, when the data file enables
// cameras, the slot's camera matrices. The mouse builtins, mouse events and pixel reads use it.
#pragma once
#include <cstdint>

constexpr int32_t kViewPortSlots = 32;

struct GRViewPort {
    bool used = false;
    float viewX = 0, viewY = 0, viewW = 0, viewH = 0;
    float portX = 0, portY = 0, portW = 0, portH = 0;
    float angle = 0;
    int32_t surface = -1;
    int32_t camera = -1;
};

// Every slot unused.
void GR_ViewPort_ClearAll();
// Fills a slot (slots above 31 are ignored).
void GR_ViewPort_Set(int32_t slot, int32_t surface, int32_t camera, float portX, float portY, float portW,
                     float portH, float viewX, float viewY, float viewW, float viewH, float angle);
// Marks a slot unused.
void GR_ViewPort_Clear(int32_t slot);
// The slot record (null above 31) and the number of slots in use.
const GRViewPort* GR_ViewPort_Get(int32_t slot);
int32_t GR_ViewPort_Count();

// Window position to room position through one slot; nothing written when the slot is unused
// or has a port of no width or height.
void GR_ViewPort_WindowToRoom(int32_t slot, float wx, float wy, int32_t* rx, int32_t* ry);
// Room position to window position through one slot (the outputs start as the rounded input).
void GR_ViewPort_RoomToWindow(int32_t slot, int32_t* wx, int32_t* wy, float rx, float ry);
// The slot of the view under a window position, or -1.
int32_t GR_ViewPort_FindUnderMouse(float wx, float wy);
// Window position to room position through the view under it (or the room's scale without
// views, or the window position itself without a room).
void GR_Window_ToRoom(float wx, float wy, int32_t* rx, int32_t* ry);
// Device 0's mouse through one slot (0 when the slot maps nothing).
int32_t GR_Window_ViewMouseGetX(int32_t slot);
int32_t GR_Window_ViewMouseGetY(int32_t slot);
// A device's mouse in the room (devices 0 to 9; 0 for others).
int32_t GR_Window_ViewsMouseGetX(int32_t device);
int32_t GR_Window_ViewsMouseGetY(int32_t device);
