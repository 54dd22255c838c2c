// The legacy 3D back end without a context: world transforms and their order, the transform
// stack, the flat-drawing depth, the light table, the recorder's unrolling and buffer pieces,
// primitive pieces and solid shapes, frozen buffers of no vertices, and the model text form.
#include "graphics/d3d_mode.h"
#include "graphics/d3d_prim.h"
#include "graphics/draw_colour.h"
#include "graphics/gpu_state.h"
#include "graphics/graphics_device.h"
#include "graphics/vertex_batch.h"
#include "graphics/graphics_recorder.h"
#include "graphics/lights.h"
#include "graphics/matrices.h"
#include "graphics/model3d.h"
#include "graphics/texture_table.h"
#include "graphics/texture_value.h"
#include "graphics/vertex_buffer.h"
#include "graphics/vertex_format.h"
#include "io/buffer.h"
#include "support/gl_counter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {
// Drives the 3D drawing functions through their global state and checks what comes out: matrices,
// light counts, recorded vertices, model text and counted GL calls. Since that state outlives a
// test, the fixture resets the mode and the world matrix beforehand and the mode again afterwards;
// tests that touch lights, models, colours or the piece observer put those back themselves.
// Immediate primitives are checked by installing Observe, which collects every piece in s_pieces,
// so a test clears that list before the drawing it wants to measure.
class D3DScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        GR_D3D_ResetMode();
        GR_D3D_TransformSetIdentity();
    }
    void TearDown() override { GR_D3D_ResetMode(); }
    GLCounter gl_;
};

// The world matrix applied to a point.
void Transformed(float x, float y, float z, float* out)
{
    // The call changes its arguments in place; here they are this function's own copies, so the
    // caller's point is untouched.
    GR_D3D_TransformVertex(&x, &y, &z);
    out[0] = x, out[1] = y, out[2] = z;
}

// Pieces handed on by the primitive gatherer.
std::vector<std::vector<GRVertex36>> s_pieces;
// Copies the vertices, because the pointer belongs to the gatherer while s_pieces is read after
// drawing has ended.
void Observe(int, int32_t n, const GRVertex36* v) { s_pieces.emplace_back(v, v + n); }
}  // namespace

TEST_F(D3DScene, AddComposesAfterTheWorldAndSetReplacesIt)
{
    float p[3];
    GR_D3D_TransformTranslation(false, 10, 0, 0);
    GR_D3D_TransformRotationZ(true, 90);  // translate, then turn: the origin lands on the y axis
    Transformed(0, 0, 0, p);
    EXPECT_NEAR(p[0], 0, 1e-4);
    // Only the axis and the distance are fixed here; the sign would depend on which way a positive
    // angle turns.
    EXPECT_NEAR(std::fabs(p[1]), 10, 1e-4);
    // Passing false must drop the old world. Had it been kept, the origin would turn on to (-10,
    // 0) and the shift by 10 would bring it back to 0 instead of 10.
    GR_D3D_TransformRotationZ(false, 90);
    GR_D3D_TransformTranslation(true, 10, 0, 0);  // turn, then translate
    Transformed(0, 0, 0, p);
    EXPECT_NEAR(p[0], 10, 1e-4);
    EXPECT_NEAR(p[1], 0, 1e-4);
    GR_D3D_TransformScaling(false, 2, 3, 4);
    Transformed(1, 1, 1, p);
    EXPECT_FLOAT_EQ(p[2], 4);
    // The fourth column is ignored: no division by w.
    float w[16];
    Matrix_Identity(w);
    // With these values the point (1, 2, 3) gets w = 1 * 5 + 9 = 14, so a division would show at
    // once as x = 1/14.
    w[3] = 5, w[15] = 9;
    GR_D3D_SetMatrix(kMatrixWorld, w);
    Transformed(1, 2, 3, p);
    EXPECT_FLOAT_EQ(p[0], 1);
    EXPECT_FLOAT_EQ(p[2], 3);
}

