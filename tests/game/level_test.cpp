// tests/game/level_test.cpp: the level model sets, the grass and snow floors, the platforms and
// the boundary walls in the level test room (tests/content): which models a room start builds by
// its objects, hidden model, weather and size, that the destroys free exactly what was built, the
// floors' placement, rebuilds and glints, the platforms' matrices, baked fringe, sparkles and
// draws, and the walls' segment rows, view-sector culling, heaps and settling.
#include "model_fixture.h"

#include "core/refarray.h"
#include "framework/game_assets.h"
#include "graphics/d3d_mode.h"
#include "graphics/draw_colour.h"
#include "graphics/gpu_state.h"
#include "graphics/graphics_device.h"
#include "graphics/vertex_batch.h"
#include "graphics/vertex_builder.h"
#include "object/instance.h"
#include "objects/obj_ice/ice.h"
#include "framework/game_code.h"
#include "runner/run_state.h"
#include "scripts/level/level_draw.h"
#include "scripts/level/model_set_rows.h"
#include "support/gl_offscreen.h"
#include "support/mesh_check.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {
constexpr int32_t kFloorId = 300001, kCameraId = 300002, kSmallPlatformId = 300010, kWidePlatformId = 300011;
constexpr int32_t kObjSnowSparkle = 23, kObjHiddenModel = 45;

void LevelNo(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*) { rvalue_set_real(r, 0); }
// The translations d3d_transform_add_translation was asked for, at full precision.
std::vector<std::vector<double>> s_moves;
void Move(RValue* r, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    s_moves.emplace_back();
    for (int i = 0; i < argc; ++i)
        s_moves.back().push_back(rvalue_real(&args[i]));
    rvalue_set_real(r, 0);
}
void LevelYes(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*) { rvalue_set_real(r, 1); }

class LevelTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        ASSERT_TRUE(LoadLevelTestRoom());
        SetGlobal(gv::fov, 45);
        ASSERT_TRUE(StartGame());
        floor = Find(kFloorId);
        camera = Find(kCameraId);
        SetGlobal(gv::cur_proj, kCameraId);
        Game_SetInstanceReal(camera, iv::cam_x, 640);
        Game_SetInstanceReal(camera, iv::cam_y, 320);
        Game_SetInstanceReal(camera, iv::cam_z, 100);
        // Start every test from an empty set: what the room start built freed, every global -1.
        Game_Script(cll_Script_scr_grass_models_destroy, floor, floor);
        ClearLevelModelGlobals();
        Calls().clear();
    }
    static CInstance* Find(int32_t id)
    {
        CInstance* i = InstanceIdMap_Find(id);
        EXPECT_NE(i, nullptr) << id;
        return i;
    }
    // The model globals that hold something other than -1.
    static std::set<int32_t> Built()
    {
        std::set<int32_t> built;
        for (const ModelSet* set : {&kGrassModelSet, &kSnowModelSet})
            for (const SetRow& row : set->rows)
                for (const SetModel& m : row.models)
                    if (Game_GlobalReal(m.slot) != -1)
                        built.insert(m.slot);
        return built;
    }
    static bool Has(int32_t slot) { return Game_GlobalReal(slot) != -1; }
    void RoomSize(double w, double h)
    {
        Game_SetBuiltinReal(floor, bv::room_width, w);
        Game_SetBuiltinReal(floor, bv::room_height, h);
    }
    // A new instance of object at (x, y).
    CInstance* Create(int32_t object, double x = 0, double y = 0)
    {
        const double id = Game_NativeReal(bn::instance_create, floor, floor, {x, y, double(object)});
        return Find(int32_t(id));
    }
    void Destroy(CInstance* i) { Game_NativeReal(bn::instance_destroy, i, i, {}); }
    // A grass load and its destroy around a check.
    void GrassLoad() { Game_Script(cll_Script_scr_grass_models_load, floor, floor); }
    void GrassFree() { Game_Script(cll_Script_scr_grass_models_destroy, floor, floor); }
    void SnowLoad(CInstance* snowFloor) { Game_Script(cll_Script_scr_snow_models_load, snowFloor, snowFloor); }
    void SnowFree(CInstance* snowFloor) { Game_Script(cll_Script_scr_snow_models_destroy, snowFloor, snowFloor); }
    static int LiveBuffers()
    {
        int live = 0;
        for (int i = 0; i < vertex_buffer_table_capacity(); ++i)
            live += vertex_buffer_get(i) != nullptr;
        return live;
    }
    // The handles of the vertex_submit calls recorded so far.
    std::vector<double> Submits() const
    {
        std::vector<double> handles;
        for (const RecordedCall& c : Calls())
            if (c.name == "vertex_submit")
                handles.push_back(std::stod(c.args.at(0)));
        return handles;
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
    static double Matrix(CInstance* i, int32_t slot, int32_t k)
    {
        return rvalue_real(rvalue_array_ref(Game_Instance(i, slot), k));
    }

    CInstance* floor = nullptr;
    CInstance* camera = nullptr;
};
}  // namespace

// A grass room without a hidden model: 24 models, the 1500 floor for 1280 x 640, the hidden model
// settled to -1 and no shine (which the destroy then leaves alone).
TEST_F(LevelTest, GrassCore)
{
    Game_SetInstanceReal(floor, iv::hidden_model, -2);
    const int live = LiveBuffers();
    GrassLoad();
    EXPECT_EQ(Game_InstanceReal(floor, iv::hidden_model), -1);
    EXPECT_EQ(Game_GlobalReal(gv::mod_shine), -1);
    const std::set<int32_t> built = Built();
    EXPECT_EQ(built.size(), 24u);
    for (int32_t slot : {gv::mod_grass_wall, gv::mod_platform_top, gv::mod_platform_top_dirt, gv::mod_tree_wall,
                         gv::mod_floor_1000, gv::mod_floor_1500, gv::mod_spory_blink_2, gv::mod_stop_watch_outline})
        EXPECT_TRUE(built.count(slot)) << slot;
    for (int32_t slot : {gv::mod_floor_2500, gv::mod_snow_wall, gv::mod_rain_drop, gv::mod_sporra, gv::mod_moving_platform,
                         gv::mod_platform_top_snow})
        EXPECT_FALSE(built.count(slot)) << slot;
    EXPECT_EQ(LiveBuffers(), live + 24);
    GrassFree();
    EXPECT_EQ(LiveBuffers(), live);
    EXPECT_TRUE(Built().empty());
}

// A snow room: 21 models at least; the winter platform pieces, the snow walls; no bush for item 34.
TEST_F(LevelTest, SnowCoreAndItems)
{
    CInstance* snow = Create(kObjSnowFloor);
    EXPECT_EQ(Game_InstanceReal(snow, iv::hidden_model), -2);
    CInstance* hidden = Create(kObjHiddenModel, 50, 50);
    Game_SetInstanceReal(hidden, iv::item, 34);
    SetGlobal(gv::level_snow, 1);
    const int live = LiveBuffers();
    SnowLoad(snow);
    EXPECT_EQ(Game_InstanceReal(snow, iv::hidden_model), 34);
    EXPECT_TRUE(Has(gv::mod_shine));
    EXPECT_FALSE(Has(gv::mod_bush));
    // The shine and the 21 of every snow room (the legacy snow track holds a handle of its own table).
    EXPECT_EQ(Built().size(), 22u);
    for (int32_t slot : {gv::mod_platform_top_snow, gv::mod_platform_left_snow, gv::mod_snow_wall_big, gv::mod_floor_1000})
        EXPECT_TRUE(Has(slot)) << slot;
    EXPECT_FALSE(Has(gv::mod_grass_wall));
    SnowFree(snow);
    EXPECT_EQ(LiveBuffers(), live);
    EXPECT_TRUE(Built().empty());
}

// The item and weather conditions: item 23 gives the grass set the snow wall, rain only on grass,
// two players only from a whole 1, item 19 still builds the moving platform once its hidden
// model was collected (the shine then -1).
TEST_F(LevelTest, ConditionsOfTheRows)
{
    CInstance* hidden = Create(kObjHiddenModel, 50, 50);
    Game_SetInstanceReal(hidden, iv::item, 23);
    Game_SetInstanceReal(floor, iv::hidden_model, -2);
    GrassLoad();
    EXPECT_EQ(Game_InstanceReal(floor, iv::hidden_model), 23);
    EXPECT_TRUE(Has(gv::mod_snow_wall));
    EXPECT_TRUE(Has(gv::mod_shine));
    GrassFree();

    SetGlobal(gv::level_rain, 1);
    GrassLoad();
    for (int32_t slot : {gv::mod_rain_drop, gv::mod_rain_puddle, gv::mod_rain_drop_splat})
        EXPECT_TRUE(Has(slot)) << slot;
    GrassFree();
    CInstance* snow = Create(kObjSnowFloor);
    SnowLoad(snow);
    EXPECT_FALSE(Has(gv::mod_rain_drop));
    SnowFree(snow);
    SetGlobal(gv::level_rain, 0);

    SetGlobal(gv::two_player, 0.9);
    GrassLoad();
    EXPECT_FALSE(Has(gv::mod_sporra));
    GrassFree();
    SetGlobal(gv::two_player, 1);
    GrassLoad();
    EXPECT_TRUE(Has(gv::mod_sporra) && Has(gv::mod_sporra_blink_1) && Has(gv::mod_sporra_blink_2));
    GrassFree();
    SetGlobal(gv::two_player, 0);

    // Item 19, collected between two loads: its row stays, the shine goes.
    Game_SetInstanceReal(hidden, iv::item, 19);
    Game_SetInstanceReal(floor, iv::hidden_model, -2);
    GrassLoad();
    EXPECT_TRUE(Has(gv::mod_moving_platform));
    GrassFree();
    Destroy(hidden);
    GrassLoad();
    EXPECT_EQ(Game_InstanceReal(floor, iv::hidden_model), 19);
    EXPECT_TRUE(Has(gv::mod_moving_platform));
    EXPECT_EQ(Game_GlobalReal(gv::mod_shine), -1);
    GrassFree();
}

