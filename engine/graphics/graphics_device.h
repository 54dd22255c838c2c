// graphics/graphics_device.h: the OpenGL device: start-up with its capability probe, the frame
// bracket (scene begin and end, the flip request the platform reads), clearing, the viewport and
// scissor (flipped to GL's bottom-up rows when drawing to the window), the render size, the 2D
// view with its view-bounds rectangle, and the display queries. The device draws through the
// platform's table of GL functions (platform/gl_functions.h); while no table is given (no
// window, -headless) it is not ready and every GL operation returns quietly.
#pragma once
#include <cstdint>

struct PlatformGL;

// GL capabilities found by the probe.
struct GRCapabilities {
    int32_t glClass = 10;           // 10, 11 (ES-CM 1.1) or 20 (ES 2.0)
    int32_t maxTextureSize = 0;
    bool vertexBuffers = true, npotTextures = true, depth24 = true, packedDepthStencil = true;
    bool separateStencil8 = false, mipBias = false, anisotropic = false;
    float maxMipBias = 4.0f;
    int32_t maxAnisotropy = 1;
};

struct GRDeviceState {
    const PlatformGL* gl = nullptr;
    bool ready = false;
    int32_t renderWidth = 640, renderHeight = 480;
    int32_t viewX = 0, viewY = 0, viewW = 0, viewH = 0;             // requested viewport
    int32_t appliedX = 0, appliedY = 0, appliedW = 0, appliedH = 0; // applied viewport
    float view2dX = 0, view2dY = 0, view2dW = 0, view2dH = 0, view2dAngle = 0;
    int32_t boundsLeft = 0, boundsTop = 0, boundsRight = 0, boundsBottom = 0;
    // The view-bounds rectangle mapped back through the world matrix (sprite culling reads it).
    int32_t visibleLeft = 0, visibleTop = 0, visibleRight = 0, visibleBottom = 0;
    bool visibleRectDirty = true;
    bool inScene = false;
    bool flipRequest = false;
    int64_t flipTime = 0;
    int32_t displayWidth = 0, displayHeight = 0;                    // 0: unknown (no display)
    int32_t antialias = 0;
    bool vsync = true;                                              // display_reset's vsync
    bool interpolate = false, keepAspect = false;
    bool drawToClear = false;                                       // -intel
    GRCapabilities caps;
};
extern GRDeviceState g_GRDevice;

// The drawing target's y direction and size (+1 and the window for the window; surfaces give
// -1 and their size). Render targets install theirs; by default the window.
void GR_SetTargetQuery(void (*query)(int32_t* ydir, int32_t* width, int32_t* height));
void GR_GetTarget(int32_t* ydir, int32_t* width, int32_t* height);

// Start-up over a GL table (null: not ready) with the window's size and the option flags.
bool GR_D3D_Init(const PlatformGL* gl, int32_t width, int32_t height, uint32_t flags);
// The GL part: ready flag, fixed state, the probe, the option bits (3 interpolate, 4 keep aspect).
bool GR_D3D_InitGLState(const PlatformGL* gl, int32_t width, int32_t height, uint32_t flags);
// After a display change: every surface freed (the application surface is made again by the
// room drawing), full screen made as wanted, colour, depth and stencil cleared, the render state
// applied again (forced for newer data, reset to its defaults for older); true.
bool GR_D3D_ResetDevice();
// Back to not ready (the context is going away): every surface freed, GL objects released.
void GR_D3D_Finish();

// The frame: false while not ready; EndFrame raises the flip request when flip is set.
bool GR_D3D_StartFrame();
bool GR_D3D_EndFrame(bool flip);
void GR_D3D_BeginScene();
void GR_D3D_EndScene();
void GR_D3D_RequestFlip();
bool GR_D3D_FlipRequested();

// Clears: flags bit 0 colour (an engine colour 0xAABBGGRR), bit 1 depth (1.0) and stencil, under
// the overlay's "Clear" bar. With draw-to-clear on (-intel) a quad over the viewport at the given
// depth writes colour by bit 0 and depth by bit 1 instead (stencil untouched).
void GR_Clear(uint32_t colour, int32_t stencil, uint32_t flags, float depth);

// Viewport: stored and applied (y flipped on the window), scissor the same rectangle.
void GR_D3D_SetViewPort(int32_t x, int32_t y, int32_t width, int32_t height);
void GR_D3D_ApplyViewPort(int32_t x, int32_t y, int32_t width, int32_t height);
// The room view and its view-bounds rectangle (angle in degrees): orthographic, or in 3D mode with
// perspective on the perspective view of the rectangle.
void GR_D3D_SetView(float x, float y, float width, float height, float angle);
void GR_D3D_SetViewBounds(float x, float y, float width, float height, float angle);
void GR_D3D_InvalidateViewBounds();
// Recomputes the visible room rectangle when it was invalidated: the view-bounds rectangle's
// corners through the inverse world matrix (unchanged bounds when the world has no inverse).
void GR_D3D_UpdateViewBounds();
// The render size (clamped to the display).
void GR_D3D_SetScreenSize(int32_t width, int32_t height);
void GR_D3D_GetScreenSize(int32_t* width, int32_t* height);

// Display queries and the display-setting back ends.
bool GR_ShadersSupported();
void GR_Display_SetSize(int32_t width, int32_t height);  // the platform's display size
int32_t GR_Display_GetWidth();
int32_t GR_Display_GetHeight();
int32_t GR_Display_GetFrequency();
int32_t GR_Display_GetColourDepth();
void GR_Display_SetAntialias(int32_t level);
void GR_Display_SetVSync(bool on);
