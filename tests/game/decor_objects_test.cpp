// tests/game/decor_objects_test.cpp: the static decor objects and the hidden model in the level
// test room (tests/content): their create values, the matrices their room start bakes, which
// model each draws in which view and under which culling, the crystal's and the hidden model's
// night fog, the hidden model's spin, its glow facing each view's camera, and its baked grass
// platform freed exactly once.
#include "model_fixture.h"

#include "core/refarray.h"
#include "framework/game_assets.h"
#include "graphics/draw_colour.h"
#include "graphics/vertex_builder.h"
#include "object/instance.h"
#include "framework/game_code.h"
#include "runner/run_state.h"
#include "scripts/level/level_draw.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
constexpr int32_t kDecorFloorId = 300001, kDecorCameraId = 300002, kDecorHiddenModel = 45;
constexpr int32_t kCrystal = 28, kBlackBranch = 29, kTreeBranch = 30, kBigLeafPlant = 31, kBush = 32, kVine = 35,
                  kBlueBerry = 36, kPine = 37, kBigRock = 38;

class DecorTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        ASSERT_TRUE(LoadLevelTestRoom());
        ASSERT_TRUE(StartGame());
        floor = InstanceIdMap_Find(kDecorFloorId);
        camera = InstanceIdMap_Find(kDecorCameraId);
        ASSERT_NE(floor, nullptr);
        ASSERT_NE(camera, nullptr);
        SetGlobal(gv::cur_proj, kDecorCameraId);
        Game_SetInstanceReal(camera, iv::cam_x, 640);
        Game_SetInstanceReal(camera, iv::cam_y, 320);
        Game_SetInstanceReal(camera, iv::cam_z, 100);
        Game_Script(cll_Script_scr_grass_models_destroy, floor, floor);
        ClearLevelModelGlobals();
        for (const char* name : {"vertex_submit", "d3d_set_culling", "d3d_set_fog", "d3d_transform_set_rotation_z",
                                 "d3d_transform_add_rotation_y", "d3d_transform_add_rotation_z", "d3d_transform_add_rotation_x",
                                 "d3d_transform_add_translation", "d3d_transform_set_scaling"})
            Record(name);
        Calls().clear();
    }
    void TearDown() override
    {
        g_RunState.viewCurrent = 0;
        GameTest::TearDown();
    }
    CInstance* Create(int32_t object, double x = 0, double y = 0)
    {
        const double id = Game_NativeReal(bn::instance_create, floor, floor, {x, y, double(object)});
        CInstance* i = InstanceIdMap_Find(int32_t(id));
        EXPECT_NE(i, nullptr) << object;
        return i;
    }
    std::vector<std::vector<double>> CallsOf(const std::string& name) const
    {
        std::vector<std::vector<double>> out;
        for (const RecordedCall& c : Calls())
            if (c.name == name) {
                out.emplace_back();
                for (const std::string& a : c.args)
                    out.back().push_back(std::stod(a));
            }
        return out;
    }
    // The (handle, kind) of every vertex_submit so far.
    std::vector<std::vector<double>> Submits() const
    {
        std::vector<std::vector<double>> out;
        for (const std::vector<double>& c : CallsOf("vertex_submit"))
            out.push_back({c.at(0), c.at(1)});
        return out;
    }
    // The matrix matrix_build gives for these arguments.
    std::vector<double> Expected(std::initializer_list<double> args)
    {
        GameValue m;
        Level_MatrixBuild(floor, floor, m.p(), args);
        std::vector<double> out;
        for (int32_t k = 0; k < 16; ++k)
            out.push_back(rvalue_real(rvalue_array_ref(m.p(), k)));
        return out;
    }
    static std::vector<double> MatrixOf(CInstance* i)
    {
        std::vector<double> out;
        for (int32_t k = 0; k < 16; ++k)
            out.push_back(rvalue_real(rvalue_array_ref(Game_Instance(i, iv::my_matrix), k)));
        return out;
    }
    CInstance* floor = nullptr;
    CInstance* camera = nullptr;
};

// Calls the object's events by its index.
void DecorRoomStart(CInstance* i, int32_t object)
{
    switch (object) {
    case kCrystal: cll_Object_obj_crystal_Other_4(i, i); break;
    case kBlackBranch: cll_Object_obj_black_branch_Other_4(i, i); break;
    case kTreeBranch: cll_Object_obj_tree_branch_Other_4(i, i); break;
    case kBigLeafPlant: cll_Object_obj_big_leaf_plant_Other_4(i, i); break;
    case kBush: cll_Object_obj_bush_Other_4(i, i); break;
    case kVine: cll_Object_obj_vine_Other_4(i, i); break;
    case kBlueBerry: cll_Object_obj_blue_berry_Other_4(i, i); break;
    case kPine: cll_Object_obj_pine_tree_snow_Other_4(i, i); break;
    case kBigRock: cll_Object_obj_big_rock_Other_4(i, i); break;
    default: FAIL() << object;
    }
}
void DecorDraw(CInstance* i, int32_t object)
{
    switch (object) {
    case kCrystal: cll_Object_obj_crystal_Draw_0(i, i); break;
    case kBlackBranch: cll_Object_obj_black_branch_Draw_0(i, i); break;
    case kTreeBranch: cll_Object_obj_tree_branch_Draw_0(i, i); break;
    case kBigLeafPlant: cll_Object_obj_big_leaf_plant_Draw_0(i, i); break;
    case kBush: cll_Object_obj_bush_Draw_0(i, i); break;
    case kVine: cll_Object_obj_vine_Draw_0(i, i); break;
    case kBlueBerry: cll_Object_obj_blue_berry_Draw_0(i, i); break;
    case kPine: cll_Object_obj_pine_tree_snow_Draw_0(i, i); break;
    case kBigRock: cll_Object_obj_big_rock_Draw_0(i, i); break;
    default: FAIL() << object;
    }
}

