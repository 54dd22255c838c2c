// tests/assets/vector_sprite_test.cpp: vector sprites: the payload's header versions, sizes
// from the timeline, mask runs, refusal of payloads that end early or whose counts run past
// their end (in the game data and in files added at run time), bitmaps whose alpha plane or
// pixel data is short, shape collision, and drawing
// on a real context (clipping masks in the stencil buffer, over-sized subshapes skipped).
#include "assets/sprite.h"
#include "assets/vector_sprite.h"
#include "core/builtin_table.h"
#include "datafile/png.h"
#include "graphics/draw_2d.h"
#include "graphics/gpu_state.h"
#include "graphics/graphics_device.h"
#include "graphics/vertex_batch.h"
#include "io/save_area.h"
#include "support/console_capture.h"
#include "support/gl_offscreen.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <limits>
#include <fstream>
#include <string>
#include <vector>

namespace {
// A little-endian payload builder.
struct Payload {
    std::vector<uint8_t> b;
    Payload& U(uint32_t v)
    {
        for (int k = 0; k < 4; ++k)
            b.push_back(uint8_t(v >> (8 * k)));
        return *this;
    }
    Payload& F(float f)
    {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        return U(v);
    }
    Payload& Identity()  // a stored 3x3 identity
    {
        return F(1).F(0).F(0).F(0).F(1).F(0).F(0).F(0).F(1);
    }
};

// One filled subshape: points (twips) and triangles, with the header words of the version.
struct Sub {
    std::vector<float> points;
    std::vector<uint16_t> triangles;
    int32_t fill = 0;
};

// A payload of one shape (id 7) whose single style group has a solid fill of colour and the
// subshapes, one bitmap item (id 9, decoded from nothing), and a timeline of one frame drawing
// the given objects {dictionary index, depth, clip depth}.
struct Obj {
    int32_t item, depth, clip;
};
std::vector<uint8_t> Build(int32_t version, const std::vector<std::vector<Sub>>& shapes, const std::vector<Obj>& objects,
                           float maxX = 2000, float maxY = 1000, std::vector<std::vector<uint8_t>> masks = {},
                           uint32_t colour = 0xFF0000FF)
{
    Payload p;
    if (version == 4)
        p.U(0);
    else
        p.U(0x80000000u).U(uint32_t(version));
    p.U(uint32_t(shapes.size() + 1));
    for (size_t s = 0; s < shapes.size(); ++s) {
        p.U(1).U(uint32_t(7 + s)).U(0).U(0).U(0).U(0).U(1);  // shape, id, four words, one group
        p.U(1).U(0).U(uint32_t(shapes[s].size()));            // one fill, no line, subshapes
        p.U(1).U(s == 0 ? colour : 0xFF00FF00u);              // solid fill
        for (const Sub& sub : shapes[s]) {
            p.U(0).U(uint32_t(sub.fill)).U(0xFFFFFFFFu).U(uint32_t(sub.points.size() / 2)).U(0)
                .U(uint32_t(sub.triangles.size() / 3)).U(0).U(0);
            if (version >= 5)
                p.U(0).U(0);
            if (version >= 6)
                p.U(0).U(0);
            for (float f : sub.points)
                p.F(f);
            for (uint16_t i : sub.triangles)
                p.U(i);
        }
    }
    p.U(2).U(99).U(1).U(0).U(0).U(0).U(0).U(0);  // bitmap kind 1, 0 x 0, no data
    p.U(0).U(1).F(0).F(maxX).F(0).F(maxY);        // timeline: one frame, bounds
    p.U(uint32_t(masks.size())).U(masks.empty() ? 0 : 4).U(masks.empty() ? 0 : 2);
    p.U(uint32_t(objects.size())).F(0).F(maxX).F(0).F(maxY);
    for (const Obj& o : objects) {
        p.U(1).U(uint32_t(o.item)).U(uint32_t(o.depth)).U(uint32_t(o.clip));
        p.U(256).U(256).U(256).U(256).U(0).U(0).U(0).U(0);
        p.F(0).F(maxX).F(0).F(maxY).Identity();
    }
    for (const auto& m : masks) {
        p.U(uint32_t(m.size()));
        for (uint8_t byte : m)
            p.b.push_back(byte);
        while (p.b.size() % 4)
            p.b.push_back(0);
    }
    return p.b;
}

// A rectangle of twips as two triangles.
Sub Rect(float l, float t, float r, float b) { return Sub{{l, t, r, t, r, b, l, b}, {0, 1, 2, 0, 2, 3}}; }

CSprite* Fresh()
{
    Sprite_Free();
    return Sprite_Get(Sprite_AddEmpty());
}
}  // namespace