// The floor squares by the room's larger side, and the winter floor by fog and snow.
TEST_F(LevelTest, FloorModelsByRoomSize)
{
    struct Case {
        double width, fog, snow;
        bool grass;
        int32_t floor;
    };
    const Case cases[] = {
        {1287, 0, 0, true, gv::mod_floor_1500}, {1288, 0, 0, true, gv::mod_floor_2500},
        {1287, 1, 1, false, gv::mod_floor_1500}, {1288, 1, 1, false, gv::mod_floor_2500},
        {1287, 0.5, 1, false, gv::mod_floor_1000}, {1288, 0, 0, false, gv::mod_floor_2500},
    };
    CInstance* snow = Create(kObjSnowFloor);
    for (const Case& c : cases) {
        RoomSize(c.width, 640);
        SetGlobal(gv::level_fog, c.fog);
        SetGlobal(gv::level_snow, c.snow);
        c.grass ? GrassLoad() : SnowLoad(snow);
        int floors = 0;
        for (int32_t slot : {gv::mod_floor_1000, gv::mod_floor_1500, gv::mod_floor_2500})
            floors += Has(slot);
        EXPECT_TRUE(Has(c.floor)) << c.width << " " << c.fog;
        EXPECT_EQ(floors, c.grass ? 2 : 1) << c.width << " " << c.fog;
        c.grass ? GrassFree() : SnowFree(snow);
    }
}

// The first mushroom decides the snowy or plain model; with none neither is built.
TEST_F(LevelTest, SnowyFirstInstance)
{
    CInstance* snow = Create(kObjSnowFloor);
    SnowLoad(snow);
    EXPECT_FALSE(Has(gv::mod_mushroom) || Has(gv::mod_mushroom_snow));
    SnowFree(snow);
    CInstance* first = Create(kObjMushroom);
    CInstance* second = Create(kObjMushroom);
    Game_SetInstanceReal(first, iv::snow, 1);
    Game_SetInstanceReal(second, iv::snow, 0);
    SnowLoad(snow);
    EXPECT_TRUE(Has(gv::mod_mushroom_snow));
    EXPECT_FALSE(Has(gv::mod_mushroom));
    SnowFree(snow);
}

// Fixed faults: a row whose objects are gone by room end is still freed, a second load without
// a destroy leaks nothing, and every freed global reads -1.
TEST_F(LevelTest, DestroyFreesWhatWasBuilt)
{
    const int live = LiveBuffers();
    CInstance* leaf = Create(kObjFallenLeaf);
    GrassLoad();
    EXPECT_TRUE(Has(gv::mod_fallen_leaf));
    Destroy(leaf);
    GrassLoad();  // a second copy of everything
    GrassFree();
    EXPECT_EQ(LiveBuffers(), live);
    EXPECT_FALSE(Has(gv::mod_fallen_leaf));
    EXPECT_TRUE(Built().empty());
    // A freed global draws nothing and reports nothing.
    Record("vertex_submit");
    GameValue model(Game_GlobalReal(gv::mod_orb)), kind(4.0), texture(-1.0);
    Game_Script(cll_Script_d3d_model_draw_2, floor, floor, {model.p(), kind.p(), texture.p()});
    EXPECT_TRUE(Submits().empty());
}

// Twenty room starts and ends of both floors and the platforms leave as many buffers as before.
TEST_F(LevelTest, RoomStartsAndEndsBalance)
{
    CInstance* snow = Create(kObjSnowFloor);
    CInstance* platforms[2] = {Find(kSmallPlatformId), Find(kWidePlatformId)};
    for (CInstance* p : platforms)
        cll_Object_obj_platform_Other_5(p, p);
    const int live = LiveBuffers();
    for (int i = 0; i < 20; ++i) {
        SetGlobal(gv::level_fog, i % 3 == 0 ? 1 : 0);
        SetGlobal(gv::level_snow, i % 2);
        SetGlobal(gv::level_rain, i % 4 == 1 ? 1 : 0);
        // Each room creates its floor and platforms anew.
        for (CInstance* p : platforms)
            cll_Object_obj_platform_Create_0(p, p);
        if (i % 2) {
            cll_Object_obj_snow_floor_Create_0(snow, snow);
            cll_Object_obj_snow_floor_Other_4(snow, snow);
        } else {
            cll_Object_obj_grass_floor_Create_0(floor, floor);
            cll_Object_obj_grass_floor_Other_4(floor, floor);
        }
        for (CInstance* p : platforms)
            cll_Object_obj_platform_Other_4(p, p);
        if (i % 4 == 1)
            cll_Object_obj_snow_floor_Alarm_2(snow, snow);
        if (i % 2)
            cll_Object_obj_snow_floor_Other_5(snow, snow);
        else
            cll_Object_obj_grass_floor_Other_5(floor, floor);
        for (CInstance* p : platforms)
            cll_Object_obj_platform_Other_5(p, p);
        EXPECT_EQ(LiveBuffers(), live) << i;
    }
}

// The grass floor's square: 1280 x 640 gives S 1792 on the 1500 square, 1300 x 640 S 1812 on the
// 2500, S 1800 the 2500; a fog of 0.7 is no night fog.
TEST_F(LevelTest, GrassFloorSquare)
{
    Record("vertex_submit");
    struct Case {
        double width, s;
        int32_t model;
    };
    for (const Case& c : {Case{1280, 1792, gv::mod_floor_1500}, Case{1300, 1812, gv::mod_floor_2500},
                          Case{1288, 1800, gv::mod_floor_2500}}) {
        RoomSize(c.width, 640);
        SetGlobal(gv::level_fog, 0.7);
        cll_Object_obj_grass_floor_Other_4(floor, floor);
        const double side = c.model == gv::mod_floor_1500 ? 1500 : 2500;
        // Matrices hold floats.
        EXPECT_NEAR(std::hypot(Matrix(floor, iv::my_matrix, 0), Matrix(floor, iv::my_matrix, 1)), c.s / side, 1e-6);
        EXPECT_NEAR(std::fabs(Matrix(floor, iv::my_matrix, 0)), std::fabs(Matrix(floor, iv::my_matrix, 1)), 1e-6);
        EXPECT_NEAR(Matrix(floor, iv::my_matrix, 12), c.width / 2, 1e-4);
        EXPECT_NEAR(Matrix(floor, iv::my_matrix, 13), 320, 1e-4);
        Calls().clear();
        cll_Object_obj_grass_floor_Draw_0(floor, floor);
        EXPECT_EQ(Submits(), std::vector<double>{Game_GlobalReal(c.model)}) << c.width;
        cll_Object_obj_grass_floor_Other_5(floor, floor);
    }
}

// Night fog: the black underlay over the room and a margin, and the camera's grass patch stepped
// in whole texture periods while the eye is below 350.
TEST_F(LevelTest, GrassFloorNightFog)
{
    Record("vertex_submit");
    Stand("d3d_transform_add_translation", Move);
    s_moves.clear();
    SetGlobal(gv::level_fog, 1);
    cll_Object_obj_grass_floor_Other_4(floor, floor);
    const double underlay = Game_InstanceReal(floor, iv::my_model);
    Mesh mesh;
    ASSERT_TRUE(Mesh_ReadVertexBuffer(int(underlay), 6, &mesh)) << mesh.error;
    const MeshExpect row = {.name = "underlay",
                            .kind = 6,
                            .vertices = 4,
                            .triangles = 2,
                            .bounds = MeshBox{{-16, -16, -0.5f}, {1296, 656, -0.5f}},
                            .palette = {{0, 255, 4}},
                            .named = {{"first", 0, {-16, 656, -0.5f}}},
                            .winding = MeshWinding::Facing,
                            .facing = {0, 0, 1}};
    EXPECT_MESH_OK(mesh, row);
    Game_SetInstanceReal(camera, iv::cam_x, -5);
    Game_SetInstanceReal(camera, iv::cam_y, 40);
    Game_SetInstanceReal(camera, iv::cam_z, 349.9);
    Calls().clear();
    cll_Object_obj_grass_floor_Draw_0(floor, floor);
    EXPECT_EQ(Submits(), (std::vector<double>{underlay, Game_GlobalReal(gv::mod_floor_1000)}));
    ASSERT_EQ(s_moves.size(), 1u);
    EXPECT_EQ(s_moves[0][0], -16.66667);
    EXPECT_EQ(s_moves[0][1], 2 * 16.66667);
    Game_SetInstanceReal(camera, iv::cam_z, 350);
    Calls().clear();
    cll_Object_obj_grass_floor_Draw_0(floor, floor);
    EXPECT_EQ(Submits(), std::vector<double>{underlay});
    const int live = LiveBuffers();
    cll_Object_obj_grass_floor_Other_5(floor, floor);
    EXPECT_EQ(LiveBuffers(), live - 25);  // the 24 of the set and the underlay
}

