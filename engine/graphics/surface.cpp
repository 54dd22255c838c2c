// graphics/surface.cpp: the surface table, the surface target stack and surface drawing.
#include "graphics/surface.h"

#include "graphics/bitmap.h"
#include "graphics/d3d_mode.h"
#include "graphics/graphics_device.h"
#include "graphics/readback.h"
#include "graphics/render_target.h"
#include "graphics/texture.h"
#include "graphics/texture_table.h"
#include "graphics/vertex_batch.h"

#include "core/console.h"
#include "core/error.h"
#include "core/mem.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace {
// Keeps the surfaces, each an id with a size and a texture, and handles drawing to them, drawing
// them and reading them back. The table owns the records, while the textures live in the texture
// table and are freed separately. Setting slot 0 saves the viewport, view and bound ids on a stack
// before switching, and each reset takes one entry off and restores it, so sets and resets must
// pair up. The batch is flushed before a target switches or a texture goes, since queued vertices
// still depend on them. The application surface belongs to the room side, which is reached through
// optional hooks.
std::map<int32_t, Surface*> s_table;
// Where the search for a free id starts. It is not wound back when surfaces are removed, so a
// freed id is not handed straight out again.
int32_t s_nextId = 0;
// The surface id on each of the four target slots, -1 for none.
int32_t s_bound[4] = {-1, -1, -1, -1};
// Any hook may be null, so each is tested before it is called.
SurfaceRoomHooks s_hooks{};

// One saved target.
struct SurfaceTarget {
    int32_t viewport[4];
    // The 2D view as x, y, width, height and angle.
    float view[5];
    int32_t customProjection;
    int32_t bound[4];
};
SurfaceTarget s_stack[kSurfaceStackSize];
// Entries in use; the top one is s_stack[s_depth - 1].
int32_t s_depth = 0;

// Pi / 180: an angle of 90 degrees becomes about 1.5708 radians.
constexpr float kDegToRad = 0.017453292f;

int32_t AppSurface() { return s_hooks.appSurface ? s_hooks.appSurface() : kNoAppSurface; }
void SetAppSize(int32_t id, int32_t w, int32_t h)
{
    // Does nothing for other surfaces, so callers can report any id's size without checking which
    // it is.
    if (id == AppSurface() && s_hooks.setAppSurfaceSize)
        s_hooks.setAppSurfaceSize(w, h);
}
// Sets the 2D view the way the data format asks.
void SetView(float x, float y, float w, float h, float angle)
{
    if (s_hooks.newDataFormat && s_hooks.newDataFormat() && s_hooks.setupViewCamera)
        s_hooks.setupViewCamera(x, y, w, h, angle);
    else
        GR_D3D_SetView(x, y, w, h, angle);
}
// Whether a surface is bound on any slot.
bool IsBound(int32_t id)
{
    // Looks at the present bindings only; ids held in saved stack entries are not searched.
    for (int32_t b : s_bound)
        if (b == id)
            return true;
    return false;
}
// Removes the record of an id.
void Remove(int32_t id)
{
    auto it = s_table.find(id);
    if (it == s_table.end())
        return;
    // Deletes the record but not its texture, which the caller must already have freed or never
    // have had.
    delete it->second;
    s_table.erase(it);
}
// A surface's texture through the texture kind.
int32_t Create(int32_t w, int32_t h, int32_t id, int32_t kind, bool special)
{
    Surface* s = nullptr;
    // A negative id asks for a new surface. Any other must already have a record, which is given a
    // new texture in place.
    if (id < 0) {
        id = s_nextId;
        // With s_nextId at 3 and ids 3 and 4 taken, the new surface gets 5 and the next search
        // starts at 6.
        while (s_table.count(id))
            id++;
        s_nextId = id + 1;
        s = new Surface();
        s->id = id;
        s_table[id] = s;
    } else {
        s = GR_Surface_Find(id);
        if (!s)
            return -1;
    }
    const int32_t tex = GR_Texture_Create(w, h, true, special ? 1 : 0, special ? kind : 4);
    if (tex < 0) {
        SetAppSize(id, 1, 1);
        // The record goes even when it existed before this call, so after a failure the id is no
        // longer valid and pointers to its Surface dangle.
        Remove(id);
        return -1;
    }
    s->texture = tex;
    s->width = w;
    s->height = h;
    SetAppSize(id, w, h);
    return id;
}
// Drops a surface's texture (the target reset first when it is bound).
void DropTexture(Surface* s)
{
    // Queued vertices may still read this texture or be meant for it, so they are drawn while it
    // exists.
    VertexBatch_Flush();
    if (IsBound(s->id))
        GR_Surface_ResetTarget();
    GR_Texture_Free(s->texture);
    s->texture = -1;
}
}  // namespace

