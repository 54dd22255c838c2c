// graphics/viewport_map.cpp: the view-port slots and the window/room mapping.
#include "graphics/viewport_map.h"

#include "graphics/window_state.h"

#include <cmath>

namespace {
// s_count must equal the number of records whose used flag is set, so code that changes the flag
// changes the count with it.
GRViewPort s_slots[kViewPortSlots];
int32_t s_count = 0;
constexpr double kPi = 3.14159265358979323846;

// A slot in use, or null.
const GRViewPort* Used(int32_t slot)
{
    // The range test comes first so that an out-of-range slot never indexes the array.
    return slot >= 0 && slot < kViewPortSlots && s_slots[slot].used ? &s_slots[slot] : nullptr;
}

// The window position on the application surface's port space (offsets subtracted or not).
void PortPosition(float wx, float wy, bool subtractOffsets, float* px, float* py)
{
    const WindowRoomHooks& h = GR_Window_RoomHooks();
    int32_t aw = 0, ah = 0;
    h.appSurface(&aw, &ah);
    // If either size is missing, both fall back to the window's render size, so width and height
    // come from one source.
    if (aw <= 0 || ah <= 0) {
        aw = g_GRWindow.renderWidth;
        ah = g_GRWindow.renderHeight;
    }
    float sx, sy;
    h.portScale(&sx, &sy);
    int32_t ox, oy;
    GR_Window_GetLetterbox(&ox, &oy);
    // The letterbox is taken off both sides. With render width 1000, ox 100, sx 1 and aw 400, rw
    // is 800; wx 500 then gives 200 with the offset subtracted and 250 without.
    const float rw = float(g_GRWindow.renderWidth - 2 * ox) * sx, rh = float(g_GRWindow.renderHeight - 2 * oy) * sy;
    const float x = subtractOffsets ? wx - float(ox) : wx, y = subtractOffsets ? wy - float(oy) : wy;
    *px = rw != 0 ? std::trunc(float(aw) / rw * x) : 0;
    *py = rh != 0 ? std::trunc(float(ah) / rh * y) : 0;
}

// Whether a slot takes part in finding the view under a position.
bool Eligible(int32_t slot)
{
    const GRViewPort* p = Used(slot);
    return p && p->surface == -1 && GR_Window_RoomHooks().viewVisible(slot);
}
}  // namespace

// Every slot unused.
void GR_ViewPort_ClearAll()
{
    for (GRViewPort& s : s_slots)
        s = GRViewPort{};
    s_count = 0;
}

// Fills a slot.
void GR_ViewPort_Set(int32_t slot, int32_t surface, int32_t camera, float portX, float portY, float portW,
                     float portH, float viewX, float viewY, float viewW, float viewH, float angle)
{
    if (slot < 0 || slot >= kViewPortSlots)
        return;
    GRViewPort& s = s_slots[slot];
    // Refilling a slot already in use must not count it twice.
    if (!s.used)
        s_count++;
    // The values are matched to fields by position, and the view rectangle goes before the port
    // rectangle, the reverse of the parameters. Reordering the fields of the record would silently
    // mix up these floats.
    s = GRViewPort{true, viewX, viewY, viewW, viewH, portX, portY, portW, portH, angle, surface, camera};
}

// Marks a slot unused.
void GR_ViewPort_Clear(int32_t slot)
{
    if (slot < 0 || slot >= kViewPortSlots)
        return;
    if (s_slots[slot].used)
        s_count--;
    // Only the flag is dropped; the other fields keep their old values, and GR_ViewPort_Get still
    // hands out the record, so its callers have to look at used.
    s_slots[slot].used = false;
}

// A slot record.
const GRViewPort* GR_ViewPort_Get(int32_t slot) { return slot >= 0 && slot < kViewPortSlots ? &s_slots[slot] : nullptr; }

// Slots in use.
int32_t GR_ViewPort_Count() { return s_count; }

