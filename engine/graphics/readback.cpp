// graphics/readback.cpp: screen, texture and surface read-back, surface writes and copies.
#include "graphics/readback.h"

#include "graphics/bitmap.h"
#include "graphics/graphics_device.h"
#include "graphics/image_codecs.h"
#include "graphics/image_png.h"
#include "graphics/matrices.h"
#include "graphics/opaque_draws.h"
#include "graphics/render_target.h"
#include "graphics/texture.h"
#include "graphics/texture_table.h"
#include "graphics/vertex_batch.h"
#include "graphics/window_state.h"

#include "core/mem.h"
#include "platform/gl_functions.h"

#include <algorithm>
#include <cstring>

namespace {
// A zero-filled block of w x h pixels; null for an empty one, or one larger than the largest
// target the device can have (the device's largest texture side squared), or when memory runs out.
uint8_t* Block(int32_t w, int32_t h)
{
    const int64_t most = Texture_LargestSide();
    if (w <= 0 || h <= 0 || int64_t(w) * h > most * most)
        return nullptr;
    return static_cast<uint8_t*>(MemAlloc(size_t(w) * size_t(h) * 4, __FILE__, __LINE__, true));
}

// The part of the rectangle (x, y, w, h) that lies inside a target of width x height pixels, in
// 64 bits (a rectangle near the ends of the int32 range overflows in 32); false when none does.
struct Inside {
    int32_t x0, y0, x1, y1;
};
bool Clip(int32_t x, int32_t y, int32_t w, int32_t h, int32_t width, int32_t height, Inside* in)
{
    const int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
    const int64_t x1 = std::min<int64_t>(int64_t(x) + w, width), y1 = std::min<int64_t>(int64_t(y) + h, height);
    if (x1 <= x0 || y1 <= y0)
        return false;
    *in = Inside{int32_t(x0), int32_t(y0), int32_t(x1), int32_t(y1)};
    return true;
}

// Reads the inside part of the rectangle (x, y, w, h) of the bound framebuffer into its place in
// the block out (w pixels a row), rows in framebuffer order (bottom first); with flipHeight above
// 0 the rectangle is in window rows (top first) of a framebuffer that high, and the rows are
// turned top first.
void ReadInto(uint8_t* out, int32_t x, int32_t y, int32_t w, const Inside& in, int32_t flipHeight)
{
    const int32_t cw = in.x1 - in.x0, ch = in.y1 - in.y0;
    uint8_t* part = static_cast<uint8_t*>(MemAlloc(size_t(cw) * size_t(ch) * 4, __FILE__, __LINE__, false));
    if (!part)
        return;
    const PlatformGL& gl = *g_GRDevice.gl;
    gl.PixelStorei(gl::kPackAlignment, 4);
    gl.ReadPixels(in.x0, flipHeight > 0 ? flipHeight - in.y1 : in.y0, cw, ch, gl::kRgba, gl::kUnsignedByte, part);
    const size_t row = size_t(cw) * 4;
    for (int32_t r = 0; r < ch; r++) {
        const int32_t source = flipHeight > 0 ? ch - 1 - r : r;
        std::memcpy(out + (size_t(in.y0 - y + r) * size_t(w) + size_t(in.x0 - x)) * 4, part + row * size_t(source), row);
    }
    MemFree(part);
}

// Reads a framebuffer's rectangle (clipped to its width x height; outside stays transparent
// black), the current target bound again afterwards.
uint8_t* ReadFramebuffer(int32_t framebuffer, int32_t x, int32_t y, int32_t w, int32_t h, int32_t width, int32_t height)
{
    uint8_t* out = Block(w, h);
    Inside in;
    if (!out || !Clip(x, y, w, h, width, height, &in))
        return out;
    g_GRDevice.gl->Flush();
    GL_BindFramebuffer(framebuffer);
    g_GRDevice.gl->Flush();
    ReadInto(out, x, y, w, in, 0);
    GL_BindFramebuffer(RenderTarget_CurrentFramebuffer());
    return out;
}
}  // namespace

// The back buffer, rows turned top-down; the part outside the window is transparent black and
// never reaches GL.
uint8_t* GR_Screen_ReadPixels(int32_t x, int32_t y, int32_t w, int32_t h)
{
    OpaqueDraws_Flush();
    VertexBatch_Flush();
    if (!g_GRDevice.ready)
        return nullptr;
    uint8_t* out = Block(w, h);
    Inside in;
    if (out && Clip(x, y, w, h, GR_Window_GetWidth(), GR_Window_GetHeight(), &in))
        ReadInto(out, x, y, w, in, GR_Window_GetHeight());
    return out;
}