// The hooks are copied, so the caller's struct need not outlive the call; null clears them all.
void GR_Surface_SetRoomHooks(const SurfaceRoomHooks* hooks) { s_hooks = hooks ? *hooks : SurfaceRoomHooks{}; }

int32_t GR_Surface_Application() { return AppSurface(); }
// Handed to the room side.
bool GR_Surface_RequestApplicationResize(int32_t w, int32_t h)
{
    if (!s_hooks.requestAppSurfaceResize)
        return false;
    s_hooks.requestAppSurfaceResize(w, h);
    return true;
}

// A new surface or a new texture for one.
int32_t GR_Surface_Create(int32_t w, int32_t h, int32_t id) { return Create(w, h, id, 4, false); }
int32_t GR_Surface_CreateSpecial(int32_t w, int32_t h, int32_t id, int32_t kind) { return Create(w, h, id, kind, true); }

bool GR_Surface_Exists(int32_t id) { return s_table.count(id) != 0; }
Surface* GR_Surface_Find(int32_t id)
{
    auto it = s_table.find(id);
    return it == s_table.end() ? nullptr : it->second;
}
// Sizes (the application surface's as the room side records them).
int32_t GR_Surface_GetWidth(int32_t id)
{
    Surface* s = GR_Surface_Find(id);
    return s ? s->width : -1;
}
int32_t GR_Surface_GetHeight(int32_t id)
{
    Surface* s = GR_Surface_Find(id);
    return s ? s->height : -1;
}
int32_t GR_Surface_GetTexture(int32_t id)
{
    Surface* s = GR_Surface_Find(id);
    return s ? s->texture : -1;
}

// Frees one.
void GR_Surface_Free(int32_t id, bool force)
{
    Surface* s = GR_Surface_Find(id);
    // The application surface is left alone unless the caller forces it.
    if (!s || (id == AppSurface() && !force))
        return;
    DropTexture(s);
    Remove(id);
}

// A new texture of a new size; the same size keeps the surface as it is (a game may ask for its
// application surface's size every step, and a new render target each time costs a frame's work).
bool GR_Surface_Resize(int32_t id, int32_t w, int32_t h)
{
    Surface* s = GR_Surface_Find(id);
    if (!s)
        return false;
    // Matching sizes are not enough: the texture must still exist, else it is made again.
    if (w == s->width && h == s->height && GR_Texture_GetTexture(s->texture))
        return true;
    DropTexture(s);
    s->width = s->height = 0;
    SetAppSize(id, 1, 1);
    // Passing the existing id keeps the surface's number, so ids held elsewhere stay good. On
    // failure the record is deleted and s must not be used afterwards.
    return GR_Surface_Create(w, h, id) >= 0;
}

// Every surface.
void GR_Surface_FreeAll()
{
    // Nothing is erased inside the loop, since that would upset the iteration; the records go
    // together afterwards.
    for (auto& [id, s] : s_table) {
        if (IsBound(id))
            GR_Surface_ResetTarget();
        GR_Texture_Free(s->texture);
    }
    GR_Surface_RemoveAll();
    // The application surface went with the rest, so the room side must stop naming its old id.
    if (s_hooks.setAppSurface)
        s_hooks.setAppSurface(kNoAppSurface);
}

// Records only.
void GR_Surface_RemoveAll()
{
    for (auto& [id, s] : s_table)
        delete s;
    s_table.clear();
    // The saved targets are dropped without being restored, as the ids they hold no longer have
    // records.
    s_depth = 0;
    for (int32_t& b : s_bound)
        b = -1;
}

