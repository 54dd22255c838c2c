// tests/game/model_form_test.cpp: the one model-script form (its variants, result, scratch
// value, frame lines and clean-up), the stand-ins of the model scripts still to come, the
// geometry kit, and the mesh checker's own test on a generated cube.
#include "model_fixture.h"

#include "core/builtin_table.h"
#include "core/error.h"
#include "core/refarray.h"
#include "core/stack_trace.h"
#include "framework/game_code.h"
#include "graphics/model3d.h"
#include "graphics/vertex_builder.h"
#include "graphics/vertex_format.h"
#include "models/model_toolkit.h"
#include "support/console_capture.h"

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
constexpr double kSide = 0x0000FF, kTop = 0x00FF00;

// A cube of side 2 about the origin, every face out: one side turned three times, the top and
// the top mirrored below.
std::span<const ModelVertex> CubeVertices()
{
    static const std::vector<ModelVertex> vertices = [] {
        ModelEmitter e;
        e.Quad({1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}, kSide);
        e.TurnedCopies(0, 3, 90);
        const size_t top = e.size();
        e.Quad({-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}, kTop);
        e.MirroredCopy(top, 2);
        e.Round4();
        return e.vertices();
    }();
    return vertices;
}
ModelScratch s_cubeScratch;
const ModelScript kCube = {"cll_Script_test_cube", ModelVariant::Global, gv::mod_x, 4, false, -1, {}, CubeVertices,
                           nullptr, &s_cubeScratch};
MODEL_SCRIPT(TestCube, kCube)

// What the cube must be.
const MeshExpect kCubeRow = {
    .name = "test cube",
    .kind = 4,
    .vertices = 36,
    .triangles = 12,
    .distinct = 8,
    .bounds = MeshBox{{-1, -1, -1}, {1, 1, 1}},
    .palette = {{uint32_t(kSide), 255, 24}, {uint32_t(kTop), 255, 12}},
    .named = {{"first corner", 0, {1, -1, -1}, int64_t(kSide)}, {"top", 24, {-1, -1, 1}, int64_t(kTop)}},
    .winding = MeshWinding::Outward,
    .closed = true,
};

// Four coloured vertices, the fifth vertex's line 15 (lines 3 + 3k), a break after two.
const ModelVertex kQuad[] = {{0, 0, 0, 0x0000FF, 1}, {4, 0, 0, 0x0000FF, 1}, {4, 4, 0, 0x00FF00, 0.5},
                             {0, 4, 0, 0x00FF00, 1}, {2, 2, 1, 0xFF0000, 1}};
std::span<const ModelVertex> QuadVertices() { return kQuad; }
int32_t LineRule(int32_t k) { return 3 + 3 * k; }
ModelScratch s_linesScratch, s_splitScratch, s_returnScratch, s_legacyScratch, s_bakeScratch, s_texScratch;
const ModelScript kLines = {"cll_Script_test_lines", ModelVariant::Global, gv::mod_x, 4, false, -1,
                            {.create = 0, .format = 1, .begin = 1, .vertexLine = LineRule, .end = 20},
                            QuadVertices, nullptr, &s_linesScratch};
MODEL_SCRIPT(TestLines, kLines)
const ModelScript kSplit = {"cll_Script_test_split", ModelVariant::Global, gv::mod_x, 4, false, 2, {}, QuadVertices,
                            nullptr, &s_splitScratch};
MODEL_SCRIPT(TestSplit, kSplit)
const ModelScript kReturned = {"cll_Script_test_returned", ModelVariant::Returned, -1, 4, false, -1, {.result = 1},
                               QuadVertices, nullptr, &s_returnScratch};
MODEL_SCRIPT(TestReturned, kReturned)
const ModelScript kLegacy = {"cll_Script_test_legacy", ModelVariant::Legacy, gv::mod_x, 6, false, -1, {}, QuadVertices,
                             nullptr, &s_legacyScratch};
