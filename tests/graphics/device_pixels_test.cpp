// The graphics device on a real OpenGL context: clears (and clears drawn as quads), the
// viewport's y flip, the scissor box, and reading the screen back.
#include "core/mem.h"
#include "graphics/d3d_mode.h"
#include "graphics/gpu_state.h"
#include "graphics/graphics_device.h"
#include "graphics/matrices.h"
#include "graphics/readback.h"
#include "graphics/window_state.h"
#include "platform/gl_functions.h"
#include "support/gl_offscreen.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
constexpr uint32_t kRed = 0xFF0000FFu, kBlue = 0xFFFF0000u;  // engine colours: 0xAABBGGRR

class DevicePixels : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!gl_.Open(64, 48))
            GTEST_SKIP() << gl_.why;
        ASSERT_TRUE(g_GRDevice.ready);
    }
    GLOffscreen gl_;
};
}  // namespace

TEST_F(DevicePixels, ClearColourFillsTheWindow)
{
    GR_Clear(0xFF336699u, 0, 1, 1.0f);
    EXPECT_EQ(gl_.Pixel(0, 0), 0x996633FFu);
    EXPECT_EQ(gl_.Pixel(63, 47), 0x996633FFu);
}

TEST_F(DevicePixels, ViewportCountsRowsFromTheTop)
{
    GR_Clear(kBlue, 0, 1, 1.0f);
    GR_D3D_SetViewPort(10, 5, 20, 10);  // window rows 5..14, GL rows 33..42
    GR_Clear(kRed, 0, 1, 1.0f);
    EXPECT_EQ(g_GRDevice.appliedY, 5);
    struct Probe {
        int x, y;
        uint32_t rgba;
    };
    for (const Probe& p : {Probe{10, 5, 0xFF0000FFu}, Probe{29, 14, 0xFF0000FFu}, Probe{9, 5, 0x0000FFFFu},
                           Probe{10, 4, 0x0000FFFFu}, Probe{30, 14, 0x0000FFFFu}, Probe{10, 15, 0x0000FFFFu},
                           Probe{15, 38, 0x0000FFFFu}})
        EXPECT_EQ(gl_.Pixel(p.x, p.y), p.rgba) << p.x << "," << p.y;
}

TEST_F(DevicePixels, WholeTargetViewportClearsPastTheScissor)
{
    GR_Clear(kBlue, 0, 1, 1.0f);
    GR_D3D_SetViewPort(0, 0, 64, 48);
    g_GRDevice.gl->Scissor(0, 0, 4, 4);  // a smaller scissor box left behind
    GR_Clear(kRed, 0, 1, 1.0f);
    EXPECT_EQ(gl_.Pixel(60, 2), 0xFF0000FFu);
}

TEST_F(DevicePixels, DepthOnlyClearKeepsColour)
{
    GR_Clear(kBlue, 0, 1, 1.0f);
    GR_Clear(kRed, 0, 2, 1.0f);
    EXPECT_EQ(gl_.Pixel(5, 5), 0x0000FFFFu);
}

// A clear writes every buffer whatever the write masks are, then leaves GL's masks as the state
// record has them: z writes switched off by the game stay off after each room clear.
TEST_F(DevicePixels, ClearLeavesTheRecordedWriteMasks)
{
    constexpr uint32_t kDepthWritemask = 0x0B72, kStencilWritemask = 0x0B98;
    GR_D3D_SetZWriteEnable(false);
    GPUState_SetState(kRSStencilWriteMask, 0x0F);
    GR_SetColourWriteEnable(1, 0, 1, 1);
    GR_Clear(kRed, 0, 3, 1.0f);
    EXPECT_EQ(gl_.Pixel(5, 5), 0xFF0000FFu);  // green's mask off did not stop the clear
    const PlatformGL& gl = *g_GRDevice.gl;
    uint8_t depth = 1, colour[4] = {};
    int32_t stencil = 0;
    gl.GetBooleanv(kDepthWritemask, &depth);
    gl.GetIntegerv(kStencilWritemask, &stencil);
    gl.GetBooleanv(gl::kColorWritemask, colour);
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(stencil, 0x0F);
    EXPECT_EQ(colour[0] + 2 * colour[1] + 4 * colour[2] + 8 * colour[3], 13);
    GPUState_Reset();
    GPUState_ForceApply();
}