// A focus loss arms rebuilds 60 and 120 steps on; another 30 steps later moves them to 90 and 150
// from the first; each rebuild replaces the set without leaking.
TEST_F(LevelTest, FocusLossRebuilds)
{
    cll_Object_obj_grass_floor_Other_4(floor, floor);
    Stand("os_is_paused", LevelYes);
    cll_Object_obj_grass_floor_Step_0(floor, floor);
    EXPECT_EQ(Game_BuiltinReal(floor, bv::alarm, 0), 60);
    EXPECT_EQ(Game_BuiltinReal(floor, bv::alarm, 1), 120);
    Stand("os_is_paused", LevelNo);
    cll_Object_obj_grass_floor_Step_0(floor, floor);
    EXPECT_EQ(Game_BuiltinReal(floor, bv::alarm, 0), 60);
    Frames(30);
    EXPECT_EQ(Game_BuiltinReal(floor, bv::alarm, 0), 30);
    Stand("os_is_paused", LevelYes);
    cll_Object_obj_grass_floor_Step_0(floor, floor);
    Stand("os_is_paused", LevelNo);
    EXPECT_EQ(Game_BuiltinReal(floor, bv::alarm, 0), 60);  // 30 + 60 = 90 steps after the first loss
    EXPECT_EQ(Game_BuiltinReal(floor, bv::alarm, 1), 120);  // 30 + 120 = 150
    // A rebuild's load answers the room's missing hidden model with a shine of -1.
    const int live = LiveBuffers();
    for (int rebuild = 0; rebuild < 2; ++rebuild) {
        SetGlobal(gv::mod_shine, 777);
        Frames(59);
        EXPECT_EQ(Game_GlobalReal(gv::mod_shine), 777) << rebuild;
        Frames(1);
        EXPECT_EQ(Game_GlobalReal(gv::mod_shine), -1) << rebuild;
        EXPECT_EQ(LiveBuffers(), live);
    }
}

// Glints: N per set from the room's area, the sparkle markers dealt to sets 0, 1, 2, 3, 4, 0, 1
// and removed; the set drawn by the camera's position.
TEST_F(LevelTest, SnowGlints)
{
    RoomSize(640, 480);
    SetGlobal(gv::level_snow, 1);
    CInstance* snow = Create(kObjSnowFloor);
    for (int k = 0; k < 7; ++k) {
        CInstance* s = Create(kObjSnowSparkle, 10 * k, 20);
        Game_SetInstanceReal(s, iv::z, 32);
    }
    SnowLoad(snow);
    cll_Object_obj_snow_floor_Alarm_2(snow, snow);
    EXPECT_EQ(Game_InstanceReal(snow, iv::sparkles_setup), 1);
    EXPECT_EQ(Game_NativeReal(bn::instance_number, snow, snow, {double(kObjSnowSparkle)}), 0);
    const int extra[5] = {2, 2, 1, 1, 1};
    double sets[5];
    for (int i = 0; i < 5; ++i) {
        sets[i] = rvalue_real(rvalue_array_ref(Game_Instance(snow, iv::mod_all_snow_sparkles), i));
        Mesh mesh;
        ASSERT_TRUE(Mesh_ReadVertexBuffer(int(sets[i]), 4, &mesh)) << mesh.error;
        EXPECT_EQ(mesh.vertices.size(), size_t(3 * (60 + extra[i]))) << i;
        // The markers' glints, last in the set, lie 0.25 above their platform tops.
        EXPECT_NEAR(mesh.vertices.back().p.z, 32.25, 1e-5) << i;
        EXPECT_NEAR(mesh.vertices.front().p.z, 0.25, 1e-5) << i;
    }
    Record("vertex_submit");
    struct Case {
        double sum;
        int set;  // -1: none
    };
    for (const Case& c : {Case{4.8, 1}, Case{23.99, 4}, Case{0, 0}, Case{-24.5, -1}, Case{48 + 10, 2}}) {
        Game_SetInstanceReal(camera, iv::cam_x, c.sum);
        Game_SetInstanceReal(camera, iv::cam_y, 0);
        Game_SetInstanceReal(camera, iv::cam_z, 0);
        Calls().clear();
        cll_Object_obj_snow_floor_Draw_0(snow, snow);
        std::vector<double> want = {Game_GlobalReal(gv::mod_floor_1000)};
        if (c.set >= 0)
            want.push_back(sets[c.set]);
        EXPECT_EQ(Submits(), want) << c.sum;
    }
    cll_Object_obj_snow_floor_Other_5(snow, snow);
    RoomSize(1000, 1000);
    CInstance* big = Create(kObjSnowFloor);
    cll_Object_obj_snow_floor_Alarm_2(big, big);
    Mesh mesh;
    ASSERT_TRUE(Mesh_ReadVertexBuffer(int(rvalue_real(rvalue_array_ref(Game_Instance(big, iv::mod_all_snow_sparkles), 0))),
                                      4, &mesh));
    EXPECT_EQ(mesh.vertices.size(), 3u * 195);
    cll_Object_obj_snow_floor_Other_5(big, big);
}

// A snow room left within its first three steps frees no glint sets it never made.
TEST_F(LevelTest, SnowRoomLeftEarly)
{
    const int live = LiveBuffers();
    CInstance* snow = Create(kObjSnowFloor);
    cll_Object_obj_snow_floor_Other_4(snow, snow);
    cll_Object_obj_snow_floor_Other_5(snow, snow);
    EXPECT_EQ(LiveBuffers(), live);
    EXPECT_TRUE(Built().empty());
}

// rm_level_2_1 forces fog and snow, rm_level_3_1 night fog.
TEST_F(LevelTest, ForcedWeather)
{
    CInstance* snow = Create(kObjSnowFloor);
    SetRoom(33);
    cll_Object_obj_snow_floor_Other_4(snow, snow);
    EXPECT_EQ(Game_GlobalReal(gv::level_fog), 1);
    EXPECT_EQ(Game_GlobalReal(gv::level_snow), 1);
    cll_Object_obj_snow_floor_Other_5(snow, snow);
    SetRoom(41);
    cll_Object_obj_grass_floor_Other_4(floor, floor);
    EXPECT_EQ(Game_GlobalReal(gv::level_fog), 1);
    EXPECT_EQ(Game_GlobalReal(gv::level_snow), 0);
    EXPECT_GE(Game_InstanceReal(floor, iv::my_model), 0);
    cll_Object_obj_grass_floor_Other_5(floor, floor);
    SetRoom(std::nan(""));
}

namespace {
class PlatformTest : public LevelTest {
protected:
    // The platform re-created with a size and heights and put through its room start.
    CInstance* Platform(int32_t id, double xs, double ys, double z2, bool snowy = false)
    {
        CInstance* p = Find(id);
        cll_Object_obj_platform_Other_5(p, p);
        Game_SetBuiltinReal(p, bv::image_xscale, xs);
        Game_SetBuiltinReal(p, bv::image_yscale, ys);
        cll_Object_obj_platform_Create_0(p, p);
        Game_SetInstanceReal(p, iv::z2, z2);
        Game_SetInstanceReal(p, iv::snow, snowy ? 1 : 0);
        cll_Object_obj_platform_Other_4(p, p);
        return p;
    }
    static Mesh Baked(CInstance* p)
    {
        Mesh mesh;
        EXPECT_TRUE(Mesh_ReadVertexBuffer(int(Game_InstanceReal(p, iv::baked_model)), 4, &mesh)) << mesh.error;
        return mesh;
    }
};
}  // namespace

// A platform at (100, 200), 3 x 2, top 32: ten rim pieces, 390 vertices in room coordinates.
TEST_F(PlatformTest, BakedRim)
{
    CInstance* p = Platform(kWidePlatformId, 3, 2, 32);
    const Mesh mesh = Baked(p);
    ASSERT_EQ(mesh.vertices.size(), 390u);
    const MeshPoint first = mesh.vertices.front().p, last = mesh.vertices.back().p;
    EXPECT_NEAR(first.x, 102, 1e-4);
    EXPECT_NEAR(first.y, 230.75, 1e-4);
    EXPECT_NEAR(first.z, 32, 1e-4);
    EXPECT_NEAR(last.x, 102.7, 1e-4);
    EXPECT_NEAR(last.y, 230.5652, 1e-4);
    EXPECT_NEAR(last.z, 31.7987, 1e-4);
}

// The left edge's pieces by the platform's depth: one shrunk piece up to 1, then ceil(ys)
// overlapping pieces from the far end back. Each piece's first vertex is its corner (1, 15.75, 1):
// at x + 2 and top height whatever the placement.
TEST_F(PlatformTest, FringePiecesAlongAnEdge)
{
    struct Case {
        double ys;
        std::vector<double> firstY;  // per left piece, from y
        size_t vertices;
    };
    const double shrunk = 1.14285714285714 + 0.857142857142857 * 15.75;
    const Case cases[] = {{1, {shrunk}, 156}, {0.5, {shrunk}, 156}, {1.5, {7 + 15.75, 1 + 15.75}, 234},
                          {3, {31 + 15.75, 16 + 15.75, 1 + 15.75}, 312}};
    for (const Case& c : cases) {
        CInstance* p = Platform(kSmallPlatformId, 1, c.ys, 16);
        const Mesh mesh = Baked(p);
        ASSERT_EQ(mesh.vertices.size(), c.vertices) << c.ys;
        for (size_t i = 0; i < c.firstY.size(); ++i) {
            const MeshPoint a = mesh.vertices[78 * i].p;  // per step a left piece, then a right one
            EXPECT_NEAR(a.x, 402, 1e-4) << c.ys;
            EXPECT_NEAR(a.y, 300 + c.firstY[i], 1e-4) << c.ys << " " << i;
            EXPECT_NEAR(a.z, 16, 1e-4) << c.ys;
        }
    }
}

