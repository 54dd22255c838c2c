// tests/particles/particle_draw_test.cpp: drawing systems through a recording vertex batch:
// the quad of a built-in shape (corners, turn, colour and alpha byte, depth), what ends a
// system's drawing, draw orders, the blending switches, sprite frames over the life, the
// depth queries of the room drawing; and on a real context the pixels of a burst.
#include "assets/sprite.h"
#include "core/colour.h"
#include "graphics/batch_vertex.h"
#include "graphics/draw_2d.h"
#include "graphics/draw_colour.h"
#include "graphics/gpu_state.h"
#include "graphics/graphics_device.h"
#include "graphics/texture_table.h"
#include "graphics/vertex_batch.h"
#include "graphics/vertex_device.h"
#include "particle_fixture.h"
#include "particles/particle_draw.h"
#include "support/gl_offscreen.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {
// One recorded allocation: its vertices, texture and the destination blend wanted then.
struct Run {
    // Sized at allocation and still blank then; the drawing code fills it afterwards through the
    // pointer it was handed, so read it only after the draw call returns.
    std::vector<BatchVertexUV> v;
    void* texture;
    int32_t destBlend;
};
// One entry per batch allocation, in drawing order, so its size counts the quads drawn. It lives
// across tests, so SetUp clears it, and a test that draws twice clears it in between.
std::vector<Run> s_runs;

// Stands in for the batch's allocator. The returned pointer stays good when s_runs grows, because
// moving a Run moves its inner vector without moving the vertices.
void* RecordAlloc(int, void* texture, int, int count)
{
    // The blend state is sampled here, at allocation, so a switch shows up in a run only if the
    // drawing code makes it before asking for vertices.
    s_runs.push_back({std::vector<BatchVertexUV>(size_t(count)), texture, GPUState_GetState(kRSDestBlend)});
    return s_runs.back().v.data();
}
void NoFlush() {}

class DrawTest : public ParticleTest {
protected:
    void SetUp() override
    {
        ParticleTest::SetUp();
        // Starts from a copy of the current device so that only the two batch entries differ from
        // it.
        VertexDevice d = VertexDevice_Get();
        d.batchAlloc = RecordAlloc;
        d.batchFlush = NoFlush;
        VertexDevice_Install(&d);
        s_runs.clear();
        // Blend state is global; starting from mode 0 keeps one test's additive drawing from
        // leaking into the next one's expectations.
        GR_SetBlendMode(0);
        system_ = ParticleSystem_Create(-1, true);
        type_ = ParticleType_Create();
        ParticleType_SetShape(type_, PT_SHAPE_DISK);
    }
    void TearDown() override
    {
        VertexDevice_Install(nullptr);
        Sprite_Free();
        ParticleTest::TearDown();
    }
    // n particles at (x, y).
    void Make(int32_t type, int32_t n, float x, float y) { ParticleSystem_CreateParticles(system_, type, n, x, y); }
    int32_t system_ = -1, type_ = -1;
};
}  // namespace

TEST_F(DrawTest, AShapeParticleIsOneQuadOfSixVertices)
{
    ParticleType_SetColour1(type_, Colour_MakeRGB(10, 20, 30));
    ParticleType_SetAlpha1(type_, 0.5f);
    ParticleType_SetSize(type_, 0.5f, 0.5f, 0, 0);
    ParticleType_SetScale(type_, 2, 1);
    ParticleSystem_SetPosition(system_, 100, 0);
    GR_Depth = 7;
    // The fractions tell truncation from rounding: 10.7 plus the system's 100 is 110.7, which must
    // land on 110, not 111.
    Make(type_, 1, 10.7f, 20.2f);
    ParticleSystem_DrawIt(system_);
    GR_Depth = 0;
    ASSERT_EQ(s_runs.size(), 1u);
    const std::vector<BatchVertexUV>& v = s_runs[0].v;
    ASSERT_EQ(v.size(), 6u);
    EXPECT_NE(s_runs[0].texture, nullptr);
    // Whole-pixel centre (110, 20); half extents 32 x 2 x 0.5 and 32 x 0.5.
    const float x[6] = {78, 142, 142, 142, 78, 78}, y[6] = {4, 4, 36, 36, 36, 4};
    // Corner order is top-left, top-right, bottom-right, then bottom-right, bottom-left, top-left:
    // two triangles that share a diagonal.
    const float u[6] = {0, 1, 1, 1, 0, 0}, w[6] = {0, 0, 1, 1, 1, 0};
    for (int k = 0; k < 6; ++k) {
        EXPECT_FLOAT_EQ(v[k].x, x[k]) << k;
        EXPECT_FLOAT_EQ(v[k].y, y[k]) << k;
        EXPECT_FLOAT_EQ(v[k].u, u[k]) << k;
        EXPECT_FLOAT_EQ(v[k].v, w[k]) << k;
        EXPECT_EQ(v[k].z, 7);
        // Alpha 0.5 x 255 = 127.5 is cut to 0x7F; below it come blue 30 (1E), green 20 (14) and
        // red 10 (0A).
        EXPECT_EQ(v[k].colour, 0x7F1E140Au) << k;
    }
}

