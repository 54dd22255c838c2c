// graphics/texture.cpp: texture records, their lazy upload with mip chains, the eight texture
// stages with their sampler values, and the white default texture.
#include "graphics/texture.h"

#include "graphics/gpu_state.h"
#include "graphics/graphics_device.h"
#include "graphics/image_codecs.h"
#include "graphics/image_png.h"
#include "graphics/opaque_draws.h"
#include "graphics/render_target.h"
#include "graphics/texture_pvr.h"
#include "graphics/vertex_batch.h"

#include "core/builtin_resources.h"
#include "core/console.h"
#include "core/mem.h"
#include "platform/gl_functions.h"

#include <cstring>

bool g_TextureDeviceRelease = false;
int32_t g_TextureSwitches = 0;
int32_t g_TextureSamplers[8][9];

namespace {
Texture* s_list = nullptr;
Texture* s_white = nullptr;
Texture* s_stage[8] = {};
int s_active = 0;
int32_t s_boundName[8] = {-1, -1, -1, -1, -1, -1, -1, -1};  // GL name bound on each unit (-1 unknown)
bool s_blending = true;
void ApplySamplerFor(const Texture* t);

// Little-endian u32 of a blob.
uint32_t Word(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

enum BlobKind { kBlobNone, kBlobPNG, kBlobRaw, kBlobPVR, kBlobOther };

// What a blob holds, from its first bytes.
BlobKind KindOf(const Texture* t)
{
    if (!t->blob)
        return kBlobNone;
    const size_t n = size_t(t->blobSize > 0 ? t->blobSize : 0);
    if (PNG_IsPNG(t->blob, n))
        return kBlobPNG;
    if (n >= 16 && std::memcmp(t->blob, "RAW ", 4) == 0)
        return kBlobRaw;
    if (PVR_IsPVR(t->blob, n))
        return kBlobPVR;
    return kBlobOther;
}

// The "RAW " texels when the blob holds all of them.
bool RawFits(const Texture* t, uint32_t* w, uint32_t* h, uint32_t* format)
{
    *w = Word(t->blob + 4);
    *h = Word(t->blob + 8);
    *format = Word(t->blob + 12);
    const uint64_t texel = *format == 1 ? 2 : 4;
    return *w > 0 && *h > 0 && *w <= 16384 && *h <= 16384 && 16 + uint64_t(*w) * *h * texel <= uint64_t(t->blobSize);
}

const PlatformGL& GL() { return *g_GRDevice.gl; }

// Smallest power of two not below v, counting up to the maximum; with non-power-of-two
// textures v itself, but never above the maximum either (GL refuses, or worse, a larger side).
int32_t RoundSide(int32_t v)
{
    const int32_t most = Texture_GetMaxSize();
    if (g_GRDevice.caps.npotTextures)
        return v < most ? v : most;
    int32_t p = 1;
    while (p < v && p < most)
        p *= 2;
    return p < most ? p : most;
}

bool Pow2(int32_t v) { return v > 0 && (v & (v - 1)) == 0; }

// Links a new record.
Texture* NewRecord()
{
    auto* t = new Texture();
    t->next = s_list;
    s_list = t;
    return t;
}

// Deletes the GL objects of a record.
void DeleteGL(Texture* t)
{
    if (!g_GRDevice.ready) {
        t->glTexture = t->framebuffer = t->depthBuffer = t->stencilBuffer = -1;
        return;
    }
    const PlatformGL& gl = GL();
    auto del = [](int32_t& name, void (*fn)(int32_t, const uint32_t*)) {
        if (name != -1) {
            const uint32_t n = uint32_t(name);
            fn(1, &n);
            name = -1;
        }
    };
    for (int s = 0; s < 8; s++) {
        if (s_stage[s] == t)
            s_stage[s] = nullptr;
        if (t->glTexture != -1 && s_boundName[s] == t->glTexture)
            s_boundName[s] = -1;
    }
    del(t->glTexture, gl.DeleteTextures);
    del(t->framebuffer, gl.DeleteFramebuffers);
    del(t->depthBuffer, gl.DeleteRenderbuffers);
    del(t->stencilBuffer, gl.DeleteRenderbuffers);
}

// Binds a GL name on the active unit, remembering it.
void BindName(int32_t name)
{
    GL().BindTexture(gl::kTexture2D, name < 0 ? 0u : uint32_t(name));
    s_boundName[s_active] = name;
}

// A new GL texture name, bound.
void GenBind(Texture* t)
{
    uint32_t name = 0;
    GL().GenTextures(1, &name);
    t->glTexture = int32_t(name);
    BindName(t->glTexture);
}

// The default rebind: the active stage back to the white texture.
void DefaultRebind()
{
    if (!g_GRDevice.ready)
        return;
    if (s_stage[s_active] != nullptr)
        g_TextureSwitches++;
    s_stage[s_active] = nullptr;
    if (s_white) {
        Texture_EnsureUploaded(s_white, false, -1);
        BindName(s_white->glTexture);
        Texture_ApplySampler();
    }
}

// Builds the chain below level 0 by 2 x 2 (or 2 x 1) truncated averages.
void BuildMips(Texture* t, int32_t w, int32_t h, const uint8_t* pixels)
{
    const int32_t hw = w / 2 > 0 ? w / 2 : 1, hh = h / 2 > 0 ? h / 2 : 1;
    auto* a = static_cast<uint8_t*>(MemAlloc(size_t(hw) * size_t(hh) * 4, __FILE__, __LINE__, false));
    auto* b = static_cast<uint8_t*>(MemAlloc(size_t(hw) * size_t(hh) * 4, __FILE__, __LINE__, false));
    const uint8_t* src = pixels;
    uint8_t* dst = a;
    int32_t level = 1;
    while (w > 1 || h > 1) {
        const int32_t nw = w / 2 > 0 ? w / 2 : 1, nh = h / 2 > 0 ? h / 2 : 1;
        const bool line = w == 1 || h == 1;
        for (int32_t y = 0; y < nh; y++)
            for (int32_t x = 0; x < nw; x++) {
                uint8_t* o = dst + (size_t(y) * size_t(nw) + size_t(x)) * 4;
                if (line) {
                    const int32_t sx = w == 1 ? 0 : 2 * x, sy = h == 1 ? 0 : 2 * y;
                    const int32_t tx = w == 1 ? 0 : 2 * x + 1, ty = h == 1 ? 0 : 2 * y + 1;
                    const uint8_t* p = src + (size_t(sy) * size_t(w) + size_t(sx)) * 4;
                    const uint8_t* q = src + (size_t(ty) * size_t(w) + size_t(tx)) * 4;
                    for (int k = 0; k < 4; k++)
                        o[k] = uint8_t((p[k] + q[k]) >> 1);
                } else {
                    const uint8_t* p = src + (size_t(2 * y) * size_t(w) + size_t(2 * x)) * 4;
                    const uint8_t* q = p + size_t(w) * 4;
                    for (int k = 0; k < 4; k++)
                        o[k] = uint8_t((p[k] + p[4 + k] + q[k] + q[4 + k]) >> 2);
                }
            }
        GL().TexImage2D(gl::kTexture2D, level++, int32_t(gl::kRgba), nw, nh, gl::kRgba, gl::kUnsignedByte, dst);
        src = dst;
        dst = dst == a ? b : a;
        w = nw;
        h = nh;
    }
    t->flags |= kTexHasMips;
    MemFree(a);
    MemFree(b);
}

// The mip rule after a level-0 upload from pixels.
void MipRule(Texture* t, int32_t mipMode, int32_t w, int32_t h, const uint8_t* pixels)
{
    if (mipMode == 1 || (mipMode == 2 && (t->flags & kTexWantsMips)))
        BuildMips(t, w, h, pixels);
    else
        t->flags &= ~kTexHasMips;
}

// The framebuffer, depth (and stencil) buffers of a render target whose GL texture exists.
void CreateTargetObjects(Texture* t, int32_t w, int32_t h)
{
    const PlatformGL& gl = GL();
    const GRCapabilities& caps = g_GRDevice.caps;
    BindName(t->glTexture);
    gl.TexParameteri(gl::kTexture2D, gl::kTextureMinFilter, int32_t(gl::kLinear));
    gl.TexParameteri(gl::kTexture2D, gl::kTextureMagFilter, int32_t(gl::kLinear));
    gl.TexParameteri(gl::kTexture2D, gl::kTextureWrapS, int32_t(gl::kClampToEdge));
    gl.TexParameteri(gl::kTexture2D, gl::kTextureWrapT, int32_t(gl::kClampToEdge));
    uint32_t fb = 0, depth = 0;
    gl.GenFramebuffers(1, &fb);
    t->framebuffer = int32_t(fb);
    GL_BindFramebuffer(t->framebuffer);
    gl.FramebufferTexture2D(gl::kFramebuffer, gl::kColorAttachment0, gl::kTexture2D, uint32_t(t->glTexture), 0);
    gl.GenRenderbuffers(1, &depth);
    t->depthBuffer = int32_t(depth);
    gl.BindRenderbuffer(gl::kRenderbuffer, depth);
    if (caps.packedDepthStencil) {
        gl.RenderbufferStorage(gl::kRenderbuffer, gl::kDepth24Stencil8, w, h);
        gl.FramebufferRenderbuffer(gl::kFramebuffer, gl::kDepthStencilAttachment, gl::kRenderbuffer, depth);
    } else {
        gl.RenderbufferStorage(gl::kRenderbuffer, caps.depth24 ? gl::kDepthComponent24 : gl::kDepthComponent16, w, h);
        gl.FramebufferRenderbuffer(gl::kFramebuffer, gl::kDepthAttachment, gl::kRenderbuffer, depth);
        if (caps.separateStencil8) {
            uint32_t stencil = 0;
            gl.GenRenderbuffers(1, &stencil);
            t->stencilBuffer = int32_t(stencil);
            g_OutputConsole->Output("StencilID: %d\n", t->stencilBuffer);
            gl.BindRenderbuffer(gl::kRenderbuffer, stencil);
            gl.RenderbufferStorage(gl::kRenderbuffer, gl::kStencilIndex8, w, h);
            gl.FramebufferRenderbuffer(gl::kFramebuffer, gl::kStencilAttachment, gl::kRenderbuffer, stencil);
        }
    }
    // Cleared to transparent black, depth 1.
    const GRDeviceState& d = g_GRDevice;
    gl.Viewport(0, 0, w, h);
    gl.Scissor(0, 0, w, h);
    gl.ClearColor(0, 0, 0, 0);
    gl.ClearDepth(1.0);
    gl.Disable(gl::kScissorTest);
    gl.Clear(gl::kColorBufferBit | gl::kDepthBufferBit | gl::kStencilBufferBit);
    gl.Enable(gl::kScissorTest);
    GR_D3D_ApplyViewPort(d.appliedX, d.appliedY, d.appliedW, d.appliedH);
    const uint32_t status = gl.CheckFramebufferStatus(gl::kFramebuffer);
    if (status != gl::kFramebufferComplete) {
        // An incomplete framebuffer is refused: its objects go and the record has no target.
        g_OutputConsole->Output("CreateTexture(): Ooops frame buffer Kaput(1) 0x%04x (%d)\n", status, status);
        GL_BindFramebuffer(RenderTarget_CurrentFramebuffer());
        DeleteGL(t);
        return;
    }
    GL_BindFramebuffer(RenderTarget_CurrentFramebuffer());
}

// Whether every one of the RGBA texels has alpha 255.
bool AllOpaque(const uint8_t* px, int32_t w, int32_t h)
{
    const size_t n = size_t(w) * size_t(h) * 4;
    for (size_t i = 3; i < n; i += 4)
        if (px[i] != 255)
            return false;
    return n > 0;
}

// RGBA texels sent as the bound texture's level 0: its opacity recorded, its mip rule applied.
void SendPixels(Texture* t, int32_t w, int32_t h, const uint8_t* px, int32_t mipMode)
{
    GL().TexImage2D(gl::kTexture2D, 0, int32_t(gl::kRgba), w, h, gl::kRgba, gl::kUnsignedByte, px);
    t->opaque = AllOpaque(px, w, h);
    t->flags |= kTexFromPixels;
    MipRule(t, mipMode, w, h, px);
}

// Uploads a record.
void Upload(Texture* t, bool rebindDefault, int32_t mipMode)
{
    if (rebindDefault)
        DefaultRebind();
    if (!g_GRDevice.ready)
        return;
    const PlatformGL& gl = GL();
    t->opaque = false;
    switch (KindOf(t)) {
    case kBlobNone:
        g_DebugConsole->Output("Texture #1 %d,%d\n", t->width, t->height);
        if (t->width <= 0 || t->height <= 0)
            break;
        if (!t->pixels) {
            GenBind(t);
            gl.TexImage2D(gl::kTexture2D, 0, int32_t(gl::kRgba), t->width, t->height, gl::kRgba, gl::kUnsignedByte, nullptr);
            CreateTargetObjects(t, t->width, t->height);
        } else {
            g_DebugConsole->Output("Texture #2 %d,%d\n", t->width, t->height);
            GenBind(t);
            SendPixels(t, t->width, t->height, t->pixels, mipMode);
        }
        break;
    case kBlobPNG: {
        g_DebugConsole->Output("Texture #3 %d,%d\n", t->width, t->height);
        int32_t w, h;
        const uint8_t* px = ReadPNGImage(t->blob, size_t(t->blobSize), &w, &h, (t->flags & kTexKeepFullSize) == 0);
        if (!px) {
            g_OutputConsole->Output("LoadTextureFromPNG :: a PNG error occured\n");
            break;
        }
        DefaultRebind();
        t->width = w;
        t->height = h;
        GenBind(t);
        SendPixels(t, w, h, px, mipMode);
        FreePNGImage();
        t->format = kTexFormatRGBA;
        break;
    }
    case kBlobRaw: {
        uint32_t w, h, format;
        if (!RawFits(t, &w, &h, &format)) {
            g_OutputConsole->Output("FAILED\n");
            break;
        }
        t->width = int32_t(w);
        t->height = int32_t(h);
        GenBind(t);
        if (format == 1) {
            t->format = kTexFormat4444;
            gl.TexImage2D(gl::kTexture2D, 0, int32_t(gl::kRgba), int32_t(w), int32_t(h), gl::kRgba,
                          gl::kUnsignedShort4444, t->blob + 16);
            t->flags &= ~kTexHasMips;
        } else {
            t->format = kTexFormatRGBA;
            SendPixels(t, int32_t(w), int32_t(h), t->blob + 16, mipMode);
        }
        break;
    }
    case kBlobPVR: {
        // Decoded in software; a header whose data is not all there is refused before any GL work.
        PVRHeader h;
        if (!PVR_ReadHeader(t->blob, size_t(t->blobSize), &h)) {
            g_OutputConsole->Output("FAILED\n");
            break;
        }
        t->width = h.width;
        t->height = h.height;
        t->format = kTexFormatRGBA;
        GenBind(t);
        Texture_UploadPVR(h.width, h.height, t->blob, size_t(t->blobSize));
        t->flags &= ~kTexHasMips;
        break;
    }
    case kBlobOther: g_OutputConsole->Output("FAILED\n"); break;
    }
    if (t->width == 0 || t->height == 0 || !Pow2(t->width) || !Pow2(t->height))
        t->flags |= kTexNonPow2;
    // The new texture is bound on the active unit: its filters made usable for its chain.
    if (t->glTexture != -1 && s_boundName[s_active] == t->glTexture)
        ApplySamplerFor(t);
}

// Copies image rows into a record's buffer (cleared when the texture is larger).
void CopyRows(Texture* t, const uint8_t* pixels, int32_t w, int32_t h)
{
    if (t->width != w || t->height != h)
        std::memset(t->pixels, 0, size_t(t->width) * size_t(t->height) * 4);
    const int32_t cw = w < t->width ? w : t->width, ch = h < t->height ? h : t->height;
    for (int32_t y = 0; y < ch; y++)
        std::memcpy(t->pixels + size_t(y) * size_t(t->width) * 4, pixels + size_t(y) * size_t(w) * 4, size_t(cw) * 4);
}
}  // namespace

// A new record.
Texture* Texture_Create(int32_t width, int32_t height, int32_t mipCount, uint32_t flags, int32_t format)
{
    Texture* t = NewRecord();
    t->format = format;
    t->mipCount = mipCount;
    if (width <= 0 || height <= 0)
        return t;
    t->width = RoundSide(width);
    t->height = RoundSide(height);
    DefaultRebind();
    if (flags & kTexKeepFullSize) {
        t->flags = kTexKeepFullSize;
        if (!Pow2(t->width) || !Pow2(t->height))
            t->flags |= kTexNonPow2;
        if (g_GRDevice.ready) {
            GenBind(t);
            GL().TexImage2D(gl::kTexture2D, 0, int32_t(gl::kRgba), t->width, t->height, gl::kRgba, gl::kUnsignedByte,
                            nullptr);
            CreateTargetObjects(t, t->width, t->height);
        }
        return t;
    }
    t->ownedBuffer = static_cast<uint8_t*>(MemAlloc(size_t(t->width) * size_t(t->height) * 4 + 16, __FILE__, __LINE__, false));
    t->pixels = t->ownedBuffer;
    return t;
}

// A record over a blob.
Texture* Texture_CreateFromData(const uint8_t* blob, int32_t size, TextureInfo* info, int32_t format, bool scalable)
{
    Texture* t = NewRecord();
    t->blob = blob;
    t->blobSize = size;
    t->format = format;
    if (!scalable)
        t->flags |= kTexKeepFullSize;
    int32_t w = 0, h = 0;
    switch (KindOf(t)) {
    case kBlobPNG:
        if (PNG_GetSize(blob, size_t(size), &w, &h))
            t->format = kTexFormatRGBA;
        break;
    case kBlobRaw:
        w = int32_t(Word(blob + 4));
        h = int32_t(Word(blob + 8));
        t->format = Word(blob + 12) == 1 ? kTexFormat4444 : kTexFormatRGBA;
        break;
    case kBlobPVR:
        w = int32_t(Word(blob + 8));
        h = int32_t(Word(blob + 4));
        t->format = kTexFormatRGBA;
        break;
    default: break;
    }
    t->width = w;
    t->height = h;
    if (info)
        *info = TextureInfo{w, h, t->format == kTexFormatRGBA ? 32 : 16, t->format};
    return t;
}

// A record from pixels, uploaded at once.
Texture* Texture_CreateFromPixels(const uint8_t* pixels, int32_t width, int32_t height, TextureInfo* info)
{
    Texture* t = Texture_Create(width, height, 0, 0, kTexFormatRGBA);
    if (t->pixels && pixels) {
        CopyRows(t, pixels, width, height);
        Texture_EnsureUploaded(t, true, -1);
    }
    g_DebugConsole->Output("finished(2)!!\n");
    if (info)
        *info = TextureInfo{t->width, t->height, 32, kTexFormatRGBA};
    return t;
}

// A record over the caller's pixels, uploaded at once: no copy of them where the device takes
// their sides as they are, else a copy made to the sides it takes.
Texture* Texture_CreateOverPixels(uint8_t* pixels, int32_t width, int32_t height)
{
    if (!pixels || width <= 0 || height <= 0 || RoundSide(width) != width || RoundSide(height) != height)
        return Texture_CreateFromPixels(pixels, width, height, nullptr);
    Texture* t = Texture_Create(0, 0, 0, 0, kTexFormatRGBA);
    t->width = width;
    t->height = height;
    t->pixels = pixels;
    Texture_EnsureUploaded(t, true, -1);
    return t;
}

// New pixels for a record.
bool Texture_SetPixels(Texture* t, int32_t width, int32_t height, const uint8_t* pixels)
{
    if (!t || width <= 0 || height <= 0 || !t->pixels || !pixels)
        return true;
    OpaqueDraws_Flush();  // a held draw may read the pixels it had
    CopyRows(t, pixels, width, height);
    t->opaque = false;  // the GL copy is no longer what the upload read
    if (t->glTexture == -1)
        Texture_EnsureUploaded(t, true, -1);
    return true;
}

// Frees a record.
void Texture_Free(Texture* t)
{
    if (!t)
        return;
    OpaqueDraws_Flush();  // a held draw may read it
    if (g_VertexBatch.texture == t) {
        VertexBatch_Flush();
        g_VertexBatch.texture = nullptr;
    }
    for (int s = 0; s < 8; s++)
        if (s_stage[s] == t)
            s_stage[s] = nullptr;
    DeleteGL(t);
    MemFree(t->ownedBuffer);
    for (Texture** p = &s_list; *p; p = &(*p)->next)
        if (*p == t) {
            *p = t->next;
            break;
        }
    if (s_white == t)
        s_white = nullptr;
    delete t;
}

// The white texture.
void Texture_CreateWhite()
{
    if (s_white)
        return;
    s_white = Texture_Create(16, 16, 1, 0, kTexFormatRGBA);
    std::memset(s_white->pixels, 0xFF, size_t(s_white->width) * size_t(s_white->height) * 4);
    Texture_EnsureUploaded(s_white, false, -1);
    g_DebugConsole->Output("finished(2)!!\n");
}
// Frees it.
void Texture_FreeWhite()
{
    Texture* w = s_white;
    s_white = nullptr;
    Texture_Free(w);
}
// Frees and makes it again.
void Texture_RecreateWhite()
{
    Texture_FreeWhite();
    Texture_CreateWhite();
}
// The white texture (null before the device made it).
Texture* Texture_White() { return s_white; }

// Uploads when needed.
void Texture_EnsureUploaded(Texture* t, bool rebindDefault, int32_t mipMode)
{
    if (!t || !g_GRDevice.ready)
        return;
    if (t->glTexture != -1) {
        const bool mismatch = (mipMode == 0 && (t->flags & kTexHasMips)) ||
                              (mipMode == 1 && (t->flags & kTexFromPixels) && !(t->flags & kTexHasMips)) ||
                              (mipMode == 2 && (t->flags & kTexWantsMips) && !(t->flags & kTexHasMips));
        if (!mismatch)
            return;
        if (t->framebuffer == -1 || g_TextureDeviceRelease)
            DeleteGL(t);
        else
            return;  // a render target keeps its texture
    }
    Upload(t, rebindDefault, mipMode);
}

// Uploads with stage 0's mip mode.
void Texture_Prefetch(Texture* t) { Texture_EnsureUploaded(t, true, GPUState_GetStageState(0, kSSMipEnable)); }

// Deletes the GL objects.
void Texture_ReleaseGL(Texture* t)
{
    if (!t || (t->framebuffer != -1 && !g_TextureDeviceRelease))
        return;
    OpaqueDraws_Flush();
    DeleteGL(t);
}

// The pixels behind a record.
const uint8_t* Texture_GetPixels(Texture* t, bool* mustFree)
{
    *mustFree = false;
    if (!t)
        return nullptr;
    switch (KindOf(t)) {
    case kBlobNone: return t->pixels;
    case kBlobPNG: {
        int32_t w, h;
        const uint8_t* px = ReadPNGImage(t->blob, size_t(t->blobSize), &w, &h, false);
        *mustFree = px != nullptr;
        return px;
    }
    case kBlobRaw: {
        uint32_t w, h, format;
        return RawFits(t, &w, &h, &format) && format != 1 ? t->blob + 16 : nullptr;
    }
    case kBlobPVR: return nullptr;
    default: g_OutputConsole->Output("FAILED\n"); return nullptr;
    }
}

// Re-uploads a rectangle of the CPU pixels.
bool Texture_UpdateRegion(Texture* t, int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (!t || !t->pixels)
        return false;
    if (t->glTexture == -1 || !g_GRDevice.ready)
        return true;
    t->opaque = false;
    int32_t right = x + w, bottom = y + h;
    if (x < 0)
        x = 0;
    if (y < 0)
        y = 0;
    if (right > t->width)
        right = t->width;
    if (bottom > t->height)
        bottom = t->height;
    if (right <= x || bottom <= y)
        return true;
    const int32_t cw = right - x, ch = bottom - y;
    auto* tmp = static_cast<uint8_t*>(MemAlloc(size_t(cw) * size_t(ch) * 4, __FILE__, __LINE__, false));
    for (int32_t r = 0; r < ch; r++)
        std::memcpy(tmp + size_t(r) * size_t(cw) * 4, t->pixels + (size_t(y + r) * size_t(t->width) + size_t(x)) * 4,
                    size_t(cw) * 4);
    DefaultRebind();
    BindName(t->glTexture);
    GL().TexSubImage2D(gl::kTexture2D, 0, x, y, cw, ch, gl::kRgba, gl::kUnsignedByte, tmp);
    MemFree(tmp);
    return true;
}

// The device's largest texture side (2048 before the probe).
int32_t Texture_GetMaxSize()
{
    const int32_t m = g_GRDevice.caps.maxTextureSize;
    return m > 0 ? m : 2048;
}

// The device's largest side, else the decoders'.
int32_t Texture_LargestSide()
{
    const int32_t m = g_GRDevice.caps.maxTextureSize;
    return m > 0 ? m : int32_t(kImageMaxSide);
}

// No effect.
void Texture_Preload(Texture*) {}
// No effect.
void Texture_SetPriority(Texture*) {}
// Kept only: GL 2 has no texture blending switch.
void Texture_SetBlending(bool on) { s_blending = on; }
// The newest record.
Texture* Texture_First() { return s_list; }

// Binds on a stage.
void Texture_SetStage(int stage, Texture* t)
{
    if (stage < 0 || stage > 7)
        return;
    if (s_stage[stage] == t && (t ? t->glTexture != -1 && s_boundName[stage] == t->glTexture
                                  : (s_white && s_white->glTexture != -1 && s_boundName[stage] == s_white->glTexture)))
        return;
    if (!g_GRDevice.ready)
        return;
    const PlatformGL& gl = GL();
    if (s_active != stage) {
        s_active = stage;
        gl.ActiveTexture(gl::kTexture0 + uint32_t(stage));
    }
    if (!t) {
        if (!s_white)
            return;
        Texture_EnsureUploaded(s_white, false, -1);
        g_TextureSwitches++;
        BindName(s_white->glTexture);
        s_stage[stage] = nullptr;
        Texture_ApplySampler();
        return;
    }
    const RenderTarget& top = RenderTarget_TopEntry();
    bool target = t->framebuffer != -1 && t->framebuffer == top.framebuffer;
    for (int slot = 1; slot < 4 && !target; slot++)
        target = t->glTexture != -1 && top.attachment[slot] == t->glTexture;
    if (target) {
        g_OutputConsole->Output("Trying to set texture that is also bound as surface - bailing...\n");
        return;
    }
    Texture_EnsureUploaded(t, true, GPUState_GetStageState(stage, kSSMipEnable));
    if (s_active != stage) {  // an upload may have moved the active unit
        s_active = stage;
        gl.ActiveTexture(gl::kTexture0 + uint32_t(stage));
    }
    g_TextureSwitches++;
    BindName(t->glTexture);
    s_stage[stage] = t;
    Texture_ApplySampler();
}

// The record on a stage.
Texture* Texture_GetStage(int stage) { return stage >= 0 && stage < 8 ? s_stage[stage] : nullptr; }

// The white texture bound on a stage.
bool Texture_StageHoldsWhite(int stage)
{
    return stage >= 0 && stage < 8 && !s_stage[stage] && s_white && s_white->glTexture != -1 &&
           s_boundName[stage] == s_white->glTexture;
}

// Activates a stage and applies its sampler.
void Texture_ActivateStage(int stage)
{
    if (stage < 0 || stage > 7 || !g_GRDevice.ready)
        return;
    if (s_active != stage) {
        s_active = stage;
        GL().ActiveTexture(gl::kTexture0 + uint32_t(stage));
    }
    Texture_ApplySampler();
}

// The active stage's sampler values.
void Texture_ApplySampler()
{
    if (g_GRDevice.ready)
        ApplySamplerFor(s_stage[s_active]);
}

namespace {
// The active stage's sampler values on the texture bound there (t null: no mip chain).
void ApplySamplerFor(const Texture* t)
{
    const PlatformGL& gl = GL();
    if (!t && s_white && s_boundName[s_active] == s_white->glTexture) {
        // Every texel of the white texture is alike, so the nearest one gives what any filter
        // would, at the cost of one fetch.
        gl.TexParameteri(gl::kTexture2D, gl::kTextureMagFilter, int32_t(gl::kNearest));
        gl.TexParameteri(gl::kTexture2D, gl::kTextureMinFilter, int32_t(gl::kNearest));
        return;
    }
    const GRCapabilities& caps = g_GRDevice.caps;
    const int32_t* v = g_TextureSamplers[s_active];
    gl.TexParameteri(gl::kTexture2D, gl::kTextureMagFilter, int32_t(v[kSSMagFilter] == 1 ? gl::kLinear : gl::kNearest));
    if (!t || !(t->flags & kTexHasMips)) {
        gl.TexParameteri(gl::kTexture2D, gl::kTextureMinFilter, int32_t(v[kSSMinFilter] == 1 ? gl::kLinear : gl::kNearest));
    } else {
        static const uint32_t kMin[3][3] = {
            {gl::kNearestMipmapNearest, gl::kLinearMipmapNearest, gl::kLinearMipmapNearest},
            {gl::kNearestMipmapLinear, gl::kLinearMipmapLinear, gl::kLinearMipmapLinear},
            {gl::kNearestMipmapLinear, gl::kLinearMipmapLinear, gl::kLinearMipmapLinear}};
        const int mf = v[kSSMipFilter] >= 0 && v[kSSMipFilter] <= 2 ? v[kSSMipFilter] : 0;
        const int nf = v[kSSMinFilter] >= 0 && v[kSSMinFilter] <= 2 ? v[kSSMinFilter] : 0;
        gl.TexParameteri(gl::kTexture2D, gl::kTextureMinFilter, int32_t(kMin[mf][nf]));
        if (caps.mipBias)
            gl.TexParameterf(gl::kTexture2D, gl::kTextureLodBias, GPUState_BitsFloat(v[kSSMipBias]));
        if (caps.anisotropic) {
            const float most = float(caps.maxAnisotropy);
            const float want = float(v[kSSMaxAniso]) < most ? float(v[kSSMaxAniso]) : most;
            gl.TexParameterf(gl::kTexture2D, gl::kTextureMaxAnisotropy, mf == 2 ? want : 1.0f);
        }
        gl.TexParameterf(gl::kTexture2D, gl::kTextureMinLod, GPUState_BitsFloat(v[kSSMinMip]));
        gl.TexParameterf(gl::kTexture2D, gl::kTextureMaxLod, GPUState_BitsFloat(v[kSSMaxMip]));
    }
    gl.TexParameteri(gl::kTexture2D, gl::kTextureWrapS, int32_t(v[kSSAddressU] == 1 ? gl::kClampToEdge : gl::kRepeat));
    gl.TexParameteri(gl::kTexture2D, gl::kTextureWrapT, int32_t(v[kSSAddressV] == 1 ? gl::kClampToEdge : gl::kRepeat));
}
}  // namespace

// Stage back to white.
void Texture_BindDefault() { DefaultRebind(); }

// No bound name known; stages and the active unit kept.
void Texture_ForgetBindings()
{
    for (int32_t& n : s_boundName)
        n = -1;
}

// The context changed: no binding is known.
void Texture_ResetStages()
{
    for (Texture*& s : s_stage)
        s = nullptr;
    for (int32_t& n : s_boundName)
        n = -1;
    s_active = 0;
}

// Every GL object goes (the device is released).
void Texture_ReleaseAllGL()
{
    g_TextureDeviceRelease = true;
    for (Texture* t = s_list; t; t = t->next)
        DeleteGL(t);
    g_TextureDeviceRelease = false;
    Texture_FreeWhite();
    Texture_ResetStages();
}

// A new context: names of an earlier one mean nothing here and are dropped without GL calls.
void Texture_ForgetAllGL()
{
    for (Texture* t = s_list; t; t = t->next)
        t->glTexture = t->framebuffer = t->depthBuffer = t->stencilBuffer = -1;
    Texture_ResetStages();
}

// A built-in resource image as a texture record (made on first bind).
Texture* Resources_LoadImage(int32_t n)
{
    const uint8_t* data = Resources_GetData(n);
    if (!data)
        return nullptr;
    TextureInfo info;
    return Texture_CreateFromData(data, Resources_GetSize(n), &info, 0, true);
}