// The face matrices: insets of 1, walls (z2 - z - 2) / 16 high; a snowy platform has no grass top.
TEST_F(PlatformTest, FaceMatrices)
{
    CInstance* p = Platform(kWidePlatformId, 3, 2, 16);
    EXPECT_NEAR(Matrix(p, iv::my_matrix_l, 10), 0.875, 1e-12);
    EXPECT_NEAR(Matrix(p, iv::my_matrix_r, 12), 100 + 48 - 1, 1e-12);
    EXPECT_NEAR(Matrix(p, iv::my_matrix_sth, 13), 200 + 32 - 1, 1e-12);
    EXPECT_NEAR(Matrix(p, iv::my_matrix_t_grass, 0), 44, 1e-12);
    EXPECT_NEAR(Matrix(p, iv::my_matrix_t_grass, 5), 28, 1e-12);
    EXPECT_NEAR(Matrix(p, iv::my_matrix_t, 14), 15, 1e-12);
    EXPECT_NEAR(Matrix(p, iv::my_matrix_b, 0), 2.875, 1e-12);
    CInstance* s = Create(kObjPlatform, 40, 40);
    Game_SetInstanceReal(s, iv::snow, 1);
    cll_Object_obj_platform_Other_4(s, s);
    EXPECT_FALSE(Game_Holds(Game_Instance(s, iv::my_matrix_t_grass)));
    EXPECT_TRUE(Game_Holds(Game_Instance(s, iv::my_matrix_t)));
    cll_Object_obj_platform_Other_5(s, s);
}

// Sparkle markers: xs * ys * 0.667 of them on a snowy top (none on grass), each told its platform.
TEST_F(PlatformTest, SnowSparkles)
{
    struct Case {
        double xs, ys;
        bool snowy;
        int count;
    };
    for (const Case& c : {Case{1, 1, true, 0}, Case{2, 2, true, 2}, Case{3, 4, true, 8}, Case{3, 4, false, 0}}) {
        CInstance* p = Platform(kWidePlatformId, c.xs, c.ys, 16, c.snowy);
        cll_Object_obj_platform_Alarm_0(p, p);
        EXPECT_EQ(Game_NativeReal(bn::instance_number, p, p, {double(kObjSnowSparkle)}), c.count) << c.xs << "x" << c.ys;
        Game_With(kObjSnowSparkle, p, p, [&](QXObjectBase* s, QXObjectBase*) {
            EXPECT_EQ(Game_InstanceReal(s, iv::master), kWidePlatformId);
            const double x = Game_BuiltinReal(s, bv::x), y = Game_BuiltinReal(s, bv::y);
            EXPECT_TRUE(x >= 100 + 2 * c.xs && x <= 100 + 14 * c.xs) << x;
            EXPECT_TRUE(y >= 200 + 2 * c.ys && y <= 200 + 14 * c.ys) << y;
        });
        Game_NativeReal(bn::instance_destroy, p, p, {double(kObjSnowSparkle)});
    }
}

// Drawing: the grass look's eight submissions (top, rim, band, bottom, walls), the snow look's six
// and no rim; nothing in a view that may not see it; culling off around the top only when the
// eye is below it with a perspective view.
TEST_F(PlatformTest, Draw)
{
    Record("vertex_submit");
    Record("d3d_set_culling");
    GrassLoad();
    CInstance* p = Platform(kWidePlatformId, 3, 2, 32);
    Calls().clear();
    cll_Object_obj_platform_Draw_0(p, p);
    const std::vector<double> grass = {Game_GlobalReal(gv::mod_platform_top),       Game_InstanceReal(p, iv::baked_model),
                                       Game_GlobalReal(gv::mod_platform_top_dirt),  Game_GlobalReal(gv::mod_platform_bottom),
                                       Game_GlobalReal(gv::mod_platform_side_left), Game_GlobalReal(gv::mod_platform_side_right),
                                       Game_GlobalReal(gv::mod_platform_side_north), Game_GlobalReal(gv::mod_platform_side_south)};
    EXPECT_EQ(Submits(), grass);
    EXPECT_TRUE(CallsOf("d3d_set_culling").empty());  // the eye (100) above the top (32)
    Game_SetInstanceReal(camera, iv::cam_z, 20);
    Calls().clear();
    cll_Object_obj_platform_Draw_0(p, p);
    EXPECT_EQ(CallsOf("d3d_set_culling"), (std::vector<std::vector<double>>{{0}, {1}}));
    SetGlobal(gv::fov, 0);
    Calls().clear();
    cll_Object_obj_platform_Draw_0(p, p);
    EXPECT_TRUE(CallsOf("d3d_set_culling").empty());
    rvalue_set_real(array_lvalue(Game_Instance(p, iv::my_visible), 0), 0.5);
    Calls().clear();
    cll_Object_obj_platform_Draw_0(p, p);
    EXPECT_TRUE(Submits().empty());
    rvalue_set_real(array_lvalue(Game_Instance(p, iv::my_visible), 0), 1);
    GrassFree();

    CInstance* snowFloor = Create(kObjSnowFloor);
    SnowLoad(snowFloor);
    CInstance* s = Platform(kWidePlatformId, 3, 2, 32, true);
    Calls().clear();
    cll_Object_obj_platform_Draw_0(s, s);
    const std::vector<double> snow = {Game_GlobalReal(gv::mod_platform_bottom_snow),    Game_GlobalReal(gv::mod_platform_top_snow),
                                      Game_GlobalReal(gv::mod_platform_left_snow),      Game_GlobalReal(gv::mod_platform_right_snow),
                                      Game_GlobalReal(gv::mod_platform_side_north_snow), Game_GlobalReal(gv::mod_platform_side_south_snow)};
    EXPECT_EQ(Submits(), snow);
    SnowFree(snowFloor);
}

namespace {
constexpr int32_t kObjGrassWall = 59, kLevelTreeWall = 60, kSprMaskSolid = 49;

// The boundary walls as stand-in instances of the level room, put through their room start.
class WallTest : public LevelTest {
protected:
    void SetUp() override
    {
        LevelTest::SetUp();
        Record("vertex_submit");
        Record("d3d_set_culling");
        SetGlobal(gv::view_range, 40);
        Game_SetInstanceReal(camera, iv::camera_direction, 90);
    }
    // A wall of object at (x, y) with a horizontal scale and turn, its matrices built.
    CInstance* Wall(int32_t object, double x, double y, double xscale, double angle = 0, double yscale = 1)
    {
        CInstance* w = Create(object, x, y);
        Game_SetBuiltinReal(w, bv::image_xscale, xscale);
        Game_SetBuiltinReal(w, bv::image_yscale, yscale);
        Game_SetBuiltinReal(w, bv::image_angle, angle);
        RoomStart(w);
        return w;
    }
    static void RoomStart(CInstance* w)
    {
        switch (w->i_objindex) {
        case kObjGrassWall: cll_Object_obj_grass_wall_Other_4(w, w); break;
        case kLevelTreeWall: cll_Object_obj_tree_wall_Other_4(w, w); break;
        case kObjSnowWall: cll_Object_obj_snow_wall_Other_4(w, w); break;
        default: cll_Object_obj_snow_wall_short_Other_4(w, w); break;
        }
    }
    static void DrawWall(CInstance* w)
    {
        switch (w->i_objindex) {
        case kObjGrassWall: cll_Object_obj_grass_wall_Draw_0(w, w); break;
        case kLevelTreeWall: cll_Object_obj_tree_wall_Draw_0(w, w); break;
        case kObjSnowWall: cll_Object_obj_snow_wall_Draw_0(w, w); break;
        default: cll_Object_obj_snow_wall_short_Draw_0(w, w); break;
        }
    }
    // The camera stand-in at (x, y) looking along direction (degrees, 90 towards smaller y).
    void Look(double x, double y, double direction)
    {
        Game_SetInstanceReal(camera, iv::cam_x, x);
        Game_SetInstanceReal(camera, iv::cam_y, y);
        Game_SetInstanceReal(camera, iv::camera_direction, direction);
    }
    // The draws of one Draw event: (model, kind) per submission.
    std::vector<std::pair<double, double>> Draws(CInstance* w)
    {
        Calls().clear();
        DrawWall(w);
        std::vector<std::pair<double, double>> out;
        for (const std::vector<double>& a : CallsOf("vertex_submit"))
            out.emplace_back(a.at(0), a.at(1));
        return out;
    }
    // The segment matrix of index i, or null when there is none.
    static RValue* Segment(CInstance* w, int32_t i)
    {
        RValue* m = Game_Instance(w, iv::my_matrix);
        return Game_Holds(m) ? rvalue_array_cell(m, i) : nullptr;
    }
};
}  // namespace