// Per member: the model global it draws, whether it keeps a tilt and view flags, and whether
// it turns culling off around its draw.
struct DecorMember {
    int32_t object;
    int32_t model;
    bool tilt, flags, twoSided;
};
constexpr DecorMember kMembers[] = {
    {kCrystal, gv::mod_crystal, true, true, false},          {kBlackBranch, gv::mod_black_branch, true, true, false},
    {kTreeBranch, gv::mod_tree_branch, true, false, false},  {kBigLeafPlant, gv::mod_big_leaf_plant, true, false, true},
    {kBush, gv::mod_bush, true, true, false},                {kVine, gv::mod_vine_2, false, true, true},
    {kBlueBerry, gv::mod_blue_berry, false, true, false},    {kPine, gv::mod_pine_tree_snow, true, true, false},
    {kBigRock, gv::mod_big_rock, false, true, false},
};
}  // namespace

// Without creation code a member stands at 0, untilted, shown in view 0 only in one-player play;
// the berry takes a turn in [0, 360) and a size in [1.35, 1.70), equal in x and y.
TEST_F(DecorTest, CreateValues)
{
    for (const DecorMember& m : kMembers) {
        CInstance* i = Create(m.object, 100, 200);
        EXPECT_EQ(Game_InstanceReal(i, iv::z), 0) << m.object;
        if (m.tilt) {
            EXPECT_EQ(Game_InstanceReal(i, iv::tilt), 0) << m.object;
        }
        if (m.flags) {
            EXPECT_EQ(Level_Entry(i, iv::my_visible, 0), 1) << m.object;
            EXPECT_EQ(Level_Entry(i, iv::my_visible, 1), 0) << m.object;
        }
    }
    for (int n = 0; n < 50; ++n) {
        CInstance* b = Create(kBlueBerry);
        const double s = Game_BuiltinReal(b, bv::image_xscale), a = Game_BuiltinReal(b, bv::image_angle);
        EXPECT_GE(s, 1.35);
        EXPECT_LT(s, 1.70);
        EXPECT_EQ(Game_BuiltinReal(b, bv::image_yscale), s);
        EXPECT_GE(a, 0);
        EXPECT_LT(a, 360);
    }
}

// The matrix each member bakes from its place, height, tilt, turn and size.
TEST_F(DecorTest, RoomStartMatrices)
{
    struct Case {
        int32_t object;
        double z, tilt, angle, sx, sy;
        std::vector<double> args;  // matrix_build's expected arguments after x, y, z
    };
    const Case cases[] = {
        {kCrystal, 0, 0, 0, 1, 1, {0, 0, 0, 1, 1, 1}},                 // no creation code: the editor's values
        {kCrystal, 12, 20, 45, 2, 3, {0, -20, 45, 2, 3, 2}},           // tilt 20 turns -20 about y
        {kBlackBranch, 5, 10, 90, 1.5, 1, {0, -10, 90, 1.5, 1, 1.5}},
        {kTreeBranch, 5, -30, 0, 2, 1, {0, 30, 0, 2, 1, 2}},
        {kBigLeafPlant, 1, 15, 270, 1, 2, {0, -15, 270, 1, 2, 1}},
        {kBush, 8, 5, 30, 3, 3, {0, -5, 30, 3, 3, 3}},
        {kPine, 0, 0, 0, 2, 2, {0, 0, 0, 2, 2, 2.6}},                  // 2.6 times as tall
        {kBigRock, 4, 20, 60, 2, 1, {0, 0, 60, 2, 1, 2}},              // tilt ignored
        {kBlueBerry, 3, 20, 10, 1.5, 1.5, {0, 0, 10, 1.5, 1.5, 1.5}},  // tilt ignored
        {kVine, 7, 20, 120, 3, 2, {0, 0, 120, 1, 1, 1}},               // size selects, does not scale
    };
    for (const Case& c : cases) {
        CInstance* i = Create(c.object, 320, 160);
        Game_SetInstanceReal(i, iv::z, c.z);
        Game_SetInstanceReal(i, iv::tilt, c.tilt);
        Game_SetBuiltinReal(i, bv::image_angle, c.angle);
        Game_SetBuiltinReal(i, bv::image_xscale, c.sx);
        Game_SetBuiltinReal(i, bv::image_yscale, c.sy);
        DecorRoomStart(i, c.object);
        const std::vector<double> want = Expected({320, 160, c.z, c.args[0], c.args[1], c.args[2], c.args[3], c.args[4], c.args[5]});
        const std::vector<double> got = MatrixOf(i);
        for (int k = 0; k < 16; ++k)
            EXPECT_NEAR(got[size_t(k)], want[size_t(k)], 1e-9) << c.object << " entry " << k;
        // A later change is not drawn: the matrix stays until the next room start.
        Game_SetInstanceReal(i, iv::z, c.z + 50);
        EXPECT_EQ(MatrixOf(i), got) << c.object;
    }
}