// Window to room through one slot.
void GR_ViewPort_WindowToRoom(int32_t slot, float wx, float wy, int32_t* rx, int32_t* ry)
{
    const GRViewPort* p = Used(slot);
    // Leaves rx and ry untouched, so callers set them beforehand if they need a defined result.
    // The size tests also protect the divisions below.
    if (!p || p->portW == 0 || p->portH == 0)
        return;
    float px, py;
    PortPosition(wx, wy, true, &px, &py);
    px -= std::trunc(p->portX);
    py -= std::trunc(p->portY);
    *rx = int32_t(px);
    *ry = int32_t(py);
    const WindowRoomHooks& h = GR_Window_RoomHooks();
    if (h.camerasEnabled()) {
        float m[16];
        // When no matrix is given, the result stays the position relative to the port, written
        // above.
        if (h.cameraMatrix(p->camera, true, m)) {
            // Scales the port to -1..1 on both axes: with portW 200, px 0 gives -1, 100 gives 0
            // and 200 gives 1. Elements 12 and 13 of the matrix are the translation.
            const float u = 2 * px / p->portW - 1, v = 2 * py / p->portH - 1;
            *rx = int32_t(std::trunc(m[0] * u + m[4] * v + m[12]));
            *ry = int32_t(std::trunc(m[1] * u + m[5] * v + m[13]));
        }
        return;
    }
    const double c = double(px) * p->viewW / p->portW, d = double(py) * p->viewH / p->portH;
    if (std::fabs(p->angle) >= 0.0001f) {
        // Turns by the negated angle about the view's centre. With view and port both 200 by 100
        // at 0,0 and angle 90, port point (200,50) becomes room point (100,150).
        const double a = -double(p->angle) * kPi / 180.0;
        const double cx = p->viewX + p->viewW / 2.0, cy = p->viewY + p->viewH / 2.0;
        const double hw = p->viewW / 2.0, hh = p->viewH / 2.0;
        *rx = int32_t(std::nearbyint(cx + std::cos(a) * (c - hw) + std::sin(a) * (d - hh)));
        *ry = int32_t(std::nearbyint(cy + std::cos(a) * (d - hh) - std::sin(a) * (c - hw)));
    } else {
        *rx = int32_t(std::nearbyint(p->viewX + c));
        *ry = int32_t(std::nearbyint(p->viewY + d));
    }
}

// Room to window through one slot.
void GR_ViewPort_RoomToWindow(int32_t slot, int32_t* wx, int32_t* wy, float rx, float ry)
{
    *wx = int32_t(std::nearbyint(rx));
    *wy = int32_t(std::nearbyint(ry));
    const GRViewPort* p = Used(slot);
    // The rounded room position written above remains the answer here, and also when cameras are
    // enabled but give no matrix.
    if (!p || p->viewW == 0 || p->viewH == 0)
        return;
    const WindowRoomHooks& h = GR_Window_RoomHooks();
    if (h.camerasEnabled()) {
        float m[16];
        if (h.cameraMatrix(p->camera, false, m)) {
            const float X = m[0] * rx + m[4] * ry + m[12], Y = m[1] * rx + m[5] * ry + m[13];
            // Dividing by w brings X and Y to -1..1, which is then moved to 0..1 and stretched
            // over the port: X 0.5, w 1, portW 200 and portX 10 give 160.
            const float w = m[3] * rx + m[7] * ry + m[15];
            *wx = int32_t(std::trunc((X * 0.5f / w + 0.5f) * p->portW + p->portX));
            *wy = int32_t(std::trunc((Y * 0.5f / w + 0.5f) * p->portH + p->portY));
        }
        return;
    }
    const double a = (double(rx) - p->viewX) * p->portW / p->viewW, b = (double(ry) - p->viewY) * p->portH / p->viewH;
    if (std::fabs(p->angle) >= 0.01f) {
        // The positive angle, about the port's centre, undoes the turn in
        // GR_ViewPort_WindowToRoom: its example point (100,150) comes back as (200,50).
        const double t = double(p->angle) * kPi / 180.0;
        const double hw = p->portW / 2.0, hh = p->portH / 2.0;
        *wx = int32_t(std::nearbyint(p->portX + hw + std::cos(t) * (a - hw) + std::sin(t) * (b - hh)));
        *wy = int32_t(std::nearbyint(p->portY + hh + std::cos(t) * (b - hh) - std::sin(t) * (a - hw)));
    } else {
        *wx = int32_t(std::nearbyint(p->portX + a));
        *wy = int32_t(std::nearbyint(p->portY + b));
    }
}

