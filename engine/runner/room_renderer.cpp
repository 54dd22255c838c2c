// runner/room_renderer.cpp: the renderer table room drawing uses, and its default entries over
// the graphics device, cameras, surfaces, shaders and the sprite and background drawing.
#include "runner/room_renderer.h"

#include "assets/background.h"
#include "assets/sprite.h"
#include "assets/sprite_draw.h"
#include "graphics/camera.h"
#include "graphics/camera_manager.h"
#include "graphics/d3d_mode.h"
#include "graphics/draw_2d.h"
#include "graphics/gpu_state.h"
#include "graphics/graphics_device.h"
#include "graphics/matrices.h"
#include "graphics/shader_table.h"
#include "graphics/surface.h"
#include "graphics/texture.h"
#include "graphics/vertex_batch.h"
#include "graphics/window_state.h"
#include "runner/room_cameras.h"

#include <algorithm>
#include <cmath>

namespace {
// The window's drawable size.
void WindowSize(int32_t* w, int32_t* h)
{
    *w = GR_Window_GetWidth();
    *h = GR_Window_GetHeight();
}

// The view's camera active, its begin script run, applied.
bool CameraBegin(int32_t id)
{
    // The camera becomes active before its script runs, so the script and a later CameraEnd, which
    // takes no id, both find this camera through the manager.
    CameraManager_SetActiveCamera(id);
    CCamera* c = CameraManager_GetCamera(id);
    if (!c)
        return false;
    c->RunBeginScript();
    // Applied after the begin script, so whatever the script changed on the camera is part of the
    // view that gets set.
    c->Apply();
    return true;
}

// The active camera's end script; none active afterwards.
void CameraEnd()
{
    // The end script runs while its camera is still the active one; clearing the active camera
    // first would leave nothing to look up here.
    if (CCamera* c = CameraManager_GetActiveCamera())
        c->RunEndScript();
    CameraManager_SetActiveCamera(-1);
}

void Clear(uint32_t colour, uint32_t flags) { GR_Clear(colour, 0, flags, 1.0f); }
bool Mode3D() { return g_GRProjection.enabled; }
void SetMode3DFlag(bool on) { g_GRProjection.enabled = on; }
void SetMode3D(bool on) { GR_D3D_SetEnabled(on); }
bool Perspective() { return g_GPUSide.perspective; }

// The device's visible-bounds record.
RoomBounds VisibleBounds()
{
    const GRDeviceState& d = g_GRDevice;
    // Right and bottom are edges, not sizes: the tiled drawing below subtracts left and top to get
    // a width and height.
    return RoomBounds{d.boundsLeft, d.boundsTop, d.boundsRight, d.boundsBottom};
}
void SetVisibleBounds(const RoomBounds& b)
{
    GRDeviceState& d = g_GRDevice;
    d.boundsLeft = b.left, d.boundsTop = b.top, d.boundsRight = b.right, d.boundsBottom = b.bottom;
    GR_D3D_InvalidateViewBounds();
}

bool SetTarget(int32_t id) { return GR_Surface_SetTarget(0, id); }
void SurfaceSize(int32_t id, int32_t* w, int32_t* h)
{
    *w = GR_Surface_GetWidth(id);
    *h = GR_Surface_GetHeight(id);
}
// Texture 0 counts as a texture; only a negative result means the surface has none.
bool SurfaceHasTexture(int32_t id) { return GR_Surface_GetTexture(id) >= 0; }
void DrawSurfaceStretched(int32_t id, float x, float y, float w, float h)
{
    // White and an alpha of 1 leave the surface's own colours unchanged.
    GR_Surface_DrawStretched(id, 0xFFFFFF, x, y, w, h, 1.0f);
}

// The states that would spoil a plain copy of the application surface, off on the device; a copy
// pixel for pixel also samples stage 0 by point.
void PlainStates(bool pixelForPixel)
{
    // Set straight on the device and not through GPUState, so the wanted states stay on record and
    // RestoreStates can bring them back.
    for (int state : {kRSCullMode, kRSZTest, kRSLighting, kRSFogEnable, kRSBlendEnable, kRSAlphaTest, kRSStencilEnable})
        SetRenderState(state, 0);
    // A stretched copy keeps the filters in force; only a copy at the same size forces both
    // magnifying and minifying to point sampling.
    if (pixelForPixel)
        for (int value : {kSSMagFilter, kSSMinFilter})
            SetSamplerState(0, value, 0);
}
// The copy drawn, then every wanted state applied again.
void RestoreStates()
{
    // The copy may still be waiting in the batch, and it is drawn with the states in force at the
    // flush. Applying the wanted states first would draw it with blending, culling or the tests
    // back on.
    VertexBatch_Flush();
    GPUState_ForceApply();
}

// A layer's shader, when it names one.
void SetShader(int32_t index)
{
    // Index -1 goes through to reset the shader. Any other index without a shader is ignored, and
    // the shader set before stays in force.
    if (index == -1 || Shader_Exists(index))
        Shader_Set(index);
}

// The world matrix is passed as null and so stays as it is; only view and projection are replaced.
void SetMatrices(const float* view, const float* projection) { GR_D3D_SetMatrices(nullptr, view, projection); }

void DrawSprite(int32_t sprite, int32_t frame, float x, float y)
{
    if (CSprite* s = Sprite_Get(sprite))
        CSprite_Draw(s, frame, x, y);
}
void DrawSpriteExt(int32_t sprite, int32_t frame, float x, float y, float xs, float ys, float angle, uint32_t blend,
                   float alpha)
{
    // The blend moves from behind the angle to directly behind the frame, so the sprite call
    // cannot stand in the table itself.
    if (CSprite* s = Sprite_Get(sprite))
        CSprite_DrawExt(s, frame, blend, x, y, xs, ys, angle, alpha);
}
// With the origin at (0, 0) for the call.
void DrawSpriteTiled(int32_t sprite, int32_t frame, bool htiled, bool vtiled, uint32_t blend, float x, float y,
                     float xs, float ys, const RoomBounds& a, float alpha)
{
    CSprite* s = Sprite_Get(sprite);
    if (!s)
        return;
    // The origin belongs to the shared sprite asset, not to this call. It must be put back before
    // returning, so no early return may come between here and the restore, or every later draw of
    // the sprite would be shifted.
    const int32_t xo = s->xOrigin, yo = s->yOrigin;
    s->xOrigin = s->yOrigin = 0;
    // The area's edges become a corner and a size: left 100 and right 740 give x 100 and width
    // 640.
    CSprite_DrawTiled(s, frame, htiled, vtiled, blend, x, y, xs, ys, float(a.left), float(a.top),
                      float(a.right - a.left), float(a.bottom - a.top), alpha);
    s->xOrigin = xo, s->yOrigin = yo;
}
void DrawSpritePart(int32_t sprite, int32_t frame, uint32_t blend, float left, float top, float w, float h, float x,
                    float y, float xs, float ys, float alpha)
{
    if (CSprite* s = Sprite_Get(sprite))
        CSprite_DrawPart(s, frame, blend, left, top, w, h, x, y, xs, ys, alpha);
}
void DrawBackgroundTiled(int32_t background, bool htiled, bool vtiled, uint32_t blend, float x, float y, float xs,
                         float ys, const RoomBounds& a, float alpha)
{
    if (CBackground* b = Background_Get(background))
        CBackground_DrawTiled(b, htiled, vtiled, blend, x, y, xs, ys, float(a.left), float(a.top),
                              float(a.right - a.left), float(a.bottom - a.top), alpha);
}
void DrawBackgroundPart(int32_t background, uint32_t blend, float left, float top, float w, float h, float x, float y,
                        float xs, float ys, float alpha)
{
    if (CBackground* b = Background_Get(background))
        CBackground_DrawPart(b, blend, left, top, w, h, x, y, xs, ys, alpha);
}
void DrawBackgroundGeneral(int32_t background, float left, float top, float w, float h, float x, float y, float xs,
                           float ys, float angle)
{
    if (CBackground* b = Background_Get(background))
        CBackground_DrawGeneral(b, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, left, top, w, h, x, y, xs, ys, angle, 1.0f);
}

// A strip over the clip-space corners, under identity matrices.
void FillTarget(uint32_t colour)
{
    // Three floats, a colour and two floats make 12 + 4 + 8 = 24 bytes, the vertex size passed to
    // VertexBatch_Alloc; a change to one needs the other.
    struct V24 {
        float x, y, z;
        uint32_t colour;
        float u, v;
    };
    // All three matrices are replaced for the fill, so copies are kept to put back afterwards.
    float world[16], view[16], projection[16], identity[16];
    GR_D3D_GetMatrix(kMatrixWorld, world);
    GR_D3D_GetMatrix(kMatrixView, view);
    GR_D3D_GetMatrix(kMatrixProjection, projection);
    Matrix_Identity(identity);
    GR_D3D_SetMatrices(identity, identity, identity);
    // Saves the states so that switching culling off lasts for this fill only; the pop at the end
    // undoes it.
    GPUState_Push();
    GPUState_SetState(kRSCullMode, 0);
    // Without a shader the strip is plain colour; with one, the texture already on stage 0 is
    // handed on for the shader to sample.
    Texture* texture = Shader_Wanted() ? Texture_GetStage(0) : nullptr;
    // Type 5 is a triangle strip, so four vertices make the two triangles of the rectangle. If no
    // room is given, nothing is filled, but matrices and states are still restored below.
    if (auto* v = static_cast<V24*>(VertexBatch_Alloc(5, texture, 24, 4))) {
        // Under identity matrices these are clip-space positions: -1 to 1 spans the target both
        // ways. Clip y points up and texture v points down, so y -1 goes with v 1.
        v[0] = V24{-1, -1, 1, colour, 0, 1};
        v[1] = V24{-1, 1, 1, colour, 0, 0};
        v[2] = V24{1, -1, 1, colour, 1, 1};
        v[3] = V24{1, 1, 1, colour, 1, 0};
    }
    // Flushed before the matrices and states are put back, since the strip must be drawn under the
    // identity matrices with culling off.
    VertexBatch_Flush();
    GR_D3D_SetMatrices(world, view, projection);
    GPUState_Pop();
}

// Type 4 is a triangle list, so every three vertices form a triangle. The caller writes into the
// batch's own memory and must not free it.
void* ReserveVertices(void* texture, int32_t count) { return VertexBatch_Alloc(4, texture, 24, count); }
void UnreserveVertices(int32_t count) { VertexBatch_Unreserve(count); }
int32_t MaxVertices() { return VertexBatch_MaxVertices(); }
void SetCullingOff(bool off) { g_SpriteCullingOff = off; }

// Filled by position, so the order must match the fields of RoomRenderer exactly. Neighbours with
// the same signature, such as SetMode3DFlag and SetMode3D, could be swapped without a compile
// error.
const RoomRenderer kDefault = {
    WindowSize,       GR_D3D_SetViewPort,   GR_D3D_SetView,     Room_SetupViewCamera,  CameraBegin,
    CameraEnd,        Clear,                GR_Draw_Clear,      GR_Window_GetColour,   GR_D3D_SetDepth,
    VertexBatch_Flush, Mode3D,              SetMode3DFlag,      SetMode3D,             Perspective,
    GR_D3D_SetPerspective, VisibleBounds,   SetVisibleBounds,   SetTarget,             GR_Surface_ResetTarget,
    GR_Surface_TargetDepth, GR_Surface_Exists, SurfaceSize,     SurfaceHasTexture,     DrawSurfaceStretched,
    PlainStates,      RestoreStates,        SetShader,          Shader_Reset,          SetMatrices,
    DrawSprite,       DrawSpriteExt,        DrawSpriteTiled,    DrawSpritePart,        DrawBackgroundTiled,
    DrawBackgroundPart, DrawBackgroundGeneral, FillTarget,      ReserveVertices,       UnreserveVertices,
    MaxVertices,      SetCullingOff,
};

// A copy of the default, so installing a table replaces its entries while kDefault stays intact.
// Room_SetRenderer copies too, so the caller's table need not outlive the call, and references
// from Room_Renderer see the new entries.
RoomRenderer s_renderer = kDefault;
}  // namespace

// The table in force.
const RoomRenderer& Room_Renderer() { return s_renderer; }

// The default table.
const RoomRenderer& Room_DefaultRenderer() { return kDefault; }

// A whole table (tests start from the default one and replace entries).
void Room_SetRenderer(const RoomRenderer* renderer) { s_renderer = renderer ? *renderer : kDefault; }
