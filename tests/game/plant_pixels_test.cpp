// tests/game/plant_pixels_test.cpp: small decor and big trees drawn through their own draw events
// on a real OpenGL context: a tall grass tuft bent under a hero is visibly lower than an upright
// one, and a big tree shows its cut top to a camera above it but not to one below.
#include "pixel_model_fixture.h"

#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "objects/small_decor/small_decor.h"
#include "scripts/level/level_draw.h"

namespace {
constexpr int kPlantSide = 128;
constexpr uint32_t kPlantBlack = 0x000000FFu;  // a pixel as 0xRRGGBBAA
constexpr int32_t kPlantTallGrass = 19;

class PlantPixels : public PixelModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        OpenPixels(kPlantSide, kPlantSide);
        if (IsSkipped())
            return;
        // self stands for the drawn instance, seen in view 0.
        Game_SetInstanceReal(self, iv::snow, 0);
        rvalue_set_real(array_lvalue(Game_Instance(self, iv::my_visible), 0), 1);
    }
    // The rows of the window holding anything drawn.
    int DrawnRows()
    {
        VertexBatch_Flush();
        int rows = 0;
        for (int y = 0; y < kPlantSide; ++y)
            for (int x = 0; x < kPlantSide; ++x)
                if (gl_.Pixel(x, y) != kPlantBlack) {
                    ++rows;
                    break;
                }
        return rows;
    }
};
}  // namespace

// Seen from the side, a tuft bent to its floor (a hero standing in it) is drawn at most a third
// as high as the upright one, and still drawn.
TEST_F(PlantPixels, TallGrassUnderAHeroIsFlatter)
{
    RunReal(cll_Script_scr_mod_tall_grass);
    const SmallDecorRow& row = *SmallDecor_Row(kPlantTallGrass);
    GR_D3D_SetProjectionExt(0, -100, 3, 0, 0, 3, 0, 0, 1, 20, 1, 1, 1000);
    int rows[2] = {0, 0};
    const double flatten[2] = {1, row.floor};
    for (int k = 0; k < 2; ++k) {
        // The matrix user event 0 builds for a tuft of size 1 at the origin (self, the game's own
        // instance here, keeps no builtin scale of its own).
        Level_MatrixBuild(self, self, Game_Instance(self, iv::my_matrix), {0, 0, 0, 0, 0, 0, 1, 1, flatten[k]});
        Clear();
        SmallDecor_Draw(self, self, row);
        rows[k] = DrawnRows();
    }
    EXPECT_GT(rows[0], 15);
    EXPECT_GT(rows[1], 0);
    EXPECT_LE(rows[1] * 3, rows[0]) << rows[0] << " " << rows[1];
}

// The disc on a tree's top shows to a camera above the top (which sets draw_top in the tree's
// step); from below, with draw_top clear, the eye looks up through the open trunk.
TEST_F(PlantPixels, BigTreeShowsItsTopOnlyFromAbove)
{
    for (CompiledScriptFn piece : {cll_Script_scr_mod_tree_bottom, cll_Script_scr_mod_tree_trunk, cll_Script_scr_mod_tree_stump})
        RunReal(piece);
    Game_SetInstanceReal(self, gv::height, 32);
    Game_SetInstanceReal(self, iv::gray, 0);
    const double x = 0, y = 0;
    // The pieces at unit width: what user event 0 builds for a 16 x 16 sprite at scale 1.
    Level_MatrixBuild(self, self, Game_Instance(self, iv::my_matrix_bottom), {x, y, 0, 0, 0, 0, 1, 1, 1});
    Level_MatrixBuild(self, self, Game_Instance(self, iv::my_matrix_trunk), {x, y, 8, 0, 0, 0, 1, 1, 3});
    Level_MatrixBuild(self, self, Game_Instance(self, iv::my_matrix_top), {x, y, 32, 0, 0, 0, 1, 1, 1});
    const struct {
        double eyeZ, drawTop;
        bool disc;
    } kViews[] = {{200, 1, true}, {-200, 0, false}};
    for (const auto& v : kViews) {
        GR_D3D_SetProjectionExt(0, 0, float(v.eyeZ), 0, 0, 16, 0, 1, 0, 20, 1, 1, 1000);
        Game_SetInstanceReal(self, iv::draw_top, v.drawTop);
        Clear();
        cll_Object_obj_big_tree_Draw_0(self, self);
        const uint32_t centre = At(kPlantSide / 2, kPlantSide / 2);
        if (v.disc)
            EXPECT_NE(centre, kPlantBlack) << v.eyeZ;
        else
            EXPECT_EQ(centre, kPlantBlack) << v.eyeZ;
        EXPECT_GT(DrawnRows(), 20) << v.eyeZ;  // the trunk is drawn either way
    }
}