// The segment rows: offsets by index along the wall's axis, centred on the instance, for the
// grass wall's first index image_xscale - 1 and the tree wall's ceil of it; the tree wall three
// times as deep; with image_angle 90 the row runs towards smaller y as the index grows.
TEST_F(WallTest, SegmentOffsets)
{
    struct Case {
        int32_t object;
        double xscale, angle;
        std::vector<double> offsets;  // by index
    };
    const Case cases[] = {
        {kObjGrassWall, 5, 0, {-88, -44, 0, 44, 88}}, {kObjGrassWall, 2.5, 0, {-11, 33}}, {kObjGrassWall, 0.9, 0, {}},
        {kObjGrassWall, 1, 0, {0}},                   {kLevelTreeWall, 3, 0, {-64, 0, 64}}, {kLevelTreeWall, 2.5, 0, {-48, 16, 80}},
        {kLevelTreeWall, 0.5, 0, {16}},                 {kLevelTreeWall, 1, 0, {0}},          {kObjGrassWall, 5, 90, {-88, -44, 0, 44, 88}},
    };
    for (const Case& c : cases) {
        CInstance* w = Create(c.object, 500, 400);
        Game_SetBuiltinReal(w, bv::image_xscale, c.xscale);
        Game_SetBuiltinReal(w, bv::image_angle, c.angle);
        Game_SetInstanceReal(w, iv::z, 24);
        Game_SetInstanceReal(w, iv::image_zscale, 1.5);
        RoomStart(w);
        const std::string what = std::to_string(c.object) + " x" + std::to_string(c.xscale) + " a" + std::to_string(c.angle);
        for (size_t i = 0; i < c.offsets.size(); ++i) {
            RValue* m = Segment(w, int32_t(i));
            ASSERT_NE(m, nullptr) << what << " " << i;
            const double d = c.offsets[i];
            const bool turned = c.angle == 90;
            EXPECT_NEAR(rvalue_real(rvalue_array_ref(m, 12)), turned ? 500 : 500 + d, 1e-3) << what << " " << i;
            EXPECT_NEAR(rvalue_real(rvalue_array_ref(m, 13)), turned ? 400 - d : 400, 1e-3) << what << " " << i;
            EXPECT_NEAR(rvalue_real(rvalue_array_ref(m, 14)), 24, 1e-6) << what;
            EXPECT_NEAR(rvalue_real(rvalue_array_ref(m, 10)), 1.5, 1e-6) << what;
            if (!turned) {
                EXPECT_NEAR(rvalue_real(rvalue_array_ref(m, 5)), c.object == kLevelTreeWall ? 3 : 1, 1e-6) << what;
            }
        }
        EXPECT_EQ(Segment(w, int32_t(c.offsets.size())), nullptr) << what;
        Destroy(w);
    }
}

// Only the segments whose base centre lies in the camera's sector (view_range + 5 degrees to each
// side) are drawn: all five from afar, the middle one from close by, none looking away; a turned
// wall's segments stand where its matrices put them.
TEST_F(WallTest, SegmentsInTheViewSector)
{
    GrassLoad();
    CInstance* w = Wall(kObjGrassWall, 640, 320, 5);
    const double model = Game_GlobalReal(gv::mod_grass_wall);
    Look(640, 600, 90);
    EXPECT_EQ(Draws(w), (std::vector<std::pair<double, double>>(5, {model, 4})));
    Look(640, 600, 270);
    EXPECT_TRUE(Draws(w).empty());
    SetGlobal(gv::view_range, 20);
    Look(640, 340, 90);
    EXPECT_EQ(Draws(w).size(), 1u);
    // The segments at 44 and -44 lie 25.08 degrees off the axis from 94 away (outside the 25
    // degrees), 24.85 from 95 away.
    Look(640, 320 + 94, 90);
    EXPECT_EQ(Draws(w).size(), 1u);
    Look(640, 320 + 95, 90);
    EXPECT_EQ(Draws(w).size(), 3u);
    // Turned by 90, a row of 2.5 has its segments at y 320 - 33 and 320 + 11.
    CInstance* turned = Wall(kObjGrassWall, 300, 320, 2.5, 90);
    Look(320, 287, 180);
    EXPECT_EQ(Draws(turned).size(), 1u);
    Look(320, 331, 180);
    EXPECT_EQ(Draws(turned).size(), 1u);
    Look(320, 353, 180);
    EXPECT_TRUE(Draws(turned).empty());
    GrassFree();
}

// The tree wall draws its strips with kind 5 and, unless cull is set, switches culling off around
// them and on after; the grass wall never touches culling. A model the room's set did not build
// (-1) draws nothing.
TEST_F(WallTest, TreeWallCullingAndMissingModels)
{
    GrassLoad();
    Look(640, 600, 90);
    CInstance* tree = Wall(kLevelTreeWall, 640, 320, 3);
    EXPECT_EQ(Draws(tree), (std::vector<std::pair<double, double>>(3, {Game_GlobalReal(gv::mod_tree_wall), 5})));
    EXPECT_EQ(CallsOf("d3d_set_culling"), (std::vector<std::vector<double>>{{0}, {1}}));
    Game_SetInstanceReal(tree, iv::cull, 1);
    EXPECT_EQ(Draws(tree).size(), 3u);
    EXPECT_TRUE(CallsOf("d3d_set_culling").empty());
    CInstance* grass = Wall(kObjGrassWall, 640, 320, 2);
    EXPECT_EQ(Draws(grass).size(), 2u);
    EXPECT_TRUE(CallsOf("d3d_set_culling").empty());
    GrassFree();
    // A winter set builds no tree wall: the tree wall draws nothing.
    CInstance* snowFloor = Create(kObjSnowFloor);
    SnowLoad(snowFloor);
    EXPECT_FALSE(Has(gv::mod_tree_wall));
    EXPECT_TRUE(Draws(tree).empty());
    EXPECT_EQ(Draws(grass).size(), 2u);  // an obj_grass_wall in the room has the winter set build its model
    SnowFree(snowFloor);
}

// Snow walls: the big heap above 2 in either horizontal scale (by the epsilon rule), the plain one
// at 2; height 0 whatever z holds; drawn only in the views whose flag is set; no big heap in a
// summer set.
TEST_F(WallTest, SnowWallModels)
{
    CInstance* snowFloor = Create(kObjSnowFloor);
    SnowLoad(snowFloor);
    const double plain = Game_GlobalReal(gv::mod_snow_wall), big = Game_GlobalReal(gv::mod_snow_wall_big);
    struct Case {
        double xs, ys;
        bool big;
    };
    for (int32_t object : {kObjSnowWall, kObjSnowWallShort})
        for (const Case& c : {Case{2, 2, false}, Case{2.01, 2, true}, Case{2, 2.01, true}, Case{1, 2.5, true},
                              Case{2 + 1e-11, 1, false}, Case{0.5, 0.5, false}}) {
            CInstance* w = Create(object, 200, 200);
            Game_SetInstanceReal(w, iv::z, 100);
            Game_SetBuiltinReal(w, bv::image_xscale, c.xs);
            Game_SetBuiltinReal(w, bv::image_yscale, c.ys);
            RoomStart(w);
            EXPECT_EQ(Draws(w), (std::vector<std::pair<double, double>>{{c.big ? big : plain, 4}})) << c.xs << " " << c.ys;
            EXPECT_NEAR(Matrix(w, iv::my_matrix, 14), 0, 1e-6);
            EXPECT_NEAR(Matrix(w, iv::my_matrix, 10), 10, 1e-6);
            Destroy(w);
        }
    CInstance* w = Wall(kObjSnowWall, 200, 200, 1);
    rvalue_set_real(array_lvalue(Game_Instance(w, iv::my_visible), 0), 0);
    EXPECT_TRUE(Draws(w).empty());
    rvalue_set_real(array_lvalue(Game_Instance(w, iv::my_visible), 0), 1);
    EXPECT_EQ(Draws(w).size(), 1u);
    SnowFree(snowFloor);
    GrassLoad();  // no big heap in summer (and the plain one only for hidden model 23)
    CInstance* wide = Wall(kObjSnowWall, 200, 200, 3);
    EXPECT_TRUE(Draws(wide).empty());
    GrassFree();
}

// Create values; in a one-player game only view 0 draws a snow wall, in two-player both.
TEST_F(WallTest, CreateValues)
{
    for (int32_t object : {kObjGrassWall, kLevelTreeWall}) {
        CInstance* w = Create(object, 10, 10);
        EXPECT_EQ(Game_InstanceReal(w, iv::z), 0);
        EXPECT_EQ(Game_InstanceReal(w, iv::z_override), 0);
        EXPECT_EQ(Game_InstanceReal(w, iv::image_zscale), 1);
        EXPECT_EQ(Game_BuiltinReal(w, bv::alarm, 0), 2);
        EXPECT_EQ(Game_Holds(Game_Instance(w, iv::cull)), object == kLevelTreeWall);
        Destroy(w);
    }
    for (double two : {0.0, 1.0}) {
        SetGlobal(gv::two_player, two);
        CInstance* w = Create(kObjSnowWallShort, 10, 10);
        EXPECT_EQ(Game_InstanceReal(w, iv::image_zscale), 10);
        EXPECT_EQ(Matrix(w, iv::my_visible, 0), 1);
        EXPECT_EQ(Matrix(w, iv::my_visible, 1), two);
        Destroy(w);
    }
}

