// tests/game/level_scales_test.cpp: the level objects given hostile scales, sizes and speeds, as
// a data file may give them: a stick's stubs, the grass and tree walls' segments, a platform's
// fringe pieces and a snowy platform's sparkle markers, the snow floor's glints and the weather
// spawner's first fill, each at its cap, far beyond it and at NaN (a scale of 1e17 or NaN never
// ended the room start, a huge platform or room made millions of pieces): every room start ends
// with the pieces held to the kind's cap; and the game's own rooms lie well within the caps.
#include "level_rooms_support.h"

#include "core/error.h"
#include "core/refarray.h"
#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "object/event.h"
#include "object/instance.h"
#include "runner/room.h"
#include "runner/room_table.h"
#include "scripts/level/count_caps.h"
#include "support/mesh_check.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {
constexpr int32_t kScalesFloorId = 300001, kScalesCameraId = 300002;
constexpr int32_t kScalesGrassWall = 59, kScalesTreeWall = 60, kScalesSparkle = 23, kScalesFlake = 24,
                  kScalesSpawner = 26;
// Vertices of one fringe piece of a platform's rim.
constexpr int32_t kPieceVertices = 39;

class LevelScales : public GameTest {
public:
    void SetUp() override
    {
        GameTest::SetUp();
        ASSERT_TRUE(LoadLevelTestRoom());
        SetGlobal(gv::fov, 45);
        ASSERT_TRUE(StartGame());
        floor = InstanceIdMap_Find(kScalesFloorId);
        ASSERT_NE(floor, nullptr);
        SetGlobal(gv::cur_proj, kScalesCameraId);
        CInstance* camera = InstanceIdMap_Find(kScalesCameraId);
        Game_SetInstanceReal(camera, iv::cam_x, 640);
        Game_SetInstanceReal(camera, iv::cam_y, 320);
        Game_SetInstanceReal(camera, iv::cam_z, 100);
        Game_SetInstanceReal(camera, iv::camera_direction, 90);
        SetGlobal(gv::view_range, 40);
        Game_Script(cll_Script_scr_grass_models_destroy, floor, floor);
        ClearLevelModelGlobals();
    }
    // A new instance of object at (x, y).
    CInstance* Create(int32_t object, double x = 0, double y = 0)
    {
        return InstanceIdMap_Find(int32_t(Game_NativeReal(bn::instance_create, floor, floor, {x, y, double(object)})));
    }
    int32_t Count(int32_t object) { return int32_t(Game_NativeReal(bn::instance_number, floor, floor, {double(object)})); }
    void DestroyAll(int32_t object) { Game_NativeReal(bn::instance_destroy, floor, floor, {double(object)}); }
    // The cells of a one-row array variable.
    static int32_t Cells(CInstance* i, int32_t slot)
    {
        RValue* v = Game_Instance(i, slot);
        return rvalue_kind(v) == VALUE_ARRAY && v->pArr->row_count > 0 ? v->pArr->rows[0].length : 0;
    }
    // The vertices of a model held in a variable.
    static int32_t Vertices(RValue* model)
    {
        Mesh mesh;
        EXPECT_TRUE(Mesh_ReadVertexBuffer(int(rvalue_real(model)), 4, &mesh)) << mesh.error;
        return int32_t(mesh.vertices.size());
    }

    CInstance* floor = nullptr;
};

// One kind of piece: the instance made with a value (a scale, a room side or a speed) and put
// through its room start, and the pieces it made then.
struct PieceKind {
    const char* name;
    int32_t cap;
    double atCap;      // the value that makes exactly cap pieces
    double beyond;     // far beyond it (a scale of 1e17, a room beyond any, a speed near nothing)
    int32_t atNaN;     // the pieces a NaN makes
    std::function<int32_t(LevelScales&, double)> start;
};
}  // namespace