TEST_F(D3DScene, TransformStackHoldsFiftyOne)
{
    GR_D3D_TransformStackClear();
    EXPECT_TRUE(GR_D3D_TransformStackEmpty());
    for (int i = 0; i < kTransformStackSize; i++) {
        // Each slot gets its own index as x translation, so the x read back later tells which slot
        // was loaded.
        GR_D3D_TransformTranslation(false, float(i), 0, 0);
        EXPECT_TRUE(GR_D3D_TransformStackPush()) << i;
    }
    GR_D3D_TransformTranslation(false, 99, 0, 0);
    EXPECT_FALSE(GR_D3D_TransformStackPush());  // the 52nd
    float p[3];
    // Top loads slot 50 over the current 99 but leaves it on the stack; the discard below then
    // removes it, which leaves 50 entries for the pops.
    EXPECT_TRUE(GR_D3D_TransformStackTop());
    Transformed(0, 0, 0, p);
    EXPECT_FLOAT_EQ(p[0], 50);  // slot 50 kept what was pushed
    EXPECT_TRUE(GR_D3D_TransformStackDiscard());
    Transformed(0, 0, 0, p);
    EXPECT_FLOAT_EQ(p[0], 50);  // discard leaves the world alone
    // These pops load slots 49 down to 0, so the last one leaves x = 0 and the stack empty, where
    // both pop and top report false.
    for (int i = 0; i < 50; i++)
        EXPECT_TRUE(GR_D3D_TransformStackPop());
    Transformed(0, 0, 0, p);
    EXPECT_FLOAT_EQ(p[0], 0);
    EXPECT_FALSE(GR_D3D_TransformStackPop());
    EXPECT_FALSE(GR_D3D_TransformStackTop());
}

TEST_F(D3DScene, DepthAndModeSwitch)
{
    g_Version2Mode = false;
    // With 3D mode off the depth stays 0 whatever is asked for; with it on, the value is clamped
    // to the range -16000 to 16000.
    GR_D3D_SetDepth(100000);
    EXPECT_EQ(GR_Depth, 0);
    gl_.Clear();
    EXPECT_TRUE(GR_D3D_SetEnabled(true));
    GR_D3D_SetDepth(100000);
    EXPECT_EQ(GR_Depth, 16000);
    GR_D3D_SetDepth(-20000);
    EXPECT_EQ(GR_Depth, -16000);
    // Drops the calls made by the first switch, so that the check below sees only the repeated
    // one.
    gl_.Clear();
    EXPECT_TRUE(GR_D3D_SetEnabled(true));  // already on: nothing drawn, nothing changed
    EXPECT_TRUE(gl_.Calls().empty());
    GR_D3D_SetEnabled(false);
    GR_D3D_SetProjectionOrtho(0, 0, 320, 240, 0);
    EXPECT_TRUE(g_GRProjection.isOrtho && g_GRProjection.projection2D);
    GR_D3D_SetProjectionExt(0, 0, -100, 0, 0, 0, 0, -1, 0, 60, 4.f / 3, 1, 1000);
    // Both flags must be cleared: a perspective set after an orthographic view may not leave
    // either behind.
    EXPECT_FALSE(g_GRProjection.isOrtho || g_GRProjection.projection2D);
    EXPECT_EQ(g_GRProjection.zfar, 1000);
}

// The room view follows the 3D mode: with perspective on (d3d_start's default) the perspective
// of the rectangle seen from its width away, with it off an orthographic view with y up, and
// with 3D mode off the flat view with y down.
TEST_F(D3DScene, RoomViewTakesThePerspectiveIn3DMode)
{
    struct Case {
        bool mode3d, perspective;
        float eyeZ;
        bool ortho;
    } cases[] = {{true, true, -640, false}, {true, false, -16000, true}, {false, true, -16000, true}};
    for (const Case& c : cases) {
        // The two switches come before SetView, because the view and projection it sets depend on
        // them.
        GR_D3D_SetEnabled(c.mode3d);
        GR_D3D_SetPerspective(c.perspective);
        GR_D3D_SetView(0, 0, 640, 480, 0);
        float view[16], projection[16], expected[16];
        GR_D3D_GetMatrix(kMatrixView, view);
        GR_D3D_GetMatrix(kMatrixProjection, projection);
        // A near plane 1 wide and 0.75 high at distance 1 grows to 640 x 480 at distance 640, so
        // from that far the perspective shows exactly the room rectangle at depth 0. In the
        // orthographic case the sign of the height decides which way y runs.
        if (!c.ortho)
            Matrix_BuildPerspective(expected, 1, 480.0f / 640.0f, 1, 32000);
        else
            Matrix_BuildOrtho(expected, 640, c.mode3d ? 480.0f : -480.0f, 1, 32000);
        for (int k = 0; k < 16; ++k)
            EXPECT_FLOAT_EQ(projection[k], expected[k]) << c.mode3d << c.perspective << " element " << k;
        EXPECT_FLOAT_EQ(view[14], -c.eyeZ) << c.mode3d << c.perspective;  // the eye's distance
        EXPECT_EQ(g_GRProjection.isOrtho, c.ortho) << c.mode3d << c.perspective;
    }
}