TEST_F(DrawTest, ATurnedParticleTurnsItsCornersCounterClockwise)
{
    // Equal minimum and maximum pin the random starting angle to exactly 90 degrees.
    ParticleType_SetOrientation(type_, false, 90, 90, 0, 0);
    Make(type_, 1, 0, 0);
    ParticleSystem_DrawIt(system_);
    ASSERT_EQ(s_runs.size(), 1u);
    // The top-left corner (-32, -32) turned a quarter counter-clockwise on the y-down screen.
    EXPECT_NEAR(s_runs[0].v[0].x, -32, 1e-4);
    // With y pointing down, a quarter turn maps (x, y) to (y, -x), so (-32, -32) becomes (-32,
    // 32). The tolerance absorbs the rounding of sine and cosine.
    EXPECT_NEAR(s_runs[0].v[0].y, 32, 1e-4);
    EXPECT_NEAR(s_runs[0].v[1].x, -32, 1e-4);  // top-right (32, -32)
    EXPECT_NEAR(s_runs[0].v[1].y, -32, 1e-4);
}

TEST_F(DrawTest, NewestFirstDrawsTheLastMadeFirst)
{
    for (int k = 0; k < 3; ++k)
        Make(type_, 1, float(100 * k), 0);
    ParticleSystem_DrawIt(system_);
    ASSERT_EQ(s_runs.size(), 3u);
    // The particles sit at x = 0, 100 and 200, and a disc's left edge is 32 to the left of its
    // centre, so -32 marks the oldest one as drawn first.
    EXPECT_FLOAT_EQ(s_runs[0].v[0].x, -32);
    s_runs.clear();
    ParticleSystem_SetDrawOrder(system_, false);
    ParticleSystem_DrawIt(system_);
    ASSERT_EQ(s_runs.size(), 3u);
    // 200 - 32 = 168: with the order flag false the last made particle leads and the oldest comes
    // last.
    EXPECT_FLOAT_EQ(s_runs[0].v[0].x, 168);
    EXPECT_FLOAT_EQ(s_runs[2].v[0].x, -32);
}

TEST_F(DrawTest, BlendingSwitchesOnceEachWayAndEndsNormal)
{
    const int32_t glow = ParticleType_Create();
    ParticleType_SetShape(glow, PT_SHAPE_FLARE);
    ParticleType_SetBlend(glow, true);
    Make(glow, 1, 0, 0);
    Make(glow, 1, 0, 0);
    Make(type_, 1, 0, 0);
    ParticleSystem_DrawIt(system_);
    ASSERT_EQ(s_runs.size(), 3u);
    EXPECT_EQ(s_runs[0].destBlend, 2);  // one, added
    EXPECT_EQ(s_runs[1].destBlend, 2);
    EXPECT_EQ(s_runs[2].destBlend, 6);  // inverse source alpha
    EXPECT_NE(s_runs[0].texture, s_runs[2].texture);
    // This draw ended on a normal particle, so the state would be 6 even without a reset at the
    // end. The second draw below settles that.
    EXPECT_EQ(GPUState_GetState(kRSDestBlend), 6);
    s_runs.clear();
    // Shape and blend are read from the type while drawing, so the existing third particle turns
    // additive too. No normal particle is left to switch back, and only a reset at the end can
    // give 6.
    ParticleType_SetShape(type_, PT_SHAPE_FLARE);
    ParticleType_SetBlend(type_, true);
    ParticleSystem_DrawIt(system_);
    EXPECT_EQ(GPUState_GetState(kRSDestBlend), 6);
}