// Each member draws its model with its kind, culling off and on around the thin ones; a vine
// picks its model by image_xscale.
TEST_F(DecorTest, DrawsItsModel)
{
    double handle = 500;
    for (const DecorMember& m : kMembers)
        SetGlobal(m.model, handle++);
    for (int32_t slot : {gv::mod_vine_1, gv::mod_vine_3})
        SetGlobal(slot, handle++);
    for (const DecorMember& m : kMembers) {
        CInstance* i = Create(m.object);
        Game_SetBuiltinReal(i, bv::image_xscale, 1);
        DecorRoomStart(i, m.object);
        Calls().clear();
        DecorDraw(i, m.object);
        EXPECT_EQ(Submits(), (std::vector<std::vector<double>>{{Game_GlobalReal(m.model), 4}})) << m.object;
        const std::vector<std::vector<double>> culling =
            m.twoSided ? std::vector<std::vector<double>>{{0}, {1}} : std::vector<std::vector<double>>{};
        EXPECT_EQ(CallsOf("d3d_set_culling"), culling) << m.object;
    }
    struct Variant {
        double scale;
        int32_t model;
        double kind;
    };
    for (const Variant& v : {Variant{3, gv::mod_vine_1, 5}, Variant{4, gv::mod_vine_1, 5}, Variant{2, gv::mod_vine_3, 5},
                             Variant{2.5, gv::mod_vine_3, 5}, Variant{1, gv::mod_vine_2, 4}, Variant{1.9, gv::mod_vine_2, 4},
                             Variant{3 - 1e-12, gv::mod_vine_1, 5}}) {
        CInstance* i = Create(kVine);
        Game_SetBuiltinReal(i, bv::image_xscale, v.scale);
        DecorRoomStart(i, kVine);
        Calls().clear();
        DecorDraw(i, kVine);
        EXPECT_EQ(Submits(), (std::vector<std::vector<double>>{{Game_GlobalReal(v.model), v.kind}})) << v.scale;
    }
}

// Two-player play: a member seen only by camera 1 draws in view 0 only; the tree branch and the
// big leaf plant, without view flags, draw in both views.
TEST_F(DecorTest, TwoPlayerViews)
{
    SetGlobal(gv::two_player, 1);
    double handle = 700;
    for (const DecorMember& m : kMembers)
        SetGlobal(m.model, handle++);
    for (const DecorMember& m : kMembers) {
        CInstance* i = Create(m.object);
        DecorRoomStart(i, m.object);
        if (m.flags) {
            EXPECT_EQ(Level_Entry(i, iv::my_visible, 1), 1) << m.object;
            rvalue_set_real(array_lvalue(Game_Instance(i, iv::my_visible), 1), 0);
        }
        for (int view = 0; view < 2; ++view) {
            g_RunState.viewCurrent = view;
            Calls().clear();
            DecorDraw(i, m.object);
            EXPECT_EQ(Submits().size(), view == 0 || !m.flags ? 1u : 0u) << m.object << " view " << view;
        }
    }
}

// The crystal: alpha blending around its draw; at night in the fog preset 4 (black, 230 to
// 400) and then the level's own fog again; in other levels no fog change.
TEST_F(DecorTest, CrystalNightFog)
{
    SetGlobal(gv::mod_crystal, 900);
    struct Case {
        double fog, snow;
        bool night;
    };
    for (const Case& c : {Case{1, 0, true}, Case{0.7, 0, false}, Case{1, 1, false}, Case{0, 0, false}}) {
        SetGlobal(gv::level_fog, c.fog);
        SetGlobal(gv::level_snow, c.snow);
        CInstance* i = Create(kCrystal);
        DecorRoomStart(i, kCrystal);
        Calls().clear();
        DecorDraw(i, kCrystal);
        const std::vector<std::vector<double>> fog = CallsOf("d3d_set_fog");
        if (c.night) {
            ASSERT_EQ(fog.size(), 2u) << c.fog;
            EXPECT_EQ(fog[0], (std::vector<double>{1, 0, 230, 400}));
            EXPECT_EQ(fog[1], (std::vector<double>{1, 0, 180, 350}));  // the night level's preset 0
        } else {
            EXPECT_TRUE(fog.empty()) << c.fog << " " << c.snow;
        }
        EXPECT_EQ(Game_GlobalReal(gv::alpha_allowed), 0);
        EXPECT_EQ(Submits().size(), 1u);
    }
}

namespace {
// The hidden model's first draw of a number: the handles it submits after the glow.
struct HiddenCase {
    double item;
    std::vector<int32_t> models;
};
}  // namespace

