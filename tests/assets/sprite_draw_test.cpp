// tests/assets/sprite_draw_test.cpp: frame wrapping and culling of sprite drawing (recorded
// through a vertex device), and a rotated, scaled, blended sprite drawn on a real context
// against the pixels its geometry predicts.
#include "assets/sprite.h"
#include "assets/sprite_draw.h"
#include "graphics/draw_2d.h"
#include "graphics/draw_colour.h"
#include "graphics/gpu_state.h"
#include "graphics/graphics_device.h"
#include "graphics/matrices.h"
#include "graphics/texture_table.h"
#include "graphics/vertex_batch.h"
#include "graphics/vertex_device.h"
#include "support/batch_recorder.h"
#include "support/gl_offscreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {
using V24 = BatchVertexUV;
std::vector<std::vector<V24>>& s_quads = BatchRecorder_Runs();

// A packed 16 x 16 sprite of three frames side by side on a 64 x 64 page.
class SpriteDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        BatchRecorder_Install();
        static const std::vector<uint8_t> pixels(64 * 64 * 4, 255);
        static const int32_t id = GR_Texture_CreateFromPixels(64, 64, pixels.data(), 64 * 64 * 4);
        for (int i = 0; i < 3; ++i)
            entries_[i] = QXTPageEntry{int16_t(16 * i), 0, 16, 16, 0, 0, 16, 16, 16, 16, int16_t(id)};
        Sprite_Free();
        sprite_ = Sprite_Get(Sprite_AddEmpty());
        sprite_->width = sprite_->height = 16;
        sprite_->numFrames = 3;
        sprite_->pageEntries = {&entries_[0], &entries_[1], &entries_[2]};
        sprite_->boundingRadius = 10;
        g_GRDevice.boundsLeft = 100;
        g_GRDevice.boundsTop = 100;
        g_GRDevice.boundsRight = 200;
        g_GRDevice.boundsBottom = 200;
        GR_D3D_InvalidateViewBounds();
    }
    void TearDown() override
    {
        VertexDevice_Install(nullptr);
        Sprite_Free();
        g_GRDevice.boundsLeft = g_GRDevice.boundsTop = g_GRDevice.boundsRight = g_GRDevice.boundsBottom = 0;
        Matrix_Identity(g_Matrices[kMatrixWorld]);
        GR_D3D_InvalidateViewBounds();
    }
    QXTPageEntry entries_[3];
    CSprite* sprite_ = nullptr;
};
}  // namespace

// Frame 5, -1 and -4 of three frames all draw frame 2 (u from 32 / 64).
TEST_F(SpriteDraw, FramesWrap)
{
    for (int32_t frame : {5, -1, -4, 2}) {
        s_quads.clear();
        CSprite_Draw(sprite_, frame, 150, 150);
        ASSERT_EQ(s_quads.size(), 1u) << frame;
        EXPECT_FLOAT_EQ(s_quads[0][0].u, 0.5f) << frame;
    }
    s_quads.clear();
    CSprite_DrawExt(sprite_, 1, 0xFFFFFF, 150, 150, 1, 1, 0, 1);
    EXPECT_FLOAT_EQ(s_quads[0][0].u, 0.25f);
}

// A radius-10 frame is drawn 10 pixels left of the visible rectangle, not 10.5; scaled by 2
// it reaches twice as far.
TEST_F(SpriteDraw, CullingEdges)
{
    struct Case {
        float x, xscale;
        bool ext, drawn;
    } cases[] = {{90, 1, false, true}, {89.5f, 1, false, false}, {210, 1, false, true}, {210.5f, 1, false, false},
                 {80, 2, true, true},  {79.5f, 2, true, false},  {79.5f, -2, true, false}, {90, 1, true, true}};
    for (const Case& c : cases) {
        s_quads.clear();
        if (c.ext)
            CSprite_DrawExt(sprite_, 0, 0xFFFFFF, c.x, 150, c.xscale, 1, 0, 1);
        else
            CSprite_Draw(sprite_, 0, c.x, 150);
        EXPECT_EQ(!s_quads.empty(), c.drawn) << c.x << " " << c.xscale;
    }
    // Stretching to nothing draws nothing; a sprite without frames draws nothing.
    s_quads.clear();
    CSprite_DrawStretched(sprite_, 0, 0xFFFFFF, 150, 150, 0, 10, 1);
    CSprite_DrawStretched(sprite_, 0, 0xFFFFFF, 150, 150, 10, -1, 1);
    sprite_->numFrames = 0;
    CSprite_Draw(sprite_, 0, 150, 150);
    EXPECT_TRUE(s_quads.empty());
}