TEST_F(D3DScene, LightCountsFollowEnables)
{
    GR_D3D_ResetLights();
    // A range of zero or less is not kept: -5 becomes 0.001.
    GR_D3D_LightDefinePoint(3, 0xFFFFFF, 0, 0, 0, -5);
    EXPECT_FLOAT_EQ(g_GRLights.range[3], 0.001f);
    GR_D3D_LightDefineDirection(0, 0x0000FF, 0, 0, 1);
    GR_D3D_LightDefineDirection(9, 0x00FF00, 0, 1, 0);  // light 1
    GR_D3D_LightDefinePoint(2, 0xFF0000, 1, 2, 3, 50);
    EXPECT_FLOAT_EQ(g_GRLights.colour[1][1], 1.0f);
    // Lights 0 and 1 are directional and 2 is a point light, which gives the two separate counts.
    // The plain count reads 2 with three lights on, so it is not the number of enabled lights;
    // lastEnabled is the highest enabled index and stays 2 when light 1 goes off.
    for (int i = 0; i < 3; i++)
        GR_D3D_LightEnable(i, true);
    EXPECT_EQ(g_GRLights.directionalCount, 2);
    EXPECT_EQ(g_GRLights.pointCount, 1);
    EXPECT_EQ(g_GRLights.count, 2);
    EXPECT_EQ(g_GRLights.lastEnabled, 2);
    GR_D3D_LightEnable(1, false);
    EXPECT_EQ(g_GRLights.count, 1);
    EXPECT_EQ(g_GRLights.lastEnabled, 2);
    GR_D3D_LightDefinePoint(0, 0xFFFFFF, 0, 0, 0, 10);  // redefined: counted again only at the next enable
    EXPECT_EQ(g_GRLights.directionalCount, 1);
    // Indices wrap at eight, so 9 meant light 1 and -1 means 7. Light 7 was not on, but the call
    // still recounts: lights 0 and 2 are now both points, hence 2.
    GR_D3D_LightEnable(-1, false);  // light 7
    EXPECT_EQ(g_GRLights.pointCount, 2);
    GR_D3D_ResetLights();
}

TEST_F(D3DScene, RecorderUnrollsStripsFansAndLineStrips)
{
    GRVertex36 v[5];
    // The x of each vertex is its index, so the unrolled lists can be compared as index sequences.
    for (int i = 0; i < 5; i++)
        v[i] = GRVertex36{float(i), 0, 0, 0, 0, 0, 0, 0, 0};
    GraphicsRecorder r;
    GraphicsRecorder_AddPrimitive(&r, 5, 5, v);
    GraphicsRecorder_AddPrimitive(&r, 6, 5, v);
    GraphicsRecorder_AddPrimitive(&r, 3, 4, v);
    GraphicsRecorder_AddPrimitive(&r, 5, 2, v);  // too short: nothing
    GraphicsRecorder_AddPrimitive(&r, 3, 1, v);
    // The strip gives 0 1 2, then 3 2 1, then 2 3 4: every second triangle is reversed to keep the
    // same winding. The fan repeats vertex 0 in each triangle. Together that is 9 + 9 = 18
    // vertices, and the strip of two adds none.
    const int tri[] = {0, 1, 2, 3, 2, 1, 2, 3, 4, 0, 1, 2, 0, 2, 3, 0, 3, 4};
    ASSERT_EQ(r.triangles.count, 18);
    for (int i = 0; i < 18; i++)
        EXPECT_EQ(r.triangles.vertices[i].x, float(tri[i])) << i;
    const int lines[] = {0, 1, 1, 2, 2, 3};
    ASSERT_EQ(r.lines.count, 6);
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(r.lines.vertices[i].x, float(lines[i]));
    GraphicsRecorder_Free(&r);
    // Triangle lists go to GL in buffers of at most 999,999 vertices.
    EXPECT_EQ(GraphicsRecorder_BufferPieces(2000000), (std::vector<int32_t>{999999, 999999, 2}));
    // The limit is a multiple of 3, 333,333 triangles, so a full piece does not cut a triangle in
    // two. An exact fit must not be followed by an empty piece.
    EXPECT_EQ(GraphicsRecorder_BufferPieces(999999), (std::vector<int32_t>{999999}));
    EXPECT_TRUE(GraphicsRecorder_BufferPieces(0).empty());
}

