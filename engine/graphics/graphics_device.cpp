// graphics/graphics_device.cpp: the OpenGL device, frame, clears, viewport and 2D view.
#include "graphics/graphics_device.h"
#include "graphics/perf.h"

#include "graphics/d3d_mode.h"
#include "graphics/gl_vertex_device.h"
#include "graphics/vertex_buffer.h"
#include "graphics/vertex_device.h"

#include "graphics/builtin_shaders.h"
#include "graphics/camera.h"
#include "graphics/gpu_state.h"
#include "graphics/matrices.h"
#include "graphics/opaque_draws.h"
#include "graphics/render_target.h"
#include "graphics/shader_program.h"
#include "graphics/shader_table.h"
#include "graphics/surface.h"
#include "graphics/texture.h"
#include "graphics/vertex_batch.h"
#include "graphics/window_state.h"

#include "core/clock.h"
#include "core/console.h"
#include "io/profiler.h"
#include "platform/gl_functions.h"

#include <algorithm>
#include <cmath>
#include <cstring>

GRDeviceState g_GRDevice;

namespace {
// A size limited by the display's, when the display's is known.
int32_t WithinDisplay(int32_t v, int32_t display) { return display > 0 && v > display ? display : v; }

// The window as the drawing target.
void WindowTarget(int32_t* ydir, int32_t* w, int32_t* h)
{
    *ydir = 1;
    GR_Window_GetDrawableSize(w, h);
}
void (*s_targetQuery)(int32_t*, int32_t*, int32_t*) = WindowTarget;

// A GL string, or "".
const char* GLText(uint32_t name)
{
    const uint8_t* s = g_GRDevice.gl->GetString(name);
    return s ? reinterpret_cast<const char*>(s) : "";
}

// The capability probe and its log lines.
void Probe()
{
    GRDeviceState& d = g_GRDevice;
    const PlatformGL& gl = *d.gl;
    GRCapabilities& c = d.caps;
    c = GRCapabilities{};
    const char* version = GLText(gl::kVersion);
    g_OutputConsole->Output("OpenGL: version string %s\n", version);
    g_OutputConsole->Output("OpenGL: vendor string %s\n", GLText(gl::kVendor));
    gl.GetIntegerv(gl::kMaxTextureSize, &c.maxTextureSize);
    const uint8_t* glsl = gl.GetString(gl::kShadingLanguageVersion);
    if (glsl)
        g_OutputConsole->Output("OpenGL GLSL: version string %s\n", reinterpret_cast<const char*>(glsl));
    else
        g_OutputConsole->Output("Error finding GLSL version, using 0\n");
    if (std::strstr(version, "OpenGL ES-CM 1.1"))
        c.glClass = 11;
    else if (std::strstr(version, "OpenGL ES 2.0"))
        c.glClass = 20;
    if (c.glClass >= 11)
        g_OutputConsole->Output("OpenGL: VBOs supported\n");
    if (c.glClass >= 20)
        g_OutputConsole->Output("OpenGL: Non-power-of-two textures supported\n");
    const char* ext = GLText(gl::kExtensions);
    g_OutputConsole->Output("Extensions:\n%s\n", ext);
    if (std::strstr(ext, "GL_OES_depth24")) {
        c.depth24 = true;
        g_OutputConsole->Output("OpenGL: 24bit depth supported\n");
    }
    if (std::strstr(ext, "GL_OES_packed_depth_stencil")) {
        c.packedDepthStencil = true;
        g_OutputConsole->Output("OpenGL: packed 24bit depth/8bit stencil supported\n");
    }
    if (std::strstr(ext, "GL_OES_stencil8")) {
        c.separateStencil8 = true;
        g_OutputConsole->Output("OpenGL: seperate 8bit stencil supported\n");
    }
    if (c.glClass == 20)
        c.maxMipBias = 16.0f;
    if (std::strstr(ext, "GL_EXT_texture_filter_anisotropic")) {
        while (gl.GetError() != gl::kNoError) {
        }
        gl.TexParameterf(gl::kTexture2D, gl::kTextureMaxAnisotropy, 1.0f);
        if (gl.GetError() == gl::kNoError) {
            float most = 1;
            gl.GetFloatv(gl::kMaxTextureMaxAnisotropy, &most);
            c.anisotropic = true;
            c.maxAnisotropy = int32_t(most);
            g_OutputConsole->Output("Anisotropic filtering supported, max aniso %d\n", c.maxAnisotropy);
        }
    }
    if (std::strstr(ext, "GL_OES_texture_npot")) {
        c.npotTextures = true;
        g_OutputConsole->Output("OpenGL: Non-power-of-two textures supported (through extension)\n");
    }
}
}  // namespace