// Whether a slot contains a window position; rx, ry get the mapping through it.
static bool SlotContains(int32_t slot, float wx, float wy, int32_t* rx, int32_t* ry)
{
    // Indexes without a check, so callers must pass a slot that Eligible has accepted.
    const GRViewPort& p = s_slots[slot];
    GR_ViewPort_WindowToRoom(slot, wx, wy, rx, ry);
    if (GR_Window_RoomHooks().camerasEnabled()) {
        float px, py;
        PortPosition(wx, wy, false, &px, &py);
        // The far edges are excluded here and below, so two ports sharing an edge don't both claim
        // it.
        return p.portX <= px && px < p.portX + p.portW && p.portY <= py && py < p.portY + p.portH;
    }
    return p.viewX <= float(*rx) && float(*rx) < p.viewX + p.viewW && p.viewY <= float(*ry) &&
           float(*ry) < p.viewY + p.viewH;
}

// The view under a position.
int32_t GR_ViewPort_FindUnderMouse(float wx, float wy)
{
    int32_t w, h;
    if (!GR_Window_RoomHooks().room(&w, &h))
        return -1;
    // Going from the highest slot down lets the higher slot win where views overlap.
    for (int32_t slot = kViewPortSlots - 1; slot >= 0; slot--) {
        int32_t rx = 0, ry = 0;
        if (Eligible(slot) && SlotContains(slot, wx, wy, &rx, &ry))
            return slot;
    }
    return -1;
}

// Window to room through the view under the position.
void GR_Window_ToRoom(float wx, float wy, int32_t* rx, int32_t* ry)
{
    int32_t ox, oy, roomW, roomH;
    GR_Window_GetLetterbox(&ox, &oy);
    if (!GR_Window_RoomHooks().room(&roomW, &roomH)) {
        *rx = int32_t(std::trunc(wx - float(ox)));
        *ry = int32_t(std::trunc(wy - float(oy)));
        return;
    }
    // Separates having no eligible view from being outside all of them. In the second case rx and
    // ry keep the last mapping tried, from the lowest eligible slot whose port has a size.
    bool any = false;
    for (int32_t slot = kViewPortSlots - 1; slot >= 0; slot--) {
        if (!Eligible(slot))
            continue;
        any = true;
        if (SlotContains(slot, wx, wy, rx, ry))
            return;
    }
    if (!any) {
        // The room is stretched over the window inside the letterbox: render width 1000, ox 100
        // and room width 1600 take wx 500 to 800.
        const float rw = float(g_GRWindow.renderWidth - 2 * ox), rh = float(g_GRWindow.renderHeight - 2 * oy);
        *rx = rw != 0 ? int32_t(std::trunc((wx - float(ox)) * float(roomW) / rw)) : 0;
        *ry = rh != 0 ? int32_t(std::trunc((wy - float(oy)) * float(roomH) / rh)) : 0;
    }
}

// Device 0's mouse mapped through a slot.
static void ViewMouse(int32_t slot, int32_t* rx, int32_t* ry)
{
    *rx = *ry = 0;
    int32_t mx = 0, my = 0;
    GR_Window_RoomHooks().mouse(0, &mx, &my);
    // May return without writing, which is why the results are zeroed first.
    GR_ViewPort_WindowToRoom(slot, float(mx), float(my), rx, ry);
}
// window_view_mouse_get_x.
int32_t GR_Window_ViewMouseGetX(int32_t slot)
{
    int32_t x, y;
    ViewMouse(slot, &x, &y);
    return x;
}
// window_view_mouse_get_y.
int32_t GR_Window_ViewMouseGetY(int32_t slot)
{
    int32_t x, y;
    ViewMouse(slot, &x, &y);
    return y;
}

// A device's mouse in the room.
static void ViewsMouse(int32_t device, int32_t* rx, int32_t* ry)
{
    *rx = *ry = 0;
    // Devices outside 0 to 9 report 0,0.
    if (device < 0 || device > 9)
        return;
    int32_t mx = 0, my = 0, w, h;
    GR_Window_RoomHooks().mouse(device, &mx, &my);
    // Without a room the raw mouse position is returned, letterbox included.
    if (GR_Window_RoomHooks().room(&w, &h))
        GR_Window_ToRoom(float(mx), float(my), rx, ry);
    else {
        *rx = mx;
        *ry = my;
    }
}
// mouse_x and its kin.
int32_t GR_Window_ViewsMouseGetX(int32_t device)
{
    int32_t x, y;
    ViewsMouse(device, &x, &y);
    return x;
}
// mouse_y and its kin.
int32_t GR_Window_ViewsMouseGetY(int32_t device)
{
    int32_t x, y;
    ViewsMouse(device, &x, &y);
    return y;
}