TEST_F(LevelScales, PiecesMadeFromAScaleSizeOrSpeedStopAtTheirCaps)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto wall = [](int32_t object) {
        return [object](LevelScales& t, double scale) {
            CInstance* w = t.Create(object, 640, 320);
            Game_SetBuiltinReal(w, bv::image_xscale, scale);
            PerformEventOnInstance(w, w, EV_OTHER, 4);
            PerformEventOnInstance(w, w, EV_DRAW, 0);
            return Cells(w, iv::my_matrix);
        };
    };
    const PieceKind kinds[] = {
        {"stick stubs", kMostStickStubs, 256, 1e17, 0,
         [](LevelScales& t, double scale) {
             CInstance* s = t.Create(kObjStick, 640, 320);
             Game_SetBuiltinReal(s, bv::image_xscale, scale);
             PerformEventOnInstance(s, s, EV_OTHER, 4);
             PerformEventOnInstance(s, s, EV_DRAW, 0);
             EXPECT_EQ(Cells(s, iv::my_matrix_stub), Cells(s, iv::stubs_stop));
             return Cells(s, iv::stubs_angle);
         }},
        {"grass wall segments", kMostWallSegments, 256, 1e17, 0, wall(kScalesGrassWall)},
        {"tree wall segments", kMostWallSegments, 256, 1e17, 0, wall(kScalesTreeWall)},
        {"platform fringe pieces per edge", kMostEdgePieces, 256, 1e17, 1,  // NaN: one shrunk piece
         [](LevelScales& t, double scale) {
             CInstance* p = t.Create(kObjPlatform, 640, 320);
             Game_SetBuiltinReal(p, bv::image_xscale, scale);
             Game_SetBuiltinReal(p, bv::image_yscale, scale);
             PerformEventOnInstance(p, p, EV_OTHER, 4);
             const int32_t pieces = Vertices(Game_Instance(p, iv::baked_model)) / kPieceVertices / 4;
             PerformEventOnInstance(p, p, EV_OTHER, 5);
             return pieces;
         }},
        {"snowy platform sparkles", kMostSparkles, 78.37, 1e17, 0,
         [](LevelScales& t, double scale) {
             CInstance* p = t.Create(kObjPlatform, 640, 320);
             Game_SetBuiltinReal(p, bv::image_xscale, scale);
             Game_SetBuiltinReal(p, bv::image_yscale, scale);
             Game_SetInstanceReal(p, iv::snow, 1);
             PerformEventOnInstance(p, p, EV_ALARM, 0);
             const int32_t sparkles = t.Count(kScalesSparkle);
             t.DestroyAll(kScalesSparkle);
             return sparkles;
         }},
        {"snow floor glints per set", kMostGlints, 4580, 100000, 0,
         [](LevelScales& t, double side) {
             Game_SetBuiltinReal(t.floor, bv::room_width, side);
             Game_SetBuiltinReal(t.floor, bv::room_height, side);
             CInstance* snow = t.Create(kObjSnowFloor);
             PerformEventOnInstance(snow, snow, EV_ALARM, 2);
             const int32_t glints = Vertices(rvalue_array_ref(Game_Instance(snow, iv::mod_all_snow_sparkles), 0)) / 3;
             PerformEventOnInstance(snow, snow, EV_OTHER, 5);
             return glints;
         }},
        {"weather spawner's first fill", kMostWeatherFill, 0.1, 1e-17, 0,
         [](LevelScales& t, double speed) {
             CInstance* s = t.Create(kScalesSpawner);
             Game_SetInstanceReal(s, iv::spawned_object, kScalesFlake);
             Game_SetInstanceReal(s, iv::spawn_speed, speed);
             PerformEventOnInstance(s, s, EV_OTHER, 4);
             const int32_t flakes = t.Count(kScalesFlake);
             t.DestroyAll(kScalesFlake);
             t.DestroyAll(kScalesSpawner);
             return flakes;
         }},
    };
    for (const PieceKind& k : kinds) {
        SCOPED_TRACE(k.name);
        ASSERT_FALSE(Error_GetOccurred()) << Error_GetLastError();
        EXPECT_EQ(k.start(*this, k.atCap), k.cap) << "at the cap";
        EXPECT_EQ(k.start(*this, k.beyond), k.cap) << "far beyond it";
        EXPECT_EQ(k.start(*this, nan), k.atNaN) << "NaN";
    }
    EXPECT_FALSE(Error_GetOccurred()) << Error_GetLastError();
}

namespace {
class LevelScalesOwnRooms : public LevelRoomTest {};
}  // namespace

// The caps never change the game's own rooms: every level room's sticks, walls, platforms, snow
// floor and weather spawners make fewer pieces than their caps (with room to spare for the
// level designers), so the rooms keep their pictures and their routes exactly.
TEST_F(LevelScalesOwnRooms, TheGamesOwnRoomsStayWithinTheCaps)
{
    Start();
    double most[6] = {0, 0, 0, 0, 0, 0};  // stubs, segments, edge pieces, sparkles, glints, fill
    for (int32_t room = kRoomFirstLevel; room <= kRoomLastBonus; ++room) {
        const CRoom* r = Room_Get(room);
        ASSERT_NE(r, nullptr);
        most[4] = std::max(most[4], double(r->width) * r->height / 1024 / 5);
        for (int32_t i = 0; i < r->instanceRecords.count; ++i) {
            RoomInstanceRecord rec;
            ASSERT_TRUE(Room_GetInstanceRecord(r, i, &rec));
            const double xs = rec.xscale, ys = rec.yscale;
            if (rec.objectIndex == kObjStick)
                most[0] = std::max(most[0], xs);
            else if (rec.objectIndex == kScalesGrassWall || rec.objectIndex == kScalesTreeWall)
                most[1] = std::max(most[1], std::ceil(xs));
            else if (rec.objectIndex == kObjPlatform)
                most[2] = std::max({most[2], std::ceil(xs), std::ceil(ys)}), most[3] = std::max(most[3], xs * ys * 0.667);
        }
    }
    for (const levelcode::LevelTable& table : Tables())
        for (const levelcode::InstanceCode& code : table.codes)
            for (const levelcode::Step& step : code.steps)
                if (step.name == "spawn_speed")
                    most[5] = std::max(most[5], 4 * 100 / step.value);
    const int32_t caps[6] = {kMostStickStubs, kMostWallSegments, kMostEdgePieces, kMostSparkles, kMostGlints,
                             kMostWeatherFill};
    const char* const names[6] = {"stubs", "wall segments", "edge pieces", "sparkles", "glints", "weather fill"};
    for (int k = 0; k < 6; ++k) {
        EXPECT_GT(most[k], 0) << names[k];
        EXPECT_LE(most[k], caps[k] / 2.0) << names[k];
    }
}