// Makes a surface the target of a slot.
bool GR_Surface_SetTarget(int32_t slot, int32_t id)
{
    if (slot < 0 || slot > 3)
        return false;
    // Binding the id the slot already holds changes no target, so it needs neither a ready device
    // nor a flush.
    if (id != s_bound[slot]) {
        if (!g_GRDevice.ready)
            return false;
        VertexBatch_Flush();
    }
    Surface* s = GR_Surface_Find(id);
    Texture* t = s ? GR_Texture_GetTexture(s->texture) : nullptr;
    if (!t)
        return false;
    if (s_depth >= kSurfaceStackSize)
        return false;
    // Slots 1 to 3 are replaced in place and save nothing of their own. The next set of slot 0
    // records them along with it.
    if (slot > 0) {
        if (s_bound[slot] == id)
            return true;
        s_bound[slot] = id;
        return RenderTarget_SetSurface(slot, t);
    }
    const GRDeviceState& d = g_GRDevice;
    SurfaceTarget& saved = s_stack[s_depth++];
    // Taken before anything changes, so it describes the target, view and projection to return to.
    saved = SurfaceTarget{{d.viewX, d.viewY, d.viewW, d.viewH},
                          {d.view2dX, d.view2dY, d.view2dW, d.view2dH, d.view2dAngle},
                          g_GRProjection.custom ? 1 : 0,
                          {s_bound[0], s_bound[1], s_bound[2], s_bound[3]}};
    // Setting the bound surface again still adds an entry, so that its own reset has one to
    // remove, but no render target is pushed. The reset sees equal bindings and pops none.
    if (s_bound[0] == id)
        return true;
    if (!RenderTarget_Push()) {
        Error_Show("surface stack is full - ensure surface_reset_target() is called for each surface_set_target().", false);
        return false;
    }
    if (!RenderTarget_SetSurface(0, t) || t->framebuffer == -1)
        return false;
    // Drawing starts with the viewport and the view both covering the whole surface, one unit to a
    // pixel.
    GR_D3D_SetViewPort(0, 0, s->width, s->height);
    SetView(0, 0, float(s->width), float(s->height), 0);
    s_bound[0] = id;
    GR_D3D_InvalidateViewBounds();
    return true;
}

// Back to the saved target.
bool GR_Surface_ResetTarget()
{
    if (s_depth == 0) {
        s_bound[0] = -1;
        return false;
    }
    const SurfaceTarget& top = s_stack[s_depth - 1];
    // Equal bindings mean the matching set did not switch surfaces, so there is no render target
    // to pop and no view to put back.
    const bool same = std::memcmp(top.bound, s_bound, sizeof s_bound) == 0;
    if (!same) {
        // Returns with the entry still on the stack, so the saved state is not lost.
        if (!g_GRDevice.ready)
            return false;
        VertexBatch_Flush();
        if (!RenderTarget_Pop())
            return false;
    }
    // Copied because the entry counts as free once the depth drops, and a target set from within a
    // hook would write over it.
    const SurfaceTarget saved = top;
    s_depth--;
    std::memcpy(s_bound, saved.bound, sizeof s_bound);
    // Back on the window in the GUI pass: the GUI's projection (with its scale) is the view to
    // return to, not the room view saved when the target was set.
    const bool gui = s_depth == 0 && s_hooks.drawingGUI && s_hooks.drawingGUI() && s_hooks.setupGUIProjection;
    if (gui)
        s_hooks.setupGUIProjection();
    // Skipped in the GUI case, where the saved room view would replace the projection the hook has
    // just set.
    if (!same && !gui) {
        GR_D3D_SetViewPort(saved.viewport[0], saved.viewport[1], saved.viewport[2], saved.viewport[3]);
        SetView(saved.view[0], saved.view[1], saved.view[2], saved.view[3], saved.view[4]);
        GR_D3D_InvalidateViewBounds();
    }
    // The saved flag holds after the view is set again (setting a view clears it).
    g_GRProjection.custom = saved.customProjection != 0;
    return true;
}

int32_t GR_Surface_TargetDepth() { return s_depth; }
int32_t GR_Surface_Bound(int32_t slot) { return slot >= 0 && slot < 4 ? s_bound[slot] : -1; }

