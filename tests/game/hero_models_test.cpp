// tests/game/hero_models_test.cpp: the heroes' models as the scripts build them: the frozen
// table against its generator, the shape rules of the base model (each part facing out, the cap
// closed), the two heroes' colours, the blink frames derived from the base, the legacy break on
// each back end, the leak of a second run, and the drop shadow. The counts, bounds, palettes and
// telling vertices of each model are rows in model_rows_test.cpp.
#include "model_fixture.h"

#include "graphics/model3d.h"
#include "heromodel/hero_generator.h"
#include "models/hero/hero_layout.h"
#include "models/hero/hero_models.h"

#include <array>
#include <cmath>
#include <map>
#include <set>

namespace {
using Vec = std::array<double, 3>;
Vec P(const MeshVertex& v) { return {v.p.x, v.p.y, v.p.z}; }
Vec Sub(Vec a, Vec b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec Cross(Vec a, Vec b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }
double Dot(Vec a, Vec b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
uint32_t Rgb(const MeshVertex& v) { return v.colour & 0xFFFFFF; }

// Triangle t's normal (corner order) and centre.
Vec Normal(const Mesh& m, int t) { return Cross(Sub(P(m.vertices[3 * t + 1]), P(m.vertices[3 * t])), Sub(P(m.vertices[3 * t + 2]), P(m.vertices[3 * t]))); }
Vec Centre(const Mesh& m, int t)
{
    Vec c{};
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i)
            c[i] += P(m.vertices[3 * t + k])[i] / 3;
    return c;
}
// Whether triangles a of m and b of n have the same positions in the same corner order (and,
// with colours, the same colours).
bool SameTriangle(const Mesh& m, int a, const Mesh& n, int b, bool colours)
{
    for (int k = 0; k < 3; ++k) {
        const MeshVertex &u = m.vertices[3 * a + k], &v = n.vertices[3 * b + k];
        if (P(u) != P(v) || (colours && u.colour != v.colour))
            return false;
    }
    return true;
}

// The parts of the base model by triangle (from 0) and the way each faces.
enum class Faces { Out, Down, Up, Front, Any };
Faces PartOf(int t)
{
    ++t;  // the part table counts from 1
    const auto in = [t](std::initializer_list<std::pair<int, int>> ranges) {
        for (auto [a, b] : ranges)
            if (t >= a && t <= b)
                return true;
        return false;
    };
    if (in({{1, 14}, {141, 142}, {146, 147}, {151, 152}, {156, 157}, {161, 162}, {166, 167}, {172, 177}, {181, 184}}))
        return Faces::Out;
    if (in({{15, 36}, {143, 145}, {148, 150}, {153, 155}, {158, 160}, {163, 165}, {168, 171}, {178, 180}}))
        return Faces::Down;
    if (in({{77, 128}}))
        return Faces::Front;
    if (in({{129, 136}}))
        return Faces::Any;  // the notch walls: checked against their gaps
    if (in({{137, 140}, {305, 369}}))
        return Faces::Up;
    // The cap's wedges: underside (1, 2, 4) down, rim band (3, 6) out, dome (5, 7, 8) up.
    const int w = (t <= 76 ? t - 37 : t - 185) % 8;
    return w == 0 || w == 1 || w == 3 ? Faces::Down : w == 2 || w == 5 ? Faces::Out : Faces::Up;
}
// Whether triangle t belongs to the cap's outer surface (rim band, dome, notch slope) or a spot.
bool CapOuterOrSpot(int t)
{
    const Faces f = PartOf(t);
    const bool wedge = (t >= 36 && t < 76) || (t >= 184 && t < 304);
    return (wedge && f != Faces::Down) || (t >= 136 && t < 140) || t >= 304;
}

class HeroModels : public ModelTest {
protected:
    MeshDevice device_;
    // Builds a model with its script and reads back its vertex buffer (or its legacy model).
    Mesh Build(CompiledScriptFn script, int32_t slot, bool legacy = false)
    {
        RunReal(script);
        const double handle = rvalue_real(Game_Global(slot));
        return legacy ? LegacyMesh(handle) : BufferMesh(handle);
    }
};
}  // namespace

// The table the game builds from is exactly what the generator makes today.
TEST_F(HeroModels, FrozenTableIsTheGeneratorsOutput)
{
    const std::vector<HeroGenVertex> generated = HeroGen_Base();
    const std::span<const ModelVertex> frozen = HeroModel_Vertices(HeroModel::Sporra);
    ASSERT_EQ(generated.size(), frozen.size());
    for (size_t i = 0; i < frozen.size(); ++i) {
        const ModelVertex& f = frozen[i];
        const HeroGenVertex& g = generated[i];
        ASSERT_TRUE(f.x == g.x && f.y == g.y && f.z == g.z && f.colour == double(g.colour) && f.alpha == 1)
            << "vertex " << i << ": table (" << f.x << ", " << f.y << ", " << f.z << ") against generator (" << g.x
            << ", " << g.y << ", " << g.z << ")";
    }
    // The table text the tool writes carries every vertex once.
    const std::string text = HeroGen_Table(generated);
    EXPECT_NE(text.find("{3.1400, 1.2500, 2.8600, 0xA6CFDD},\n"), std::string::npos);
}

// Every part faces out of the hero, the notch walls into their gaps; no directed edge is used
// twice, no triangle repeats or lacks area, and the cap (wedges, walls, slopes) is closed.
TEST_F(HeroModels, BaseShapeRules)
{
    const Mesh m = Build(cll_Script_scr_mod_sporra, gv::mod_sporra);
    ASSERT_EQ(m.vertices.size(), 1107u) << m.error;
    std::set<std::pair<Vec, Vec>> edges;
    std::set<std::array<Vec, 3>> triangles;
    Mesh cap;
    for (int t = 0; t < 369; ++t) {
        const Vec n = Normal(m, t), c = Centre(m, t);
        switch (PartOf(t)) {
        case Faces::Out: EXPECT_GT(n[0] * c[0] + n[1] * c[1], 0) << "triangle " << t; break;
        case Faces::Down: EXPECT_LT(n[2], 0) << "triangle " << t; break;
        case Faces::Up: EXPECT_GT(n[2], 0) << "triangle " << t; break;
        case Faces::Front: EXPECT_GT(n[0], 0) << "triangle " << t; break;
        case Faces::Any: {
            // Towards the middle of its notch's mouth (between its two rim points at z 8).
            const Vec mouth = t < 132 ? Vec{-6.616, 0.46, 8} : Vec{4.904, -4.49, 8};
            EXPECT_GT(Dot(n, Sub(mouth, c)), 0) << "wall " << t;
            break;
        }
        }
        EXPECT_GT(std::sqrt(Dot(n, n)) / 2, 0.05) << "triangle " << t;
        std::array<Vec, 3> corners{};
        for (int k = 0; k < 3; ++k) {
            corners[size_t(k)] = P(m.vertices[size_t(3 * t + k)]);
            EXPECT_TRUE(edges.insert({P(m.vertices[size_t(3 * t + k)]), P(m.vertices[size_t(3 * t + (k + 1) % 3)])}).second)
                << "triangle " << t << " edge " << k;
        }
        std::sort(corners.begin(), corners.end());
        EXPECT_TRUE(triangles.insert(corners).second) << "triangle " << t;
        if ((t >= 36 && t < 76) || (t >= 128 && t < 140) || (t >= 184 && t < 304))
            for (int k = 0; k < 3; ++k)
                cap.vertices.push_back(m.vertices[size_t(3 * t + k)]);
    }
    cap.primitives.push_back({4, 0, int(cap.vertices.size())});
    EXPECT_MESH_OK(cap, (MeshExpect{.name = "cap", .triangles = 172, .distinct = 88, .closed = true}));
}

// The two heroes share every position; 507 vertices differ in colour, all on the cap's outer
// surface and the spots, and one rim point of the second spot is the spot's colour only in the
// second hero.
TEST_F(HeroModels, HeroesDifferOnlyOnTheCap)
{
    const Mesh spory = Build(cll_Script_scr_mod_spory, gv::mod_spory);
    const Mesh sporra = Build(cll_Script_scr_mod_sporra, gv::mod_sporra);
    ASSERT_EQ(spory.vertices.size(), 1107u);
    ASSERT_EQ(sporra.vertices.size(), 1107u);
    int differ = 0;
    std::set<int> triangles;
    for (int i = 0; i < 1107; ++i) {
        ASSERT_EQ(P(spory.vertices[size_t(i)]), P(sporra.vertices[size_t(i)])) << i;
        if (spory.vertices[size_t(i)].colour != sporra.vertices[size_t(i)].colour) {
            ++differ;
            triangles.insert(i / 3);
            EXPECT_TRUE(CapOuterOrSpot(i / 3)) << "vertex " << i;
        }
    }
    EXPECT_EQ(differ, 507);
    EXPECT_EQ(triangles.size(), 169u);
    for (int i : {982, 988}) {
        EXPECT_EQ(Rgb(sporra.vertices[size_t(i)]), 0x74D8F1u) << i;
        EXPECT_EQ(Rgb(spory.vertices[size_t(i)]), 0xCA6127u) << i;
    }
}

// On the legacy back end each model is two triangle lists split after vertex 900; on vertex
// buffers it is one buffer, and the break touches no legacy model that has the buffer's number.
TEST_F(HeroModels, LegacyBreak)
{
    Os(9);
    const struct {
        CompiledScriptFn script;
        int32_t slot;
        int second;
    } cases[] = {{cll_Script_scr_mod_spory, gv::mod_spory, 207},
                 {cll_Script_scr_mod_sporra_blink_1, gv::mod_sporra_blink_1, 207},
                 {cll_Script_scr_mod_spory_blink_2, gv::mod_spory_blink_2, 159}};
    for (const auto& c : cases) {
        const Mesh m = Build(c.script, c.slot, true);
        ASSERT_EQ(m.primitives.size(), 2u) << m.error;
        EXPECT_EQ(m.primitives[0].kind, 4);
        EXPECT_EQ(m.primitives[0].count, 900);
        EXPECT_EQ(m.primitives[1].kind, 4);
        EXPECT_EQ(m.primitives[1].count, c.second);
    }
    Model3D_FreeAll();

    // A legacy model (a snow track, say) bearing the number the hero's buffer gets.
    Os(1);
    RunReal(cll_Script_scr_mod_spory);
    const double handle = rvalue_real(Game_Global(gv::mod_spory));
    RunReal(cll_Script_d3d_model_destroy_2, {handle});
    double legacy = -1;
    for (int i = 0; i < 1000 && legacy < handle; ++i)
        legacy = Game_CallNumbers(bf::d3d_model_create, self, self, {});
    ASSERT_EQ(legacy, handle);
    RunReal(cll_Script_scr_mod_spory);
    ASSERT_EQ(rvalue_real(Game_Global(gv::mod_spory)), handle);
    EXPECT_EQ(BufferMesh(handle).vertices.size(), 1107u);
    const Mesh other = LegacyMesh(legacy);
    EXPECT_EQ(other.error, "");
    EXPECT_TRUE(other.primitives.empty()) << "the hero's break reached the legacy model";
}

// The first hero's blink frames: the base's triangles in a new order with twelve recoloured
// (half closed), or the whites replaced by lids and the pupils gone (closed).
TEST_F(HeroModels, SporyBlinkFrames)
{
    const Mesh base = Build(cll_Script_scr_mod_spory, gv::mod_spory);
    const Mesh b1 = Build(cll_Script_scr_mod_spory_blink_1, gv::mod_spory_blink_1);
    const Mesh b2 = Build(cll_Script_scr_mod_spory_blink_2, gv::mod_spory_blink_2);
    ASSERT_EQ(b1.vertices.size(), 1107u);
    ASSERT_EQ(b2.vertices.size(), 1059u);
    // Blink 1 holds the base's triangle set by position and corner order; 12 differ in colour.
    std::multiset<std::array<Vec, 3>> baseSet, b1Set;
    for (int t = 0; t < 369; ++t) {
        baseSet.insert({P(base.vertices[size_t(3 * t)]), P(base.vertices[size_t(3 * t + 1)]), P(base.vertices[size_t(3 * t + 2)])});
        b1Set.insert({P(b1.vertices[size_t(3 * t)]), P(b1.vertices[size_t(3 * t + 1)]), P(b1.vertices[size_t(3 * t + 2)])});
    }
    EXPECT_EQ(baseSet, b1Set);
    int recoloured = 0;
    for (int t = 252; t < 304; ++t)
        recoloured += !SameTriangle(base, t - 176, b1, t, true);
    EXPECT_EQ(recoloured, 12);
    for (int t = 0; t < 76; ++t)
        EXPECT_TRUE(SameTriangle(base, t, b1, t, true) && SameTriangle(base, t, b2, t, true)) << t;
    for (int i = 0; i < 756; ++i)
        EXPECT_TRUE(P(b1.vertices[size_t(i)]) == P(b2.vertices[size_t(i)]) && b1.vertices[size_t(i)].colour == b2.vertices[size_t(i)].colour) << i;
    for (int i = 0; i < 195; ++i)
        EXPECT_EQ(P(b1.vertices[1106 - size_t(i)]), P(b2.vertices[1058 - size_t(i)])) << i;
    // Closed eyes: no eye colour left; the lid colour only inside the eye box, in no base vertex.
    for (const MeshVertex& v : b2.vertices)
        for (uint32_t eye : {0xFFFFFFu, 0xF0F0F0u, 0x484848u, 0x000000u})
            EXPECT_NE(Rgb(v), eye);
    for (const Mesh* m : {&base, &b1, &b2})
        for (const MeshVertex& v : m->vertices)
            if (Rgb(v) == kHeroLid) {
                EXPECT_NE(m, &base);
                EXPECT_TRUE(v.p.x >= 2.2837f && v.p.x <= 3.5522f && v.p.y >= -2.664f && v.p.y <= 2.5124f &&
                            v.p.z >= 2.8974f && v.p.z <= 6.876f);
            }
}

// The second hero's frames: the lid colour's bytes, and the two frames differ only in the eye
// block (blink 1's triangles 252-303 against blink 2's 252-287).
TEST_F(HeroModels, SporraBlinkFrames)
{
    const Mesh b1 = Build(cll_Script_scr_mod_sporra_blink_1, gv::mod_sporra_blink_1);
    const Mesh b2 = Build(cll_Script_scr_mod_sporra_blink_2, gv::mod_sporra_blink_2);
    ASSERT_EQ(b1.vertices.size(), 1107u);
    ASSERT_EQ(b2.vertices.size(), 1059u);
    const uint32_t lid = b2.vertices[756].colour;
    EXPECT_EQ(lid & 255, 218u);
    EXPECT_EQ((lid >> 8) & 255, 203u);
    EXPECT_EQ((lid >> 16) & 255, 158u);
    EXPECT_EQ(lid >> 24, 255u);
    for (int t = 0; t < 252; ++t)
        EXPECT_TRUE(SameTriangle(b1, t, b2, t, true)) << t;
    for (int t = 0; t < 65; ++t)
        EXPECT_TRUE(SameTriangle(b1, 304 + t, b2, 288 + t, true)) << t;
}

// A second run leaves the first model alive and the global on the second.
TEST_F(HeroModels, SecondRunLeavesTheFirstModel)
{
    RunReal(cll_Script_scr_mod_spory);
    const double first = rvalue_real(Game_Global(gv::mod_spory));
    EXPECT_EQ(RunReal(cll_Script_scr_mod_spory), 0);
    const double second = rvalue_real(Game_Global(gv::mod_spory));
    EXPECT_NE(first, second);
    EXPECT_TRUE(BufferLives(first));
    EXPECT_TRUE(BufferLives(second));
}

// The shadow: alpha 0.5 exactly at the inner corners (radius 8), 0 at the outer ones; the disc
// fans from (0, 8); the rim starts at 180 degrees.
TEST_F(HeroModels, ShadowModel)
{
    const Mesh m = Build(cll_Script_scr_mod_shadow, gv::mod_shadow);
    ASSERT_EQ(m.vertices.size(), 102u) << m.error;
    for (const MeshVertex& v : m.vertices) {
        const double r = std::hypot(v.p.x, v.p.y);
        EXPECT_EQ(v.colour >> 24, std::fabs(r - 8) < 1e-3 ? 127u : 0u) << r;
        EXPECT_TRUE(std::fabs(r - 8) < 1e-3 || std::fabs(r - 80.0 / 9) < 1e-3) << r;
    }
    for (int t = 0; t < 10; ++t)
        EXPECT_EQ(P(m.vertices[size_t(3 * t + 1)]), (Vec{0, 8, 0})) << t;
    const Vec tri10[3] = {{-8, 0, 0}, {-8.8889f, 0, 0}, {-6.9282f, -4, 0}};
    const uint32_t alpha10[3] = {127, 0, 127};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(P(m.vertices[size_t(30 + k)]), tri10[k]) << k;
        EXPECT_EQ(m.vertices[size_t(30 + k)].colour >> 24, alpha10[k]) << k;
    }
}
