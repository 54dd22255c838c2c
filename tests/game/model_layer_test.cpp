// tests/game/model_layer_test.cpp: the model-building wrappers: the back end per os_type (read
// on every call), the vertex formats, the colour word, the baked position, both back ends'
// results, the engine's reports of misuse with the wrappers' lines, and rectangle_colour_create.
#include "model_fixture.h"

#include "core/refarray.h"
#include "core/stack_trace.h"
#include "framework/game_code.h"
#include "graphics/model3d.h"
#include "graphics/vertex_buffer.h"
#include "graphics/vertex_builder.h"
#include "graphics/vertex_format.h"
#include "support/console_capture.h"

#include <cmath>
#include <vector>

namespace {
class ModelLayer : public ModelTest {
protected:
    MeshDevice device_;  // buffers freeze as on a graphics device
    // A coloured model of the vertices, through the wrappers.
    double Coloured(const std::vector<std::vector<double>>& vertices, double kind = 4)
    {
        const double model = RunReal(cll_Script_d3d_model_create_2);
        const double format = RunReal(cll_Script_d3d_model_create_format_2, {0, 1, 0});
        RunReal(cll_Script_d3d_model_primitive_begin_2, {model, format, kind});
        for (const std::vector<double>& v : vertices)
            RunReal(cll_Script_d3d_model_vertex_color_2, {model, v[0], v[1], v[2], v[3], v[4]});
        RunReal(cll_Script_d3d_model_primitive_end_2, {model});
        return model;
    }
    // Sets global.cur_matrix to the 16 numbers.
    void Matrix(std::initializer_list<double> m)
    {
        RValue* cell = Game_Global(gv::cur_matrix);
        rvalue_set_undefined(cell);
        int32_t i = 0;
        for (double d : m)
            rvalue_set_real(array_lvalue(cell, i++), d);
    }
};
}  // namespace

// os_type 18, 9 and 7 take the legacy models, every other value vertex buffers; the format
// wrapper never reads it.
TEST_F(ModelLayer, BackEndFollowsOsTypeOnEveryCall)
{
    struct Case {
        double os;
        bool legacy;
        int reads;  // reads of os_type by one wrapper call
    };
    const Case kCases[] = {{1, false, 3}, {8, false, 3}, {10, false, 3}, {18, true, 1}, {9, true, 2}, {7, true, 3},
                           {9.00000000001, true, 2}, {9.1, false, 3}};
    for (const Case& c : kCases) {
        Os(c.os);
        ModelTest_OsReads() = 0;
        const double model = RunReal(cll_Script_d3d_model_create_2);
        EXPECT_EQ(ModelTest_OsReads(), c.reads) << c.os;
        EXPECT_EQ(c.legacy ? LegacyLives(model) : BufferLives(model), true) << c.os;
        ModelTest_OsReads() = 0;
        RunReal(cll_Script_d3d_model_create_format_2, {0, 1, 0});
        EXPECT_EQ(ModelTest_OsReads(), 0) << c.os;
        RunReal(cll_Script_d3d_model_destroy_2, {model});
        EXPECT_FALSE(c.legacy ? LegacyLives(model) : BufferLives(model)) << c.os;
    }
    // A value that is no number never equals a platform code.
    OsText("9");
    const double model = RunReal(cll_Script_d3d_model_create_2);
    EXPECT_TRUE(BufferLives(model));
    EXPECT_FALSE(LegacyLives(model));
}

// The game's end frees the legacy models with the vertex buffers.
TEST_F(ModelLayer, GameEndFreesLegacyModels)
{
    Os(9);
    const double model = RunReal(cll_Script_d3d_model_create_2);
    ASSERT_TRUE(LegacyLives(model));
    Restart();
    EXPECT_FALSE(LegacyLives(model));
}