// The target query.
void GR_SetTargetQuery(void (*query)(int32_t*, int32_t*, int32_t*)) { s_targetQuery = query ? query : WindowTarget; }

// The current target.
void GR_GetTarget(int32_t* ydir, int32_t* w, int32_t* h) { s_targetQuery(ydir, w, h); }

// Start-up.
bool GR_D3D_Init(const PlatformGL* gl, int32_t width, int32_t height, uint32_t flags)
{
    GRDeviceState& d = g_GRDevice;
    d.renderWidth = WithinDisplay(width, d.displayWidth);
    d.renderHeight = WithinDisplay(height, d.displayHeight);
    if (!GR_D3D_InitGLState(gl, d.renderWidth, d.renderHeight, flags))
        return false;
    GR_Clear(0, 0, 7, 1.0f);
    int32_t ww, wh;
    GR_Window_GetDrawableSize(&ww, &wh);
    GR_D3D_SetViewPort(0, 0, ww, wh);
    GR_D3D_SetView(0, 0, float(ww), float(wh), 0);
    return true;
}

// The GL part of the start-up.
bool GR_D3D_InitGLState(const PlatformGL* gl, int32_t, int32_t, uint32_t flags)
{
    GRDeviceState& d = g_GRDevice;
    d.gl = gl;
    d.ready = gl != nullptr;
    d.interpolate = (flags & 0x8) != 0;
    d.keepAspect = (flags & 0x10) != 0;
    if (!d.ready)
        return true;  // no window: the device stays quiet
    gl->DepthRange(0, 1);
    gl->Enable(gl::kScissorTest);
    gl->Disable(gl::kBlend);
    gl->Disable(gl::kCullFace);
    gl->Disable(gl::kStencilTest);
    gl->Disable(gl::kDither);
    gl->DepthFunc(gl::kLequal);
    Probe();
    Shader_FreePrograms();
    Shader_ResetDefaults();
    Texture_ForgetAllGL();
    RenderTarget_Reset();
    if (!Shader_BuildDefaults())
        g_OutputConsole->Output("OpenGL: a built-in shader failed to build\n");
    VertexBatch_Reset();
    GLVertexDevice_Install();
    GPUState_Reset();
    GPUState_ForceApply();
    Texture_RecreateWhite();
    return true;
}

// After a display change: the surfaces are lost, full screen made as wanted, everything
// cleared, and the render state applied again.
bool GR_D3D_ResetDevice()
{
    GR_Surface_FreeAll();
    GR_Window_SyncFullscreen();
    GR_Clear(0, 0, 7, 1.0f);
    if (g_Version2Mode)
        GPUState_ForceApply();
    else
        GR_D3D_ResetStates();
    return true;
}

// Not ready any more: the surfaces go with the context.
void GR_D3D_Finish()
{
    OpaqueDraws_Drop();
    GR_Surface_FreeAll();
    VertexBuffer_ReleaseAll();
    VertexDevice_Install(nullptr);
    if (g_GRDevice.ready) {
        VertexBatch_Reset();
        Texture_ReleaseAllGL();
        Shader_FreePrograms();
    }
    Shader_ResetDefaults();
    Texture_ResetStages();
    RenderTarget_Reset();
    VertexBatch_Reset();
    // The 3D mode and the render states as a device starts with them, for a device made later.
    GR_D3D_ResetMode();
    GPUState_Reset();
    g_GRDevice.ready = false;
    g_GRDevice.gl = nullptr;
    g_GRDevice.inScene = false;
}

// Opens the frame's scene.
bool GR_D3D_StartFrame()
{
    ProfileSection mark(PROF_START_FRAME);
    if (!g_GRDevice.ready)
        return false;
    GR_D3D_BeginScene();
    Texture_BindDefault();
    return true;
}

