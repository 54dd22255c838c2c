// runner/plain_drawing.cpp: plain 2D drawing over the window and the copy of the frame under the
// engine's own windows.
#include "runner/plain_drawing.h"

#include "core/mem.h"
#include "graphics/d3d_mode.h"
#include "graphics/dialog_draw.h"
#include "graphics/gpu_state.h"
#include "graphics/graphics_device.h"
#include "graphics/matrices.h"
#include "graphics/readback.h"
#include "graphics/texture.h"
#include "graphics/vertex_batch.h"
#include "graphics/window_state.h"

// The view's size, else the window's.
void PlainDrawing_RenderSize(int32_t* w, int32_t* h)
{
    *w = g_GRWindow.renderWidth > 0 ? g_GRWindow.renderWidth : g_GRWindow.width;
    *h = g_GRWindow.renderHeight > 0 ? g_GRWindow.renderHeight : g_GRWindow.height;
}

// The state noted, then plain.
PlainDrawing::PlainDrawing() : mode3d(GR_D3D_GetEnabled()), perspective(g_GPUSide.perspective), hidden(g_GPUSide.hidden)
{
    GR_D3D_GetMatrix(2, world);
    GR_D3D_GetMatrix(0, view);
    GR_D3D_GetMatrix(1, projection);
    GPUState_Push();
    GR_D3D_SetEnabled(false);
    GR_D3D_SetHidden(false);
    GR_D3D_SetCulling(false);
    GR_D3D_SetLighting(false);
    GR_D3D_SetFog(false, 0, 0, 0);
    GR_SetAlphaTestEnable(false);
    GR_SetBlendMode(0);
    int32_t w, h;
    PlainDrawing_RenderSize(&w, &h);
    GR_D3D_SetViewPort(0, 0, w, h);
    GR_D3D_SetView(0, 0, float(w), float(h), 0);
}

// The state put back.
PlainDrawing::~PlainDrawing()
{
    VertexBatch_Flush();
    GR_D3D_SetEnabled(mode3d);
    GR_D3D_SetPerspective(perspective);
    GR_D3D_SetHidden(hidden);
    GPUState_Pop();
    GR_D3D_SetMatrices(world, view, projection);
}

// The back buffer read into memory.
void FrameCopy::Save()
{
    Free();
    PlainDrawing_RenderSize(&width_, &height_);
    pixels_ = GR_Screen_ReadPixels(0, 0, width_, height_);
}

// The copy stretched over the window.
void FrameCopy::Draw()
{
    if (!texture_ && pixels_) {
        texture_ = Texture_CreateFromPixels(pixels_, width_, height_, nullptr);
        MemFree(pixels_);
        pixels_ = nullptr;
    }
    if (texture_ && texture_->width > 0 && texture_->height > 0)
        DialogDraw_Texture(texture_, 0, 0, float(width_), float(height_), float(width_) / float(texture_->width),
                           float(height_) / float(texture_->height));
}

// The pixels and the texture freed.
void FrameCopy::Free()
{
    MemFree(pixels_);
    pixels_ = nullptr;
    Texture_Free(texture_);
    texture_ = nullptr;
}