TEST_F(DevicePixels, ScreenReadIsTopDown)
{
    GR_Clear(kBlue, 0, 1, 1.0f);
    GR_D3D_SetViewPort(0, 0, 64, 1);  // the top row only
    GR_Clear(kRed, 0, 1, 1.0f);
    uint8_t* rows = GR_Screen_ReadPixels(0, 0, 2, 2);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows[0], 255);   // row 0: red
    EXPECT_EQ(rows[10], 255);  // row 1: blue
    EXPECT_EQ(rows[8], 0);
    EXPECT_EQ(GR_Screen_GetPixel(0, 0), 0xFF0000FFu);  // alpha, blue, green, red from the top
    MemFree(rows);
}

namespace {
// The depth buffer's value at window position (x, y), y down.
float DevicePixelsDepth(int x, int y)
{
    constexpr uint32_t kDepthComponent = 0x1902;
    float depth = -1;
    g_GRDevice.gl->ReadPixels(x, 47 - y, 1, 1, kDepthComponent, gl::kFloat, &depth);
    return depth;
}
}  // namespace

// Draw-to-clear (-intel): the clear is a quad over the viewport that neither the game's depth
// test, blending, culling nor world matrix can change; colour is written by bit 0, depth (at the
// given clear depth) by bit 1; the render state and matrices are the game's again afterwards.
TEST_F(DevicePixels, DrawToClearPaintsTheViewportWhateverTheState)
{
    g_GRDevice.drawToClear = true;
    GR_Clear(kBlue, 0, 3, 0.0f);  // depth 0 in clip space: 0.5 in the buffer
    EXPECT_EQ(gl_.Pixel(0, 0), 0x0000FFFFu);
    EXPECT_EQ(gl_.Pixel(63, 47), 0x0000FFFFu);
    EXPECT_NEAR(DevicePixelsDepth(5, 5), 0.5f, 0.01f);

    // A state that would stop or change any ordinary draw of the quad.
    GPUState_SetState(kRSZTest, 1);
    GPUState_SetState(kRSZFunc, 2);  // less: the clear depth 1.0 fails against 0.5
    GPUState_SetState(kRSZWrite, 0);
    GPUState_SetState(kRSBlendEnable, 1);
    GR_SetBlendModeExt(1, 2);  // zero, one: the target kept
    GPUState_SetState(kRSCullMode, 1);
    float half[16];
    Matrix_Identity(half);
    half[0] = half[5] = 0.25f;
    GR_D3D_SetMatrix(kMatrixWorld, half);
    GR_D3D_SetViewPort(10, 5, 20, 10);

    GR_Clear(kRed, 0, 1, 1.0f);
    EXPECT_EQ(gl_.Pixel(10, 5), 0xFF0000FFu);
    EXPECT_EQ(gl_.Pixel(29, 14), 0xFF0000FFu);
    EXPECT_EQ(gl_.Pixel(9, 5), 0x0000FFFFu);
    EXPECT_EQ(gl_.Pixel(30, 14), 0x0000FFFFu);
    EXPECT_NEAR(DevicePixelsDepth(15, 8), 0.5f, 0.01f);  // colour only: depth kept

    GR_Clear(kBlue, 0, 2, -1.0f);  // depth only: the colour stays red
    EXPECT_EQ(gl_.Pixel(15, 8), 0xFF0000FFu);
    EXPECT_NEAR(DevicePixelsDepth(15, 8), 0.0f, 0.01f);
    EXPECT_NEAR(DevicePixelsDepth(5, 5), 0.5f, 0.01f);  // outside the viewport

    struct Kept {
        int state, value;
    };
    for (const Kept& k : {Kept{kRSZTest, 1}, Kept{kRSZFunc, 2}, Kept{kRSZWrite, 0}, Kept{kRSBlendEnable, 1},
                          Kept{kRSCullMode, 1}, Kept{kRSColourWrite, 15}})
        EXPECT_EQ(GPUState_GetState(k.state), k.value) << "render state " << k.state;
    float world[16];
    GR_D3D_GetMatrix(kMatrixWorld, world);
    EXPECT_EQ(std::vector<float>(world, world + 16), std::vector<float>(half, half + 16));
    g_GRDevice.drawToClear = false;
    GPUState_Reset();
    GPUState_ForceApply();
}