// obj_snow_wall scales along the model's axes and then turns; obj_snow_wall_short turns and then
// scales along the room's: with x scale 2 and a turn of 90 the first is 64 long along y, the
// second along x.
TEST_F(WallTest, SnowWallMatrixOrder)
{
    CInstance* along = Wall(kObjSnowWall, 200, 300, 2, 90);
    CInstance* across = Wall(kObjSnowWallShort, 200, 300, 2, 90);
    auto m = [](CInstance* w, int32_t k) { return Matrix(w, iv::my_matrix, k); };
    // Row 0 is where the model's x axis goes, row 1 its y axis.
    EXPECT_NEAR(std::fabs(m(along, 1)), 2, 1e-5);
    EXPECT_NEAR(std::fabs(m(along, 4)), 1, 1e-5);
    EXPECT_NEAR(std::fabs(m(across, 1)), 1, 1e-5);
    EXPECT_NEAR(std::fabs(m(across, 4)), 2, 1e-5);
    for (CInstance* w : {along, across}) {
        EXPECT_NEAR(m(w, 12), 200, 1e-4);
        EXPECT_NEAR(m(w, 13), 300, 1e-4);
    }
}

// Settling: two steps after creation a wall takes the top of a platform above it whose mask meets
// its own (here the solid mask given to the stand-in), unless z_override is set; the matrices
// built at room start keep their height.
TEST_F(WallTest, SettleOnPlatforms)
{
    CInstance* platform = Find(kSmallPlatformId);
    Game_SetInstanceReal(platform, iv::z2, 32);
    struct Case {
        double z, zOverride;
        bool mask;
        double settled;
    };
    for (const Case& c : {Case{0, 0, true, 32}, Case{0, 1, true, 0}, Case{40, 0, true, 40}, Case{0, 0, false, 0}})
        for (int32_t object : {kObjGrassWall, kLevelTreeWall}) {
            CInstance* w = Create(object, 404, 304);
            if (c.mask)
                Game_SetBuiltinReal(w, bv::sprite_index, kSprMaskSolid);
            Game_SetInstanceReal(w, iv::z, c.z);
            Game_SetInstanceReal(w, iv::z_override, c.zOverride);
            RoomStart(w);
            Frames(2);
            EXPECT_EQ(Game_InstanceReal(w, iv::z), c.settled) << object << " " << c.z << " " << c.zOverride << " " << c.mask;
            EXPECT_NEAR(rvalue_real(rvalue_array_ref(Segment(w, 0), 14)), c.z, 1e-6);
            Destroy(w);
        }
}

namespace {
constexpr int kLevelWidth = 160, kLevelHeight = 120;


// The level drawn on a real OpenGL context, looking straight down from the camera stand-in.
class LevelPixels : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        if (HasFatalFailure())
            return;
        if (!gl_.OpenFrame3D(kLevelWidth, kLevelHeight))
            GTEST_SKIP() << gl_.why;
        for (int32_t i = 0; i < bf::kCount; ++i)
            if (std::strncmp(g_GameBuiltins[i].name, "d3d_", 4) == 0)
                ModelTest_UseEngineEntry(g_GameBuiltins[i].name);
        Game_CallNumbers(bf::d3d_start, floor, floor, {});
        Game_CallNumbers(bf::cll_release_mode, floor, floor, {1});  // as the game does at its start
        Game_CallNumbers(bf::texture_set_repeat, floor, floor, {1});
        GameValue grass{double(kBackgroundGrass)}, snow{double(kBackgroundSnow)};
        Game_Call(bf::background_get_texture, floor, floor, Game_Global(gv::txt_grass), {grass.p()});
        Game_Call(bf::background_get_texture, floor, floor, Game_Global(gv::txt_snow), {snow.p()});
    }
    void TearDown() override
    {
        if (g_GRDevice.ready) {
            Game_CallNumbers(bf::cll_release_mode, floor, floor, {0});
            Game_CallNumbers(bf::d3d_end, floor, floor, {});
            GR_D3D_EndFrame(false);
            GPUState_Reset();
        }
        PlatformTest::TearDown();
    }
    // The camera (and the view) at (x, y, z) looking straight down.
    void LookDown(double x, double y, double z)
    {
        Game_SetInstanceReal(camera, iv::cam_x, x);
        Game_SetInstanceReal(camera, iv::cam_y, y);
        Game_SetInstanceReal(camera, iv::cam_z, z);
        GR_D3D_SetProjectionExt(float(x), float(y), float(z), float(x), float(y), 0, 0, -1, 0, 40,
                                float(kLevelWidth) / kLevelHeight, 1, 4000);
    }
    static void Clear(uint32_t argb) { GR_Clear(argb, 0, 3, 1.0f); }
    uint32_t At(int x, int y)
    {
        VertexBatch_Flush();
        return gl_.Pixel(x, y);
    }
    static int Red(uint32_t p) { return int(p >> 24); }
    static int Green(uint32_t p) { return int((p >> 16) & 255); }
    static int Blue(uint32_t p) { return int((p >> 8) & 255); }
    static bool Greenish(uint32_t p) { return Green(p) > Red(p) + 20 && Green(p) > Blue(p) + 20; }

    GLOffscreen gl_;
};
}  // namespace

// Summer: the grass texture tiles the ground, and the grass rim covers the earth band at the
// platform's edge (green where the band alone would show its brown slope).
TEST_F(LevelPixels, SummerGroundAndFringedPlatform)
{
    GrassLoad();
    cll_Object_obj_grass_floor_Other_4(floor, floor);
    CInstance* p = Platform(kWidePlatformId, 3, 2, 32);
    // The ground from high above: green, and not one flat colour.
    LookDown(640, 320, 300);
    Clear(0xFF000000u);
    cll_Object_obj_grass_floor_Draw_0(floor, floor);
    std::set<uint32_t> seen;
    for (int x = 10; x < kLevelWidth; x += 30)
        for (int y = 10; y < kLevelHeight; y += 30) {
            EXPECT_TRUE(Greenish(At(x, y))) << std::hex << At(x, y);
            seen.insert(At(x, y));
        }
    EXPECT_GT(seen.size(), 3u);
    // Over the right edge of the top, 1.5 inside the block: the rim's green band, 4 pixels a unit.
    LookDown(146.5, 216, 72);
    Clear(0xFF000000u);
    cll_Object_obj_grass_floor_Draw_0(floor, floor);
    cll_Object_obj_platform_Draw_0(p, p);
    const uint32_t band = At(kLevelWidth / 2, kLevelHeight / 2);
    EXPECT_TRUE(Greenish(band)) << std::hex << band;
    EXPECT_LT(Red(band), 100) << std::hex << band;
    // Without its rim the same spot shows the earth band.
    Clear(0xFF000000u);
    GameValue none(-1.0);
    rvalue_assign(Game_Instance(p, iv::baked_model), none.p());
    cll_Object_obj_platform_Draw_0(p, p);
    EXPECT_GT(Red(At(kLevelWidth / 2, kLevelHeight / 2)), 100) << std::hex << At(kLevelWidth / 2, kLevelHeight / 2);
    GrassFree();
}

// Winter: the snow cap on the top, and a glint where a sparkle marker lay once its set is drawn.
TEST_F(LevelPixels, WinterSnowTopsAndGlints)
{
    SetGlobal(gv::level_snow, 1);
    CInstance* snow = Create(kObjSnowFloor);
    SnowLoad(snow);
    cll_Object_obj_snow_floor_Other_4(snow, snow);
    CInstance* p = Platform(kWidePlatformId, 3, 2, 32, true);
    LookDown(124, 216, 72);
    Clear(0xFF000000u);
    cll_Object_obj_snow_floor_Draw_0(snow, snow);
    cll_Object_obj_platform_Draw_0(p, p);
    const uint32_t cap = At(kLevelWidth / 2, kLevelHeight / 2);
    EXPECT_GT(Red(cap), 170) << std::hex << cap;
    EXPECT_GT(Green(cap), 190) << std::hex << cap;
    // A marker on the ground at (600, 300) lands in set 0, which an eye at height 16 above it picks.
    Game_SetInstanceReal(Create(kObjSnowSparkle, 600, 300), iv::z, 0);
    cll_Object_obj_snow_floor_Alarm_2(snow, snow);
    LookDown(600, 300, 16);
    Clear(0xFF000000u);
    Game_SetInstanceReal(snow, iv::sparkles_setup, 0);
    cll_Object_obj_snow_floor_Draw_0(snow, snow);
    const uint32_t ground = At(kLevelWidth / 2, kLevelHeight / 2);
    Game_SetInstanceReal(snow, iv::sparkles_setup, 1);
    cll_Object_obj_snow_floor_Draw_0(snow, snow);
    EXPECT_EQ(At(kLevelWidth / 2, kLevelHeight / 2), 0xFFFFFFFFu) << std::hex << ground;
    EXPECT_NE(ground, 0xFFFFFFFFu);
    cll_Object_obj_snow_floor_Other_5(snow, snow);
}