// A shape outside 0..13 or a particle not yet stepped ends the system's drawing; a particle
// of a missing type is passed over.
TEST_F(DrawTest, WhatEndsASystemsDrawing)
{
    const int32_t bad = ParticleType_Create(), gone = ParticleType_Create();
    // 14 is the first value past the valid range.
    ParticleType_SetShape(bad, 14);
    Make(type_, 1, 0, 0);
    Make(gone, 1, 0, 0);
    Make(type_, 1, 0, 0);
    Make(bad, 1, 0, 0);
    Make(type_, 1, 0, 0);
    // Destroyed only after its particle was made, so that particle is left holding the id of a
    // type that no longer exists.
    ParticleType_Destroy(gone);
    ParticleSystem_DrawIt(system_);
    // The order is good, gone, good, bad, good: the first and third draw, the second is skipped,
    // and the fourth stops the loop before the fifth.
    EXPECT_EQ(s_runs.size(), 2u);
    s_runs.clear();
    ParticleType_SetShape(bad, PT_SHAPE_DISK);
    // The bad type has a valid shape by now, so the zero life at index 2 is the only thing that
    // can stop the drawing, leaving just the first particle's quad.
    Particles(system_)[2].life = 0;
    ParticleSystem_DrawIt(system_);
    EXPECT_EQ(s_runs.size(), 1u);
    s_runs.clear();
    // Auto-draw off silences ParticleSystem_Draw only; ParticleSystem_DrawIt ignores the flag and
    // still gives the one quad.
    ParticleSystem_SetAutoDraw(system_, false);
    ParticleSystem_Draw(system_);
    EXPECT_TRUE(s_runs.empty());
    ParticleSystem_DrawIt(system_);
    EXPECT_EQ(s_runs.size(), 1u);
}

// An embedded image whose name holds a shape's constant name draws that shape instead of the
// built-in texture, about its centre.
TEST_F(DrawTest, EmbeddedShapeImagesReplaceTheBuiltInOnes)
{
    static const std::vector<uint8_t> pixels(64 * 64 * 4, 255);
    static const int32_t page = GR_Texture_CreateFromPixels(64, 64, pixels.data(), 64 * 64 * 4);
    // The data image: the name at 16, the page entry at 48; the EMBI payload names them.
    alignas(8) uint8_t image[128] = {};
    // 21 bytes are the 20 characters plus the terminating zero, so the name ends well before the
    // page entry at 48.
    std::memcpy(image + 16, "fx_pt_shape_disk_big", 21);
    const QXTPageEntry entry{0, 0, 64, 64, 0, 0, 64, 64, 64, 64, int16_t(page)};
    std::memcpy(image + 48, &entry, sizeof entry);
    const uint32_t payload[4] = {1, 1, 16, 48};
    ASSERT_TRUE(EmbeddedImages_Load(image, sizeof image, reinterpret_cast<const uint8_t*>(payload), sizeof payload));
    // Has to follow the load, since this is where the shapes pick up an embedded image by its
    // name.
    Particle_InitShapes();
    g_GRDevice.boundsLeft = g_GRDevice.boundsTop = -1000;
    g_GRDevice.boundsRight = g_GRDevice.boundsBottom = 1000;
    const int32_t star = ParticleType_Create();
    // The star has no embedded image, so it keeps its built-in texture and serves as the contrast
    // for the disc.
    ParticleType_SetShape(star, PT_SHAPE_STAR);
    Make(type_, 1, 100, 50);
    Make(star, 1, 100, 50);
    ParticleSystem_DrawIt(system_);
    ASSERT_EQ(s_runs.size(), 2u);
    EXPECT_NE(s_runs[0].texture, s_runs[1].texture);
    EXPECT_FLOAT_EQ(s_runs[0].v[0].x, 68);  // origin (32, 32) of the 64 x 64 image
    EXPECT_FLOAT_EQ(s_runs[0].v[0].y, 18);
    // The image array is local to this test, so an empty table replaces it and the shapes are
    // reset before it goes out of scope.
    const uint32_t none[2] = {1, 0};
    EmbeddedImages_Load(image, sizeof image, reinterpret_cast<const uint8_t*>(none), sizeof none);
    Particle_ResetShapes();
    g_GRDevice.boundsLeft = g_GRDevice.boundsTop = g_GRDevice.boundsRight = g_GRDevice.boundsBottom = 0;
}

