// tests/game/decor_models_test.cpp: the scenery models and the hidden model's glow, each built by
// its script and checked by the mesh checker against its row, plus the shapes a row cannot say
// (mirror symmetry, the crossed planes of the strand vine).
#include "model_fixture.h"

#include <cmath>
#include <set>
#include <tuple>
#include <vector>

namespace {
// One scenery model's test data: the script that builds it, the global that script writes, and the
// mesh expected in it. Build runs the script and reads the global back as a Mesh. The tests then
// compare that mesh with the row, or look at shapes and buffer lifetimes the row does not cover.
struct DecorModelRow {
    CompiledScriptFn script;
    // Must be the global this row's script writes, since Build reads the handle from here and not
    // from the script's result.
    int32_t slot;
    // Its kind is used twice: Build reads the buffer with it, and the check compares against it.
    MeshExpect expect;
};

// Order matters: two tests below pick the leaf plant as row 1 and the strand vine as row 4, so a
// row inserted before them shifts those indices. Palette counts add up to the vertices, as in 78 +
// 54 + 18 + 9 = 159 for the leaf plant. Rows without a kind have three vertices per triangle (53 x
// 3 = 159); the fan (6) and strips (5) have two more vertices than triangles, as in 16 and 14.
const DecorModelRow kDecorModelRows[] = {
    {cll_Script_scr_mod_shine,
     gv::mod_shine,
     {.name = "mod_shine",
      .kind = 6,
      .vertices = 16,
      .triangles = 14,
      .distinct = 15,
      .bounds = MeshBox{{-9, -8, 4}, {10, 10, 4}},
      .palette = {{4836832, 255, 1}, {4836832, 0, 15}},
      .named = {{"centre", 0, {0, 0, 4}}, {"first point", 1, {0, 10, 4}}, {"closing point", 15, {0, 10, 4}}},
      .winding = MeshWinding::Facing,
      .facing = {0, 0, -1}}},
    {cll_Script_scr_mod_big_leaf_plant,
     gv::mod_big_leaf_plant,
     {.name = "mod_big_leaf_plant",
      .vertices = 159,
      .triangles = 53,
      .distinct = 35,
      .bounds = MeshBox{{0, -8.5f, 0}, {27, 8.5f, 17.5f}},
      .palette = {{6264098, 255, 78}, {4483864, 255, 54}, {4814434, 255, 18}, {3429446, 255, 9}},
      .named = {{"first", 0, {0, 0.5f, 0}, 3429446}, {"last", 158, {21, 0, 16.5f}, 6264098}}}},
    {cll_Script_scr_mod_blue_berry,
     gv::mod_blue_berry,
     {.name = "mod_blue_berry",
      .vertices = 72,
      .triangles = 24,
      .distinct = 14,
      .bounds = MeshBox{{-1.8901f, -1.9072f, -1.9784f}, {1.8901f, 1.9072f, 1.9784f}},
      .palette = {{9519688, 255, 26}, {7546398, 255, 21}, {9252901, 255, 20}, {6304552, 255, 5}},
      .named = {{"first", 0, {1.5731f, -0.7537f, 0.9784f}, 9519688}, {"last", 71, {0.3901f, -1.9072f, 0.4589f}, 9252901}},
      .winding = MeshWinding::Outward,
      .centre = MeshPoint{0, 0, 0},
      .closed = true}},
    {cll_Script_scr_mod_vine_1,
     gv::mod_vine_1,
     {.name = "mod_vine_1",
      .kind = 5,
      .vertices = 14,
      .triangles = 12,
      .distinct = 14,
      .bounds = MeshBox{{-6.15f, 0, -1.05f}, {9.45f, 1.56f, 242.25f}},
      .palette = {{32768, 255, 11}, {27648, 255, 3}},
      .named = {{"rung 2 outside", 4, {6.75f, 0, 3.3f}, 27648}},
      .winding = MeshWinding::Facing,
      .facing = {0, -1, 0}}},
    {cll_Script_scr_mod_vine_2,
     gv::mod_vine_2,
     {.name = "mod_vine_2",
      .vertices = 30,
      .triangles = 10,
      .distinct = 14,
      .bounds = MeshBox{{-1.02f, -0.93f, -0.39f}, {0.93f, 1.02f, 248.58f}},
      .palette = {{32768, 255, 20}, {27648, 255, 10}},
      .named = {{"second plane", 15, {0, 0.78f, 1.5f}, 32768}, {"last", 29, {0, 0.09f, -0.39f}, 27648}}}},
    {cll_Script_scr_mod_vine_3,
     gv::mod_vine_3,
     {.name = "mod_vine_3",
      .kind = 5,
      .vertices = 14,
      .triangles = 12,
      .distinct = 14,
      .bounds = MeshBox{{-4.35f, 0, -1.05f}, {6.06f, 1.35f, 246.06f}},
      .palette = {{32768, 255, 11}, {27648, 255, 3}},
      .winding = MeshWinding::Facing,
      .facing = {0, -1, 0}}},
    {cll_Script_scr_mod_bush,
     gv::mod_bush,
     {.name = "mod_bush",
      .vertices = 672,
      .triangles = 224,
      .distinct = 127,
      .bounds = MeshBox{{-4.5832f, -4.2673f, -0.3674f}, {4.3332f, 4.2526f, 7.0846f}},
      .palette = {{5610523, 255, 108}, {5081880, 255, 108}, {4620311, 255, 114}, {4422166, 255, 102}, {4025620, 255, 108},
                  {3432465, 255, 132}},
      .named = {{"first", 0, {2.6997f, 0, -0.3674f}, 3432465},
                {"second", 1, {2.7869f, 1.1734f, -0.3674f}},
                {"third", 2, {3.5052f, 1.4348f, 0.75f}},
                {"last", 671, {2.4161f, -0.8794f, 5.8142f}, 5081880}},
      .winding = MeshWinding::Outward,
      .centre = MeshPoint{0, 0, 2.75f}}},
    {cll_Script_scr_mod_pine_tree_snow,
     gv::mod_pine_tree_snow,
     {.name = "mod_pine_tree_snow",
      .vertices = 315,
      .triangles = 105,
      .distinct = 66,
      .bounds = MeshBox{{-11.3917f, -12.2224f, 0}, {11.4198f, 12.0258f, 32.7f}},
      .palette = {{2897492, 255, 10}, {0, 255, 25}, {14476493, 255, 100}, {16384, 255, 140}, {5888, 255, 30},
                  {16777215, 255, 10}},
      .named = {{"first", 0, {2, 0, 0}, 2897492}, {"trunk top", 2, {0, 0, 20}, 0}, {"last", 314, {-0.4762f, 3.6312f, 21.7f}, 16384}}}},
    {cll_Script_scr_mod_black_branch,
     gv::mod_black_branch,
     {.name = "mod_black_branch",
      .vertices = 324,
      .triangles = 108,
      .distinct = 70,
      .bounds = MeshBox{{-2.5084f, -6.8119f, 0}, {7.3109f, 6.3073f, 38}},
      .palette = {{2894892, 255, 141}, {4210752, 255, 112}, {5329233, 255, 71}},
      .named = {{"first", 0, {3, 0.5f, 0}, 4210752},
                {"first of S1", 2, {0.2758f, 0.9428f, 8}, 2894892},
                {"upper branch", 162, {0.151f, -0.5229f, 27.8582f}, 5329233},
                {"last", 323, {6.6977f, -1.5846f, 22.265f}, 2894892}}}},
    {cll_Script_scr_mod_tree_branch,
     gv::mod_tree_branch,
     {.name = "mod_tree_branch",
      .vertices = 213,
      .triangles = 71,
      .distinct = 44,
      .bounds = MeshBox{{-1.3339f, -3.9f, -3.6948f}, {45.1953f, 7.0836f, 18.9979f}},
      .palette = {{11609, 255, 60}, {16512, 255, 48}, {20123, 255, 36}, {22446, 255, 30}, {2142175, 255, 26},
                  {1541288, 255, 8}, {1874886, 255, 5}}}},
};

class DecorModels : public ModelTest {
protected:
    // googletest makes a new fixture for each test, so this exists before the body's first Build
    // and lasts until the test ends.
    MeshDevice device_;
    Mesh Build(const DecorModelRow& row)
    {
        // A non-fatal check: after a failure the global is still read, and the row's name tells
        // which model failed.
        EXPECT_EQ(RunReal(row.script), 0) << row.expect.name;
        return BufferMesh(rvalue_real(Game_Global(row.slot)), row.expect.kind);
    }
};

using DecorPointKey = std::tuple<float, float, float>;
}  // namespace