// Night fog: a high eye sees only the black underlay; a low one the grass patch on it.
TEST_F(LevelPixels, NightFogUnderlay)
{
    SetGlobal(gv::level_fog, 1);
    cll_Object_obj_grass_floor_Other_4(floor, floor);
    LookDown(640, 320, 400);
    Clear(0xFFFF0000u);
    cll_Object_obj_grass_floor_Draw_0(floor, floor);
    EXPECT_EQ(At(kLevelWidth / 2, kLevelHeight / 2), 0x000000FFu);
    LookDown(640, 320, 100);
    Clear(0xFFFF0000u);
    cll_Object_obj_grass_floor_Draw_0(floor, floor);
    EXPECT_TRUE(Greenish(At(kLevelWidth / 2, kLevelHeight / 2))) << std::hex << At(kLevelWidth / 2, kLevelHeight / 2);
    cll_Object_obj_grass_floor_Other_5(floor, floor);
}

// The walls seen from the side at eye height 40, 100 in front: the tree wall's panel fills the
// middle of the view and the grass wall's blades show green; a camera looking away draws neither.
TEST_F(LevelPixels, BoundaryWallsFromTheSide)
{
    GrassLoad();
    SetGlobal(gv::view_range, 40);
    CInstance* tree = Create(kLevelTreeWall, 640, 320);
    cll_Object_obj_tree_wall_Other_4(tree, tree);
    CInstance* grass = Create(kObjGrassWall, 640, 320);
    cll_Object_obj_grass_wall_Other_4(grass, grass);
    GR_D3D_SetProjectionExt(640, 420, 40, 640, 320, 40, 0, 0, 1, 40, float(kLevelWidth) / kLevelHeight, 1, 4000);
    Game_SetInstanceReal(camera, iv::cam_x, 640);
    Game_SetInstanceReal(camera, iv::cam_y, 420);
    // Green pixels of the frame, every fourth column and row.
    auto greens = [&] {
        int n = 0;
        for (int x = 0; x < kLevelWidth; x += 4)
            for (int y = 0; y < kLevelHeight; y += 4)
                n += Greenish(At(x, y));
        return n;
    };
    for (double direction : {90.0, 270.0}) {
        const bool seen = direction == 90;
        Game_SetInstanceReal(camera, iv::camera_direction, direction);
        Clear(0xFF000000u);
        cll_Object_obj_tree_wall_Draw_0(tree, tree);
        const uint32_t middle = At(kLevelWidth / 2, kLevelHeight / 2);
        EXPECT_EQ(Greenish(middle), seen) << std::hex << middle;
        Clear(0xFF000000u);
        cll_Object_obj_grass_wall_Draw_0(grass, grass);
        if (seen)
            EXPECT_GT(greens(), 20);
        else
            EXPECT_EQ(greens(), 0);
    }
    GrassFree();
}

namespace {
// The world matrices set while drawing, by their translation (x, y).
std::vector<std::pair<double, double>> s_iceWorlds;
void IceMatrixSet(RValue* r, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    if (argc > 1 && rvalue_real(&args[0]) == 2)
        s_iceWorlds.emplace_back(rvalue_real(rvalue_array_ref(&args[1], 12)), rvalue_real(rvalue_array_ref(&args[1], 13)));
    rvalue_set_real(r, 0);
}

class IceTest : public LevelTest {
protected:
    void SetUp() override
    {
        LevelTest::SetUp();
        if (HasFatalFailure())
            return;
        SetGlobal(gv::two_player, 1);
        s_iceWorlds.clear();
    }
    void TearDown() override
    {
        g_RunState.viewCurrent = 0;
        LevelTest::TearDown();
    }
    // A block at (x, y) from z to z2, put through its room start.
    CInstance* Block(double x, double y, double z, double z2)
    {
        CInstance* b = Create(kObjIce, x, y);
        Game_SetInstanceReal(b, iv::z, z);
        Game_SetInstanceReal(b, iv::z2, z2);
        cll_Object_obj_ice_Other_4(b, b);
        return b;
    }
    // Draws view v's batch from the first block; the blocks drawn, by their x.
    std::vector<double> DrawView(CInstance* first, int v)
    {
        g_RunState.viewCurrent = v;
        s_iceWorlds.clear();
        cll_Object_obj_ice_Draw_0(first, first);
        std::vector<double> xs;
        for (const auto& [x, y] : s_iceWorlds)
            xs.push_back(x);
        return xs;
    }
};
}  // namespace

// The buckets: 8 units each from -150 at the eye, rounding halves to even; everything beyond 996
// in -25, 996 exactly in -26, and the nearest blocks in -149 (a block at the eye used to get
// -150, which no pass draws).
TEST_F(IceTest, Buckets)
{
    const struct {
        double dist, bucket;
    } kCases[] = {{5000, -25}, {996.0001, -25}, {996, -26}, {500, -88}, {508, -86}, {12, -148}, {8, -149}, {4, -149}, {3, -149}, {0, -149}};
    for (const auto& c : kCases)
        EXPECT_EQ(Ice_Bucket(floor, floor, c.dist), c.bucket) << c.dist;
}

// One batch per view draws every shown block far to near, blocks of one bucket in instance order,
// a block 3 units from the eye last; the flag stops a second batch until the post-draw clears
// both views' flags; each view sorts by its own camera; a hidden block is left out.
TEST_F(IceTest, FarToNearPerView)
{
    Stand("matrix_set", IceMatrixSet);
    // The eye at (640, 320, 100): two blocks beyond 996, one 600 away, one whose centre is 3 from
    // the eye.
    CInstance* far1 = Block(1000, 1400, 0, 16);
    Block(1010, 1400, 0, 16);
    CInstance* mid = Block(632, 912, 92, 108);
    CInstance* near = Block(635, 312, 97, 103);
    std::vector<double> farPair;  // the two far blocks' x in instance order
    Game_With(kObjIce, floor, floor, [&farPair](QXObjectBase* b, QXObjectBase*) {
        if (Game_BuiltinReal(b, bv::y) == 1400)
            farPair.push_back(Game_BuiltinReal(b, bv::x));
    });
    ASSERT_EQ(farPair.size(), 2u);
    EXPECT_EQ(DrawView(near, 0), (std::vector<double>{farPair[0], farPair[1], 632, 635}));
    EXPECT_EQ(Game_InstanceReal(near, iv::depth2), -149);
    EXPECT_EQ(Game_InstanceReal(far1, iv::depth2), -25);
    EXPECT_TRUE(DrawView(far1, 0).empty());  // view 0's batch ran
    // View 1's camera stands by the far pair, so they are its nearest.
    CInstance* other = Create(kObjWall, 0, 0);
    Game_SetInstanceReal(other, iv::cam_x, 1010);
    Game_SetInstanceReal(other, iv::cam_y, 1410);
    Game_SetInstanceReal(other, iv::cam_z, 8);
    SetGlobal(gv::cur_proj, Game_BuiltinReal(other, bv::id));
    rvalue_set_real(array_lvalue(Game_Instance(mid, iv::my_visible), 1), 0);
    const std::vector<double> view1 = DrawView(mid, 1);
    EXPECT_EQ(view1, (std::vector<double>{635, farPair[0], farPair[1]}));
    cll_Object_obj_ice_Draw_77(far1, far1);
    EXPECT_EQ(rvalue_real(rvalue_array_ref(Game_Global(gv::ice_drawn), 1)), 0);
    EXPECT_EQ(DrawView(far1, 1).size(), 3u);
}

// The ice look by the level's kind: fog without snow switches black fog on and blends by adding;
// snow alone and snow with fog their own fog; neither leaves the level's; the level's fog and the
// normal blend come back after every batch, also one with no block shown.
TEST_F(IceTest, IceLook)
{
    Record("draw_set_blend_mode");
    CInstance* b = Block(640, 640, 0, 16);
    rvalue_set_real(array_lvalue(Game_Instance(b, iv::my_visible), 0), 0);
    const struct {
        double snow, fog;
        std::vector<std::vector<double>> blends;
    } kCases[] = {{0, 1, {{1}, {0}}}, {1, 0, {{0}}}, {1, 1, {{0}}}, {0, 0, {{0}}}};
    for (const auto& c : kCases) {
        SetGlobal(gv::level_snow, c.snow);
        SetGlobal(gv::level_fog, c.fog);
        Calls().clear();
        DrawView(b, 0);
        cll_Object_obj_ice_Draw_77(b, b);
        EXPECT_EQ(CallsOf("draw_set_blend_mode"), c.blends) << c.snow << c.fog;
        EXPECT_TRUE(s_iceWorlds.empty());
    }
}

// A block whose lower equals its height is drawn flat at z (its matrix's z scale 0) and still
// collides up to z2.
TEST_F(IceTest, LoweredToItsBottom)
{
    CInstance* b = Create(kObjIce, 100, 100);
    Game_SetInstanceReal(b, iv::z, 40);
    Game_SetInstanceReal(b, iv::z2, 56);
    Game_SetInstanceReal(b, iv::lower, 16);
    cll_Object_obj_ice_Other_4(b, b);
    EXPECT_EQ(Matrix(b, iv::my_matrix, 10), 0);
    EXPECT_EQ(Matrix(b, iv::my_matrix, 14), 40);
    EXPECT_EQ(Game_InstanceReal(b, iv::z2), 56);
}