// Closes the scene and asks for the flip.
bool GR_D3D_EndFrame(bool flip)
{
    ProfileSection mark(PROF_END_FRAME);
    if (!g_GRDevice.ready)
        return false;
    GR_D3D_EndScene();
    if (flip) {
        const int64_t t = Time_Now();
        GR_D3D_RequestFlip();
        g_GRDevice.flipTime = Time_Now() - t;
    }
    return true;
}

// The scene begins.
void GR_D3D_BeginScene()
{
    if (g_GRDevice.inScene || !g_GRDevice.ready)
        return;
    g_GRDevice.inScene = true;
    g_GRDevice.flipRequest = false;
    GR_Perf_Reset();
}

// The scene ends.
void GR_D3D_EndScene()
{
    if (!g_GRDevice.inScene)
        return;
    GR_Perf_EndFrame();
    OpaqueDraws_Flush();
    VertexBatch_Flush();
    VertexBatch_Reset();
    g_GRDevice.inScene = false;
}

// Raises the flip request.
void GR_D3D_RequestFlip() { g_GRDevice.flipRequest = true; }
// The flip request of the last frame.
bool GR_D3D_FlipRequested() { return g_GRDevice.flipRequest; }

namespace {
// The draw-to-clear form (-intel): one quad over the viewport at the clear depth, drawn with
// no game shader and identity matrices, writing colour by bit 0 and depth by bit 1; the render
// state, matrices and shader are put back afterwards. GL writes no depth while its depth test is
// off, so a depth clear passes a test that always succeeds instead.
void ClearByDrawing(uint32_t colour, uint32_t flags, float depth)
{
    struct ClearVertex {
        float x, y, z;
        uint32_t colour;
    };
    float world[16], view[16], projection[16], identity[16];
    GR_D3D_GetMatrix(kMatrixWorld, world);
    GR_D3D_GetMatrix(kMatrixView, view);
    GR_D3D_GetMatrix(kMatrixProjection, projection);
    GPUState_Push();
    Shader* shader = Shader_Current();
    Shader_SetWanted(nullptr);
    Shader_ApplyCurrent();
    const bool depthToo = (flags & 2) != 0;
    GPUState_SetState(kRSZTest, depthToo ? 1 : 0);
    GPUState_SetState(kRSZFunc, 8);  // always
    GPUState_SetState(kRSBlendEnable, 0);
    GPUState_SetState(kRSAlphaTest, 0);
    GPUState_SetState(kRSLighting, 0);
    GPUState_SetState(kRSCullMode, 0);
    GPUState_SetState(kRSColourWrite, (flags & 1) ? 15 : 0);
    GPUState_SetState(kRSZWrite, depthToo ? 1 : 0);
    Matrix_Identity(identity);
    GR_D3D_SetMatrices(identity, identity, identity);
    if (auto* v = static_cast<ClearVertex*>(VertexBatch_Alloc(5, nullptr, 16, 4))) {
        const float xs[4] = {-1, -1, 1, 1}, ys[4] = {-1, 1, -1, 1};
        for (int i = 0; i < 4; ++i)
            v[i] = ClearVertex{xs[i], ys[i], depth, colour};
    }
    VertexBatch_Flush();
    GPUState_Pop();
    GR_D3D_SetMatrices(world, view, projection);
    Shader_SetWanted(shader);
    Shader_ApplyCurrent();
}
}  // namespace

