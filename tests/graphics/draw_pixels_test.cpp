// Drawing through the vertex batch and the built-in programs on a real OpenGL context: the two
// built-in vertex formats, blend modes, alpha test, fog and a scissored clear.
#include "graphics/gpu_state.h"
#include "graphics/graphics_device.h"
#include "graphics/render_target.h"
#include "graphics/texture.h"
#include "graphics/vertex_batch.h"
#include "support/gl_offscreen.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
// One 24-byte vertex.
struct PixelVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};
// One 16-byte vertex.
struct V16 {
    float x, y, z;
    uint32_t colour;
};

class DrawPixels : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!gl_.Open(64, 48))
            GTEST_SKIP() << gl_.why;
        GPUState_Reset();
        GR_D3D_StartFrame();
    }
    void TearDown() override
    {
        GR_D3D_EndFrame(false);
        GPUState_Reset();
    }
    // A rectangle of two triangles in format 24 (colour 0xAABBGGRR) over the white texture.
    static void Rect24(float x1, float y1, float x2, float y2, uint32_t colour)
    {
        auto* v = static_cast<PixelVertex*>(VertexBatch_Alloc(4, nullptr, 24, 6));
        const float xs[6] = {x1, x2, x1, x2, x2, x1}, ys[6] = {y1, y1, y2, y1, y2, y2};
        for (int i = 0; i < 6; i++)
            v[i] = PixelVertex{xs[i], ys[i], 0, colour, 0.5f, 0.5f};
    }
    // A pixel after the pending vertices are drawn.
    uint32_t At(int x, int y)
    {
        VertexBatch_Flush();
        return gl_.Pixel(x, y);
    }
    GLOffscreen gl_;
};
}  // namespace

TEST_F(DrawPixels, BothFormatsDrawWhereTheyAreMeant)
{
    GR_Clear(0xFF000000u, 0, 3, 1.0f);
    EXPECT_EQ(At(5, 5), 0x000000FFu);
    auto* t = static_cast<V16*>(VertexBatch_Alloc(4, nullptr, 16, 3));
    t[0] = V16{0, 0, 0, 0xFF0000FFu};
    t[1] = V16{30, 0, 0, 0xFF0000FFu};
    t[2] = V16{0, 30, 0, 0xFF0000FFu};
    Rect24(40, 30, 60, 46, 0xFF00FF00u);
    EXPECT_EQ(At(3, 3), 0xFF0000FFu);      // red triangle at the top left (y down)
    EXPECT_EQ(At(28, 28), 0x000000FFu);    // beyond its hypotenuse
    EXPECT_EQ(At(50, 40), 0x00FF00FFu);    // green rectangle, white texture
    EXPECT_EQ(At(50, 20), 0x000000FFu);
}

TEST_F(DrawPixels, BlendModes)
{
    struct Case {
        void (*set)();
        uint32_t expected;  // 0xRRGGBBAA over a background of (64, 64, 64) with a half-alpha (200, 100, 0)
    } cases[] = {
        {[] { GR_SetBlendMode(0); }, 0x845220FFu},   // normal: src a + dst (1 - a)
        {[] { GR_SetBlendMode(1); }, 0xA47240FFu},   // add: src a + dst
        {[] { GR_SetBlendMode(3); }, 0x0E2740FFu},   // subtract: dst (1 - src colour)
        {[] { GR_SetBlendModeExt(2, 1); }, 0xC86400FFu},  // one, zero: the source alone
    };
    for (const Case& c : cases) {
        GR_SetBlendMode(0);
        GR_Clear(0xFF404040u, 0, 1, 1.0f);
        c.set();
        Rect24(0, 0, 64, 48, 0x800064C8u);
        const uint32_t p = At(10, 10);
        for (int shift = 8; shift < 32; shift += 8) {
            const int got = int(p >> shift & 0xFF), want = int(c.expected >> shift & 0xFF);
            EXPECT_NEAR(got, want, 2) << std::hex << p << " vs " << c.expected;
        }
    }
}

TEST_F(DrawPixels, AlphaReferenceDiscardsLowerAlpha)
{
    GR_Clear(0xFF000000u, 0, 1, 1.0f);
    GR_SetAlphaTestEnable(true);
    GR_SetAlphaTestRef(128);
    GR_SetBlendModeExt(2, 1);
    Rect24(0, 0, 32, 48, 0x7FFFFFFFu);   // alpha 127: discarded
    Rect24(32, 0, 64, 48, 0x81FFFFFFu);  // alpha 129: drawn
    EXPECT_EQ(At(10, 10), 0x000000FFu);
    EXPECT_EQ(At(50, 10), 0xFFFFFF81u);
}

TEST_F(DrawPixels, FogBlendsTowardsItsColourWithDepth)
{
    GR_Clear(0xFF000000u, 0, 1, 1.0f);
    GR_D3D_SetFog(true, 0x0000FF, 0, 1);  // red fog, full at depth 1 (2D view: depth 16000)
    Rect24(0, 0, 64, 48, 0xFFFF0000u);
    EXPECT_EQ(At(10, 10), 0xFF0000FFu);
    GR_D3D_SetFog(false, 0, 0, 1);
    Rect24(0, 0, 64, 48, 0xFFFF0000u);
    EXPECT_EQ(At(10, 10), 0x0000FFFFu);
}

TEST_F(DrawPixels, ScissoredClearLandsBelowTheTopEdge)
{
    GR_Clear(0xFF000000u, 0, 1, 1.0f);
    GR_D3D_SetViewPort(8, 4, 16, 8);
    GR_Clear(0xFFFFFFFFu, 0, 1, 1.0f);
    GR_D3D_SetViewPort(0, 0, 64, 48);
    EXPECT_EQ(At(10, 6), 0xFFFFFFFFu);
    EXPECT_EQ(At(10, 2), 0x000000FFu);
    EXPECT_EQ(At(10, 45), 0x000000FFu);
}

TEST_F(DrawPixels, RenderTargetReceivesTheDrawing)
{
    Texture* t = Texture_Create(16, 16, 1, kTexKeepFullSize, kTexFormatRGBA);
    ASSERT_NE(t->framebuffer, -1);
    ASSERT_TRUE(RenderTarget_Push());
    ASSERT_TRUE(RenderTarget_SetSurface(0, t));
    EXPECT_EQ(RenderTarget_YDirection(), -1);
    GR_Clear(0xFF00FF00u, 0, 1, 1.0f);
    EXPECT_TRUE(RenderTarget_Pop());
    EXPECT_EQ(RenderTarget_YDirection(), 1);
    EXPECT_FALSE(RenderTarget_Pop());
    GR_Clear(0xFF000000u, 0, 1, 1.0f);
    EXPECT_EQ(At(1, 1), 0x000000FFu);  // the window kept its own clear
    Texture_Free(t);
}