// The back buffer's rectangle as an opaque PNG.
bool GR_Screen_SavePNG(const char* name, int32_t x, int32_t y, int32_t w, int32_t h)
{
    uint8_t* pixels = name ? GR_Screen_ReadPixels(x, y, w, h) : nullptr;
    if (!pixels)
        return false;
    for (size_t i = 3; i < size_t(w) * size_t(h) * 4; i += 4)
        pixels[i] = 255;
    const bool written = Graphics_SavePNG(name, pixels, w, h) != 0;
    MemFree(pixels);
    return written;
}

// One pixel.
uint32_t GR_Screen_GetPixel(int32_t x, int32_t y)
{
    uint8_t* p = GR_Screen_ReadPixels(x, y, 1, 1);
    if (!p)
        return 0;
    const uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    MemFree(p);
    return v;
}

// The rectangle clamped to the view bounds.
bool GR_Screen_ClampGrab(int32_t* x, int32_t* y, int32_t* w, int32_t* h)
{
    const GRDeviceState& d = g_GRDevice;
    *x = std::max(*x, 0);
    *y = std::max(*y, 0);
    const int64_t limW = int64_t(d.boundsRight) - d.boundsLeft, limH = int64_t(d.boundsBottom) - d.boundsTop;
    if (int64_t(*x) + *w > limW)
        *w = int32_t(std::max<int64_t>(limW - *x, 0));
    if (int64_t(*y) + *h > limH)
        *h = int32_t(std::max<int64_t>(limH - *y, 0));
    return *w >= 1 && *h >= 1;
}

// A rectangle as a bitmap.
TBitmap* GR_Screen_GrabBitmap(int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (!GR_Screen_ClampGrab(&x, &y, &w, &h))
        return nullptr;
    uint8_t* px = GR_Screen_ReadPixels(x, y, w, h);
    TBitmap* b = TBitmap_FromPixels(px, w, h);
    MemFree(px);
    return b;
}

// A texture's rectangle, from memory when that is the full-resolution image.
uint8_t* GR_Texture_ReadPixels(Texture* t, int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (!t || w <= 0 || h <= 0 || x < 0 || y < 0 || int64_t(x) + w > t->width || int64_t(y) + h > t->height)
        return nullptr;
    if (t->framebuffer == -1 && (g_TextureScale != 1 || t->glTexture == -1)) {
        bool mustFree = false;
        const uint8_t* px = Texture_GetPixels(t, &mustFree);
        if (px) {
            uint8_t* out = Block(w, h);
            if (out)
                for (int32_t r = 0; r < h; r++)
                    std::memcpy(out + size_t(r) * size_t(w) * 4,
                                px + (size_t(y + r) * size_t(t->width) + size_t(x)) * 4, size_t(w) * 4);
            if (mustFree)
                FreePNGImage();
            return out;
        }
    }
    if (t->glTexture == -1 || !g_GRDevice.ready)
        return nullptr;
    OpaqueDraws_Flush();
    VertexBatch_Flush();
    const PlatformGL& gl = *g_GRDevice.gl;
    gl.PixelStorei(gl::kPackAlignment, 4);
    gl.Flush();
    uint32_t fb = 0;
    gl.GenFramebuffers(1, &fb);
    GL_BindFramebuffer(int32_t(fb));
    gl.FramebufferTexture2D(gl::kFramebuffer, gl::kColorAttachment0, gl::kTexture2D, uint32_t(t->glTexture), 0);
    uint8_t* out = Block(w, h);
    gl.Flush();
    if (out)
        gl.ReadPixels(x, y, w, h, gl::kRgba, gl::kUnsignedByte, out);
    gl.DeleteFramebuffers(1, &fb);
    GL_BindFramebuffer(RenderTarget_CurrentFramebuffer());
    return out;
}

// A surface's rectangle, clipped to its texture.
uint8_t* GR_Surface_ReadPixels(Texture* t, int32_t x, int32_t y, int32_t w, int32_t h)
{
    OpaqueDraws_Flush();
    VertexBatch_Flush();
    if (!t || !g_GRDevice.ready || w <= 0 || h <= 0)
        return nullptr;
    Texture_EnsureUploaded(t, false, -1);
    if (t->framebuffer == -1)
        return nullptr;
    return ReadFramebuffer(t->framebuffer, x, y, w, h, t->width, t->height);
}