// Clears the target (the whole target when the viewport covers it, else the scissor box); the
// write masks are restored from the state record afterwards. With draw-to-clear on, the clear is
// a quad over the viewport instead.
void GR_Clear(uint32_t colour, int32_t stencil, uint32_t flags, float depth)
{
    OpaqueDraws_Flush();
    GRDeviceState& d = g_GRDevice;
    if (!d.ready || (flags & 3) == 0)
        return;
    VertexBatch_Flush();
    if (d.drawToClear) {
        ClearByDrawing(colour, flags, depth);
        return;
    }
    GPUState_Apply();
    GR_Perf_Push(0xFF808080u, "Clear");
    const PlatformGL& gl = *d.gl;
    gl.ColorMask(1, 1, 1, 1);
    gl.DepthMask(1);
    gl.StencilMask(0xFFFFFFFFu);
    uint32_t bits = 0;
    if (flags & 1) {
        gl.ClearColor(float(colour & 0xFF) / 255.f, float((colour >> 8) & 0xFF) / 255.f,
                      float((colour >> 16) & 0xFF) / 255.f, float(colour >> 24) / 255.f);
        bits |= gl::kColorBufferBit;
    }
    if (flags & 2) {
        gl.ClearDepth(1.0);
        gl.ClearStencil(stencil);
        bits |= gl::kDepthBufferBit | gl::kStencilBufferBit;
    }
    int32_t ydir, tw, th;
    GR_GetTarget(&ydir, &tw, &th);
    const bool whole = d.appliedX == 0 && d.appliedY == 0 && (d.appliedW == tw || d.appliedW == th) &&
                       (d.appliedH == th || d.appliedH == tw);
    if (whole)
        gl.Disable(gl::kScissorTest);
    gl.Clear(bits);
    if (whole)
        gl.Enable(gl::kScissorTest);
    GR_Perf_Pop();
    // The write masks go back to what the state record holds (z writes may be off).
    for (int state : {kRSColourWrite, kRSZWrite, kRSStencilWriteMask})
        SetRenderState(state, g_GPUState.appliedRender[state]);
}

// Stores and applies a viewport.
void GR_D3D_SetViewPort(int32_t x, int32_t y, int32_t w, int32_t h)
{
    GRDeviceState& d = g_GRDevice;
    if (!d.ready)
        return;
    VertexBatch_Flush();
    d.viewX = x;
    d.viewY = y;
    d.viewW = w;
    d.viewH = h;
    GR_D3D_ApplyViewPort(x, y, w, h);
}

// Applies a viewport: GL counts rows from the bottom of the window.
void GR_D3D_ApplyViewPort(int32_t x, int32_t y, int32_t w, int32_t h)
{
    OpaqueDraws_Flush();
    GRDeviceState& d = g_GRDevice;
    d.appliedX = x;
    d.appliedY = y;
    d.appliedW = w;
    d.appliedH = h;
    if (!d.ready)
        return;
    int32_t ydir, tw, th;
    GR_GetTarget(&ydir, &tw, &th);
    if (ydir > 0) {
        int32_t ww, wh;
        GR_Window_GetDrawableSize(&ww, &wh);
        y = wh - y - h;
    }
    d.gl->Enable(gl::kScissorTest);
    d.gl->Viewport(x, y, w, h);
    d.gl->Scissor(x, y, w, h);
}

// The view-bounds rectangle of a 2D view.
void GR_D3D_SetViewBounds(float x, float y, float w, float h, float angle)
{
    GRDeviceState& d = g_GRDevice;
    if (std::fabs(angle) >= 0.001f) {
        const double a = angle * 3.14159265358979323846 / 180.0;
        const double s = std::fabs(std::sin(a)), c = std::fabs(std::cos(a));
        const double bw = s * h + c * w, bh = c * h + s * w;
        d.boundsLeft = int32_t((w - bw) / 2 + x);
        d.boundsRight = int32_t((bw + w) / 2 + x);
        d.boundsTop = int32_t((h - bh) / 2 + y);
        d.boundsBottom = int32_t((bh + h) / 2 + y);
    } else {
        d.boundsLeft = int32_t(x - 0.999f);
        d.boundsTop = int32_t(y - 0.999f);
        d.boundsRight = int32_t(x + 0.999f + w);
        d.boundsBottom = int32_t(y + 0.999f + h);
    }
    d.visibleRectDirty = true;
}