// The format's elements come in the order position, colour, texture coordinate, normal; a flag
// counts when it is above 0.5.
TEST_F(ModelLayer, FormatFlagsAddElementsInAFixedOrder)
{
    constexpr int P = kUsagePosition, C = kUsageColour, T = kUsageTexcoord, N = kUsageNormal;
    struct Case {
        double texture, colour, normal;
        std::vector<int> usages;
        int stride;
    };
    const Case kCases[] = {
        {0, 1, 0, {P, C}, 16},       {1, 1, 0, {P, C, T}, 24},         {1, 0, 0, {P, T}, 20},
        {0, 0, 1, {P, N}, 24},       {0, 0, 0, {P}, 12},               {0.5, 0.5, 0.5, {P}, 12},
        {NAN, NAN, NAN, {P}, 12},    {0.51, 0, 0, {P, T}, 20},         {1, 1, 1, {P, C, T, N}, 36},
    };
    for (const Case& c : kCases) {
        Os(9);  // the same on the legacy back end
        const double code = RunReal(cll_Script_d3d_model_create_format_2, {c.texture, c.colour, c.normal});
        const VertexFormat* f = VertexFormat_Find(int(code));
        ASSERT_NE(f, nullptr) << c.texture << c.colour << c.normal;
        std::vector<int> usages;
        for (const VertexElement& e : f->elements)
            usages.push_back(e.usage);
        EXPECT_EQ(usages, c.usages) << c.texture << " " << c.colour << " " << c.normal;
        EXPECT_EQ(f->stride, c.stride);
    }
    // Every call makes a new format.
    EXPECT_NE(RunReal(cll_Script_d3d_model_create_format_2, {0, 1, 0}),
              RunReal(cll_Script_d3d_model_create_format_2, {0, 1, 0}));
    // While another format is being made the engine refuses the begin; the elements go to the
    // format in progress, whose code comes back.
    ErrorCapture errors;
    Game_CallDiscard(bf::vertex_format_begin, self, self);
    Game_CallDiscard(bf::vertex_format_add_normal, self, self);
    const VertexFormat* f = VertexFormat_Find(int(RunReal(cll_Script_d3d_model_create_format_2, {0, 1, 0})));
    EXPECT_TRUE(errors.Contains("vertex_format_begin(): Can't start a new format, still creating another one."));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->stride, 12 + 12 + 4);
}

// The colour word: the low 24 bits of the colour, alpha x 255 truncated and held to 0..255 on top.
TEST_F(ModelLayer, ColourWordTakesTheLowColourBitsAndTheAlphaByte)
{
    struct Case {
        double colour, alpha;
        uint32_t word;
    };
    const Case kCases[] = {{0x123456, 1, 0xFF123456u},   {0x123456, 0.6, 0x99123456u}, {0x123456, 0.5, 0x7F123456u},
                           {0x123456, 0.2, 0x33123456u}, {0x123456, 1.2, 0xFF123456u}, {0x123456, -1, 0x00123456u},
                           {16777215, 1, 0xFFFFFFFFu},   {0x7F123456, 1, 0xFF123456u}, {0x123456, NAN, 0x00123456u}};
    std::vector<std::vector<double>> vertices;
    for (const Case& c : kCases)
        vertices.push_back({1, 2, 3, c.colour, c.alpha});
    const Mesh mesh = BufferMesh(Coloured(vertices));
    ASSERT_EQ(mesh.vertices.size(), std::size(kCases)) << mesh.error;
    for (size_t i = 0; i < std::size(kCases); ++i)
        EXPECT_EQ(mesh.vertices[i].colour, kCases[i].word) << kCases[i].colour << " " << kCases[i].alpha;
}