// Culling tests the room position against the view's rectangle mapped back through the world
// matrix: under a translation by (100, 0) the view 100..200 shows room x 0..100, so a frame at
// 0 is drawn and one at 150 is not; under a scale by 2 it shows 50..100.
TEST_F(SpriteDraw, CullingFollowsTheWorldMatrix)
{
    struct Case {
        float tx, scale, x;
        bool drawn;
    } cases[] = {{100, 1, 0, true},   {100, 1, 150, false}, {100, 1, -10, true}, {100, 1, -10.5f, false},
                 {0, 2, 45, true},    {0, 2, 105, true},    {0, 2, 39, false},   {0, 2, 150, false},
                 {0, 1, 150, true},   {0, 1, 0, false}};
    for (const Case& c : cases) {
        float* world = g_Matrices[kMatrixWorld];
        Matrix_Identity(world);
        world[0] = world[5] = c.scale;
        world[12] = c.tx;
        GR_D3D_InvalidateViewBounds();
        for (bool ext : {false, true}) {
            s_quads.clear();
            if (ext)
                CSprite_DrawExt(sprite_, 0, 0xFFFFFF, c.x, 100, 1, 1, 0, 1);
            else
                CSprite_Draw(sprite_, 0, c.x, 100);
            EXPECT_EQ(!s_quads.empty(), c.drawn) << c.tx << " " << c.scale << " " << c.x << (ext ? " ext" : "");
        }
    }
}

// An 8 x 8 white frame with origin (4, 4) drawn at (16, 16) scaled (2, 1), turned 30 degrees,
// blended red at half alpha over black: pixels well inside the turned rectangle are half red,
// pixels well outside stay black.
TEST(SpriteDrawPixels, RotatedScaledBlended)
{
    GLOffscreen gl;
    if (!gl.Open(32, 32))
        GTEST_SKIP() << gl.why;
    GPUState_Reset();
    GR_D3D_StartFrame();
    Sprite_Free();
    CSprite* s = Sprite_Get(Sprite_AddEmpty());
    CSprite_CreateFromBitmap(s, FrameImage_Make(8, 8, 0xFFFFFFFFu), false, false, false, true, 4, 4, true);
    GR_Draw_Clear(0xFF000000u);
    const float angle = 30;
    CSprite_DrawExt(s, 0, 0x0000FF, 16, 16, 2, 1, angle, 0.5f);
    VertexBatch_Flush();
    const float a = angle * 0.017453292f, c = std::cos(a), sn = std::sin(a);
    int inside = 0, outside = 0;
    for (int py = 0; py < 32; ++py)
        for (int px = 0; px < 32; ++px) {
            // Undo the turn about (16, 16): the frame spans -8..8 by -4..4 around it.
            const float X = float(px) + 0.5f - 16, Y = float(py) + 0.5f - 16;
            const float dx = c * X - sn * Y, dy = sn * X + c * Y;
            const uint32_t p = gl.Pixel(px, py);
            if (std::fabs(dx) < 7 && std::fabs(dy) < 3) {
                ++inside;
                EXPECT_NEAR(double(p >> 24), 127, 2) << px << "," << py;
                EXPECT_EQ(p & 0x00FFFF00u, 0u) << px << "," << py;
            } else if (std::fabs(dx) > 9 || std::fabs(dy) > 5) {
                ++outside;
                EXPECT_EQ(p & 0xFFFFFF00u, 0u) << px << "," << py;
            }
        }
    EXPECT_GT(inside, 40);
    EXPECT_GT(outside, 500);
    GR_D3D_EndFrame(false);
    Sprite_Free();
    GPUState_Reset();
}

// A copy of packed frames reads them back from the page into images of its own, drawn at the
// same size; merging still needs image frames on both sides.
TEST_F(SpriteDraw, DuplicateReadsPackedFramesBack)
{
    CSprite* copy = Sprite_Get(Sprite_Duplicate(0));
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->bitmaps.size(), 3u);
    EXPECT_EQ(copy->bitmaps[2].width, 16);
    EXPECT_EQ(copy->bitmaps[2].pixels[5], 0xFFFFFFFFu);
    ASSERT_TRUE(copy->ownsPageEntries);
    EXPECT_EQ(copy->pageEntries[0]->targetWidth, 16);
    CSprite_Merge(copy, copy);
    EXPECT_EQ(copy->numFrames, 6);
}