TEST_F(DecorModels, EveryModelMatchesItsRow)
{
    for (const DecorModelRow& row : kDecorModelRows)
        EXPECT_MESH_OK(Build(row), row.expect);
}

// The leaf plant mirrored in y is the same set of points.
TEST_F(DecorModels, BigLeafPlantIsSymmetricInY)
{
    const Mesh mesh = Build(kDecorModelRows[1]);
    // Sets drop the repeats that triangles sharing a corner produce, so this compares positions
    // only, not colours, counts or faces.
    std::set<DecorPointKey> points, mirrored;
    for (const MeshVertex& v : mesh.vertices) {
        points.emplace(v.p.x, v.p.y, v.p.z);
        // A y of 8.5 goes in as -8.5; 0 is kept as it is, because negating it would give -0.
        mirrored.emplace(v.p.x, v.p.y == 0 ? 0.0f : -v.p.y, v.p.z);
    }
    // The comparison is exact, with no tolerance, so mirrored points need the very same float
    // values.
    EXPECT_EQ(points, mirrored);
}

// The strand vine's second plane is its first turned by -90 degrees: (x, 0, z) -> (0, -x, z),
// with the first plane's faces toward -y and the second's toward -x.
TEST_F(DecorModels, StrandVinePlanesCross)
{
    const Mesh mesh = Build(kDecorModelRows[4]);
    // Fatal, because the loop reads up to index 29 and the split below cuts at 15.
    ASSERT_EQ(mesh.vertices.size(), 30u);
    // Five triangles per plane, with vertex k paired to k + 15. Vertex 15 at (0, 0.78, 1.5)
    // therefore needs vertex 0 at (-0.78, 0, 1.5).
    for (size_t k = 0; k < 15; ++k) {
        const MeshVertex &a = mesh.vertices[k], &b = mesh.vertices[k + 15];
        EXPECT_EQ(a.p.y, 0.0f) << k;
        EXPECT_EQ(b.p.x, 0.0f) << k;
        // The equality above also accepts -0, so the sign is checked separately.
        EXPECT_FALSE(std::signbit(b.p.x)) << k;
        EXPECT_FLOAT_EQ(b.p.y, -a.p.x) << k;
        EXPECT_FLOAT_EQ(b.p.z, a.p.z) << k;
        EXPECT_EQ(a.colour, b.colour) << k;
    }
    Mesh first = mesh, second = mesh;
    first.vertices.resize(15);
    second.vertices.erase(second.vertices.begin(), second.vertices.begin() + 15);
    // The copied primitives still describe the whole mesh. After the erase both halves start at
    // index 0 with 15 vertices, so one triangle list entry fits both.
    first.primitives = second.primitives = {{4, 0, 15}};
    // The row gives no winding because the planes face different ways, so each is checked alone.
    // The parentheses keep the macro from splitting its argument at the commas.
    EXPECT_MESH_OK(first, (MeshExpect{.name = "first plane", .winding = MeshWinding::Facing, .facing = {0, -1, 0}}));
    EXPECT_MESH_OK(second, (MeshExpect{.name = "second plane", .winding = MeshWinding::Facing, .facing = {-1, 0, 0}}));
}

// A second build leaves the global holding a new model and the first one alive.
TEST_F(DecorModels, SecondBuildKeepsTheFirst)
{
    for (const DecorModelRow& row : kDecorModelRows) {
        RunReal(row.script);
        // Read before the next run, which overwrites the global with its own handle.
        const double first = rvalue_real(Game_Global(row.slot));
        RunReal(row.script);
        const double second = rvalue_real(Game_Global(row.slot));
        // Without this, one reused handle would pass both checks below.
        EXPECT_NE(first, second) << row.expect.name;
        // The script does not free the buffer it replaces, so a caller that rebuilds must keep the
        // old handle to free it.
        EXPECT_TRUE(BufferLives(first)) << row.expect.name;
        EXPECT_TRUE(BufferLives(second)) << row.expect.name;
    }
}