TEST(VectorSprite, HeaderVersionsSetTheSubshapeHeaderLength)
{
    for (int32_t version : {4, 5, 6}) {
        const std::vector<uint8_t> data = Build(version, {{Rect(0, 0, 2000, 1000)}}, {{0, 1, 0}});
        CSprite* s = Fresh();
        std::string why;
        ASSERT_TRUE(CSprite_LoadSWF(s, data.data(), data.size(), 0, 0, &why)) << version << ": " << why;
        ASSERT_NE(s->vector, nullptr);
        EXPECT_EQ(s->vector->version, version);
        const SWF_SubShape& sub = s->vector->dictionary[0].groups[0].subshapes[0];
        EXPECT_EQ(sub.points.size(), 8u) << version;
        EXPECT_EQ(sub.triangles, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3})) << version;
        EXPECT_EQ(s->numFrames, 1);
        // No masks: the size and box come from the timeline bounds, in pixels.
        EXPECT_EQ(s->width, 100);
        EXPECT_EQ(s->height, 50);
        EXPECT_EQ(s->bbox.left, 0);
        EXPECT_EQ(s->bbox.right, 100);
        EXPECT_EQ(s->bbox.bottom, 50);
    }
    Sprite_Free();
}

TEST(VectorSprite, MaskRunsFillRowByRow)
{
    // 0x85: six pixels of 1; 0x00: one of 0; 0x01: two of 0 (a 4 x 2 mask).
    const std::vector<uint8_t> data = Build(6, {{Rect(0, 0, 80, 40)}}, {{0, 1, 0}}, 80, 40, {{0x85, 0x00, 0x01}});
    CSprite* s = Fresh();
    ASSERT_TRUE(CSprite_LoadSWF(s, data.data(), data.size(), 0, 0, nullptr));
    EXPECT_TRUE(s->precise);
    ASSERT_TRUE(s->masksBuilt);
    EXPECT_EQ(s->masks[0], (std::vector<uint8_t>{1, 1, 1, 1, 1, 1, 0, 0}));
    EXPECT_EQ(s->width, 4);
    EXPECT_EQ(s->height, 2);
    Sprite_Free();
}

