// tests/graphics/draw_2d_test.cpp: the draw colour and alpha, the colour helpers, and the
// vertices each 2D primitive queues (recorded through a vertex device), with the filled and
// outlined rectangle checked in pixels on a real context.
#include "core/colour.h"
#include "graphics/draw_2d.h"
#include "graphics/draw_colour.h"
#include "graphics/gpu_state.h"
#include "graphics/graphics_device.h"
#include "graphics/vertex_batch.h"
#include "graphics/vertex_device.h"
#include "support/gl_offscreen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {
struct V24 {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

// One recorded allocation.
struct Queued {
    // The format is also the vertex size in bytes: vertex i starts at i * format, and the buffer
    // holds format * count bytes.
    int kind, format, count;
    std::vector<uint8_t> bytes;
    // Vertex i's x, y and colour (either format).
    float X(int i) const { return At(i, 0); }
    float Y(int i) const { return At(i, 4); }
    uint32_t Colour(int i) const
    {
        uint32_t c;
        std::memcpy(&c, &bytes[size_t(i * format + 12)], 4);
        return c;
    }
    // Copies the float out with memcpy because the storage is plain bytes. Nothing checks the
    // index, so i must be below count.
    float At(int i, int off) const
    {
        float f;
        std::memcpy(&f, &bytes[size_t(i * format + off)], 4);
        return f;
    }
};
std::vector<Queued> s_queued;

// Stands in for the batch's allocator. The primitive fills in its vertices after this returns,
// through the pointer into the record's own buffer. A later push_back may move the records, but
// moving a vector keeps its heap buffer, so earlier pointers hold until s_queued is cleared.
void* RecordAlloc(int kind, void*, int format, int count)
{
    s_queued.push_back({kind, format, count, std::vector<uint8_t>(size_t(format * count))});
    return s_queued.back().bytes.data();
}
void NoFlush() {}

// Installs the recording device for the test's length.
class Draw2D : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Starts from the current device, so only the two batch entries differ from it.
        VertexDevice d = VertexDevice_Get();
        d.batchAlloc = RecordAlloc;
        d.batchFlush = NoFlush;
        VertexDevice_Install(&d);
        s_queued.clear();
        GR_SetAlpha(1);
        GR_SetColour(0x0000FF);
        GR_Draw_SetCirclePrecision(24);
    }
    void TearDown() override
    {
        VertexDevice_Install(nullptr);
        // Alpha, colour and precision outlive the test, so they go back to fixed values for
        // whichever test runs next.
        GR_SetAlpha(1);
        GR_SetColour(0);
        GR_Draw_SetCirclePrecision(24);
    }
};
}  // namespace

// Alpha bytes, the draw colour, and the colour helpers.
TEST(DrawColour, AlphaAndHelpers)
{
    // 0.5 * 255 is 127.5, cut to 127, so the alpha read back is 127 / 255 and not 0.5.
    GR_SetAlpha(0.5f);
    EXPECT_EQ(GR_GetAlphaByte(), 127u);
    EXPECT_FLOAT_EQ(GR_GetAlpha(), 127.0f / 255.0f);
    GR_SetColour(0x123456);
    EXPECT_EQ(GR_GetColour(), 0x7F123456u);
    GR_SetAlpha(2);
    EXPECT_EQ(GR_GetAlphaByte(), 255u);
    // Clamped to 0. Only the top byte changes; the 0x123456 set earlier stays.
    GR_SetAlpha(-1);
    EXPECT_EQ(GR_GetColour(), 0x00123456u);
    GR_SetColourAlpha(0x11, 0x22, 0x33, 1);
    EXPECT_EQ(GR_GetColour(), 0xFF112233u);
    GR_SetColour(0);
    // Components are not cut to a byte: 300 is 0x12C, and its ninth bit lands on the second
    // component's 0x100, which is already set.
    EXPECT_EQ(Colour_Make(300, 1, 2), 0x0002012Cu);
    // Here 127.5 rounds up to 0x80, unlike alpha, which truncates.
    EXPECT_EQ(Colour_Lerp(0x000000, 0xFF00FF, 0.5f), 0x800080u);
}

