// graphics/readback.cpp: screen, texture and surface read-back, surface writes and copies.
#include "graphics/readback.h"

#include "graphics/bitmap.h"
#include "graphics/graphics_device.h"
#include "graphics/image_codecs.h"
#include "graphics/image_png.h"
#include "graphics/matrices.h"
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
// A zero-filled block of w x h pixels.
uint8_t* Block(int32_t w, int32_t h)
{
    return static_cast<uint8_t*>(MemAlloc(size_t(w) * size_t(h) * 4, __FILE__, __LINE__, true));
}

// Reads from a framebuffer, the current target bound again afterwards.
uint8_t* ReadFramebuffer(int32_t framebuffer, int32_t x, int32_t y, int32_t w, int32_t h)
{
    const PlatformGL& gl = *g_GRDevice.gl;
    gl.PixelStorei(gl::kPackAlignment, 4);
    gl.Flush();
    uint8_t* out = Block(w, h);
    GL_BindFramebuffer(framebuffer);
    gl.Flush();
    gl.ReadPixels(x, y, w, h, gl::kRgba, gl::kUnsignedByte, out);
    GL_BindFramebuffer(RenderTarget_CurrentFramebuffer());
    return out;
}
}  // namespace

// The back buffer, rows turned top-down.
uint8_t* GR_Screen_ReadPixels(int32_t x, int32_t y, int32_t w, int32_t h)
{
    VertexBatch_Flush();
    if (!g_GRDevice.ready || w <= 0 || h <= 0)
        return nullptr;
    uint8_t* out = Block(w, h);
    uint8_t* tmp = Block(w, h);
    g_GRDevice.gl->PixelStorei(gl::kPackAlignment, 4);
    g_GRDevice.gl->ReadPixels(x, GR_Window_GetHeight() - y - h, w, h, gl::kRgba, gl::kUnsignedByte, tmp);
    const size_t row = size_t(w) * 4;
    for (int32_t r = 0; r < h; r++)
        std::memcpy(out + row * size_t(r), tmp + row * size_t(h - 1 - r), row);
    MemFree(tmp);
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

// A rectangle as a bitmap.
TBitmap* GR_Screen_GrabBitmap(int32_t x, int32_t y, int32_t w, int32_t h)
{
    const GRDeviceState& d = g_GRDevice;
    x = std::max(x, 0);
    y = std::max(y, 0);
    const int32_t limW = d.boundsRight - d.boundsLeft, limH = d.boundsBottom - d.boundsTop;
    if (x + w > limW)
        w = limW - x;
    if (y + h > limH)
        h = limH - y;
    if (w < 1 || h < 1)
        return nullptr;
    uint8_t* px = GR_Screen_ReadPixels(x, y, w, h);
    TBitmap* b = TBitmap_FromPixels(px, w, h);
    MemFree(px);
    return b;
}

// A texture's rectangle, from memory when that is the full-resolution image.
uint8_t* GR_Texture_ReadPixels(Texture* t, int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (!t || w <= 0 || h <= 0 || x < 0 || y < 0)
        return nullptr;
    if (t->framebuffer == -1 && (g_TextureScale != 1 || t->glTexture == -1)) {
        bool mustFree = false;
        const uint8_t* px = Texture_GetPixels(t, &mustFree);
        if (px) {
            uint8_t* out = nullptr;
            if (int64_t(x) + w <= t->width && int64_t(y) + h <= t->height) {
                out = Block(w, h);
                for (int32_t r = 0; r < h; r++)
                    std::memcpy(out + size_t(r) * size_t(w) * 4,
                                px + (size_t(y + r) * size_t(t->width) + size_t(x)) * 4, size_t(w) * 4);
            }
            if (mustFree)
                FreePNGImage();
            return out;
        }
    }
    if (t->glTexture == -1 || !g_GRDevice.ready)
        return nullptr;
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
    gl.ReadPixels(x, y, w, h, gl::kRgba, gl::kUnsignedByte, out);
    gl.DeleteFramebuffers(1, &fb);
    GL_BindFramebuffer(RenderTarget_CurrentFramebuffer());
    return out;
}

// A surface's rectangle.
uint8_t* GR_Surface_ReadPixels(Texture* t, int32_t x, int32_t y, int32_t w, int32_t h)
{
    VertexBatch_Flush();
    if (!t || !g_GRDevice.ready || w <= 0 || h <= 0)
        return nullptr;
    Texture_EnsureUploaded(t, false, -1);
    if (t->framebuffer == -1)
        return nullptr;
    return ReadFramebuffer(t->framebuffer, x, y, w, h);
}

// A block into a surface.
void GR_Surface_WritePixels(const uint8_t* pixels, Texture* t, int32_t x, int32_t y, int32_t w, int32_t h)
{
    VertexBatch_Flush();
    if (!t || !pixels || !g_GRDevice.ready || t->glTexture == -1)
        return;
    const int32_t ww = std::min(t->width, x + w) - std::max(x, 0), wh = std::min(t->height, y + h) - std::max(y, 0);
    if (ww <= 0 || wh <= 0)
        return;
    const PlatformGL& gl = *g_GRDevice.gl;
    t->opaque = false;
    int32_t before = 0;
    gl.GetIntegerv(gl::kTextureBinding2D, &before);
    gl.BindTexture(gl::kTexture2D, uint32_t(t->glTexture));
    gl.PixelStorei(gl::kUnpackAlignment, 4);
    if (x >= 0 && y >= 0 && ww == w && wh == h) {
        gl.TexSubImage2D(gl::kTexture2D, 0, x, y, w, h, gl::kRgba, gl::kUnsignedByte, pixels);
    } else {
        const int32_t x0 = std::max(x, 0), y0 = std::max(y, 0);
        for (int32_t i = 0; i < wh; i++) {
            const uint8_t* src = pixels + (size_t(y0 - y + i) * size_t(w) + size_t(x0 - x)) * 4;
            gl.TexSubImage2D(gl::kTexture2D, 0, x0, y0 + i, ww, 1, gl::kRgba, gl::kUnsignedByte, src);
        }
    }
    gl.BindTexture(gl::kTexture2D, uint32_t(before));
}

// A region of one surface drawn into another.
void GR_Surface_Copy(Texture* dest, int32_t x, int32_t y, Texture* src, int32_t sx, int32_t sy, int32_t w, int32_t h)
{
    VertexBatch_Flush();
    if (!dest || !src || !g_GRDevice.ready || src->width <= 0 || src->height <= 0)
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
    const float fx = float(x), fy = float(y), fw = float(w), fh = float(h);
    GR_Texture_DrawQuad(src, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, fx, fy, fx + fw, fy, fx + fw, fy + fh,
                        fx, fy + fh, float(sx) / float(src->width), float(sy) / float(src->height),
                        float(sx + w) / float(src->width), float(sy + h) / float(src->height));
    VertexBatch_Flush();
    RenderTarget_SetYDirection(ydir);
    GR_D3D_SetMatrices(world, view, projection);
    const GRDeviceState& d = g_GRDevice;
    GR_D3D_ApplyViewPort(d.appliedX, d.appliedY, d.appliedW, d.appliedH);
    GL_BindFramebuffer(RenderTarget_CurrentFramebuffer());
}