MODEL_SCRIPT(TestLegacy, kLegacy)
const ModelScript kBake = {"cll_Script_test_bake", ModelVariant::Baking, -1, 4, false, -1, {.vertex = 1},
                           QuadVertices, nullptr, &s_bakeScratch};
MODEL_SCRIPT(TestBake, kBake)
const ModelTexVertex kFloor[] = {{-500, -500, 0, 0, 0}, {500, -500, 0, 60, 0}, {500, 500, 0, 60, 60}, {-500, 500, 0, 0, 60}};
std::span<const ModelTexVertex> FloorVertices() { return kFloor; }
const ModelScript kTextured = {"cll_Script_test_floor", ModelVariant::Global, gv::mod_x, 6, true, -1, {}, nullptr,
                               FloorVertices, &s_texScratch};
MODEL_SCRIPT(TestFloor, kTextured)

// A builtin that throws, for the clean-up on an exception.
void Thrower(RValue*, QXObjectBase*, QXObjectBase*, int, RValue*) { throw std::runtime_error("thrown"); }
// A legacy vertex builtin that reports an error at its fifth call.
int s_vertexCalls = 0, s_failingCall = 5;
void FailingFifth(RValue*, QXObjectBase*, QXObjectBase*, int, RValue*)
{
    if (++s_vertexCalls == s_failingCall)
        runtime_error("test vertex refused", false);
}

bool Undefined(const RValue& v) { return rvalue_kind(&v) == VALUE_UNDEFINED && v.v64 == 0 && v.flags == 0; }

class ModelForm : public ModelTest {
protected:
    MeshDevice device_;
    double Global() { return rvalue_real(Game_Global(gv::mod_x)); }
};
}  // namespace

// The building form: the handle in the global, the number 0 over a string result, the scratch
// value undefined and the frame chain as before; the model is the generated cube.
TEST_F(ModelForm, BuildingFormLeavesTheHandleInItsGlobal)
{
    Val r = RunOverString(TestCube);
    EXPECT_EQ(rvalue_kind(&r.v), VALUE_NUMBER);
    EXPECT_EQ(r.v.val, 0);
    EXPECT_TRUE(Undefined(s_cubeScratch.v));
    EXPECT_EQ(g_StackTraceHead, nullptr);
    ASSERT_TRUE(BufferLives(Global()));
    EXPECT_TRUE(vertex_buffer_get(int(Global()))->frozen);
    EXPECT_MESH_OK(BufferMesh(Global(), 4), kCubeRow);
    // On the legacy back end the same form records one list.
    Os(18);
    RunReal(TestCube);
    EXPECT_MESH_OK(LegacyMesh(Global()), kCubeRow);
}

// A second run builds a second model and leaves the first one allocated.
TEST_F(ModelForm, SecondRunLeavesTwoLiveModels)
{
    const int before = LiveBuffers();
    RunReal(TestCube);
    const double first = Global();
    RunReal(TestCube);
    EXPECT_NE(Global(), first);
    EXPECT_TRUE(BufferLives(first));
    EXPECT_EQ(LiveBuffers(), before + 2);
}

// An exception passing through the form unlinks its frame and the wrappers' frames.
TEST_F(ModelForm, ThrowRestoresTheFrameChain)
{
    StackFrame caller;
    StackTrace_Push(&caller, "cll_Script_caller", 7);
    Stand("vertex_freeze", Thrower);
    const BuiltinRecord* current = CurrentBuiltin;
    bool thrown = false;
    try {
        RunReal(TestCube);
    } catch (const std::runtime_error&) {
        thrown = true;
    }
    CurrentBuiltin = current;
    EXPECT_TRUE(thrown);
    EXPECT_EQ(g_StackTraceHead, &caller);
    StackTrace_Pop(&caller);
}