// Without code it is number 17 at height 0; a number picks its models by its whole part, the
// hero and the flower head by equality; numbers without a model show only the glow.
TEST_F(DecorTest, HiddenModelNumbers)
{
    CInstance* plain = Create(kDecorHiddenModel, 64, 64);
    EXPECT_EQ(Game_InstanceReal(plain, iv::item), 17);
    EXPECT_EQ(Game_InstanceReal(plain, iv::z), 0);
    EXPECT_EQ(Level_Entry(plain, iv::my_visible, 0), 1);
    double handle = 1000;
    for (int32_t slot : {gv::mod_shine, gv::mod_spory, gv::mod_sporra, gv::mod_flower_stem, gv::mod_daisy, gv::mod_red_flower,
                         gv::mod_big_rock, gv::mod_blue_berry})
        SetGlobal(slot, handle++);
    const HiddenCase cases[] = {
        {17, {gv::mod_spory}},
        {17.6, {gv::mod_sporra}},
        {1, {gv::mod_sporra}},
        {4, {gv::mod_flower_stem, gv::mod_daisy}},
        {5, {gv::mod_flower_stem, gv::mod_red_flower}},
        {4.5, {gv::mod_flower_stem, gv::mod_red_flower}},
        {32, {gv::mod_big_rock}},
        {36, {gv::mod_blue_berry}},
        {2, {}},
        {40, {}},
        {50, {}},
        {-1, {}},
    };
    for (const HiddenCase& c : cases) {
        CInstance* i = Create(kDecorHiddenModel, 64, 64);
        Game_SetInstanceReal(i, iv::item, c.item);
        Calls().clear();
        cll_Object_obj_hidden_model_Draw_0(i, i);
        const std::vector<std::vector<double>> submits = Submits();
        ASSERT_EQ(submits.size(), c.models.size() + 1) << c.item;
        EXPECT_EQ(submits[0], (std::vector<double>{Game_GlobalReal(gv::mod_shine), 6})) << c.item;
        for (size_t k = 0; k < c.models.size(); ++k)
            EXPECT_EQ(submits[k + 1][0], Game_GlobalReal(c.models[k])) << c.item << " part " << k;
        EXPECT_EQ(Game_GlobalReal(gv::alpha_allowed), 0) << c.item;
    }
}

// One degree per step at lag 1, two at lag 2, none while paused; number 32 turns about the
// vertical by twice its direction.
TEST_F(DecorTest, HiddenModelSpin)
{
    CInstance* i = Create(kDecorHiddenModel, 64, 64);
    Game_SetInstanceReal(i, iv::item, 32);
    const double start = Game_BuiltinReal(i, bv::direction);
    for (int n = 0; n < 90; ++n)
        cll_Object_obj_hidden_model_Step_0(i, i);
    EXPECT_NEAR(Game_BuiltinReal(i, bv::direction), start + 90, 1e-9);
    SetGlobal(gv::lag, 2);
    cll_Object_obj_hidden_model_Step_0(i, i);
    EXPECT_NEAR(Game_BuiltinReal(i, bv::direction), start + 92, 1e-9);
    SetGlobal(gv::pause, 1);
    cll_Object_obj_hidden_model_Step_0(i, i);
    EXPECT_NEAR(Game_BuiltinReal(i, bv::direction), start + 92, 1e-9);
    SetGlobal(gv::pause, 0);
    Game_SetBuiltinReal(i, bv::direction, 90);
    Calls().clear();
    cll_Object_obj_hidden_model_Draw_0(i, i);
    // The glow turns by the bearing, then the rock by 2 x 90 after its own translation.
    const std::vector<std::vector<double>> turns = CallsOf("d3d_transform_add_rotation_z");
    ASSERT_EQ(turns.size(), 2u);
    EXPECT_EQ(turns[1], std::vector<double>{180});
}

// Each view's glow faces that view's camera: its bearing and elevation seen from 2.5 units on
// the model's -x side.
TEST_F(DecorTest, HiddenModelGlowFacesEachCamera)
{
    CInstance* i = Create(kDecorHiddenModel, 400, 300);
    Game_SetInstanceReal(i, iv::z, 20);
    Game_SetInstanceReal(i, iv::item, 2);
    CInstance* second = Create(kDecorHiddenModel, 0, 0);
    struct Eye {
        CInstance* camera;
        double x, y, z, bearing, tilt;
    };
    // East of the point (397.5, 300): bearing 0; south (room y down): 270. At 100 above a
    // horizontal 100 away the elevation is 315 (-45), so the tilt is 90 - 315.
    const Eye eyes[] = {{camera, 497.5, 300, 120, 0, -225}, {second, 397.5, 400, 20, 270, 90}};
    for (const Eye& e : eyes) {
        Game_SetInstanceReal(e.camera, iv::cam_x, e.x);
        Game_SetInstanceReal(e.camera, iv::cam_y, e.y);
        Game_SetInstanceReal(e.camera, iv::cam_z, e.z);
        SetGlobal(gv::cur_proj, Game_BuiltinReal(e.camera, bv::id));
        Calls().clear();
        cll_Object_obj_hidden_model_Draw_0(i, i);
        ASSERT_FALSE(CallsOf("d3d_transform_add_rotation_z").empty());
        EXPECT_NEAR(CallsOf("d3d_transform_add_rotation_z")[0][0], e.bearing, 1e-9);
        EXPECT_NEAR(CallsOf("d3d_transform_add_rotation_y")[0][0], e.tilt, 1e-9);
        EXPECT_EQ(CallsOf("d3d_transform_add_translation")[0], (std::vector<double>{400, 300, 20}));
    }
}

