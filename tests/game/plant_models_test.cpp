// tests/game/plant_models_test.cpp: what the mesh checker's rows of the small decor and stick
// models cannot tell: coordinates a single-precision turn would round to the other neighbour,
// and the snow forms repeating the plain geometry.
#include "model_fixture.h"

#include "support/mesh_check.h"

#include <cmath>

namespace {
class PlantModels : public ModelTest {
protected:
    MeshDevice device_;
    Mesh Built(CompiledScriptFn script, int32_t slot)
    {
        RunReal(script);
        return BufferMesh(rvalue_real(Game_Global(slot)));
    }
};
}  // namespace

// The turned blades round x and y from a double-precision turn: the values just past a midpoint
// come out on the far side, exactly as the literal coordinates.
TEST_F(PlantModels, TallGrassTurnsInDoublePrecision)
{
    const Mesh plain = Built(cll_Script_scr_mod_tall_grass, gv::mod_tall_grass);
    const Mesh snowy = Built(cll_Script_scr_mod_tall_grass_snow, gv::mod_tall_grass_snow);
    ASSERT_EQ(plain.vertices.size(), 525u);
    ASSERT_EQ(snowy.vertices.size(), 525u);
    const struct {
        const Mesh* mesh;
        int index;
        float x, y;
    } kExact[] = {{&plain, 323, -10.0016f, -2.8026f},
                  {&snowy, 323, -10.0382f, -2.6659f},
                  {&snowy, 350, -10.0016f, -2.8026f},
                  {&snowy, 430, -4.3655f, 9.3895f}};
    for (const auto& c : kExact) {
        EXPECT_EQ(c.mesh->vertices[size_t(c.index)].p.x, c.x) << c.index;
        EXPECT_EQ(c.mesh->vertices[size_t(c.index)].p.y, c.y) << c.index;
    }
    // Blade k is blade 0 turned: every z and colour repeats blade 0's, 105 vertices on.
    for (size_t k = 1; k < 5; ++k)
        for (size_t j = 0; j < 105; ++j) {
            EXPECT_EQ(plain.vertices[105 * k + j].p.z, plain.vertices[j].p.z) << k << " " << j;
            EXPECT_EQ(plain.vertices[105 * k + j].colour, plain.vertices[j].colour) << k << " " << j;
        }
    // The snow moves only upper points of cross-sections 1 to 5, never a z or a lower point.
    int moved = 0;
    for (size_t i = 0; i < 525; ++i) {
        EXPECT_EQ(plain.vertices[i].p.z, snowy.vertices[i].p.z) << i;
        if (plain.vertices[i].p.x != snowy.vertices[i].p.x || plain.vertices[i].p.y != snowy.vertices[i].p.y) {
            ++moved;
            EXPECT_GE(snowy.vertices[i].p.z, 4.5f) << i;
        }
    }
    EXPECT_EQ(moved, 285);
}

// The snowy mushroom is the plain one but for the apex, with the snow after the cap.
TEST_F(PlantModels, SnowyMushroomRepeatsThePlainOne)
{
    const Mesh plain = Built(cll_Script_scr_mod_mushroom, gv::mod_mushroom);
    const Mesh snowy = Built(cll_Script_scr_mod_mushroom_snow, gv::mod_mushroom_snow);
    ASSERT_EQ(plain.vertices.size(), 108u);
    ASSERT_EQ(snowy.vertices.size(), 132u);
    for (size_t i = 0; i < 108; ++i) {
        const bool apex = i % 9 == 7 && i >= 36;
        EXPECT_EQ(snowy.vertices[i].colour, plain.vertices[i].colour) << i;
        EXPECT_EQ(snowy.vertices[i].p.x, plain.vertices[i].p.x) << i;
        EXPECT_EQ(snowy.vertices[i].p.z, apex ? 5.03f : plain.vertices[i].p.z) << i;
    }
    // The snow lies above the cap's shoulder ring.
    for (size_t i = 108; i < 132; ++i)
        EXPECT_GT(snowy.vertices[i].p.z, 4.0f) << i;
}