TEST_F(D3DScene, PrimitivesAreHandedOnInPiecesWithTheirContinuation)
{
    D3DPrim_SetPieceObserver(Observe);
    struct Case {
        int kind, vertices;
        std::vector<int> sizes;
        int firstOfLast;  // x of the last piece's first vertex
    } cases[] = {
        {5, 2500, {1000, 1000, 504}, 1996},
        {6, 2500, {1000, 1000, 504}, 0},
        {4, 999, {999}, 0},
        {4, 1000, {999, 1}, 999},
        {3, 1001, {1000, 2}, 999},
    };
    // A strip goes on from its last two vertices, a fan from its first and last, a line strip from
    // its last, and a list from none. For the strip of 2500, the second piece is 998 and 999 plus
    // 998 new vertices up to 1997, and the third is 1996 and 1997 plus the remaining 502, so 504.
    for (const Case& c : cases) {
        s_pieces.clear();
        D3DPrim_Begin(c.kind, -1);
        for (int i = 0; i < c.vertices; i++)
            D3DPrim_Vertex(float(i), 0, 0);
        D3DPrim_End();
        ASSERT_EQ(s_pieces.size(), c.sizes.size()) << c.kind;
        for (size_t i = 0; i < c.sizes.size(); i++)
            EXPECT_EQ(int(s_pieces[i].size()), c.sizes[i]) << c.kind << " piece " << i;
        EXPECT_EQ(s_pieces.back().front().x, float(c.firstOfLast)) << c.kind;
    }
    // The second strip piece starts 998, 999 (even piece: no doubled vertex).
    s_pieces.clear();
    // One vertex more than a piece holds is enough to force a second. The first 1000 vertices make
    // 998 triangles, an even number, so the winding carries on unchanged.
    D3DPrim_Begin(5, -1);
    for (int i = 0; i < 1001; i++)
        D3DPrim_Vertex(float(i), 0, 0);
    D3DPrim_End();
    ASSERT_EQ(s_pieces.size(), 2u);
    EXPECT_EQ(s_pieces[1][0].x, 998);
    EXPECT_EQ(s_pieces[1][1].x, 999);
    D3DPrim_SetPieceObserver(nullptr);
    // Flushed while gl_ is still alive, so vertices batched here are not carried into a later
    // test.
    VertexBatch_Flush();
}

TEST_F(D3DScene, ColoursCarryTheOwnColourMark)
{
    D3DPrim_SetPieceObserver(Observe);
    s_pieces.clear();
    GR_SetColour(0xFFFFFF);
    GR_SetAlpha(1);
    D3DPrim_Begin(1, -1);
    D3DPrim_VertexColour(0xFFFFFF, 0, 0, 0, 1);
    D3DPrim_Vertex(0, 0, 0);
    D3DPrim_End();
    ASSERT_EQ(s_pieces.size(), 1u);
    EXPECT_EQ(s_pieces[0][0].colour, 0xFFFFFFFFu);
    // Bit 0 of the colour is the mark: set for a vertex given its own colour, cleared for one that
    // took the global colour. Both are opaque white here, so that bit is the only difference.
    EXPECT_EQ(s_pieces[0][1].colour, 0xFFFFFFFEu);
    GR_SetColour(0);
    D3DPrim_SetPieceObserver(nullptr);
    VertexBatch_Flush();
}