// A device finished with the 3D mode and fog on leaves neither to a device made later (each
// test of a binary opens its own): the next one starts in 2D with the render states' defaults.
TEST(GraphicsDevice, FinishLeavesTheStartModeForTheNextDevice)
{
    {
        GLOffscreen first;
        if (!first.Open(64, 48))
            GTEST_SKIP() << first.why;
        GR_D3D_SetEnabled(true);
        GR_D3D_SetFog(true, 0x000000, 10, 20);
    }
    EXPECT_FALSE(GR_D3D_GetEnabled());
    EXPECT_EQ(GPUState_GetState(kRSFogEnable), 0);
    EXPECT_EQ(GPUState_GetState(kRSZTest), 0);
    GLOffscreen next;
    ASSERT_TRUE(next.Open(64, 48)) << next.why;
    EXPECT_FALSE(GR_D3D_GetEnabled());
    EXPECT_EQ(GPUState_GetState(kRSFogEnable), 0);
}

TEST(GraphicsDevice, QuietWithoutContext)
{
    GR_D3D_Finish();
    EXPECT_FALSE(GR_D3D_StartFrame());
    EXPECT_FALSE(GR_D3D_EndFrame(true));
    GR_Clear(kRed, 0, 3, 1.0f);
    GR_D3D_SetViewPort(1, 2, 3, 4);
    EXPECT_EQ(GR_Screen_ReadPixels(0, 0, 4, 4), nullptr);
}

TEST(GraphicsDevice, ViewBounds)
{
    GR_D3D_SetView(0, 0, 640, 480, 0);
    EXPECT_EQ(g_GRDevice.boundsLeft, 0);
    EXPECT_EQ(g_GRDevice.boundsTop, 0);
    EXPECT_EQ(g_GRDevice.boundsRight, 640);
    EXPECT_EQ(g_GRDevice.boundsBottom, 480);
    GR_D3D_SetView(0, 0, 640, 480, 90);  // width and height swap about the centre (320, 240)
    EXPECT_NEAR(g_GRDevice.boundsLeft, 80, 1);
    EXPECT_NEAR(g_GRDevice.boundsTop, -80, 1);
    EXPECT_NEAR(g_GRDevice.boundsRight, 560, 1);
    EXPECT_NEAR(g_GRDevice.boundsBottom, 560, 1);
}

TEST(GraphicsDevice, ScreenSizeWithinDisplayAndFlipOnlyWhenAsked)
{
    GR_Display_SetSize(800, 600);
    GR_D3D_SetScreenSize(1920, 1080);
    int32_t w, h;
    GR_D3D_GetScreenSize(&w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    GR_Display_SetSize(0, 0);

    GLOffscreen gl;
    if (!gl.Open(16, 16))
        GTEST_SKIP() << gl.why;
    ASSERT_TRUE(GR_D3D_StartFrame());
    EXPECT_TRUE(GR_D3D_EndFrame(false));
    EXPECT_FALSE(GR_D3D_FlipRequested());
    ASSERT_TRUE(GR_D3D_StartFrame());
    EXPECT_TRUE(GR_D3D_EndFrame(true));
    EXPECT_TRUE(GR_D3D_FlipRequested());
}