// Precision rounding and the circle vertex counts.
TEST_F(Draw2D, CirclePrecision)
{
    // Rounded down to a multiple of 4 and held within 4 to 64: 30 gives 28, 63 gives 60, 3 is
    // raised to 4 and 100 is cut to 64.
    struct Case {
        int32_t asked, got;
    } cases[] = {{0, 4}, {3, 4}, {5, 4}, {30, 28}, {63, 60}, {64, 64}, {100, 64}, {1000, 64}};
    for (const Case& c : cases) {
        GR_Draw_SetCirclePrecision(c.asked);
        EXPECT_EQ(GR_Draw_GetCirclePrecision(), c.got) << c.asked;
        s_queued.clear();
        GR_Draw_Circle(false, 50, 50, 10);
        ASSERT_EQ(s_queued.size(), 1u);
        EXPECT_EQ(s_queued[0].count, 3 * c.got);  // that many triangles
    }
    GR_Draw_SetCirclePrecision(24);
    s_queued.clear();
    GR_Draw_Circle(true, 50, 50, 10);
    EXPECT_EQ(s_queued[0].kind, 3);
    // 24 segments need 25 points to close the loop.
    EXPECT_EQ(s_queued[0].count, 25);
    EXPECT_FLOAT_EQ(s_queued[0].X(0), 60);  // the rightmost point first
}

// Plain and coloured rectangles: the one-pixel extension, the 0.01 offsets, the corner points.
TEST_F(Draw2D, Rectangles)
{
    GR_Draw_Rectangle(false, 0, 0, 10, 10);
    ASSERT_EQ(s_queued.size(), 1u);
    EXPECT_EQ(s_queued[0].kind, 4);
    EXPECT_EQ(s_queued[0].count, 6);
    EXPECT_FLOAT_EQ(s_queued[0].X(0), 0);
    EXPECT_FLOAT_EQ(s_queued[0].X(1), 11);
    EXPECT_FLOAT_EQ(s_queued[0].Y(2), 11);
    s_queued.clear();
    // Corners given in reverse are sorted first, so the outline still starts at the top left. The
    // second allocation holds one point for each corner.
    GR_Draw_Rectangle(true, 10, 10, 0, 0);
    ASSERT_EQ(s_queued.size(), 2u);
    EXPECT_EQ(s_queued[0].kind, 3);
    EXPECT_EQ(s_queued[0].count, 5);
    EXPECT_FLOAT_EQ(s_queued[0].X(0), 0.01f);
    EXPECT_FLOAT_EQ(s_queued[0].X(1), 10.01f);
    EXPECT_EQ(s_queued[1].kind, 1);
    EXPECT_EQ(s_queued[1].count, 4);
    s_queued.clear();
    GR_Draw_RectangleColour(1, 2, 3, 4, false, 0, 0, 10, 10);
    EXPECT_EQ(s_queued[0].kind, 6);
    // 10, plus the extra pixel, plus the 0.01 nudge.
    EXPECT_FLOAT_EQ(s_queued[0].X(1), 11.01f);
    EXPECT_EQ(s_queued[0].Colour(2), 0xFF000003u);
    s_queued.clear();
    // With x reversed, the extra pixel stays with the second x given: 0 becomes 1, while 10 gets
    // only the nudge.
    GR_Draw_RectangleColour(1, 2, 3, 4, false, 10, 0, 0, 10);
    EXPECT_FLOAT_EQ(s_queued[0].X(0), 1);
    EXPECT_FLOAT_EQ(s_queued[0].X(1), 10.01f);
}

// Rounded rectangles, arrows, wide lines, buttons and health bars.
TEST_F(Draw2D, OtherShapes)
{
    GR_Draw_RoundRect(false, 0, 0, 20, 10, 100, 100);
    ASSERT_EQ(s_queued.size(), 1u);
    EXPECT_EQ(s_queued[0].count, 30);
    EXPECT_EQ(s_queued[0].kind, 6);
    s_queued.clear();
    GR_Draw_Arrow(0, 0, 10, 0, 50);  // the head as long as the whole arrow
    ASSERT_EQ(s_queued.size(), 2u);
    EXPECT_NEAR(s_queued[1].X(0), 0.01f, 1e-5);
    s_queued.clear();
    // Zero length gives no direction to build the shape from, and nothing is queued.
    GR_Draw_Arrow(5, 5, 5, 5, 4);
    GR_Draw_LineWidth(5, 5, 5, 5, 4);
    EXPECT_TRUE(s_queued.empty());
    GR_Draw_Button(false, 0, 0, 10, 10);
    ASSERT_EQ(s_queued.size(), 2u);
    EXPECT_EQ(s_queued[0].Colour(0), 0xFF808080u);
    EXPECT_EQ(s_queued[0].Colour(3), 0xFFFFFFFFu);
    // The background is one box and the bar a second. Amount 0 leaves out the bar, 150 is held to
    // 100 and takes the last bar colour, and 50 takes the middle one.
    struct Case {
        float amount;
        size_t boxes;
        uint32_t bar;
    } cases[] = {{0, 1, 0}, {150, 2, 0xFF0000FFu}, {50, 2, 0xFF00FF00u}};
    for (const Case& c : cases) {
        s_queued.clear();
        GR_Draw_Healthbar(0x111111, 0xFF0000, 0x00FF00, 0x0000FF, 0, true, 0, 0, 100, 10, c.amount, false);
        ASSERT_EQ(s_queued.size(), c.boxes) << c.amount;
        if (c.boxes == 2) {
            EXPECT_EQ(s_queued[1].Colour(0), c.bar) << c.amount;
        }
    }
    s_queued.clear();
    // Without a background the bar is the first record: 25% of 100 is 25, and 25 + 1 + 0.01 gives
    // 26.01.
    GR_Draw_Healthbar(0, 0, 0, 0, 2, false, 0, 0, 100, 100, 25, false);
    EXPECT_FLOAT_EQ(s_queued[0].Y(2), 26.01f);  // the top quarter, one pixel further down (nudged)
}