TEST_F(D3DScene, SolidShapesHaveTheirVertexCounts)
{
    D3DPrim_SetPieceObserver(Observe);
    struct Case {
        const char* what;
        void (*draw)();
        std::vector<int> sizes;
    } cases[] = {
        {"block", [] { D3D_DrawBlock(-1, 0, 0, 0, 1, 1, 1, 1, 1); }, {36}},
        {"open cylinder", [] { D3D_DrawCylinder(-1, false, 4, 0, 0, 0, 1, 1, 1, 1, 1); }, {10}},
        {"closed cylinder", [] { D3D_DrawCylinder(-1, true, 4, 0, 0, 0, 1, 1, 1, 1, 1); }, {6, 10, 6}},
        {"cylinder steps 2", [] { D3D_DrawCylinder(-1, false, 2, 0, 0, 0, 1, 1, 1, 1, 1); }, {8}},
        {"cone", [] { D3D_DrawCone(-1, true, 500, 0, 0, 0, 1, 1, 1, 1, 1); }, {258, 130}},
        {"ellipsoid 4", [] { D3D_DrawEllipsoid(-1, 4, 0, 0, 0, 1, 1, 1, 1, 1); }, {10, 10}},
        {"ellipsoid 5", [] { D3D_DrawEllipsoid(-1, 5, 0, 0, 0, 1, 1, 1, 1, 1); }, {12, 12, 12}},
        {"wall", [] { D3D_DrawWall(-1, 0, 0, 0, 10, 0, 5, 1, 1); }, {4}},
        {"flat wall", [] { D3D_DrawWall(-1, 3, 3, 0, 3, 3, 5, 1, 1); }, {}},
        {"flat floor", [] { D3D_DrawFloor(-1, 3, 0, 2, 3, 9, 2, 1, 1); }, {}},
    };
    // Set off beforehand and checked after each shape, so a shape that changes the repeat setting
    // while drawing has to restore it.
    GR_Texture_SetRepeat(false);
    // How the sizes arise: a block has 6 faces of 2 triangles, 36 vertices. A side strip has 2 *
    // (steps + 1) and a cap fan steps + 2, so 4 steps give 10 and 6. Steps are held between 3 and
    // 128: 2 gives 8, and 500 gives 258 and 130. An ellipsoid has half as many strips as steps,
    // rounded up, so 5 gives three of 12. Walls and floors without extent send nothing.
    for (const Case& c : cases) {
        s_pieces.clear();
        c.draw();
        std::vector<int> sizes;
        for (const auto& p : s_pieces)
            sizes.push_back(int(p.size()));
        EXPECT_EQ(sizes, c.sizes) << c.what;
        EXPECT_FALSE(GR_Texture_GetRepeat()) << c.what;
    }
    D3DPrim_SetPieceObserver(nullptr);
}

TEST_F(D3DScene, FrozenBufferOfNoVerticesMakesNoGLCall)
{
    VertexFormat_BuildBegin();
    VertexFormat_BuildAdd(kVertexFloat3, kUsagePosition, true);
    VertexFormat_BuildAdd(kVertexColour, kUsageColour, true);
    const int format = VertexFormat_BuildEnd();
    VertexBuffer* vb = VertexBuffer_New();
    // A count of 0 is valid for Init; it is the draw that has to return before touching GL.
    ASSERT_TRUE(VertexBuffer_Init(vb, format, 0, 0));
    gl_.Clear();
    VertexBuffer_Draw(4, 0, 0, nullptr, vb);
    EXPECT_TRUE(gl_.Calls().empty());
    const float tri[12] = {};
    // Twelve floats are 48 bytes, three vertices of 16: three position floats and a 4-byte colour
    // each.
    VertexBuffer_Upload(vb, tri, sizeof tri);
    vb->count = 3;
    gl_.Clear();
    VertexBuffer_Draw(4, 3, 0, nullptr, vb);
    EXPECT_EQ(gl_.Count("DrawArrays"), 1);
    EXPECT_EQ(gl_.Count("BindBuffer"), 2);
    // A deleted format: no device buffer is made for it.
    VertexFormat_Delete(VertexFormat_Find(format));
    // The format id is just a number and outlives its format, so Init has to look it up again and
    // fail. The buffer object still exists after that and must be deleted.
    EXPECT_FALSE(VertexBuffer_Init(vb, format, 3, 0));
    VertexBuffer_Delete(vb);
}