// Reports raised inside a wrapper list the wrapper's line and then the script's line of that
// vertex (lines 3 + 3k: the fifth vertex is on line 15).
TEST_F(ModelForm, ReportsShowTheLineOfTheStatement)
{
    Os(9);
    s_vertexCalls = 0;
    Stand("d3d_model_vertex_colour", FailingFifth);
    ErrorCapture errors;
    RunReal(TestLines);
    std::string text;
    for (const std::string& m : errors.messages())
        if (m.find("test vertex refused") != std::string::npos)
            text = m;
    ASSERT_NE(text, "");
    const size_t wrapper = text.find("called from - cll_Script_d3d_model_vertex_color_2 (line 5)");
    const size_t script = text.find("called from - cll_Script_test_lines (line 15)");
    EXPECT_NE(wrapper, std::string::npos) << text;
    EXPECT_NE(script, std::string::npos) << text;
    EXPECT_LT(wrapper, script);
}

// The game's model scripts keep their own source lines: a report at vertex k names the line of
// that vertex's statement.
TEST_F(ModelForm, GameScriptsReportTheirVertexLines)
{
    struct Case {
        CompiledScriptFn script;
        const char* name;
        int vertex;  // from 0
        int line;
    };
    const Case cases[] = {
        {cll_Script_scr_mod_grass_wall, "scr_mod_grass_wall", 30, 0},
        {cll_Script_scr_mod_snow_wall, "scr_mod_snow_wall", 40, 2},
        {cll_Script_scr_mod_snow_wall_big, "scr_mod_snow_wall_big", 40, 1},
        {cll_Script_scr_mod_tree_trunk, "scr_mod_tree_trunk", 2, 5},
        {cll_Script_scr_mod_tree_bottom_gray, "scr_mod_tree_bottom_gray", 4, 13},
        {cll_Script_scr_mod_tree_trunk_gray, "scr_mod_tree_trunk_gray", 25, 96},
        {cll_Script_scr_mod_tree_stump, "scr_mod_tree_stump", 3, 7},
        {cll_Script_scr_mod_tree_stump_gray, "scr_mod_tree_stump_gray", 13, 47},
        {cll_Script_scr_mod_tree_wall, "scr_mod_tree_wall", 3, 7},
        {cll_Script_scr_mod_tree_wall, "scr_mod_tree_wall", 25, 95},
        {cll_Script_scr_mod_shine, "scr_mod_shine", 2, 4},
        {cll_Script_scr_mod_shine, "scr_mod_shine", 15, 56},
        {cll_Script_scr_mod_rain_drop, "scr_mod_rain_drop", 0, 3},
        {cll_Script_scr_mod_rain_drop, "scr_mod_rain_drop", 5, 8},
        {cll_Script_scr_mod_rain_puddle, "scr_mod_rain_puddle", 1, 5},
        {cll_Script_scr_mod_rain_puddle, "scr_mod_rain_puddle", 13, 41},
        {cll_Script_scr_mod_rain_puddle, "scr_mod_rain_puddle", 14, 42},
    };
    Os(9);
    Stand("d3d_model_vertex_colour", FailingFifth);
    for (const Case& c : cases) {
        s_vertexCalls = 0;
        s_failingCall = c.vertex + 1;
        ErrorCapture errors;
        RunReal(c.script);
        std::string text;
        for (const std::string& m : errors.messages())
            if (m.find("test vertex refused") != std::string::npos)
                text = m;
        const std::string line = "called from - cll_Script_" + std::string(c.name) + " (line " + std::to_string(c.line) + ")";
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    }
    s_failingCall = 5;
}

// The legacy break after a number of vertices splits a legacy model in two primitives and
// leaves a vertex buffer whole.
TEST_F(ModelForm, LegacyBreakSplitsOnlyLegacyModels)
{
    Os(9);
    RunReal(TestSplit);
    const Mesh legacy = LegacyMesh(Global());
    ASSERT_EQ(legacy.primitives.size(), 2u) << legacy.error;
    EXPECT_EQ(legacy.primitives[0].count, 2);
    EXPECT_EQ(legacy.primitives[1].count, 3);
    EXPECT_EQ(legacy.primitives[1].kind, 4);
    Model3D_FreeAll();
    Os(1);
    RunReal(TestSplit);
    EXPECT_EQ(BufferMesh(Global()).vertices.size(), 5u);
    EXPECT_FALSE(LegacyLives(Global()));
}