// A block into a surface.
void GR_Surface_WritePixels(const uint8_t* pixels, Texture* t, int32_t x, int32_t y, int32_t w, int32_t h)
{
    OpaqueDraws_Flush();
    VertexBatch_Flush();
    if (!t || !pixels || !g_GRDevice.ready || t->glTexture == -1)
        return;
    Inside in;
    if (!Clip(x, y, w, h, t->width, t->height, &in))
        return;
    const int32_t ww = in.x1 - in.x0, wh = in.y1 - in.y0;
    const PlatformGL& gl = *g_GRDevice.gl;
    t->opaque = false;
    int32_t before = 0;
    gl.GetIntegerv(gl::kTextureBinding2D, &before);
    gl.BindTexture(gl::kTexture2D, uint32_t(t->glTexture));
    gl.PixelStorei(gl::kUnpackAlignment, 4);
    if (x >= 0 && y >= 0 && ww == w && wh == h) {
        gl.TexSubImage2D(gl::kTexture2D, 0, x, y, w, h, gl::kRgba, gl::kUnsignedByte, pixels);
    } else {
        for (int32_t i = 0; i < wh; i++) {
            const uint8_t* src = pixels + (size_t(in.y0 - y + i) * size_t(w) + size_t(in.x0 - x)) * 4;
            gl.TexSubImage2D(gl::kTexture2D, 0, in.x0, in.y0 + i, ww, 1, gl::kRgba, gl::kUnsignedByte, src);
        }
    }
    gl.BindTexture(gl::kTexture2D, uint32_t(before));
}

// A region of one surface drawn into another: the region's part that lands inside the
// destination, in doubles (the ends of the int32 range overflow in 32 bits), the source moving
// with it one to one; nothing reaches GL when no part does.
void GR_Surface_Copy(Texture* dest, int32_t x, int32_t y, Texture* src, int32_t sx, int32_t sy, int32_t w, int32_t h)
{
    OpaqueDraws_Flush();
    VertexBatch_Flush();
    if (!dest || !src || !g_GRDevice.ready || src->width <= 0 || src->height <= 0)
        return;
    const double x0 = std::max(std::min(double(x), double(x) + w), 0.0);
    const double x1 = std::min(std::max(double(x), double(x) + w), double(dest->width));
    const double y0 = std::max(std::min(double(y), double(y) + h), 0.0);
    const double y1 = std::min(std::max(double(y), double(y) + h), double(dest->height));
    if (x1 <= x0 || y1 <= y0)
        return;
    Texture_EnsureUploaded(dest, false, -1);
    if (dest->framebuffer == -1)
        return;
    float world[16], view[16], projection[16];
    GR_D3D_GetMatrix(kMatrixWorld, world);
    GR_D3D_GetMatrix(kMatrixView, view);
    GR_D3D_GetMatrix(kMatrixProjection, projection);
    GL_BindFramebuffer(dest->framebuffer);
    const int32_t ydir = RenderTarget_YDirection();
    RenderTarget_SetYDirection(-1);
    const float dw = float(dest->width), dh = float(dest->height);
    const float eye[3] = {dw / 2, dh / 2, -16000.0f}, at[3] = {dw / 2, dh / 2, 0}, up[3] = {0, 1, 0};
    float v[16], p[16], id[16];
    Matrix_BuildLookAt(v, eye, at, up);
    Matrix_BuildOrtho(p, dw, dh, 1, 32000);
    Matrix_Identity(id);
    GR_D3D_SetMatrices(id, v, p);
    const PlatformGL& gl = *g_GRDevice.gl;
    gl.Viewport(0, 0, dest->width, dest->height);
    gl.Scissor(0, 0, dest->width, dest->height);
    const double u0 = (sx + (x0 - x)) / src->width, u1 = (sx + (x1 - x)) / src->width;
    const double v0 = (sy + (y0 - y)) / src->height, v1 = (sy + (y1 - y)) / src->height;
    const float fx0 = float(x0), fy0 = float(y0), fx1 = float(x1), fy1 = float(y1);
    GR_Texture_DrawQuad(src, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, fx0, fy0, fx1, fy0, fx1, fy1, fx0, fy1,
                        float(u0), float(v0), float(u1), float(v1));
    OpaqueDraws_Flush();
    VertexBatch_Flush();
    RenderTarget_SetYDirection(ydir);
    GR_D3D_SetMatrices(world, view, projection);
    const GRDeviceState& d = g_GRDevice;
    GR_D3D_ApplyViewPort(d.appliedX, d.appliedY, d.appliedW, d.appliedH);
    GL_BindFramebuffer(RenderTarget_CurrentFramebuffer());
}