TEST_F(D3DScene, ModelTextRoundTripAndLineEndings)
{
    const int m = Model3D_Create();
    Model3D_Append(m, 0, {4});
    // The values are exact both as floats and with four decimals, so the round trip can be
    // compared without a tolerance.
    Model3D_Append(m, 3, {1.5f, -2.25f, 3, 16777215, 0.5f});
    Model3D_Append(m, 11, {0, 0, 0, 100, 100, 50, 1, 1, 1, 24});
    // Eight values for a command with ten places: the two left out are written as 0.0000, as the
    // expected line shows.
    Model3D_Append(m, 10, {0, 0, 0, 100, 100, 50, 1, 1});
    Model3D_Append(m, 1, {});
    const std::string text = Model3D_FileText(Model3D_Get(m));
    EXPECT_NE(text.find("\n10     0.0000     0.0000     0.0000   100.0000   100.0000    50.0000     1.0000     1.0000     0.0000     0.0000\n"),
              std::string::npos)
        << text;
    // Thirteen characters do not fit the usual ten-wide column; the number must widen the column
    // and not be cut.
    EXPECT_NE(text.find("16777215.0000"), std::string::npos);
    std::string crlf;
    for (char c : text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::string noFinal = text.substr(0, text.size() - 1);
    for (const std::string& form : {text, crlf, noFinal}) {
        const int back = Model3D_Create();
        ASSERT_TRUE(Model3D_ReadText(Model3D_Get(back), form.data(), form.size()));
        const Model3D* a = Model3D_Get(m);
        const Model3D* b = Model3D_Get(back);
        ASSERT_EQ(b->commands.size(), a->commands.size());
        for (size_t i = 0; i < a->commands.size(); i++) {
            EXPECT_EQ(b->commands[i].kind, a->commands[i].kind);
            // Compares the parameters through their integer member, that is by bit pattern, which
            // is stricter than comparing floats.
            for (int k = 0; k < 10; k++)
                EXPECT_EQ(b->commands[i].p[k].i, a->commands[i].p[k].i) << i << " " << k;
        }
        Model3D_Destroy(back);
    }
    // Through a buffer: a zero byte after each line.
    IBuffer buffer(0, 1, 1);  // grow
    ASSERT_TRUE(Model3D_SaveBuffer(m, &buffer));
    const int fromBuffer = Model3D_Create();
    // No Seek comes between saving and loading, so the load has to find the text in the buffer as
    // the save left it.
    ASSERT_TRUE(Model3D_LoadBuffer(fromBuffer, &buffer));
    EXPECT_EQ(Model3D_Get(fromBuffer)->commands.size(), 5u);
    // A text without the "100" line is refused before the model is touched.
    const std::string bad = "101\n1\n2 0 0 0 0 0 0 0 0 0 0\n";
    EXPECT_FALSE(Model3D_ReadText(Model3D_Get(m), bad.data(), bad.size()));
    EXPECT_EQ(Model3D_Get(m)->commands.size(), 5u);
    // A short command line still makes a command; a count beyond the lines present stops where
    // they do, and a count no file of that size could hold costs nothing ("100\n2147483647\n").
    const std::string shortLine = "100\n2\n2 1 2\n";
    // A successful read replaces the old commands: five become one, although the text announces
    // two.
    ASSERT_TRUE(Model3D_ReadText(Model3D_Get(m), shortLine.data(), shortLine.size()));
    EXPECT_EQ(Model3D_Get(m)->commands.size(), 1u);
    EXPECT_EQ(Model3D_Get(m)->commands[0].kind, 2);
    for (const std::string huge : {"100\n2147483647\n", "100\n2147483647\n1\n2\n", "100\n99999999999\n1\n"}) {
        ASSERT_TRUE(Model3D_ReadText(Model3D_Get(m), huge.data(), huge.size()));
        EXPECT_LE(Model3D_Get(m)->commands.size(), 2u) << huge;
        // Capacity is bounded by the length of the text, which shows that no space is reserved
        // from the announced count. The last text's count does not even fit in 32 bits.
        EXPECT_LE(Model3D_Get(m)->commands.capacity(), huge.size()) << huge;
    }
    Model3D_Destroy(m);
    Model3D_Destroy(fromBuffer);
    EXPECT_EQ(Model3D_Create(), m);  // the first empty slot again
    Model3D_FreeAll();
}

TEST_F(D3DScene, ModelRecordersAreKeptPerTextureAndRestamped)
{
    const int m = Model3D_Create();
    // One triangle whose middle vertex has its own colour; the outer two take the colour current
    // when the model is drawn.
    Model3D_Append(m, 0, {4});
    Model3D_Append(m, 2, {0, 0, 0});
    Model3D_Append(m, 3, {1, 0, 0, 0x00FF00, 1});
    Model3D_Append(m, 2, {0, 1, 0});
    Model3D_Append(m, 1, {});
    GR_SetColour(0x0000FF);
    GR_SetAlpha(1);
    Model3D_Draw(m, -1, 0, 0, 0);
    Model3D* model = Model3D_Get(m);
    ASSERT_EQ(model->recorderCount, 1);
    GraphicsRecorder* r = model->first;
    // The mark in bit 0 again: red 0xFF becomes 0xFE for a vertex following the global colour,
    // while the green vertex gets 0x01 and is skipped by later restamping.
    EXPECT_EQ(r->triangles.vertices[0].colour, 0xFF0000FEu);
    EXPECT_EQ(r->triangles.vertices[1].colour, 0xFF00FF01u);
    const int uploads = r->uploads;
    Model3D_Draw(m, -1, 0, 0, 0);
    EXPECT_EQ(r->uploads, uploads);  // same colour: no new upload
    // A changed global colour rewrites only the unmarked vertices in the kept recorder, at the
    // cost of a single upload.
    GR_SetColour(0xFF0000);
    Model3D_Draw(m, -1, 0, 0, 0);
    EXPECT_EQ(r->triangles.vertices[0].colour, 0xFFFF0000u);
    EXPECT_EQ(r->triangles.vertices[1].colour, 0xFF00FF01u);
    EXPECT_EQ(r->uploads, uploads + 1);
    // Commands added later show only with a texture value not drawn with before.
    Model3D_Append(m, 0, {1});
    Model3D_Append(m, 2, {5, 5, 5});
    Model3D_Append(m, 1, {});
    Model3D_Draw(m, -1, 0, 0, 0);
    // The recorder for texture value -1 already exists, so this draw replays it and the new point
    // is not recorded.
    EXPECT_EQ(r->points.count, 0);
    GR_SetColour(0);
    Model3D_FreeAll();
}

TEST_F(D3DScene, PageEntriesMapTextureCoordinatesIntoTheirImage)
{
    std::vector<uint8_t> px(64 * 32 * 4, 255);
    const int32_t page = GR_Texture_CreateFromPixels(64, 32, px.data(), int32_t(px.size()));
    ASSERT_GE(page, 0);
    static QXTPageEntry entry{16, 8, 32, 16, 0, 0, 32, 16, 32, 16, 0};
    // The page id is known only at run time, so it is filled in here, before the entry is
    // registered and its address used as a texture value.
    entry.texture = int16_t(page);
    TPE_RegisterRange(&entry, 1);
    const int64_t value = int64_t(reinterpret_cast<uintptr_t>(&entry));
    GRTextureRef ref;
    ASSERT_TRUE(TextureValue_Resolve(value, &ref));
    EXPECT_EQ(ref.id, page);
    // An address that is no registered entry is refused without being read.
    static QXTPageEntry stray{};
    EXPECT_FALSE(TextureValue_Resolve(int64_t(reinterpret_cast<uintptr_t>(&stray)), &ref));
    EXPECT_FALSE(TextureValue_Resolve(0x3FFF, &ref));
    D3DPrim_SetPieceObserver(Observe);
    s_pieces.clear();
    D3D_DrawBlock(value, 0, 0, 0, 1, 1, 1, 1, 1);
    ASSERT_EQ(s_pieces.size(), 1u);
    const GRVertex36& a = s_pieces[0][0];  // A: (0, 0)
    const GRVertex36& c = s_pieces[0][2];  // C: (h, v) = (1, 1)
    // A coordinate of 0 to 1 is scaled to the entry and moved to its place on the page: u runs
    // from 16/64 to (16 + 32)/64, and v from 8/32 to (8 + 16)/32.
    EXPECT_FLOAT_EQ(a.u, 16.0f / 64);
    EXPECT_FLOAT_EQ(a.v, 8.0f / 32);
    EXPECT_FLOAT_EQ(c.u, 48.0f / 64);
    EXPECT_FLOAT_EQ(c.v, 24.0f / 32);
    D3DPrim_SetPieceObserver(nullptr);
    // The entry names the page, so it is withdrawn before the page is freed.
    TPE_UnregisterRange(&entry);
    GR_Texture_Free(page);
}