// The plain and textured vertices are always opaque white; 16 and 24 bytes a vertex.
TEST_F(ModelLayer, PlainAndTexturedVerticesAreOpaqueWhite)
{
    const double model = RunReal(cll_Script_d3d_model_create_2);
    const double format = RunReal(cll_Script_d3d_model_create_format_2, {1, 1, 0});
    RunReal(cll_Script_d3d_model_primitive_begin_2, {model, format, 6});
    RunReal(cll_Script_d3d_model_vertex_texture_2, {model, -500, -500, 0, 0, 60});
    RunReal(cll_Script_d3d_model_vertex_texture_2, {model, 500, -500, 0.25, 60, 60});
    RunReal(cll_Script_d3d_model_primitive_end_2, {model});
    const VertexBufferEntry* e = vertex_buffer_get(int(model));
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->frozen);
    EXPECT_EQ(e->gpu->byteCount, 48u);
    const Mesh textured = BufferMesh(model, 6);
    ASSERT_EQ(textured.vertices.size(), 2u);
    EXPECT_EQ(textured.vertices[1].colour, 0xFFFFFFFFu);
    EXPECT_TRUE(textured.vertices[1].hasUV);
    EXPECT_FLOAT_EQ(textured.vertices[1].u, 60);
    EXPECT_FLOAT_EQ(textured.vertices[1].p.z, 0.25f);

    const double plain = RunReal(cll_Script_d3d_model_create_2);
    RunReal(cll_Script_d3d_model_primitive_begin_2, {plain, RunReal(cll_Script_d3d_model_create_format_2, {0, 1, 0}), 4});
    RunReal(cll_Script_d3d_model_vertex_2, {plain, 1, 2, 3});
    RunReal(cll_Script_d3d_model_primitive_end_2, {plain});
    const Mesh mesh = BufferMesh(plain);
    ASSERT_EQ(mesh.vertices.size(), 1u);
    EXPECT_EQ(mesh.vertices[0].colour, 0xFFFFFFFFu);
    EXPECT_EQ(vertex_buffer_get(int(plain))->gpu->byteCount, 16u);
}

