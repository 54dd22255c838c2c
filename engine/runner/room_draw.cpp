// runner/room_draw.cpp: room drawing in its first, plain form: the frame's view ports are
// recorded, and when the graphics device is ready the window is cleared to the room's colour
// and every visible instance's draw event runs, deepest first. Views, layers, backgrounds,
// tiles, the application surface and the GUI pass join here with the room-drawing area.
#include "runner/room_draw.h"

#include "graphics/graphics_device.h"
#include "graphics/window_state.h"
#include "object/active_list.h"
#include "object/event.h"
#include "object/instance.h"
#include "runner/room.h"
#include "runner/room_switch.h"
#include "runner/views.h"

#include <algorithm>
#include <vector>

// Clears to the room colour and runs the draw events by depth.
void Room_Draw()
{
    Room_PrepareViews();
    CRoom* room = Run_Room();
    if (!room || !g_GRDevice.ready)
        return;
    int32_t w, h;
    GR_Window_GetDrawableSize(&w, &h);
    GR_D3D_SetViewPort(0, 0, w, h);
    if (room->showColour)
        GR_Clear(0xFF000000u | uint32_t(room->colour), 0, 3, 1.0f);
    std::vector<CInstance*> drawn;
    for (CInstance* i = ActiveList_First(); i; i = i->i_next)
        if (!i->i_marked && i->i_visible)
            drawn.push_back(i);
    std::stable_sort(drawn.begin(), drawn.end(), [](const CInstance* a, const CInstance* b) { return a->i_depth > b->i_depth; });
    for (CInstance* i : drawn)
        PerformEventOnInstance(i, i, EV_DRAW, 0);
}

// Nothing scrolled yet.
void Room_ScrollLayers() {}
// Nothing scrolled yet.
void Room_ScrollBackgrounds() {}
