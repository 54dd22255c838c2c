// runner/views.cpp: view following, view ports and the port scale, a room's render size, and
// the application surface upkeep.
#include "runner/views.h"

#include "graphics/camera.h"
#include "graphics/camera_manager.h"
#include "runner/room_cameras.h"
#include "runner/room_renderer.h"

#include "graphics/viewport_map.h"
#include "object/game_object.h"
#include "object/game_settings.h"
#include "object/instance.h"
#include "runner/display_services.h"
#include "runner/room.h"
#include "runner/room_switch.h"
#include "runner/run_state.h"

#include <algorithm>
#include <climits>
#include <cmath>

ApplicationSurfaceState g_AppSurface;

namespace {
ViewPortSlot s_ports[kRoomViews];
float s_portScaleX = 1, s_portScaleY = 1;

// One axis of following: the new view position for the followed coordinate f.
float FollowAxis(float view, float size, float border, float f, float roomSize, float speed)
{
    float n = view;
    if (2 * border >= size)
        n = f - size / 2;
    else if (f - border < view)
        n = f - border;
    else if (f + border > view + size)
        n = f + border - size;
    if (n < 0)
        n = 0;
    if (n + size > roomSize)
        n = roomSize - size;
    if (speed >= 0)
        n = std::clamp(n, view - speed, view + speed);
    return n;
}

// The current render size.
void ScreenSize(int32_t* w, int32_t* h) { Display_Services().getScreenSize(w, h); }
}  // namespace

// Moves a legacy view toward its instance.
void Room_FollowView(CRoom* room, int32_t v)
{
    if (!room || v < 0 || v >= kRoomViews)
        return;
    RoomView& view = room->views[v];
    CInstance* i = Room_FollowedInstance(view.object);
    if (!i || i->i_marked || i->i_deactivated)
        return;
    if (i->i_bboxdirty)
        CInstance::ComputeBoundingBox(i, true);
    const float fx = std::floor(i->i_x), fy = std::floor(i->i_y);
    view.xview = FollowAxis(view.xview, view.wview, float(view.hborder), fx, float(room->width), float(view.hspeed));
    view.yview = FollowAxis(view.yview, view.hview, float(view.vborder), fy, float(room->height), float(view.vspeed));
}

// Per-frame view update before drawing.
void Room_PrepareViews()
{
    CRoom* room = Run_Room();
    for (ViewPortSlot& s : s_ports)
        s = ViewPortSlot{};
    for (int32_t v = 0; v < kRoomViews; v++)
        GR_ViewPort_Clear(v);
    if (!room || !room->viewsEnabled)
        return;
    // Views of version-2 data move with their cameras (their script or their own following).
    for (int32_t v = 0; v < kRoomViews; v++) {
        if (!room->views[v].visible)
            continue;
        if (!g_ObjectSettings.usesLayers) {
            Room_FollowView(room, v);
            continue;
        }
        g_RunState.viewCurrent = v;
        if (CCamera* c = CameraManager_GetCamera(room->views[v].cameraId))
            c->Update();
        g_RunState.viewCurrent = 0;
    }
    float minX = 999999, minY = 999999, maxX = -999999, maxY = -999999;
    for (int32_t v = 0; v < kRoomViews; v++) {
        const RoomView& view = room->views[v];
        if (!view.visible)
            continue;
        s_ports[v] = ViewPortSlot{true,       view.surfaceId, view.cameraId, view.xport, view.yport, view.wport,
                                  view.hport, view.xview,     view.yview,    view.wview, view.hview, view.angle};
        GR_ViewPort_Set(v, view.surfaceId, view.cameraId, float(view.xport), float(view.yport), float(view.wport),
                        float(view.hport), view.xview, view.yview, view.wview, view.hview, view.angle);
        minX = std::min(minX, float(view.xport));
        minY = std::min(minY, float(view.yport));
        maxX = std::max(maxX, float(view.xport) + float(view.wport));  // in float: ports at the int32 ends
        maxY = std::max(maxY, float(view.yport) + float(view.hport));
    }
    // A box of no width or height (ports of zero size, or no visible view) keeps scale 1
    // rather than an infinite one.
    const float boxW = maxX - minX, boxH = maxY - minY;
    s_portScaleX = boxW > 0 ? float(g_RunState.applicationSurfaceWidth) / boxW : 1.f;
    s_portScaleY = boxH > 0 ? float(g_RunState.applicationSurfaceHeight) / boxH : 1.f;
    if (!(s_portScaleX > 0) || !std::isfinite(s_portScaleX))
        s_portScaleX = 1;
    if (!(s_portScaleY > 0) || !std::isfinite(s_portScaleY))
        s_portScaleY = 1;
}

// The recorded port slots.
const ViewPortSlot* Room_ViewPorts() { return s_ports; }