// The baked position takes M[0], M[1], M[2] (a row) for x, and likewise for y and z.
TEST_F(ModelLayer, BakedVertexIsPlacedByTheRowsOfCurMatrix)
{
    struct Case {
        std::initializer_list<double> m;
        MeshPoint placed;
    };
    const Case kCases[] = {
        {{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 10, 20, 30, 1}, {12, 24, 36}},
        {{1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {3, 2, 3}},
        {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {1, 2, 3}},
    };
    for (double os : {1.0, 9.0}) {
        for (const Case& c : kCases) {
            Os(os);
            Matrix(c.m);
            const double model = RunReal(cll_Script_d3d_model_create_2);
            RunReal(cll_Script_d3d_model_primitive_begin_2,
                    {model, RunReal(cll_Script_d3d_model_create_format_2, {0, 1, 0}), 4});
            RunReal(cll_Script_d3d_model_vertex_color_baked, {model, 1, 2, 3, 0x00FF00, 0.5});
            RunReal(cll_Script_d3d_model_primitive_end_2, {model});
            const Mesh mesh = os == 1 ? BufferMesh(model) : LegacyMesh(model);
            ASSERT_EQ(mesh.vertices.size(), 1u) << mesh.error;
            const MeshVertex& v = mesh.vertices[0];
            EXPECT_FLOAT_EQ(v.p.x, c.placed.x) << os;
            EXPECT_FLOAT_EQ(v.p.y, c.placed.y) << os;
            EXPECT_FLOAT_EQ(v.p.z, c.placed.z) << os;
            EXPECT_EQ(v.colour, 0x7F00FF00u);
        }
    }
    // With the identity it writes what the plain coloured wrapper writes.
    Os(1);
    Matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    const double plain = Coloured({{0.1, -7.25, 3e5, 0x123456, 0.6}});
    const double model = RunReal(cll_Script_d3d_model_create_2);
    RunReal(cll_Script_d3d_model_primitive_begin_2, {model, RunReal(cll_Script_d3d_model_create_format_2, {0, 1, 0}), 4});
    RunReal(cll_Script_d3d_model_vertex_color_baked, {model, 0.1, -7.25, 3e5, 0x123456, 0.6});
    RunReal(cll_Script_d3d_model_primitive_end_2, {model});
    const VertexBufferEntry* a = vertex_buffer_get(int(plain));
    const VertexBufferEntry* b = vertex_buffer_get(int(model));
    ASSERT_EQ(a->gpu->byteCount, b->gpu->byteCount);
    EXPECT_EQ(std::vector<unsigned char>(a->gpu->bytes, a->gpu->bytes + 16),
              std::vector<unsigned char>(b->gpu->bytes, b->gpu->bytes + 16));
}

// The legacy back end records the sequence as commands: the begin keeps its kind, each vertex
// its own colour; results are numbers 0 except the create's.
TEST_F(ModelLayer, LegacyBackEndRecordsTheSequence)
{
    Os(7);
    const double model = Coloured({{0, 0, 0, 0x0000FF, 1}, {10, 0, 0, 0x00FF00, 1}, {10, 10, 0, 0xFF0000, 0.5}}, 6);
    ASSERT_TRUE(LegacyLives(model));
    EXPECT_FALSE(BufferLives(model));
    const Mesh mesh = LegacyMesh(model);
    ASSERT_EQ(mesh.primitives.size(), 1u) << mesh.error;
    EXPECT_EQ(mesh.primitives[0].kind, 6);
    ASSERT_EQ(mesh.vertices.size(), 3u);
    EXPECT_EQ(mesh.vertices[2].colour, 0x7FFF0000u);
    // Every wrapper answers the number 0, also over a string result.
    const CompiledScriptFn kZeroes[] = {cll_Script_d3d_model_primitive_begin_2, cll_Script_d3d_model_vertex_color_2,
                                        cll_Script_d3d_model_vertex_2,          cll_Script_d3d_model_vertex_texture_2,
                                        cll_Script_d3d_model_primitive_end_2,   cll_Script_d3d_model_draw_2,
                                        cll_Script_d3d_model_destroy_2};
    for (double os : {7.0, 1.0})
        for (CompiledScriptFn fn : kZeroes) {
            Os(os);
            Val r = RunOverString(fn, {-5, 0, 0, 0, 0, 1});
            EXPECT_EQ(rvalue_kind(&r.v), VALUE_NUMBER);
            EXPECT_EQ(r.v.val, 0);
        }
}

// A frozen model takes no second end nor a new begin, a freed one no second destroy; the
// engine's reports name the wrapper's frame and line.
TEST_F(ModelLayer, MisuseIsReportedByTheEngineWithTheWrappersLines)
{
    ErrorCapture errors;
    const double model = Coloured({{0, 0, 0, 0, 1}});
    ASSERT_TRUE(vertex_buffer_get(int(model))->frozen);
    RunReal(cll_Script_d3d_model_primitive_end_2, {model});
    EXPECT_TRUE(errors.Contains("Illegal vertex buffer specified.")) << errors.count();
    EXPECT_TRUE(errors.Contains("called from - cll_Script_d3d_model_primitive_end_2 (line 2)"));
    errors.Clear();
    RunReal(cll_Script_d3d_model_primitive_begin_2, {model, RunReal(cll_Script_d3d_model_create_format_2, {0, 1, 0}), 4});
    EXPECT_TRUE(errors.Contains("Illegal vertex buffer specified"));
    errors.Clear();
    RunReal(cll_Script_d3d_model_primitive_begin_2, {RunReal(cll_Script_d3d_model_create_2), 12345, 4});
    EXPECT_TRUE(errors.Contains("Illegal vertex format specified"));
    errors.Clear();
    RunReal(cll_Script_d3d_model_destroy_2, {model});
    EXPECT_EQ(errors.count(), 0u);
    RunReal(cll_Script_d3d_model_destroy_2, {model});
    EXPECT_TRUE(errors.Contains("vertex_delete_buffer: Invalid vertex buffer specified"));
    EXPECT_TRUE(errors.Contains("called from - cll_Script_d3d_model_destroy_2 (line 2)"));
    // A baked vertex without a matrix array: the array access error, in the wrapper's line 2.
    errors.Clear();
    rvalue_set_real(Game_Global(gv::cur_matrix), 0);
    const double other = RunReal(cll_Script_d3d_model_create_2);
    RunReal(cll_Script_d3d_model_primitive_begin_2, {other, RunReal(cll_Script_d3d_model_create_format_2, {0, 1, 0}), 4});
    RunReal(cll_Script_d3d_model_vertex_color_baked, {other, 1, 2, 3, 0, 1});
    EXPECT_TRUE(errors.Contains("trying to index variable that is not an array"));
    EXPECT_TRUE(errors.Contains("called from - cll_Script_d3d_model_vertex_color_baked (line 2)"));
    EXPECT_EQ(g_StackTraceHead, nullptr);
}

// A frozen buffer is drawn with the kind of each draw (release mode lets a fan through); a
// legacy model is drawn at (0, 0, 0) with its own kind whatever the draw names.
TEST_F(ModelLayer, DrawPassesTheKindOfTheDraw)
{
    Game_CallNumbers(bf::cll_release_mode, self, self, {1});
    const double fan = Coloured({{0, 0, 0, 0, 1}, {1, 0, 0, 0, 1}, {1, 1, 0, 0, 1}, {0, 1, 0, 0, 1}}, 6);
    RunReal(cll_Script_d3d_model_draw_2, {fan, 6, -1});
    RunReal(cll_Script_d3d_model_draw_2, {fan, 4, -1});
    ASSERT_EQ(MeshDevice::Draws().size(), 2u);
    EXPECT_EQ(MeshDevice::Draws()[0].kind, 6);
    EXPECT_EQ(MeshDevice::Draws()[0].count, 4);
    EXPECT_EQ(MeshDevice::Draws()[1].kind, 4);
    // The triangles each kind makes of the same four vertices.
    Mesh mesh = BufferMesh(fan, 6);
    EXPECT_EQ(Mesh_Triangles(mesh).size(), 2u);
    mesh.primitives[0].kind = 4;
    EXPECT_EQ(Mesh_Triangles(mesh).size(), 1u);
    Game_CallNumbers(bf::cll_release_mode, self, self, {0});
}

// The sky quad: four vertices in corner order at the caller's depth (read for each), colours
// A, A, B, B, alpha 255; a flag above 0.5 builds nothing.
TEST_F(ModelLayer, RectangleColourCreateBuildsTheCornerQuad)
{
    constexpr double A = 0x332211, B = 0x665544;
    ModelTest_Depth() = 5;
    ModelTest_DepthStep() = 1;
    Val handle = RunOverString(cll_Script_rectangle_colour_create, {-2, -2, 1282, 722, A, A, B, B, 0});
    EXPECT_EQ(ModelTest_DepthReads(), 4);
    ASSERT_TRUE(BufferLives(handle.v.val));
    EXPECT_EQ(vertex_buffer_get(int(handle.v.val))->gpu->byteCount, 64u);
    const Mesh mesh = BufferMesh(handle.v.val, 6);
    const MeshExpect row = {
        .name = "rectangle_colour_create",
        .kind = 6,
        .vertices = 4,
        .triangles = 2,
        .distinct = 4,
        .palette = {{uint32_t(A), 255, 2}, {uint32_t(B), 255, 2}},
        .named = {{"x1 y1", 0, {-2, -2, 5}, int64_t(A)},
                  {"x2 y1", 1, {1282, -2, 6}, int64_t(A)},
                  {"x2 y2", 2, {1282, 722, 7}, int64_t(B)},
                  {"x1 y2", 3, {-2, 722, 8}, int64_t(B)}},
    };
    EXPECT_MESH_OK(mesh, row);

    // Mirrored corners are kept as given.
    ModelTest_DepthStep() = 0;
    const double mirrored = RunReal(cll_Script_rectangle_colour_create, {10, 20, 0, 0, A, A, B, B, 0.5});
    const Mesh m = BufferMesh(mirrored, 6);
    ASSERT_EQ(m.vertices.size(), 4u) << m.error;
    EXPECT_FLOAT_EQ(m.vertices[0].p.x, 10);
    EXPECT_FLOAT_EQ(m.vertices[1].p.x, 0);
    EXPECT_FLOAT_EQ(m.vertices[2].p.y, 0);

    // A flag above 0.5: no buffer and the number 0.
    for (double flag : {1.0, 0.6}) {
        const int live = LiveBuffers();
        Val none = RunOverString(cll_Script_rectangle_colour_create, {0, 0, 1, 1, A, A, B, B, flag});
        EXPECT_EQ(rvalue_kind(&none.v), VALUE_NUMBER);
        EXPECT_EQ(none.v.val, 0);
        EXPECT_EQ(LiveBuffers(), live) << flag;
    }
}