TEST(VectorSprite, PayloadsThatEndEarlyOrOverstateCountsAreRefused)
{
    const std::vector<uint8_t> data = Build(6, {{Rect(0, 0, 2000, 1000)}}, {{0, 1, 0}}, 2000, 1000, {{0x85}});
    for (size_t n = 0; n < data.size(); ++n) {
        CSprite* s = Fresh();
        const std::vector<uint8_t> cut(data.begin(), data.begin() + ptrdiff_t(n));  // exact size: ASan sees overreads
        EXPECT_FALSE(CSprite_LoadSWF(s, cut.data(), cut.size(), 0, 0, nullptr)) << n;
        EXPECT_EQ(s->vector, nullptr);
    }
    // A point count far beyond the data, and a mask length beyond it.
    std::vector<uint8_t> bad = data;
    const size_t pointCount = 8 + 4 + 4 * 7 + 4 * 3 + 4 * 2 + 4 * 3;  // header, count, shape, group, fill, 3 words
    ASSERT_EQ(bad[pointCount], 4);
    bad[pointCount + 3] = 0x40;
    std::string why;
    EXPECT_FALSE(CSprite_LoadSWF(Fresh(), bad.data(), bad.size(), 0, 0, &why));
    EXPECT_NE(why.find("past its end"), std::string::npos) << why;
    bad = data;
    bad[bad.size() - 8] = 0xFF;  // the mask's byte length
    EXPECT_FALSE(CSprite_LoadSWF(Fresh(), bad.data(), bad.size(), 0, 0, nullptr));

    // A file added at run time is checked the same way.
    TempDir dir;
    ScopedEnv home("XDG_DATA_HOME", dir.path().c_str());
    SaveArea_Reset();
    SaveArea_SetProgramDirectory(dir.path().c_str());
    const std::string save = SaveArea_SaveDirectory();
    std::ofstream(save + "cut.qxs", std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size() - 6));
    std::ofstream(save + "whole.qxs", std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    EXPECT_FALSE(Sprite_LoadSWFFile(Fresh(), "cut.qxs", 0, 0));
    CSprite* s = Fresh();
    EXPECT_TRUE(Sprite_LoadSWFFile(s, "whole.qxs", 3, 4));
    EXPECT_EQ(s->type, SPRITE_VECTOR);
    EXPECT_EQ(s->xOrigin, 3);
    Sprite_Free();
}