// At night in the fog the glow and model draw under preset 4 and the level's fog returns;
// the teleporter leaves the draw colour white and the alpha 1.
TEST_F(DecorTest, HiddenModelFogAndColour)
{
    CInstance* i = Create(kDecorHiddenModel, 64, 64);
    SetGlobal(gv::level_fog, 1);
    Calls().clear();
    cll_Object_obj_hidden_model_Draw_0(i, i);
    EXPECT_EQ(CallsOf("d3d_set_fog"), (std::vector<std::vector<double>>{{1, 0, 230, 400}, {1, 0, 180, 350}}));
    SetGlobal(gv::level_fog, 0);
    Game_SetInstanceReal(i, iv::item, 29);
    const uint32_t colourBefore = GR_GetColour() & 0xFFFFFFu;
    const float alphaBefore = GR_GetAlpha();
    GR_SetColour(0x123456);
    GR_SetAlpha(0.25f);
    Calls().clear();
    cll_Object_obj_hidden_model_Draw_0(i, i);
    EXPECT_TRUE(CallsOf("d3d_set_fog").empty());
    EXPECT_EQ(GR_GetColour() & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_FLOAT_EQ(GR_GetAlpha(), 1.0f);
    GR_SetColour(colourBefore);
    GR_SetAlpha(alphaBefore);
}

// Number 18 bakes the grass top at room start and frees it once: when collected (destroy), or
// else at room end.
TEST_F(DecorTest, HiddenModelBakedPlatformFreedOnce)
{
    auto live = [] {
        int n = 0;
        for (int k = 0; k < vertex_buffer_table_capacity(); ++k)
            n += vertex_buffer_get(k) != nullptr;
        return n;
    };
    const int before = live();
    CInstance* collected = Create(kDecorHiddenModel, 64, 64);
    Game_SetInstanceReal(collected, iv::item, 18);
    cll_Object_obj_hidden_model_Other_4(collected, collected);
    EXPECT_EQ(live(), before + 1);
    const double baked = Game_InstanceReal(collected, iv::baked_model);
    EXPECT_EQ(vertex_buffer_get(int32_t(baked))->vertexCount, 4 * 39) << "four pieces of 39 vertices";
    Game_NativeReal(bn::instance_destroy, collected, collected, {});
    EXPECT_EQ(live(), before);
    CInstance* left = Create(kDecorHiddenModel, 64, 64);
    Game_SetInstanceReal(left, iv::item, 18);
    cll_Object_obj_hidden_model_Other_4(left, left);
    cll_Object_obj_hidden_model_Other_5(left, left);
    EXPECT_EQ(live(), before);
    CInstance* other = Create(kDecorHiddenModel, 64, 64);
    cll_Object_obj_hidden_model_Other_4(other, other);
    EXPECT_EQ(live(), before);
}

namespace {
// The title of the newest dialog, "" with none (each pick-up opens one).
std::string DecorDialogTitle()
{
    std::string title;
    double newest = -1;
    Game_With(kObjDialog, nullptr, nullptr, [&](QXObjectBase* d, QXObjectBase*) {
        if (Game_BuiltinReal(d, bv::id) > newest) {
            newest = Game_BuiltinReal(d, bv::id);
            title = ValueText(Game_Instance(d, iv::title));
        }
    });
    return title;
}
}  // namespace

// A hero collects a hidden model when its z + 6 is within 16 (exclusive) of the model's: the
// number is written to "HiddenModels" + the play mode of the current save, noted in
// collected_models, the model removed and a dialog opened, "Model Discovered" the first time
// and "Model Already Found" after, which still writes 1. Paused play collects as well.
TEST_F(DecorTest, HiddenModelPickUp)
{
    SetGlobal(gv::user, 1);
    SetGlobal(gv::effects_vol, 0);
    SetGlobal(gv::s, 1);
    SetGlobal(gv::key_nav, 0);
    SetGlobal(gv::width, 1024);
    SetGlobal(gv::height, 768);
    rvalue_assign_cstring(Game_Global(gv::str_save_file_name), "Spory_Quon_Save_%%");
    rvalue_assign_cstring(Game_Global(gv::str_new_model), "Model Discovered");
    rvalue_assign_cstring(Game_Global(gv::str_not_new_model), "Model Already Found");
    rvalue_assign_cstring(Game_Global(gv::str_ok), "OK");
    rvalue_assign_cstring(Game_Global(gv::str_new_model_collected), "You found a hidden model!");
    rvalue_assign_cstring(Game_Global(gv::str_not_new_model_collected), "You already collected this model.");
    WriteSaveFile("Spory_Quon_Save_1", "[Main]\nName=\"A\"\n");
    CInstance* hero = camera;
    struct Window {
        double heroZ;
        bool collected;
    };
    // The model stands at 40: the hero collects from z + 6 in (24, 56).
    for (const Window& w : {Window{18, false}, Window{18.1, true}, Window{49.9, true}, Window{50, false}}) {
        CInstance* model = Create(kDecorHiddenModel, 64, 64);
        Game_SetInstanceReal(model, iv::z, 40);
        Game_SetInstanceReal(model, iv::item, 33);
        Game_SetInstanceReal(hero, iv::z, w.heroZ);
        cll_Object_obj_player_Collision_45(hero, model);
        EXPECT_EQ(model->i_marked != 0, w.collected) << w.heroZ;
        if (!w.collected)
            Game_NativeReal(bn::instance_destroy, model, model, {});
    }
    WriteSaveFile("Spory_Quon_Save_1", "[Main]\nName=\"A\"\n");
    SetGlobal(gv::pause, 1);
    Game_SetInstanceReal(hero, iv::z, 34);
    const char* titles[] = {"Model Discovered", "Model Already Found"};
    for (const char* title : titles) {
        CInstance* model = Create(kDecorHiddenModel, 64, 64);
        Game_SetInstanceReal(model, iv::z, 40);
        Game_SetInstanceReal(model, iv::item, 4);
        cll_Object_obj_player_Collision_45(hero, model);
        EXPECT_EQ(DecorDialogTitle(), title);
        EXPECT_NE(ReadSaveFile("Spory_Quon_Save_1").find("[HiddenModels1]"), std::string::npos);
        EXPECT_NE(ReadSaveFile("Spory_Quon_Save_1").find("4=\"1\""), std::string::npos) << ReadSaveFile("Spory_Quon_Save_1");
        EXPECT_EQ(rvalue_real(rvalue_array_ref(Game_Global(gv::collected_models), 4)), 1);
    }
    // Found alone, it is new again with two players.
    SetGlobal(gv::two_player, 1);
    CInstance* model = Create(kDecorHiddenModel, 64, 64);
    Game_SetInstanceReal(model, iv::z, 40);
    Game_SetInstanceReal(model, iv::item, 4);
    cll_Object_obj_player_Collision_45(hero, model);
    EXPECT_EQ(DecorDialogTitle(), "Model Discovered");
    EXPECT_NE(ReadSaveFile("Spory_Quon_Save_1").find("[HiddenModels2]"), std::string::npos);
}

namespace {
constexpr int32_t kObjViewer = 9;
double s_viewerAxis[2] = {0, 0};  // the horizontal stick value of pads 0 and 1
double s_viewerMouseX = 0;
bool s_viewerPressed = false, s_viewerHeld = false;
void ViewerAxis(RValue* r, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    const int device = argc > 0 ? int(rvalue_real(&args[0])) : 0;
    rvalue_set_real(r, device >= 0 && device < 2 ? s_viewerAxis[device] : 0);
}
void ViewerMouseX(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*) { rvalue_set_real(r, s_viewerMouseX); }
void ViewerPressed(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*) { rvalue_set_real(r, s_viewerPressed); }
void ViewerHeld(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*) { rvalue_set_real(r, s_viewerHeld); }

class ViewerTest : public DecorTest {
protected:
    void SetUp() override
    {
        DecorTest::SetUp();
        s_viewerAxis[0] = s_viewerAxis[1] = 0;
        s_viewerMouseX = 100;
        s_viewerPressed = s_viewerHeld = false;
        Stand("gamepad_axis_value", ViewerAxis);
        Stand("device_mouse_x_to_gui", ViewerMouseX);
        Stand("device_mouse_check_button_pressed", ViewerPressed);
        Stand("device_mouse_check_button", ViewerHeld);
        for (const char* name : {"d3d_set_projection_ext", "draw_text_transformed_colour", "d3d_set_projection_ortho",
                                 "d3d_transform_set_translation", "d3d_transform_set_identity"})
            Record(name);
        SetGlobal(gv::gamepad_devices, 0);
        for (int32_t slot : {gv::cam_invert, gv::cam_manual_speed})
            rvalue_set_real(array_lvalue(Game_Global(slot), 0), 1);
        for (int32_t pad = 0; pad < 2; ++pad) {
            rvalue_set_real(array_lvalue(Game_Global(gv::gp_axislh_2), pad), 0);
            rvalue_set_real(array_lvalue(Game_Global(gv::gp_axisrh_2), pad), 2);
        }
        SetGlobal(gv::width, 1024);
        SetGlobal(gv::height, 768);
        SetGlobal(gv::s, 1);
        SetGlobal(gv::fov, 0);
        SetGlobal(gv::ratio, 4.0 / 3);
        SetGlobal(gv::viewed_model, 2);
        for (int32_t slot : {gv::gamepad_mode, gv::key_nav, gv::has_touch, gv::show_touch})
            SetGlobal(slot, 0);
        rvalue_assign_cstring(Game_Global(gv::str_model_viewer_cons_keyboard), "keys");
        rvalue_assign_cstring(Game_Global(gv::str_model_viewer_cons_gamepad), "pad");
        rvalue_assign_cstring(Game_Global(gv::str_model_viewer_cons_touch), "touch");
        viewer = Create(kObjViewer);
        Calls().clear();
    }
    double Direction() const { return Game_InstanceReal(viewer, iv::camera_direction); }
    void Step() { cll_Object_obj_model_viewer_Step_0(viewer, viewer); }
    CInstance* viewer = nullptr;
};
}  // namespace

// The eye starts behind the model at (15, 0, 4.5); one wrap per call keeps the angle in 0..360.
TEST_F(ViewerTest, EyeAndWrap)
{
    EXPECT_EQ(Direction(), 180);
    EXPECT_NEAR(Game_InstanceReal(viewer, iv::cam_x), 15, 1e-9);
    EXPECT_NEAR(Game_InstanceReal(viewer, iv::cam_y), 0, 1e-9);
    EXPECT_NEAR(Game_InstanceReal(viewer, iv::cam_z), 4.5, 1e-9);
    EXPECT_EQ(Game_InstanceReal(viewer, iv::draw_distance), 100);
    struct Wrap {
        double from, to;
    };
    for (const Wrap& w : {Wrap{365, 5}, Wrap{-10, 350}, Wrap{360, 360}, Wrap{0, 0}, Wrap{725, 365}, Wrap{90, 90}}) {
        Game_SetInstanceReal(viewer, iv::camera_direction, w.from);
        cll_Object_obj_model_viewer_Other_10(viewer, viewer);
        EXPECT_EQ(Direction(), w.to) << w.from;
        const double a = w.to * 3.14159265358979 / 180;
        EXPECT_NEAR(Game_InstanceReal(viewer, iv::cam_x), -std::cos(a) * 15, 1e-9) << w.from;
        EXPECT_NEAR(Game_InstanceReal(viewer, iv::cam_y), std::sin(a) * 15, 1e-9) << w.from;
    }
}

// Each pad's stick beyond 0.35 turns 5 lag degrees, right lowering the angle; two pads turn
// twice as fast; exactly 0.35 turns nothing; the invert setting reverses, the speed scales.
TEST_F(ViewerTest, SticksTurn)
{
    struct Case {
        int pads;
        double axis0, axis1, invert, speed, lag, turn;
    };
    const Case cases[] = {
        {2, 0.5, 0.5, 1, 1, 1, -10}, {2, 0.35, 0.35, 1, 1, 1, 0},   {2, -0.36, 0, 1, 1, 1, 5},
        {1, 0.9, 0.9, 1, 1, 1, -5},  {2, 0.5, 0.5, -1, 1, 1, 10},   {1, 1, 0, 1, 1.5, 2, -15},
        {0, 1, 1, 1, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SetGlobal(gv::gamepad_devices, c.pads);
        s_viewerAxis[0] = c.axis0;
        s_viewerAxis[1] = c.axis1;
        rvalue_set_real(array_lvalue(Game_Global(gv::cam_invert), 0), c.invert);
        rvalue_set_real(array_lvalue(Game_Global(gv::cam_manual_speed), 0), c.speed);
        SetGlobal(gv::lag, c.lag);
        Game_SetInstanceReal(viewer, iv::camera_direction, 180);
        Step();
        EXPECT_NEAR(Direction(), 180 + c.turn, 1e-9) << c.pads << " " << c.axis0;
    }
}

// The press step turns nothing; a drag of half the GUI width turns 180 degrees times the
// speed, rightward lowering the angle; the invert setting reverses it.
TEST_F(ViewerTest, DragTurns)
{
    struct Case {
        double invert, speed, to;
    };
    for (const Case& c : {Case{1, 1, 0}, Case{-1, 1, 360}, Case{1, 0.5, 90}}) {
        rvalue_set_real(array_lvalue(Game_Global(gv::cam_invert), 0), c.invert);
        rvalue_set_real(array_lvalue(Game_Global(gv::cam_manual_speed), 0), c.speed);
        Game_SetInstanceReal(viewer, iv::camera_direction, 180);
        s_viewerMouseX = 300;
        s_viewerPressed = s_viewerHeld = true;
        Step();
        EXPECT_EQ(Direction(), 180) << "the press step";
        s_viewerPressed = false;
        s_viewerMouseX = 300 + 512;
        Step();
        EXPECT_NEAR(Direction(), c.to, 1e-9) << c.invert << " " << c.speed;
        s_viewerHeld = false;
        s_viewerMouseX = 0;
        Step();
        EXPECT_NEAR(Direction(), c.to, 1e-9) << "released";
    }
}

// Room start builds the entry's models and room end frees exactly those; a number without an
// entry builds and frees nothing and draws only the hint.
TEST_F(ViewerTest, EntriesBuildDrawAndFree)
{
    auto live = [] {
        int n = 0;
        for (int k = 0; k < vertex_buffer_table_capacity(); ++k)
            n += vertex_buffer_get(k) != nullptr;
        return n;
    };
    struct Entry {
        double number;
        std::vector<int32_t> drawn;  // the model globals submitted, in order
    };
    const Entry entries[] = {
        {2, {}},
        {17, {gv::mod_spory}},
        {1, {gv::mod_sporra}},
        {4, {gv::mod_leaf, gv::mod_flower_stem, gv::mod_daisy}},
        {5, {gv::mod_leaf, gv::mod_flower_stem, gv::mod_red_flower}},
        {36, {gv::mod_blue_berry}},
        {18, {}},  // the baked top first: checked by handle below
    };
    for (const Entry& e : entries) {
        SetGlobal(gv::viewed_model, e.number);
        const int before = live();
        cll_Object_obj_model_viewer_Other_4(viewer, viewer);
        const int built = live() - before;
        Calls().clear();
        cll_Object_obj_model_viewer_Draw_0(viewer, viewer);
        const std::vector<std::vector<double>> submits = Submits();
        if (e.number == 18) {
            EXPECT_EQ(built, 8);
            ASSERT_EQ(submits.size(), 8u);
            EXPECT_EQ(submits[0][0], Game_InstanceReal(viewer, iv::baked_model));
        } else {
            EXPECT_EQ(built, int(e.drawn.size())) << e.number;
            ASSERT_EQ(submits.size(), e.drawn.size()) << e.number;
            for (size_t k = 0; k < e.drawn.size(); ++k)
                EXPECT_EQ(submits[k][0], Game_GlobalReal(e.drawn[k])) << e.number << " part " << k;
        }
        EXPECT_EQ(std::count_if(Calls().begin(), Calls().end(),
                                [](const RecordedCall& c) { return c.name == "draw_text_transformed_colour"; }),
                  1)
            << e.number;
        cll_Object_obj_model_viewer_Other_5(viewer, viewer);
        EXPECT_EQ(live(), before) << e.number;
    }
}

// The fire fly and the butterfly turn the room's background grey; the others keep it.
TEST_F(ViewerTest, GreyBackgroundForTheCritters)
{
    for (double number : {38.0, 39.0, 17.0}) {
        Game_SetBuiltinReal(viewer, bv::background_colour, 0);
        SetGlobal(gv::viewed_model, number);
        cll_Object_obj_model_viewer_Other_4(viewer, viewer);
        EXPECT_EQ(Game_BuiltinReal(viewer, bv::background_colour), number == 17 ? 0 : 8947848) << number;
        cll_Object_obj_model_viewer_Other_5(viewer, viewer);
    }
}

// The heroes at half size, lowered 3; the eye's perspective and the overlay after.
TEST_F(ViewerTest, HeroEntryAndProjection)
{
    SetGlobal(gv::viewed_model, 17);
    cll_Object_obj_model_viewer_Other_4(viewer, viewer);
    Calls().clear();
    cll_Object_obj_model_viewer_Draw_0(viewer, viewer);
    EXPECT_EQ(CallsOf("d3d_transform_set_scaling"), (std::vector<std::vector<double>>{{0.5, 0.5, 0.5}}));
    EXPECT_EQ(CallsOf("d3d_transform_add_translation"), (std::vector<std::vector<double>>{{0, 0, -3}}));
    const std::vector<std::vector<double>> projection = CallsOf("d3d_set_projection_ext");
    ASSERT_EQ(projection.size(), 1u);
    const std::vector<double> want = {15, 0, 4.5, 0, 0, 0, 0, 0, 1, 45, 4.0 / 3, 7, 100};
    ASSERT_EQ(projection[0].size(), want.size());
    for (size_t k = 0; k < want.size(); ++k)
        EXPECT_NEAR(projection[0][k], want[k], 1e-5) << k;
    EXPECT_EQ(CallsOf("d3d_set_projection_ortho"), (std::vector<std::vector<double>>{{0, 0, 1024, 768, 0}}));
    cll_Object_obj_model_viewer_Other_5(viewer, viewer);
}

// The hint for the input in use.
TEST_F(ViewerTest, HintFollowsTheInput)
{
    struct Case {
        double gamepad, keyNav, hasTouch, showTouch;
        const char* hint;
    };
    const Case cases[] = {{1, 1, 1, 1, "pad"},   {0, 1, 1, 1, "keys"},  {0, 0, 0, 1, "keys"},
                          {0, 0, 1, 0, "keys"},  {0, 0, 1, 1, "touch"}, {0, 0.7, 1, 1, "touch"}};
    for (const Case& c : cases) {
        SetGlobal(gv::gamepad_mode, c.gamepad);
        SetGlobal(gv::key_nav, c.keyNav);
        SetGlobal(gv::has_touch, c.hasTouch);
        SetGlobal(gv::show_touch, c.showTouch);
        Calls().clear();
        cll_Object_obj_model_viewer_Draw_0(viewer, viewer);
        std::string text;
        for (const RecordedCall& call : Calls())
            if (call.name == "draw_text_transformed_colour")
                text = call.args.at(2);
        EXPECT_EQ(text, c.hint) << c.gamepad << c.keyNav << c.hasTouch << c.showTouch;
    }
}