// The returned form hands the model back and gives every vertex the argument as its alpha.
TEST_F(ModelForm, ReturnedFormTakesItsAlphaFromTheArgument)
{
    rvalue_set_real(Game_Global(gv::mod_x), -7);
    Val r = RunOverString(TestReturned, {0.25});
    EXPECT_EQ(rvalue_real(Game_Global(gv::mod_x)), -7);
    ASSERT_TRUE(BufferLives(r.v.val));
    const Mesh mesh = BufferMesh(r.v.val);
    ASSERT_EQ(mesh.vertices.size(), 5u);
    for (const MeshVertex& v : mesh.vertices)
        EXPECT_EQ(v.colour >> 24, 63u);
}

// The legacy form calls the legacy builtins directly: positions only, the kind recorded.
TEST_F(ModelForm, LegacyFormRecordsPositionsOnly)
{
    RunReal(TestLegacy);  // on every platform
    const Mesh mesh = LegacyMesh(Global());
    ASSERT_EQ(mesh.primitives.size(), 1u) << mesh.error;
    EXPECT_EQ(mesh.primitives[0].kind, 6);
    ASSERT_EQ(mesh.vertices.size(), 5u);
    EXPECT_FALSE(mesh.vertices[2].hasColour);
    EXPECT_FLOAT_EQ(mesh.vertices[2].p.y, 4);
}

// The baking form adds placed vertices to self's open baked_model and builds nothing itself.
TEST_F(ModelForm, BakingFormPlacesVerticesInTheCallersModel)
{
    RValue* m = Game_Global(gv::cur_matrix);
    for (int32_t i = 0; i < 16; ++i)
        rvalue_set_real(array_lvalue(m, i), i % 5 == 0 ? 1 : 0);
    rvalue_set_real(array_lvalue(m, 12), 100);
    const double model = RunReal(cll_Script_d3d_model_create_2);
    RunReal(cll_Script_d3d_model_primitive_begin_2, {model, RunReal(cll_Script_d3d_model_create_format_2, {0, 1, 0}), 4});
    rvalue_set_real(Game_Instance(self, iv::baked_model), model);
    const int before = LiveBuffers();
    Val r = RunOverString(TestBake);
    EXPECT_EQ(r.v.val, 0);
    EXPECT_EQ(LiveBuffers(), before);
    RunReal(cll_Script_d3d_model_primitive_end_2, {model});
    const Mesh mesh = BufferMesh(model);
    ASSERT_EQ(mesh.vertices.size(), 5u);
    EXPECT_FLOAT_EQ(mesh.vertices[1].p.x, 104);
    EXPECT_EQ(g_StackTraceHead, nullptr);
}

// The textured form makes the (1, 1, 0) format and opaque white vertices with their coordinates.
TEST_F(ModelForm, TexturedFormWritesTextureCoordinates)
{
    RunReal(TestFloor);
    const VertexBufferEntry* e = vertex_buffer_get(int(Global()));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(VertexFormat_StrideOf(e->contentsFormat), 24);
    const Mesh mesh = BufferMesh(Global(), 6);
    const MeshExpect row = {.name = "test floor", .kind = 6, .vertices = 4, .triangles = 2,
                            .palette = {{0xFFFFFF, 255, 4}}, .winding = MeshWinding::Facing, .facing = {0, 0, 1}};
    EXPECT_MESH_OK(mesh, row);
    EXPECT_FLOAT_EQ(mesh.vertices[2].u, 60);
}