// The port scale.
void Room_GetPortScale(float* x, float* y)
{
    *x = s_portScaleX;
    *y = s_portScaleY;
}

// Set by room drawing around its stages.
void Room_SetPortScale(float x, float y)
{
    s_portScaleX = x;
    s_portScaleY = y;
}

// Stretched into the rectangle; with the aspect kept, centred at the surface's own aspect.
void Room_DrawApplicationSurface(int32_t surface, int32_t x, int32_t y, int32_t w, int32_t h, bool keepAspect,
                                 bool restoreStates)
{
    const RoomRenderer& r = Room_Renderer();
    r.flush();
    if (!r.surfaceHasTexture(surface))
        return;
    float dx = float(x), dy = float(y), dw = float(w), dh = float(h);
    int32_t sw, sh;
    r.surfaceSize(surface, &sw, &sh);
    if (keepAspect && sw > 0 && sh > 0) {
        const float a = float(sw) / float(sh);
        if (dw / a < dh) {
            dh = dw / a;
            dy += (float(h) - dh) / 2;
        } else {
            dw = dh * a;
            dx += (float(w) - dw) / 2;
        }
    }
    // Unscaled at a whole pixel, every pixel samples one texel's centre: point sampling gives the
    // same picture as filtering, at a fraction of a software rasterizer's cost.
    if (restoreStates)
        r.plainStates(dw == float(sw) && dh == float(sh) && dx == std::floor(dx) && dy == std::floor(dy));
    r.drawSurfaceStretched(surface, dx, dy, dw, dh);
    if (restoreStates)
        r.restoreStates();
}

// The render size of a room: the views' ports, or the room's size.
void Room_RenderSize(const CRoom* room, int32_t* w, int32_t* h)
{
    if (room->viewsEnabled) {
        *w = 0;
        *h = 0;
        for (const RoomView& v : room->views)
            if (v.visible) {  // in 64 bits, held to the int32 range: ports at its ends reach past them
                *w = int32_t(std::clamp<int64_t>(std::max<int64_t>(*w, int64_t(v.xport) + v.wport), 0, INT32_MAX));
                *h = int32_t(std::clamp<int64_t>(std::max<int64_t>(*h, int64_t(v.yport) + v.hport), 0, INT32_MAX));
            }
        *w = std::max(*w, 8);
        *h = std::max(*h, 8);
    } else {
        *w = room->width;
        *h = room->height;
    }
    int32_t dw, dh;
    Display_Services().getDisplaySize(&dw, &dh);
    *w = std::min(*w, dw);
    *h = std::min(*h, dh);
}

// Sets the render size for the current room when it changed.
void Room_ApplyViews()
{
    CRoom* room = Run_Room();
    if (!room)
        return;
    int32_t w, h, cw, ch;
    Room_RenderSize(room, &w, &h);
    ScreenSize(&cw, &ch);
    if (w != cw || h != ch)
        Display_Services().setScreenSize(w, h);
}

// Makes, resizes or frees the application surface as its settings ask.
void Room_UpdateApplicationSurface()
{
    const DisplayServices& d = Display_Services();
    RunState& r = g_RunState;
    if (g_AppSurface.enabled) {
        if (!g_AppSurface.enabledLastFrame && g_AppSurface.requestedWidth > 0) {
            r.applicationSurfaceWidth = g_AppSurface.requestedWidth;
            r.applicationSurfaceHeight = g_AppSurface.requestedHeight;
        }
        if (r.applicationSurfaceWidth <= 0 || r.applicationSurfaceHeight <= 0)
            ScreenSize(&r.applicationSurfaceWidth, &r.applicationSurfaceHeight);
        if (r.applicationSurface < 0 || !d.surfaceExists(r.applicationSurface))
            r.applicationSurface = d.createSurface(r.applicationSurfaceWidth, r.applicationSurfaceHeight);
        if (g_AppSurface.resizeRequested) {
            g_AppSurface.resizeRequested = false;
            d.resizeSurface(r.applicationSurface, g_AppSurface.resizeWidth, g_AppSurface.resizeHeight);
            r.applicationSurfaceWidth = g_AppSurface.resizeWidth;
            r.applicationSurfaceHeight = g_AppSurface.resizeHeight;
        }
    } else {
        ScreenSize(&r.applicationSurfaceWidth, &r.applicationSurfaceHeight);
        if (r.applicationSurface >= 0 && d.surfaceExists(r.applicationSurface))
            d.freeSurface(r.applicationSurface);
        r.applicationSurface = kNoSurface;
    }
    g_AppSurface.enabledLastFrame = g_AppSurface.enabled;
}

// Settings at start.
void Room_InitViews()
{
    s_portScaleX = s_portScaleY = 1;
    for (ViewPortSlot& s : s_ports)
        s = ViewPortSlot{};
    g_AppSurface = ApplicationSurfaceState{};
    Room_ResetViewCameraCache();
}