TEST_F(DrawTest, StretchedFramesEndOnTheLastFrameWhateverTheLife)
{
    static const std::vector<uint8_t> pixels(64 * 16 * 4, 255);
    static const int32_t id = GR_Texture_CreateFromPixels(64, 16, pixels.data(), 64 * 16 * 4);
    QXTPageEntry entries[4];
    // Frame i starts at pixel 16 x i of a page 64 wide, so its left u is i / 4, which lets u
    // identify the frame.
    for (int i = 0; i < 4; ++i)
        entries[i] = QXTPageEntry{int16_t(16 * i), 0, 16, 16, 0, 0, 16, 16, 16, 16, int16_t(id)};
    Sprite_Free();
    const int32_t index = Sprite_AddEmpty();
    CSprite* sprite = Sprite_Get(index);
    sprite->width = sprite->height = 16;
    sprite->numFrames = 4;
    sprite->pageEntries = {&entries[0], &entries[1], &entries[2], &entries[3]};
    sprite->boundingRadius = 12;
    g_GRDevice.boundsLeft = g_GRDevice.boundsTop = -1000;
    g_GRDevice.boundsRight = g_GRDevice.boundsBottom = 1000;
    const int32_t t = ParticleType_Create();
    ParticleType_SetSprite(t, index, true, true, false);
    for (int32_t life : {7, 40, 333}) {
        ParticleType_SetLife(t, life, life);
        ParticleSystem_ClearParticles(system_);
        ParticleSystem_CreateParticles(system_, t, 1, 0, 0);
        // Runs life - 1 updates, which leaves the particle on its last step before it dies; one
        // more would remove it and leave nothing to draw.
        for (int32_t k = 1; k < life; ++k)
            ParticleSystem_Update(system_);
        s_runs.clear();
        ParticleSystem_DrawIt(system_);
        ASSERT_EQ(s_runs.size(), 1u) << life;
        EXPECT_FLOAT_EQ(s_runs[0].v[0].u, 0.75f) << life;  // frame 3 of 4
    }
    // Without stretch one frame a step, wrapped.
    ParticleType_SetSprite(t, index, true, false, false);
    s_runs.clear();
    ParticleSystem_DrawIt(system_);
    // The particle of life 333 is still there after 332 updates; 332 % 4 = 0, so frame 0 is
    // expected.
    EXPECT_FLOAT_EQ(s_runs[0].v[0].u, float(332 % 4) / 4);
    g_GRDevice.boundsLeft = g_GRDevice.boundsTop = g_GRDevice.boundsRight = g_GRDevice.boundsBottom = 0;
}