// ---- Drawing ----
bool GR_Surface_Draw(int32_t id, float x, float y)
{
    Surface* s = GR_Surface_Find(id);
    return s && GR_Texture_Draw(s->texture, x, y);
}
bool GR_Surface_DrawExt(int32_t id, uint32_t colour, float x, float y, float sx, float sy, float angle, float alpha)
{
    Surface* s = GR_Surface_Find(id);
    // Angles arrive in degrees and are passed on in radians.
    return s && GR_Texture_DrawExt(s->texture, colour, 0, 0, x, y, sx, sy, angle * kDegToRad, alpha);
}
bool GR_Surface_DrawStretched(int32_t id, uint32_t colour, float x, float y, float w, float h, float alpha)
{
    Surface* s = GR_Surface_Find(id);
    // The surface's own size is divided by below, so a zero width or height is turned away here.
    if (!s || w <= 0 || h <= 0 || s->width <= 0 || s->height <= 0)
        return false;
    // The wanted size becomes a scale: a surface 100 wide drawn 250 wide is scaled by 2.5.
    return GR_Texture_DrawExt(s->texture, colour, 0, 0, x, y, w / float(s->width), h / float(s->height), 0, alpha);
}
bool GR_Surface_DrawPart(int32_t id, uint32_t colour, float left, float top, float w, float h, float x, float y,
                         float sx, float sy, float alpha)
{
    Surface* s = GR_Surface_Find(id);
    // Unlike the other drawing calls, a missing surface or a failed draw here is also reported as
    // an error.
    if (!s || !GR_Texture_DrawPart(s->texture, colour, left, top, w, h, x, y, sx, sy, 0, alpha)) {
        runtime_error("Trying to use non-existing surface.", false);
        return false;
    }
    return true;
}
bool GR_Surface_DrawGeneral(int32_t id, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float left, float top,
                            float w, float h, float x, float y, float sx, float sy, float angle, float alpha)
{
    Surface* s = GR_Surface_Find(id);
    return s && GR_Texture_DrawGeneral(s->texture, c1, c2, c3, c4, left, top, w, h, x, y, sx, sy, angle * kDegToRad, alpha);
}
bool GR_Surface_DrawTiled(int32_t id, bool tilex, bool tiley, uint32_t colour, float ox, float oy, float x, float y,
                          float sx, float sy, float al, float at, float aw, float ah, float alpha)
{
    Surface* s = GR_Surface_Find(id);
    return s && GR_Texture_DrawTiled(s->texture, tilex, tiley, colour, ox, oy, x, y, sx, sy, al, at, aw, ah, alpha);
}

// A rectangle as a bitmap, padded with transparent black outside.
TBitmap* GR_Surface_GrabBitmap(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (!g_GRDevice.ready || w <= 0 || h <= 0)
        return nullptr;
    // What is queued for the surface must reach it before its pixels are read.
    VertexBatch_Flush();
    Surface* s = GR_Surface_Find(id);
    Texture* t = s ? GR_Texture_GetTexture(s->texture) : nullptr;
    if (!t)
        return nullptr;
    uint8_t* px = nullptr;
    // A rectangle wholly inside is read straight into the result, without the padded copy below.
    if (x >= 0 && y >= 0 && x + w <= t->width && y + h <= t->height) {
        px = GR_Surface_ReadPixels(t, x, y, w, h);
    } else {
        g_OutputConsole->Output("Trying to grab data from outside surface bounds: x = %d, y = %d, w = %d, h = %d\n", x, y,
                                w, h);
        px = static_cast<uint8_t*>(MemAlloc(size_t(w) * size_t(h) * 4, __FILE__, __LINE__, true));
        // Clips the rectangle to the texture. With x = -2 and w = 5 on a texture 10 wide, l is 0
        // and r is 3, so three columns are read and land from column l - x = 2 of the result.
        const int32_t l = std::max(x, 0), tp = std::max(y, 0), r = std::min(x + w, t->width), b = std::min(y + h, t->height);
        // A rectangle that misses the texture altogether leaves nothing to read, and the result is
        // padding only.
        if (r > l && b > tp) {
            // The part's rows are r - l pixels wide but the result's are w, so they are copied one
            // by one, at 4 bytes a pixel. If the read fails the padding stays.
            uint8_t* part = GR_Surface_ReadPixels(t, l, tp, r - l, b - tp);
            if (part)
                for (int32_t row = 0; row < b - tp; row++)
                    std::memcpy(px + (size_t(tp - y + row) * size_t(w) + size_t(l - x)) * 4,
                                part + size_t(row) * size_t(r - l) * 4, size_t(r - l) * 4);
            MemFree(part);
        }
    }
    if (!px)
        return nullptr;
    TBitmap* bm = TBitmap_FromPixels(px, w, h);
    // The pixel buffer belongs to this function whichever way it was made, so it is freed here
    // once the bitmap is built.
    MemFree(px);
    return bm;
}