// Two ice blocks one behind the other, seen from either side in the two views of a two-player
// frame: each view's batch draws its far block first and its near one over it (with the depth
// test, the other order would hide the far block behind the near one's faces).
TEST_F(LevelPixels, IceFarToNearInBothViews)
{
    SetGlobal(gv::two_player, 1);
    auto block = [&](double x) {
        CInstance* b = Create(kObjIce, x, 312);
        Game_SetInstanceReal(b, iv::z, 0);
        Game_SetInstanceReal(b, iv::z2, 16);
        rvalue_set_real(array_lvalue(Game_Instance(b, iv::my_visible), 1), 1);
        cll_Object_obj_ice_Other_4(b, b);
        return b;
    };
    CInstance* west = block(600);
    CInstance* east = block(640);
    GrassLoad();  // with the blocks in the room, the set builds the ice models
    CInstance* other = Create(kObjWall, 0, 0);
    // Draws a block's five models at its placement, as the batch does.
    auto drawBlock = [&](CInstance* b) {
        Level_SetWorld(b, b, Game_Instance(b, iv::my_matrix));
        Level_Draw(b, b, Game_Global(gv::mod_ice), 4);
        Level_Draw(b, b, Game_Global(gv::mod_ice_south), 6);
        Level_Draw(b, b, Game_Global(gv::mod_ice_north), 6);
        Level_Draw(b, b, Game_Global(gv::mod_ice_west), 6);
        Level_Draw(b, b, Game_Global(gv::mod_ice_east), 5);
    };
    GameValue on(1.0), off(0.0);
    auto manual = [&](CInstance* first, CInstance* second) {
        Clear(0xFF000000u);
        Game_Script(cll_Script_draw_allow_alpha, floor, floor, {on.p()});
        drawBlock(first);
        drawBlock(second);
        Game_Script(cll_Script_draw_allow_alpha, floor, floor, {off.p()});
        return At(kLevelWidth / 2, kLevelHeight / 2);
    };
    // View 0 looks east from the west, view 1 west from the east, each from its own camera.
    const struct {
        CInstance* cam;
        double eyeX, lookX;
        CInstance *near, *far;
    } kViews[] = {{camera, 540, 700, west, east}, {other, 740, 560, east, west}};
    for (int v = 0; v < 2; ++v) {
        const auto& view = kViews[v];
        Game_SetInstanceReal(view.cam, iv::cam_x, view.eyeX);
        Game_SetInstanceReal(view.cam, iv::cam_y, 320);
        Game_SetInstanceReal(view.cam, iv::cam_z, 12);
        SetGlobal(gv::cur_proj, Game_BuiltinReal(view.cam, bv::id));
        GR_D3D_SetProjectionExt(float(view.eyeX), 320, 12, float(view.lookX), 320, 8, 0, 0, 1, 40,
                                float(kLevelWidth) / kLevelHeight, 1, 4000);
        const uint32_t farFirst = manual(view.far, view.near), nearFirst = manual(view.near, view.far);
        EXPECT_NE(farFirst, nearFirst) << v;
        Clear(0xFF000000u);
        g_RunState.viewCurrent = v;
        cll_Object_obj_ice_Draw_0(west, west);
        EXPECT_EQ(At(kLevelWidth / 2, kLevelHeight / 2), farFirst) << "view " << v << std::hex << " far first " << farFirst
                                                                    << " near first " << nearFirst;
    }
    g_RunState.viewCurrent = 0;
    cll_Object_obj_ice_Draw_77(west, west);
    GrassFree();
}

namespace {
constexpr int32_t kObjRainDropPx = 25, kObjFireFlyPx = 33;
// The pixels of the frame that pass a test.
template <class Test>
int LevelCount(GLOffscreen& gl, Test test)
{
    VertexBatch_Flush();
    int n = 0;
    for (int y = 0; y < kLevelHeight; ++y)
        for (int x = 0; x < kLevelWidth; ++x)
            n += test(gl.Pixel(x, y)) ? 1 : 0;
    return n;
}
bool LevelTeal(uint32_t p)
{
    const int r = int(p >> 24), g = int((p >> 16) & 255), b = int((p >> 8) & 255);
    return g > r + 20 && b > r + 20;
}
bool LevelYellow(uint32_t p)
{
    const int r = int(p >> 24), g = int((p >> 16) & 255), b = int((p >> 8) & 255);
    return r > b + 60 && g > b + 60;
}
}  // namespace

// A two-player rain frame: view 0 looks east along the ground at a falling drop, view 1 down from
// its own camera onto a splash; each view's batch draws its rain (teal) once, and a second batch
// in the same view draws nothing more.
TEST_F(LevelPixels, RainAndSplashesInBothViews)
{
    SetGlobal(gv::two_player, 1);
    SetGlobal(gv::level_rain, 1);
    GrassLoad();
    CInstance* falling = Create(kObjRainDropPx, 640, 320);
    Game_SetInstanceReal(falling, iv::z, 50);
    Game_SetInstanceReal(falling, iv::fall_to, 0);
    CInstance* landed = Create(kObjRainDropPx, 900, 320);
    Game_SetInstanceReal(landed, iv::z, 0);
    Game_SetInstanceReal(landed, iv::splat_range, 2);
    Game_SetInstanceReal(landed, iv::splat_height, 1);
    CInstance* other = Create(kObjWall, 0, 0);
    const struct {
        CInstance* cam;
        double eye[3], look[3], up[3];
    } kViews[] = {{camera, {600, 320, 50}, {640, 320, 50}, {0, 0, 1}}, {other, {900, 320, 40}, {900, 320, 0}, {0, -1, 0}}};
    for (int v = 0; v < 2; ++v) {
        const auto& view = kViews[v];
        Game_SetInstanceReal(view.cam, iv::cam_x, view.eye[0]);
        Game_SetInstanceReal(view.cam, iv::cam_y, view.eye[1]);
        Game_SetInstanceReal(view.cam, iv::cam_z, view.eye[2]);
        SetGlobal(gv::cur_proj, Game_BuiltinReal(view.cam, bv::id));
        GR_D3D_SetProjectionExt(float(view.eye[0]), float(view.eye[1]), float(view.eye[2]), float(view.look[0]),
                                float(view.look[1]), float(view.look[2]), float(view.up[0]), float(view.up[1]),
                                float(view.up[2]), 40, float(kLevelWidth) / kLevelHeight, 1, 4000);
        g_RunState.viewCurrent = v;
        Clear(0xFF000000u);
        cll_Object_obj_rain_drop_Draw_0(landed, landed);
        const int teal = LevelCount(gl_, LevelTeal);
        EXPECT_GT(teal, 20) << "view " << v;
        if (v == 0) {
            EXPECT_TRUE(LevelTeal(At(kLevelWidth / 2, kLevelHeight / 2))) << std::hex << At(kLevelWidth / 2, kLevelHeight / 2);
        }
        Clear(0xFF000000u);
        cll_Object_obj_rain_drop_Draw_0(falling, falling);
        EXPECT_EQ(LevelCount(gl_, LevelTeal), 0) << "view " << v << " drew its rain twice";
    }
    g_RunState.viewCurrent = 0;
    cll_Object_obj_rain_drop_Draw_73(falling, falling);
    GrassFree();
}

// A fire fly seen by two cameras at right angles, each the camera of its own view: its glow is a
// disc turned to the camera of the view being drawn, so each view shows it whole; drawn turned to
// the other view's camera it shows edge on, hardly at all.
TEST_F(LevelPixels, FireFlyGlowFacesEachViewsCamera)
{
    SetGlobal(gv::two_player, 1);
    CInstance* fly = Create(kObjFireFlyPx, 640, 320);
    GrassLoad();  // with a fire fly in the room, the set builds its models
    Game_SetInstanceReal(fly, iv::z, 50);
    Game_SetBuiltinReal(fly, bv::direction, 0);
    CInstance* other = Create(kObjWall, 0, 0);
    const struct {
        CInstance* cam;
        double eye[3];
    } kViews[] = {{camera, {700, 320, 50}}, {other, {640, 380, 50}}};
    auto project = [](const double* eye) {
        GR_D3D_SetProjectionExt(float(eye[0]), float(eye[1]), float(eye[2]), 640, 320, 50, 0, 0, 1, 40,
                                float(kLevelWidth) / kLevelHeight, 1, 4000);
    };
    for (int v = 0; v < 2; ++v) {
        Game_SetInstanceReal(kViews[v].cam, iv::cam_x, kViews[v].eye[0]);
        Game_SetInstanceReal(kViews[v].cam, iv::cam_y, kViews[v].eye[1]);
        Game_SetInstanceReal(kViews[v].cam, iv::cam_z, kViews[v].eye[2]);
    }
    for (int v = 0; v < 2; ++v) {
        g_RunState.viewCurrent = v;
        project(kViews[v].eye);
        SetGlobal(gv::cur_proj, Game_BuiltinReal(kViews[v].cam, bv::id));
        Clear(0xFF000000u);
        cll_Object_obj_fire_fly_Draw_0(fly, fly);
        const int facing = LevelCount(gl_, LevelYellow);
        SetGlobal(gv::cur_proj, Game_BuiltinReal(kViews[1 - v].cam, bv::id));
        Clear(0xFF000000u);
        cll_Object_obj_fire_fly_Draw_0(fly, fly);
        const int turnedAway = LevelCount(gl_, LevelYellow);
        EXPECT_GT(facing, 150) << "view " << v;
        EXPECT_GT(facing, 3 * turnedAway) << "view " << v;
    }
    g_RunState.viewCurrent = 0;
    GrassFree();
}