// The room view: looking down +z at the view's centre; in 3D mode with perspective on, a
// perspective from a distance of the view's width, else orthographic (y down on the target
// with 3D mode off).
void GR_D3D_SetView(float x, float y, float w, float h, float angle)
{
    GRDeviceState& d = g_GRDevice;
    d.view2dX = x;
    d.view2dY = y;
    d.view2dW = w;
    d.view2dH = h;
    d.view2dAngle = angle;
    GR_D3D_SetViewBounds(x, y, w, h, angle);
    GR_D3D_NoteOrthoView();
    const bool mode3d = GR_D3D_GetEnabled(), perspective = mode3d && g_GPUSide.perspective;
    const float ydir = float(RenderTarget_YDirection());
    const float a = -angle * 0.017453292f;
    const float eye[3] = {x + w / 2, y + h / 2, perspective ? -w : -16000.0f}, at[3] = {x + w / 2, y + h / 2, 0};
    const float up[3] = {std::sin(a), std::cos(a), 0};
    float view[16], projection[16], world[16];
    Matrix_BuildLookAt(view, eye, at, up);
    if (perspective) {
        Matrix_BuildPerspective(projection, 1, w != 0 ? ydir * h / w : 0, 1, 32000);
        g_GRProjection.isOrtho = false;
    } else {
        Matrix_BuildOrtho(projection, w, mode3d ? ydir * h : -(ydir * h), 1, 32000);
    }
    Matrix_Identity(world);
    GR_D3D_SetMatrices(world, view, projection);
}

// The visible room rectangle is to be recomputed.
void GR_D3D_InvalidateViewBounds() { g_GRDevice.visibleRectDirty = true; }

namespace {
// A mapped corner truncated toward zero into the int32 range (NaN gives 0).
int32_t BoundToInt(double v)
{
    if (!(v == v))
        return 0;
    return v <= -2147483648.0 ? INT32_MIN : v >= 2147483647.0 ? INT32_MAX : int32_t(v);
}
}  // namespace

// The view-bounds corners through the inverse world matrix, their extremes kept.
void GR_D3D_UpdateViewBounds()
{
    GRDeviceState& d = g_GRDevice;
    if (!d.visibleRectDirty)
        return;
    d.visibleRectDirty = false;
    float m[16];
    GR_D3D_GetMatrix(kMatrixWorld, m);
    if (!Matrix_Invert(m))
        Matrix_Identity(m);
    const double xs[2] = {double(d.boundsLeft), double(d.boundsRight)};
    const double ys[2] = {double(d.boundsTop), double(d.boundsBottom)};
    bool first = true;
    for (double x : xs)
        for (double y : ys) {
            const int32_t mx = BoundToInt(m[0] * x + m[4] * y + m[12]);
            const int32_t my = BoundToInt(m[1] * x + m[5] * y + m[13]);
            d.visibleLeft = first ? mx : std::min(d.visibleLeft, mx);
            d.visibleRight = first ? mx : std::max(d.visibleRight, mx);
            d.visibleTop = first ? my : std::min(d.visibleTop, my);
            d.visibleBottom = first ? my : std::max(d.visibleBottom, my);
            first = false;
        }
}

// The render size.
void GR_D3D_SetScreenSize(int32_t w, int32_t h)
{
    GRDeviceState& d = g_GRDevice;
    w = WithinDisplay(w, d.displayWidth);
    h = WithinDisplay(h, d.displayHeight);
    if (w == d.renderWidth && h == d.renderHeight)
        return;
    d.renderWidth = w;
    d.renderHeight = h;
    if (d.ready)
        GR_D3D_SetViewPort(0, 0, w, h);
    GR_D3D_SetView(0, 0, float(w), float(h), 0);
}

// The render size.
void GR_D3D_GetScreenSize(int32_t* w, int32_t* h)
{
    *w = g_GRDevice.renderWidth;
    *h = g_GRDevice.renderHeight;
}

// Shaders are the only mode.
bool GR_ShadersSupported() { return true; }
// The platform's display size (0 x 0: unknown).
void GR_Display_SetSize(int32_t w, int32_t h)
{
    g_GRDevice.displayWidth = w > 0 ? w : 0;
    g_GRDevice.displayHeight = h > 0 ? h : 0;
}
// The display's width.
int32_t GR_Display_GetWidth() { return g_GRDevice.displayWidth; }
// The display's height.
int32_t GR_Display_GetHeight() { return g_GRDevice.displayHeight; }
// A fixed 60 Hz.
int32_t GR_Display_GetFrequency() { return 60; }
// A fixed 32 bits.
int32_t GR_Display_GetColourDepth() { return 32; }
// The antialias level is remembered only.
void GR_Display_SetAntialias(int32_t level) { g_GRDevice.antialias = level; }
// The vsync setting the device reset hands to the window.
void GR_Display_SetVSync(bool on) { g_GRDevice.vsync = on; }