// The kit: rounding, turns and mirrors, and the vertex orders of the emitters.
TEST(ModelToolkit, RoundsTurnsAndEmits)
{
    EXPECT_EQ(Model_Round4(1.23456), 1.2346);
    EXPECT_EQ(Model_Round4(-0.00004), 0.0);
    EXPECT_FALSE(std::signbit(Model_Round4(-0.00004)));
    const ModelPoint t = Model_Round4(Model_TurnZ({8, 0, 2}, 90));
    EXPECT_EQ(t.x, 0);
    EXPECT_EQ(t.y, 8);
    EXPECT_EQ(Model_Mirror({1, 2, 3}, 1).y, -2);
    const std::vector<ModelPoint> ring = Model_Ring(0, 0, 0, 2, Model_Angles(4, 0, 90));
    ASSERT_EQ(ring.size(), 4u);
    EXPECT_NEAR(ring[1].y, 2, 1e-12);
    ModelEmitter fan;
    fan.Fan({0, 0, 1}, ring, true, 1, 2);
    EXPECT_EQ(fan.size(), 6u);
    EXPECT_EQ(fan.vertices()[5].x, ring[0].x);
    ModelEmitter strip;
    strip.Strip(ring, ring, false, 1, 2);
    EXPECT_EQ(strip.size(), 8u);
    ModelEmitter list;
    list.FanAsList({0, 0, 1}, ring, false, 1, 2);
    EXPECT_EQ(list.size(), 9u);
    list.BandAsList(ring, ring, true, 1, 2);
    EXPECT_EQ(list.size(), 9u + 24u);
}

// The checker passes the generated cube and reports a flipped triangle, a missing one, a
// degenerate one and a coordinate off the 4-decimal grid; listed open edges are excepted.
TEST_F(ModelForm, MeshCheckerFindsFlippedAndMissingTriangles)
{
    RunReal(TestCube);
    const Mesh cube = BufferMesh(Global(), 4);
    EXPECT_MESH_OK(cube, kCubeRow);

    Mesh flipped = cube;
    std::swap(flipped.vertices[7], flipped.vertices[8]);
    const std::string flippedText = Mesh_Problems(flipped, kCubeRow);
    EXPECT_NE(flippedText.find("in one direction (a flipped triangle)"), std::string::npos) << flippedText;
    EXPECT_NE(flippedText.find("1 triangles face inward, the first: triangle 2"), std::string::npos) << flippedText;

    Mesh missing = cube;
    missing.vertices.resize(33);
    missing.primitives[0].count = 33;
    const std::string missingText = Mesh_Problems(missing, kCubeRow);
    EXPECT_NE(missingText.find("33 vertices, expected 36"), std::string::npos) << missingText;
    EXPECT_NE(missingText.find("11 triangles, expected 12"), std::string::npos) << missingText;
    EXPECT_NE(missingText.find("is open"), std::string::npos) << missingText;

    Mesh odd = cube;
    odd.vertices[4].p = odd.vertices[3].p;   // triangle 1 loses its area
    odd.vertices[30].p.x = 0.12345f;         // off the grid
    const std::string oddText = Mesh_Problems(odd, kCubeRow);
    EXPECT_NE(oddText.find("1 degenerate triangles, expected 0"), std::string::npos) << oddText;
    EXPECT_NE(oddText.find("off the 4-decimal grid, the first: vertex 30"), std::string::npos) << oddText;

    // An open square passes a closed row that lists its four rim edges.
    Mesh square;
    for (MeshPoint p : {MeshPoint{0, 0, 0}, MeshPoint{1, 0, 0}, MeshPoint{1, 1, 0}, MeshPoint{0, 1, 0}})
        square.vertices.push_back({p});
    square.primitives = {{6, 0, 4}};
    MeshExpect rim = {.name = "square", .kind = 6, .triangles = 2, .closed = true};
    EXPECT_NE(Mesh_Problems(square, rim), "");
    rim.openEdges = {{{0, 0, 0}, {1, 0, 0}}, {{1, 1, 0}, {1, 0, 0}}, {{1, 1, 0}, {0, 1, 0}}, {{0, 0, 0}, {0, 1, 0}}};
    EXPECT_MESH_OK(square, rim);
}