// User-built primitives: counts by kind, the 1001-vertex limit, repeated ends.
TEST_F(Draw2D, UserPrimitives)
{
    GR_Draw_PrimitiveBegin(2, nullptr, nullptr);
    for (int i = 0; i < 3; ++i)
        GR_Draw_Vertex(float(i), 0);
    GR_Draw_PrimitiveEnd();
    // Ending does not empty the list, so a second end queues the same three vertices again.
    GR_Draw_PrimitiveEnd();
    ASSERT_EQ(s_queued.size(), 2u);
    EXPECT_EQ(s_queued[0].count, 3);
    s_queued.clear();
    GR_Draw_PrimitiveBegin(7, nullptr, nullptr);
    GR_Draw_Vertex(0, 0);
    GR_Draw_PrimitiveEnd();
    // Two vertices are too few for a triangle, so the end queues nothing.
    GR_Draw_PrimitiveBegin(4, nullptr, nullptr);
    GR_Draw_Vertex(0, 0);
    GR_Draw_Vertex(1, 0);
    GR_Draw_PrimitiveEnd();
    EXPECT_TRUE(s_queued.empty());
    GR_Draw_PrimitiveBegin(1, nullptr, nullptr);
    // The last four of the 1005 vertices are dropped, and the first 1001 are still drawn.
    for (int i = 0; i < 1005; ++i)
        GR_Draw_VertexColour(float(i), 0, 0x00FF00, 0.5f);
    GR_Draw_PrimitiveEnd();
    ASSERT_EQ(s_queued.size(), 1u);
    EXPECT_EQ(s_queued[0].count, 1001);
    EXPECT_EQ(s_queued[0].Colour(0), 0x7F00FF00u);
}

namespace {
class Draw2DPixels : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!gl_.Open(32, 32))
            GTEST_SKIP() << gl_.why;
        GPUState_Reset();
        GR_D3D_StartFrame();
        GR_SetAlpha(1);
    }
    void TearDown() override
    {
        // Runs even when SetUp skipped the test, so these calls must cope with having no context.
        GR_D3D_EndFrame(false);
        GPUState_Reset();
        GR_SetColour(0);
    }
    // Flushes first, since queued vertices reach the window only then. Only opaque white counts as
    // lit.
    bool Lit(int x, int y)
    {
        VertexBatch_Flush();
        return gl_.Pixel(x, y) == 0xFFFFFFFFu;
    }
    GLOffscreen gl_;
};
}  // namespace

// A filled rectangle (0, 0, 10, 10) covers pixels 0..10; its outline lights the edges only.
TEST_F(Draw2DPixels, RectangleCoverage)
{
    GR_Draw_Clear(0xFF000000u);
    GR_SetColour(0xFFFFFF);
    GR_Draw_Rectangle(false, 0, 0, 10, 10);
    EXPECT_TRUE(Lit(0, 0));
    EXPECT_TRUE(Lit(10, 10));
    EXPECT_FALSE(Lit(11, 5));
    EXPECT_FALSE(Lit(5, 11));
    // Wipes the filled square, which would otherwise leave (7, 7) lit and hide a wrongly filled
    // outline.
    GR_Draw_Clear(0xFF000000u);
    GR_Draw_Rectangle(true, 2, 2, 12, 12);
    // Both ends and the middle of each edge. The outline's far side falls on pixel 12 itself, so
    // 13 stays dark.
    for (int p : {2, 7, 12}) {
        EXPECT_TRUE(Lit(p, 2)) << p;
        EXPECT_TRUE(Lit(12, p)) << p;
        EXPECT_TRUE(Lit(2, p)) << p;
    }
    EXPECT_TRUE(Lit(12, 12));
    EXPECT_FALSE(Lit(7, 7));
    EXPECT_FALSE(Lit(13, 7));
}