// A bitmap with a short alpha plane (or a short direct pixel block) keeps the pixels it has:
// the plane sets the alpha of the pixels it covers, the rest stay as decoded. A length word
// that overstates its block is read only as far as the block goes: a zlib stream cut by the
// block's end, or a block too short for the word, sets nothing.
TEST(VectorSprite, ShortAlphaPlanesAndPixelBlocksKeepWhatTheyHave)
{
    // The alpha block: word A, then A bytes of zlib data (cut to keep bytes when asked).
    auto plane = [](std::vector<uint8_t> bytes, uint32_t statedExtra = 0, size_t keep = SIZE_MAX) {
        uLongf n = compressBound(uLong(bytes.size()));
        std::vector<uint8_t> z(n);
        EXPECT_EQ(compress(z.data(), &n, bytes.data(), uLong(bytes.size())), Z_OK);
        z.resize(n);
        Payload p;
        p.U(uint32_t(z.size()) + statedExtra);
        p.b.insert(p.b.end(), z.begin(), z.end());
        p.b.resize(std::min(keep, p.b.size()));
        return p.b;
    };
    const std::vector<uint8_t> png = datafile::Png_Solid(4, 2, 0xFF0000FFu);  // opaque red
    struct Case {
        const char* what;
        int32_t kind;
        std::vector<uint8_t> data, alpha;
        std::vector<uint8_t> alphas;  // the 8 pixels' alpha after decoding
    } cases[] = {
        {"full plane", 2, png, plane({1, 2, 3, 4, 5, 6, 7, 8}), {1, 2, 3, 4, 5, 6, 7, 8}},
        {"short plane", 2, png, plane({10, 20, 30}), {10, 20, 30, 255, 255, 255, 255, 255}},
        {"long plane", 2, png, plane({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), {1, 2, 3, 4, 5, 6, 7, 8}},
        {"overstated length", 2, png, plane({10, 20, 30}, 1000), {10, 20, 30, 255, 255, 255, 255, 255}},
        {"cut plane", 2, png, plane({10, 20, 30}, 0, 7), {255, 255, 255, 255, 255, 255, 255, 255}},
        {"block shorter than its word", 2, png, {9, 0}, {255, 255, 255, 255, 255, 255, 255, 255}},
        {"short direct pixels", 6, std::vector<uint8_t>(14, 0x80), {}, {0x80, 0x80, 0x80, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Payload p;
        p.U(0x80000000u).U(6).U(1);  // version 6, no tables, one item
        p.U(2).U(9).U(uint32_t(c.kind)).U(4).U(2).U(uint32_t(c.data.size())).U(uint32_t(c.alpha.size())).U(0);
        p.b.insert(p.b.end(), c.data.begin(), c.data.end());
        p.b.insert(p.b.end(), c.alpha.begin(), c.alpha.end());
        while (p.b.size() % 4)
            p.b.push_back(0);
        p.U(0).U(0).F(0).F(80).F(0).F(40).U(0).U(0).U(0);  // a timeline of no frames, no masks
        CSprite* s = Fresh();
        std::string why;
        ASSERT_TRUE(CSprite_LoadSWF(s, p.b.data(), p.b.size(), 0, 0, &why)) << c.what << ": " << why;
        const SWF_DictionaryItem& item = s->vector->dictionary[0];
        ASSERT_EQ(item.width, 4) << c.what;
        ASSERT_EQ(item.pixels.size(), 32u) << c.what;
        std::vector<uint8_t> alphas;
        for (size_t i = 0; i < 8; ++i)
            alphas.push_back(item.pixels[i * 4 + 3]);
        EXPECT_EQ(alphas, c.alphas) << c.what;
    }
    Sprite_Free();
}

// Sizes the payload cannot back are not made: a bitmap's stored width x height beyond its
// payload (a pixel takes at least a byte of it) draws nothing, masks larger than their runs can
// fill and timeline bounds no integer holds refuse the payload, and an origin far from the box
// gives the largest radius rather than an overflow.
TEST(VectorSprite, SizesBeyondThePayloadAreRefused)
{
    // One bitmap item of a kind and stored size with 16 bytes of data, palette too for kind 5.
    auto bitmap = [](int32_t kind, uint32_t w, uint32_t h) {
        Payload p;
        p.U(0x80000000u).U(6).U(1);
        p.U(2).U(9).U(uint32_t(kind)).U(w).U(h).U(16).U(0).U(kind == 5 ? 16 : 0);
        p.b.resize(p.b.size() + (kind == 5 ? 32 : 16), 0x40);
        p.U(0).U(0).F(0).F(80).F(0).F(40).U(0).U(0).U(0);
        return p.b;
    };
    struct Case {
        int32_t kind;
        uint32_t w, h;
        bool made;
    } cases[] = {{6, 30000, 30000, false}, {9, 2, 2, true}, {5, 65535, 65535, false}, {5, 4, 4, true},
                 {6, 0x7FFFFFFF, 1, false}, {7, 1, 0x80000000u, false}};
    for (const Case& c : cases) {
        const std::vector<uint8_t> data = bitmap(c.kind, c.w, c.h);
        CSprite* s = Fresh();
        std::string why;
        ASSERT_TRUE(CSprite_LoadSWF(s, data.data(), data.size(), 0, 0, &why)) << c.kind << ": " << why;
        const SWF_DictionaryItem& item = s->vector->dictionary[0];
        EXPECT_EQ(!item.pixels.empty(), c.made) << c.kind << " " << c.w << " x " << c.h;
        EXPECT_EQ(item.width, c.made ? int32_t(c.w) : 0) << c.kind;
    }

    // A timeline of no frames with bounds (twips) and one mask of a size with one run byte.
    auto timeline = [](float maxX, uint32_t maskW, uint32_t maskH) {
        Payload p;
        p.U(0x80000000u).U(6).U(0);
        p.U(0).U(0).F(0).F(maxX).F(0).F(100).U(1).U(maskW).U(maskH);
        p.U(1).U(0x85);
        return p.b;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const struct {
        float maxX;
        uint32_t maskW, maskH;
        const char* refusal;  // null: loaded
    } timelines[] = {{200, 4, 2, nullptr},          {200, 16, 8, nullptr},     {200, 20000, 20000, "larger than their data"},
                     {200, 128, 2, "larger than their data"}, {nan, 4, 2, "bounds"}, {inf, 4, 2, "bounds"},
                     {-1e30f, 4, 2, "bounds"}};
    for (const auto& t : timelines) {
        const std::vector<uint8_t> data = timeline(t.maxX, t.maskW, t.maskH);
        std::string why;
        EXPECT_EQ(CSprite_LoadSWF(Fresh(), data.data(), data.size(), 0, 0, &why), t.refusal == nullptr)
            << t.maxX << " " << t.maskW << " x " << t.maskH;
        if (t.refusal) {
            EXPECT_NE(why.find(t.refusal), std::string::npos) << why;
        }
    }

    const std::vector<uint8_t> data = timeline(2000, 4, 2);
    CSprite* s = Fresh();
    ASSERT_TRUE(CSprite_LoadSWF(s, data.data(), data.size(), 2147483647, -2147483647, nullptr));
    EXPECT_EQ(s->boundingRadius, 2147483647);
    Sprite_Free();
}

TEST(VectorSprite, CollisionShapeTestsTheFillTriangles)
{
    // Shape 7: the triangle (0, 0), (2000, 0), (0, 2000) twips; item 99 is a bitmap.
    const std::vector<uint8_t> data = Build(6, {{Sub{{0, 0, 2000, 0, 0, 2000}, {0, 1, 2}}}}, {{0, 1, 0}});
    CSprite* s = Fresh();
    ASSERT_TRUE(CSprite_LoadSWF(s, data.data(), data.size(), 0, 0, nullptr));
    struct Case {
        int32_t shape;
        float x, y, scale, px, py;
        bool hit;
    } cases[] = {
        {7, 0, 0, 1, 10, 10, true},     // inside the 100-pixel triangle
        {7, 0, 0, 1, 90, 90, false},    // beyond its long edge
        {7, 50, 50, 1, 55, 55, true},   // moved
        {7, 0, 0, 0.5f, 60, 10, false}, // halved: 50 pixels wide
        {99, 0, 0, 1, 10, 10, false},   // a bitmap item
        {42, 0, 0, 1, 10, 10, false},   // no such item
    };
    for (const Case& c : cases)
        EXPECT_EQ(CSprite_CollisionShape(s, c.shape, c.x, c.y, 0, c.scale, c.scale, c.px, c.py), c.hit)
            << c.shape << " at " << c.px << "," << c.py;
    Sprite_Free();
}

TEST(VectorSprite, SampledGradientBlendsNeighbouringStops)
{
    SWF_FillStyle f;
    f.kind = 2;
    f.stops = {{0, 0xFF000000u}, {255, 0xFF0000FFu}};
    const uint32_t c = SWF_SampleGradient(f, 128);
    EXPECT_EQ(c & 0xFF, uint32_t((0 * 128 >> 8) + (255 * 128 >> 8)));
    EXPECT_EQ(SWF_SampleGradient(f, 300), 0xFF0000FFu);
    f.gradientKind = 1;
    int32_t w, h;
    const std::vector<uint32_t> radial = SWF_GradientTexels(f, &w, &h);
    ASSERT_EQ(radial.size(), 64u * 64u);
    EXPECT_EQ(radial[31 * 64 + 31], 0xFF000000u);  // the centre samples ratio 0
    EXPECT_EQ(radial[31 * 64 + 63], 0xFF0000FFu);  // 32 texels away samples 255
}

// Pixels on a real context: red where drawn, black elsewhere.
class VectorPixels : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!gl_.Open(64, 64))
            GTEST_SKIP() << gl_.why;
        GPUState_Reset();
        GR_D3D_StartFrame();
        GR_Draw_Clear(0xFF000000u);
    }
    void TearDown() override
    {
        GR_D3D_EndFrame(false);
        Sprite_Free();
        GPUState_Reset();
    }
    bool Red(int x, int y) { return (gl_.Pixel(x, y) >> 24) > 200; }
    bool Green(int x, int y) { return ((gl_.Pixel(x, y) >> 16) & 0xFF) > 200; }
    GLOffscreen gl_;
};

TEST_F(VectorPixels, ClipDepthMasksTheObjectsAboveIt)
{
    // Shape 7 (item 0, red): the whole 64 x 64 square; shape 8 (item 1): the left half, used as
    // a mask at depth 2 clipping depths 3..5.
    const std::vector<std::vector<Sub>> shapes = {{Rect(0, 0, 1280, 1280)}, {Rect(0, 0, 640, 1280)}};
    std::vector<uint8_t> data = Build(6, shapes, {{1, 2, 5}, {0, 3, 0}});
    CSprite* s = Fresh();
    ASSERT_TRUE(CSprite_LoadSWF(s, data.data(), data.size(), 0, 0, nullptr));
    s->type = SPRITE_VECTOR;
    CSprite_DrawSWF(s, 0, 0xFFFFFF, 0, 0, 0, 0, 1, 1, 0, 1);
    VertexBatch_Flush();
    for (int y : {4, 32, 60}) {
        EXPECT_TRUE(Red(10, y)) << "inside the mask at y " << y;
        EXPECT_FALSE(Red(50, y)) << "outside the mask at y " << y;
    }
    // The mask is taken out again: a later unmasked frame draws everywhere.
    data = Build(6, shapes, {{0, 3, 0}});
    ASSERT_TRUE(CSprite_LoadSWF(s, data.data(), data.size(), 0, 0, nullptr));
    CSprite_DrawSWF(s, -1, 0xFFFFFF, 0, 0, 0, 0, 1, 1, 0, 1);  // frame -1: the last
    VertexBatch_Flush();
    EXPECT_TRUE(Red(50, 32));
}

TEST_F(VectorPixels, AnObjectAboveTheClipDepthIsDrawnUnclipped)
{
    // Red top half at depth 3 under the left-half mask; at depth 6 the mask is popped and the
    // left half is drawn again, in green, unclipped.
    const std::vector<std::vector<Sub>> shapes = {{Rect(0, 0, 1280, 640)}, {Rect(0, 0, 640, 1280)}};
    const std::vector<uint8_t> data = Build(6, shapes, {{1, 2, 5}, {0, 3, 0}, {1, 6, 0}});
    CSprite* s = Fresh();
    ASSERT_TRUE(CSprite_LoadSWF(s, data.data(), data.size(), 0, 0, nullptr));
    CSprite_DrawSWF(s, 0, 0xFFFFFF, 0, 0, 0, 0, 1, 1, 0, 1);
    VertexBatch_Flush();
    EXPECT_FALSE(Red(50, 10));    // the red top half is clipped to the left half
    EXPECT_FALSE(Red(50, 50));
    EXPECT_TRUE(Green(10, 10));   // depth 6: the whole left half in green, no stencil
    EXPECT_TRUE(Green(10, 50));
    EXPECT_FALSE(Green(50, 50));
}

TEST_F(VectorPixels, OversizedSubshapeIsSkippedWithItsMessage)
{
    // Two subshapes of shape 7: 65,537 points (the left half), then an ordinary one (right).
    Sub big = Rect(0, 0, 640, 1280);
    big.points.resize(65537 * 2, 0.0f);
    const std::vector<uint8_t> data = Build(6, {{big, Rect(640, 0, 1280, 1280)}}, {{0, 1, 0}});
    CSprite* s = Fresh();
    ASSERT_TRUE(CSprite_LoadSWF(s, data.data(), data.size(), 0, 0, nullptr));
    OutputCapture out;
    CSprite_DrawSWF(s, 0, 0xFFFFFF, 0, 0, 0, 0, 1, 1, 0, 1);
    VertexBatch_Flush();
    EXPECT_EQ(out.lines(), std::vector<std::string>{"SWF subshape has too many verts!!\n"});
    EXPECT_FALSE(Red(10, 32));
    EXPECT_TRUE(Red(50, 32));
    // 65,536 points draw.
    big.points.resize(65536 * 2);
    const std::vector<uint8_t> fits = Build(6, {{big}}, {{0, 1, 0}});
    ASSERT_TRUE(CSprite_LoadSWF(s, fits.data(), fits.size(), 0, 0, nullptr));
    out.Clear();
    CSprite_DrawSWF(s, 0, 0xFFFFFF, 0, 0, 0, 0, 1, 1, 0, 1);
    VertexBatch_Flush();
    EXPECT_TRUE(out.lines().empty());
    EXPECT_TRUE(Red(10, 32));
}