TEST_F(DrawTest, DepthQueriesAndDrawingAtADepth)
{
    EXPECT_EQ(ParticleSystem_MaxDepth(), 0);  // an empty system counts
    ParticleSystem_Destroy(system_);
    EXPECT_EQ(ParticleSystem_MaxDepth(), kParticleNoDepth);
    const int32_t a = ParticleSystem_Create(-1, true), b = ParticleSystem_Create(-1, true);
    const int32_t c = ParticleSystem_Create(-1, true), hidden = ParticleSystem_Create(-1, true);
    ParticleSystem_SetDepth(a, 10.005f);
    ParticleSystem_SetDepth(b, 10.02f);
    ParticleSystem_SetDepth(c, -5);
    // The greatest depth of all, so the maximum below would be 50 if systems with auto-draw off
    // were counted.
    ParticleSystem_SetDepth(hidden, 50);
    ParticleSystem_SetAutoDraw(hidden, false);
    EXPECT_FLOAT_EQ(ParticleSystem_MaxDepth(), 10.02f);
    // Passing each result back in walks the depths from back to front, strictly downward, until
    // kParticleNoDepth ends the walk.
    EXPECT_FLOAT_EQ(ParticleSystem_NextDepth(10.02f), 10.005f);
    EXPECT_FLOAT_EQ(ParticleSystem_NextDepth(10.005f), -5);
    EXPECT_EQ(ParticleSystem_NextDepth(-5), kParticleNoDepth);
    for (int32_t s : {a, b, c}) {
        system_ = s;
        // The system's own id serves as x, so the recorded quad tells which system was drawn.
        Make(type_, 1, float(s), 0);
    }
    // Depths match within a small tolerance: 10.005 counts as 10, while 10.02 does not.
    ParticleSystem_DrawAtDepth(10);
    ASSERT_EQ(s_runs.size(), 1u);
    EXPECT_FLOAT_EQ(s_runs[0].v[0].x, float(a) - 32);
}

// Pixels on a real context: discs of one colour at the emitter, and an additive burst that
// brightens a grey background.
TEST_F(DrawTest, BurstsDrawOnARealContext)
{
    // Takes the recorder out again, so that the vertices reach the real batch and the context.
    VertexDevice_Install(nullptr);
    GLOffscreen gl;
    if (!gl.Open(128, 96))
        GTEST_SKIP() << gl.why;
    GPUState_Reset();
    GR_D3D_StartFrame();
    Particle_CreateShapeTextures();
    const int32_t em = ParticleEmitter_Create(system_);
    // The rectangle has no extent, x from 40 to 40 and y from 48 to 48, so every particle starts
    // at (40, 48) whatever the random numbers.
    ParticleEmitter_SetRegion(system_, em, PS_SHAPE_RECTANGLE, PS_DISTR_LINEAR, 40, 40, 48, 48);
    ParticleType_SetColour1(type_, Colour_MakeRGB(200, 40, 10));
    ParticleType_SetSize(type_, 0.25f, 0.25f, 0, 0);
    GR_Draw_Clear(0xFF000000u);
    ParticleEmitter_Burst(system_, em, type_, 4);
    ParticleSystem_Update(system_);
    ParticleSystem_DrawIt(system_);
    // Quads wait in the batch until it is flushed, and the pixels read next would otherwise miss
    // them.
    VertexBatch_Flush();
    EXPECT_EQ(gl.Pixel(40, 48), 0xC8280AFFu);
    EXPECT_EQ(gl.Pixel(44, 48), 0xC8280AFFu);
    EXPECT_EQ(gl.Pixel(40, 58), 0x000000FFu);  // past the disc's radius of 8
    EXPECT_EQ(gl.Pixel(100, 20), 0x000000FFu);

    const int32_t glow = ParticleType_Create();
    ParticleType_SetShape(glow, PT_SHAPE_SQUARE);
    ParticleType_SetColour1(glow, Colour_MakeRGB(40, 40, 40));
    ParticleType_SetBlend(glow, true);
    // Removes the four discs, which would otherwise be drawn again over the grey.
    ParticleSystem_ClearParticles(system_);
    GR_Draw_Clear(0xFF808080u);
    ParticleEmitter_Burst(system_, em, glow, 1);
    ParticleSystem_Update(system_);
    ParticleSystem_DrawIt(system_);
    VertexBatch_Flush();
    // Added per channel: 0x80 + 40 (0x28) = 0xA8.
    EXPECT_EQ(gl.Pixel(40, 48), 0xA8A8A8FFu);
    EXPECT_EQ(gl.Pixel(100, 5), 0x808080FFu);
    GR_D3D_EndFrame(false);
    GPUState_Reset();
    // Freed here because the context closes when gl leaves scope, before TearDown runs.
    Particle_FreeShapeTextures();
}
