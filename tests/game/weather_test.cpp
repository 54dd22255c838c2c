// tests/game/weather_test.cpp: the weather and what lies on the ground, in the level test room
// (tests/content/level_rooms.json): the spawner's rates, hold and room-start fill; the flakes' and
// drops' surfaces, fall, splash and batch; the footprints the hero leaves and their lifting, edge
// check and fading; the fire fly and the butterfly on their paths, and the paths of the game's
// own data inside the rooms that fly them.
#include "game_fixture.h"

#include "core/refarray.h"
#include "framework/game_assets.h"
#include "object/instance.h"
#include "object/object_base.h"
#include "object/path.h"
#include "framework/game_code.h"
#include "objects/obj_snow_fall/weather.h"
#include "runner/room.h"
#include "runner/room_table.h"
#include "runner/run_state.h"
#include "scripts/level/level_draw.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
constexpr int32_t kWeatherFloorId = 300001, kWeatherCameraId = 300002, kWeatherWideId = 300011, kWeatherSmallId = 300010;
constexpr int32_t kObjFireFlyW = 33, kObjButterflyW = 34;

std::vector<uint8_t> WeatherFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}
// The arguments of the last path_start.
std::vector<double> s_weatherPath;
void WeatherPathStart(RValue* r, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    s_weatherPath.clear();
    for (int i = 0; i < argc; ++i)
        s_weatherPath.push_back(rvalue_real(&args[i]));
    rvalue_set_real(r, 0);
}
// The translations of the drawing transforms, one per drawn piece.
int s_weatherMoves = 0;
void WeatherMove(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*)
{
    ++s_weatherMoves;
    rvalue_set_real(r, 0);
}

// The colours and alphas the drawing set.
std::vector<double> s_weatherColours, s_weatherAlphas;
void WeatherColour(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* args)
{
    s_weatherColours.push_back(rvalue_real(&args[0]));
    rvalue_set_real(r, 0);
}
void WeatherAlpha(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* args)
{
    s_weatherAlphas.push_back(rvalue_real(&args[0]));
    rvalue_set_real(r, 0);
}

class WeatherTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        ASSERT_TRUE(LoadLevelTestRoom());
        StandInHud();
        for (int32_t slot : {gv::pause_for_dialog, gv::dialog_exists})
            SetGlobal(slot, 0);
        SetGlobal(gv::fov, 45);
        for (auto [slot, text] : {std::pair{gv::str_paused, "Paused"}, {gv::str_new_model, "Model Discovered"},
                                  {gv::str_not_new_model, "Model Already Found"}}) {
            GameValue v(text);
            rvalue_assign(Game_Global(slot), v.p());
        }
        ASSERT_TRUE(StartGame());
        floor = InstanceIdMap_Find(kWeatherFloorId);
        camera = InstanceIdMap_Find(kWeatherCameraId);
        ASSERT_NE(floor, nullptr);
        ASSERT_NE(camera, nullptr);
        SetGlobal(gv::cur_proj, kWeatherCameraId);
        Game_SetInstanceReal(camera, iv::cam_x, 640);
        Game_SetInstanceReal(camera, iv::cam_y, 320);
        Game_SetInstanceReal(camera, iv::cam_z, 100);
        Game_Script(cll_Script_scr_grass_models_destroy, floor, floor);
        ClearLevelModelGlobals();
        for (int32_t id : {kWeatherWideId, kWeatherSmallId})
            Game_SetInstanceReal(InstanceIdMap_Find(id), iv::z2, 0);
        Calls().clear();
    }
    void TearDown() override
    {
        g_RunState.viewCurrent = 0;
        SetRoom(std::nan(""));
        GameTest::TearDown();
    }
    CInstance* Create(int32_t object, double x = 0, double y = 0)
    {
        const double id = Game_NativeReal(bn::instance_create, floor, floor, {x, y, double(object)});
        return InstanceIdMap_Find(int32_t(id));
    }
    double Count(int32_t object) { return Game_NativeReal(bn::instance_number, floor, floor, {double(object)}); }
    bool Exists(double id) { return Game_NativeReal(bn::instance_exists, floor, floor, {id}) > 0.5; }
    static double Id(CInstance* i) { return Game_BuiltinReal(i, bv::id); }
    // Destroys every instance of object.
    void Clear(int32_t object)
    {
        std::vector<double> ids;
        Game_With(object, floor, floor, [&ids](QXObjectBase* s, QXObjectBase*) { ids.push_back(Game_BuiltinReal(s, bv::id)); });
        for (double id : ids)
            Game_NativeReal(bn::instance_destroy, InstanceIdMap_Find(int32_t(id)), floor, {});
    }
    std::vector<CInstance*> All(int32_t object)
    {
        std::vector<CInstance*> out;
        Game_With(object, floor, floor, [&out](QXObjectBase* s, QXObjectBase*) { out.push_back(static_cast<CInstance*>(s)); });
        return out;
    }
    // A solid of object over (x, y) with top z2.
    CInstance* Solid(int32_t object, double x, double y, double z2, double scale = 1)
    {
        CInstance* s = Create(object, x, y);
        Game_SetBuiltinReal(s, bv::image_xscale, scale);
        Game_SetBuiltinReal(s, bv::image_yscale, scale);
        Game_SetInstanceReal(s, iv::z, 0);
        Game_SetInstanceReal(s, iv::z2, z2);
        return s;
    }
    // The level held by the HUD's stopped timer (no dialog open), or let go.
    void HoldByTimer(bool held)
    {
        if (Count(kObjHud) < 1)
            Create(kObjHud);
        GameValue stop(held ? 1.0 : 0.0);
        Game_SetTargetSlot(kObjHud, iv::timer_stop, stop.p());
    }
    // A spawner of object at speed, its counter cleared.
    CInstance* Spawner(double object, double speed, double maxZ = 400)
    {
        Clear(kObjSnowFall);
        CInstance* s = Create(kObjSnowFall);
        Game_SetInstanceReal(s, iv::spawned_object, object);
        Game_SetInstanceReal(s, iv::spawn_speed, speed);
        Game_SetInstanceReal(s, iv::max_z, maxZ);
        return s;
    }

    // The vertex buffers submitted since the calls were last cleared.
    static std::vector<double> Submits()
    {
        std::vector<double> handles;
        for (const RecordedCall& c : Calls())
            if (c.name == "vertex_submit")
                handles.push_back(std::stod(c.args.at(0)));
        return handles;
    }

    CInstance* floor = nullptr;
    CInstance* camera = nullptr;
};

class WeatherPaths : public GameTest {};
}  // namespace

// The spawn rates: at 60 frames a second a snow spawner of speed 1 makes a flake every second
// step and rain four and five drops on alternate steps; at 15 every pass makes one piece and
// spawn_alarm keeps the surplus; rain at speed 7 makes nine drops in seven steps. New pieces
// start at the spawner's height.
TEST_F(WeatherTest, SpawnRates)
{
    const struct {
        double lag, object, speed;
        std::vector<double> made, alarm;  // per step
    } kCases[] = {
        {0.5, kObjSnowFlake, 1, {0, 1, 0, 1}, {0.5, 0, 0.5, 0}},
        {0.5, kObjRainDrop, 1, {4, 5, 4, 5}, {0.5, 0, 0.5, 0}},
        {2, kObjSnowFlake, 1, {1, 1, 1}, {1, 2, 3}},
        {2, kObjRainDrop, 1, {9, 9}, {9, 18}},
        {1, kObjRainDrop, 7, {1, 1, 1, 2, 1, 1, 2}, {2, 4, 6, 1, 3, 5, 0}},
    };
    for (const auto& c : kCases) {
        SetGlobal(gv::lag, c.lag);
        CInstance* s = Spawner(c.object, c.speed, 350);
        for (size_t i = 0; i < c.made.size(); ++i) {
            const double before = Count(int32_t(c.object));
            cll_Object_obj_snow_fall_Step_0(s, s);
            EXPECT_EQ(Count(int32_t(c.object)) - before, c.made[i]) << c.lag << " " << c.object << " step " << i;
            EXPECT_NEAR(Game_InstanceReal(s, iv::spawn_alarm), c.alarm[i], 1e-9) << c.lag << " " << c.object << " step " << i;
        }
        for (CInstance* p : All(int32_t(c.object)))
            EXPECT_EQ(Game_InstanceReal(p, iv::z), 350);
        Clear(int32_t(c.object));
    }
}

// The hold: the pause or a hidden-model dialog with the game paused for it, or the level's timer
// stopped with no dialog open, stops the spawner with its counter kept; any other dialog, or the
// result dialog once open, lets it go on. The spawner takes the whole part of
// pause_for_dialog, flakes and drops anything above 0.5.
TEST_F(WeatherTest, HoldStopsSpawnerFlakesAndDrops)
{
    CInstance* dialog = Create(kObjDialog);
    ASSERT_NE(dialog, nullptr);
    const struct {
        double pauseForDialog;
        const char* title;
        double dialogExists, timerStop;
        bool spawnerHeld, piecesHeld;
    } kCases[] = {
        {1, "Paused", 1, 0, true, true},
        {1, "Model Discovered", 1, 0, true, true},
        {1, "Model Already Found", 1, 0, true, true},
        {1, "Options", 1, 0, false, false},
        {0.7, "Paused", 1, 0, false, true},
        {0, "Paused", 0, 1, true, true},
        {0, "Paused", 1, 1, false, false},
        {0, "Paused", 0, 0.9, false, false},
    };
    for (const auto& c : kCases) {
        SetGlobal(gv::pause_for_dialog, c.pauseForDialog);
        SetGlobal(gv::dialog_exists, c.dialogExists);
        GameValue title(c.title);
        rvalue_assign(Game_Instance(dialog, iv::title), title.p());
        HoldByTimer(false);
        GameValue stop(c.timerStop);
        Game_SetTargetSlot(kObjHud, iv::timer_stop, stop.p());
        CInstance* s = Spawner(kObjSnowFlake, 2);
        Game_SetInstanceReal(s, iv::spawn_alarm, 1.5);
        const double before = Count(kObjSnowFlake);
        cll_Object_obj_snow_fall_Step_0(s, s);
        EXPECT_EQ(Count(kObjSnowFlake) - before, c.spawnerHeld ? 0 : 1) << c.title << " " << c.pauseForDialog;
        EXPECT_EQ(Game_InstanceReal(s, iv::spawn_alarm), c.spawnerHeld ? 1.5 : 0.5) << c.title;
        CInstance* flake = Create(kObjSnowFlake, 700, 500);
        CInstance* drop = Create(kObjRainDrop, 700, 500);
        cll_Object_obj_snow_flake_Step_0(flake, flake);
        cll_Object_obj_rain_drop_Step_0(drop, drop);
        EXPECT_EQ(Game_InstanceReal(flake, iv::z), c.piecesHeld ? 400 : 398) << c.title << " " << c.pauseForDialog;
        EXPECT_EQ(Game_InstanceReal(drop, iv::z), c.piecesHeld ? 400 : 388) << c.title << " " << c.pauseForDialog;
        Clear(kObjSnowFlake);
        Clear(kObjRainDrop);
    }
}

// The room-start fill: fill factor (4 for rain) x 100 / speed pieces, every one below max_z; leaves
// set falling without their matrix event; the counter untouched.
TEST_F(WeatherTest, RoomStartFill)
{
    const struct {
        double object, speed, maxZ, count;
    } kCases[] = {{kObjSnowFlake, 1, 100, 100}, {kObjRainDrop, 1, 400, 400}, {kObjRainDrop, 7, 400, 57},
                  {kObjRainDrop, 5, 400, 80},   {kObjFallenLeaf, 30, 400, 3}};
    for (const auto& c : kCases) {
        CInstance* s = Spawner(c.object, c.speed, c.maxZ);
        cll_Object_obj_snow_fall_Other_4(s, s);
        const std::vector<CInstance*> pieces = All(int32_t(c.object));
        EXPECT_EQ(double(pieces.size()), c.count) << c.object << " at " << c.speed;
        for (CInstance* p : pieces) {
            EXPECT_GE(Game_InstanceReal(p, iv::z), 0);
            EXPECT_LT(Game_InstanceReal(p, iv::z), c.maxZ);
            if (c.object == kObjFallenLeaf) {
                EXPECT_EQ(Game_InstanceReal(p, iv::falling), 1);
                EXPECT_EQ(rvalue_real(rvalue_array_ref(Game_Instance(p, iv::my_matrix), 14)), 0)
                    << "the fill performs no user event";
            }
        }
        EXPECT_EQ(Game_InstanceReal(s, iv::spawn_alarm), 0);
        Clear(int32_t(c.object));
    }
}

// The surface under a flake or drop: the highest overlapping platform or ice top (also one above
// the piece), 0 over nothing; a flake that finds its top above it is gone at its next step, a
// drop jumps up to it and splashes there.
TEST_F(WeatherTest, SurfaceUnderPieces)
{
    Game_SetInstanceReal(InstanceIdMap_Find(kWeatherWideId), iv::z2, 48);  // 100..148 x 200..232
    Solid(kObjPlatform, 100, 200, 16);
    Solid(kObjPlatform, 100, 200, 32);
    Game_SetInstanceReal(InstanceIdMap_Find(kWeatherSmallId), iv::z2, 20);  // 400..416 x 300..316
    Solid(kObjIce, 400, 300, 64);
    const struct {
        double x, y, fallTo;
    } kCases[] = {{110, 210, 48}, {405, 305, 64}, {700, 500, 0}};
    for (const auto& c : kCases)
        for (int32_t object : {kObjSnowFlake, kObjRainDrop}) {
            CInstance* p = Create(object, c.x, c.y);
            Game_SetInstanceReal(p, iv::z, 10);
            (object == kObjSnowFlake ? cll_Object_obj_snow_flake_Alarm_0 : cll_Object_obj_rain_drop_Alarm_0)(p, p);
            EXPECT_EQ(Game_InstanceReal(p, iv::fall_to), c.fallTo) << object << " at " << c.x;
        }
    for (CInstance* f : All(kObjSnowFlake)) {
        const double id = Id(f), fallTo = Game_InstanceReal(f, iv::fall_to);
        cll_Object_obj_snow_flake_Step_0(f, f);
        EXPECT_EQ(Exists(id), fallTo == 0) << fallTo;  // below its top it goes; over the ground it falls on
    }
    for (CInstance* d : All(kObjRainDrop)) {
        const double fallTo = Game_InstanceReal(d, iv::fall_to);
        cll_Object_obj_rain_drop_Step_0(d, d);
        EXPECT_EQ(Game_InstanceReal(d, iv::z), fallTo == 0 ? -2 : fallTo);
        EXPECT_NEAR(Game_InstanceReal(d, iv::splat_range), fallTo == 0 ? 0 : 0.2, 1e-12);
    }
}

// A flake over the ground falls 2 a step, is drawn once below its surface and goes the next
// step; a drop lands on its surface and splashes: grown to 1 in 5 landed steps, spread to 2 in
// 10 and gone in the 11th at 30 frames a second, in the 6th at 15 and in the 21st at 60.
TEST_F(WeatherTest, FallAndSplash)
{
    CInstance* flake = Create(kObjSnowFlake, 700, 500);
    Game_SetInstanceReal(flake, iv::z, 3);
    const double flakeId = Id(flake);
    cll_Object_obj_snow_flake_Step_0(flake, flake);
    cll_Object_obj_snow_flake_Step_0(flake, flake);
    EXPECT_EQ(Game_InstanceReal(flake, iv::z), -1);
    cll_Object_obj_snow_flake_Step_0(flake, flake);
    EXPECT_FALSE(Exists(flakeId));

    const struct {
        double lag;
        int grownAt;  // landed steps to range 1 (or beyond)
        double grownRange, grownHeight;
        int goneAt;
        double lastRange, lastHeight;
    } kCases[] = {{1, 5, 1, 1, 11, 2, 0}, {2, 3, 1.2, 1.2, 6, 2, 0.4}, {0.5, 10, 1, 1, 21, 2, 0}};
    for (const auto& c : kCases) {
        SetGlobal(gv::lag, c.lag);
        CInstance* d = Create(kObjRainDrop, 700, 500);
        const double id = Id(d);
        Game_SetInstanceReal(d, iv::z, 12 * c.lag);
        cll_Object_obj_rain_drop_Step_0(d, d);  // falls onto the ground
        ASSERT_EQ(Game_InstanceReal(d, iv::z), 0);
        EXPECT_EQ(Game_InstanceReal(d, iv::splat_range), 0);
        for (int step = 1; step <= c.goneAt; ++step) {
            cll_Object_obj_rain_drop_Step_0(d, d);
            if (step < c.goneAt) {
                ASSERT_TRUE(Exists(id)) << c.lag << " step " << step;
            }
            if (step == c.grownAt) {
                EXPECT_NEAR(Game_InstanceReal(d, iv::splat_range), c.grownRange, 1e-9) << c.lag;
                EXPECT_NEAR(Game_InstanceReal(d, iv::splat_height), c.grownHeight, 1e-9) << c.lag;
            }
            if (step == c.goneAt - 1) {
                EXPECT_NEAR(Game_InstanceReal(d, iv::splat_range), c.lastRange, 1e-9) << c.lag;
                EXPECT_NEAR(Game_InstanceReal(d, iv::splat_height), c.lastHeight, 1e-9) << c.lag;
            }
        }
        EXPECT_FALSE(Exists(id)) << c.lag;
    }
}

// Held, drops and their splats freeze and flakes freeze, but a flake already at its surface
// still goes.
TEST_F(WeatherTest, HeldPiecesFreeze)
{
    Spawner(kObjSnowFlake, 1);
    HoldByTimer(true);
    CInstance* falling = Create(kObjRainDrop, 700, 500);
    CInstance* splashing = Create(kObjRainDrop, 700, 500);
    Game_SetInstanceReal(splashing, iv::z, 0);
    Game_SetInstanceReal(splashing, iv::splat_range, 0.6);
    CInstance* flake = Create(kObjSnowFlake, 700, 500);
    CInstance* landed = Create(kObjSnowFlake, 700, 500);
    Game_SetInstanceReal(landed, iv::z, 0);
    const double landedId = Id(landed);
    for (int i = 0; i < 3; ++i) {
        cll_Object_obj_rain_drop_Step_0(falling, falling);
        cll_Object_obj_rain_drop_Step_0(splashing, splashing);
        cll_Object_obj_snow_flake_Step_0(flake, flake);
    }
    cll_Object_obj_snow_flake_Step_0(landed, landed);
    EXPECT_EQ(Game_InstanceReal(falling, iv::z), 400);
    EXPECT_EQ(Game_InstanceReal(splashing, iv::splat_range), 0.6);
    EXPECT_EQ(Game_InstanceReal(flake, iv::z), 400);
    EXPECT_FALSE(Exists(landedId));
}

// One batch per view draws every drop shown there, by the first drop drawn; its flag stops the
// others until view 0's draw end clears both. In a one-player game flakes and drops are drawn in
// view 0 only, in a two-player game in both.
TEST_F(WeatherTest, RainBatchAndViews)
{
    Stand("d3d_transform_add_translation", WeatherMove);
    for (double two : {0.0, 1.0}) {
        SetGlobal(gv::two_player, two);
        Clear(kObjRainDrop);
        Clear(kObjSnowFlake);
        CInstance* a = Create(kObjRainDrop, 600, 300);
        CInstance* b = Create(kObjRainDrop, 620, 300);
        Game_SetInstanceReal(b, iv::splat_range, 0.4);
        CInstance* flake = Create(kObjSnowFlake, 640, 300);
        for (int view : {0, 1}) {
            g_RunState.viewCurrent = view;
            s_weatherMoves = 0;
            cll_Object_obj_rain_drop_Draw_0(a, a);
            cll_Object_obj_rain_drop_Draw_0(b, b);  // the batch ran: nothing more
            EXPECT_EQ(s_weatherMoves, view == 0 || two > 0 ? 2 : 0) << "two " << two << " view " << view;
            s_weatherMoves = 0;
            cll_Object_obj_snow_flake_Draw_0(flake, flake);
            EXPECT_EQ(s_weatherMoves, view == 0 || two > 0 ? 1 : 0) << "two " << two << " view " << view;
        }
        cll_Object_obj_rain_drop_Draw_73(a, a);
        EXPECT_EQ(rvalue_real(rvalue_array_ref(Game_Global(gv::drops_drawn), 0)), 0);
        EXPECT_EQ(rvalue_real(rvalue_array_ref(Game_Global(gv::drops_drawn), 1)), 0);
    }
}

// The hero's footprints: none without snow; at ground height at every call whatever the hero
// stands on; above it only on a platform's top, at the hero's fall_to; none in the air.
TEST_F(WeatherTest, FootprintsWhereTheHeroTreads)
{
    CInstance* hero = Create(kObjWall, 300, 400);  // any instance serves: the script reads self's variables
    const struct {
        double snow, z, fallTo, onIce, onPushable, xMoving, yMoving;
        bool made;
    } kCases[] = {
        {0, 0, 0, 0, 0, 0, 0, false},      {0.9, 0, 0, 0, 0, 0, 0, false},   {1, 0, 0, 0, 0, 0, 0, true},
        {1, 0, 0, 1, 1, 2, -1, true},      {1, 1e-11, 0, 1, 0, 0, 0, true},  {1, 48, 48, 0, 0, 0, 0, true},
        {1, 48, 48, 1, 0, 0, 0, false},    {1, 48, 48, 0, 1, 0, 0, false},   {1, 48, 48, 0, 0, 0, 1.5, false},
        {1, 48, 48, 0, 0, -2, 0, false},   {1, 60, 48, 0, 0, 0, 0, false},   {1, 40, 48, 0, 0, 0, 0, true},
    };
    for (const auto& c : kCases) {
        Clear(kObjSnowTrack);
        SetGlobal(gv::level_snow, c.snow);
        Game_SetInstanceReal(hero, iv::z, c.z);
        Game_SetInstanceReal(hero, iv::fall_to, c.fallTo);
        Game_SetInstanceReal(hero, iv::on_ice, c.onIce);
        Game_SetInstanceReal(hero, iv::on_pushable, c.onPushable);
        Game_SetInstanceReal(hero, iv::x_moving_platform, c.xMoving);
        Game_SetInstanceReal(hero, iv::y_moving_platform, c.yMoving);
        EXPECT_EQ(Game_ScriptReal(cll_Script_scr_create_snow_track, hero, hero), 0);
        const std::vector<CInstance*> tracks = All(kObjSnowTrack);
        ASSERT_EQ(tracks.size(), c.made ? 1u : 0u) << c.snow << " " << c.z << " " << c.onIce << c.onPushable << c.xMoving;
        if (c.made) {
            EXPECT_EQ(Game_InstanceReal(tracks[0], iv::z), c.fallTo);
            EXPECT_EQ(Game_BuiltinReal(tracks[0], bv::x), 300);
            EXPECT_EQ(Game_BuiltinReal(tracks[0], bv::y), 400);
        }
    }
}

// A footprint on others is lifted 0.05 once; the edge check keeps a footprint on a platform only
// where it lies at least 8 units into the platform's box, removes one high up over no platform
// top and one on a dirt patch on the ground.
TEST_F(WeatherTest, FootprintLiftAndEdge)
{
    for (int i = 0; i < 3; ++i)
        Create(kObjSnowTrack, 700, 500);
    CInstance* top = Create(kObjSnowTrack, 700, 500);
    cll_Object_obj_snow_track_Alarm_0(top, top);
    EXPECT_NEAR(Game_InstanceReal(top, iv::z), 0.05, 1e-12);
    EXPECT_EQ(Game_InstanceReal(top, iv::matrix_not_set), 0);
    EXPECT_NEAR(rvalue_real(rvalue_array_ref(Game_Instance(top, iv::my_matrix), 14)), 0.4, 1e-6);  // matrices hold floats
    CInstance* alone = Create(kObjSnowTrack, 900, 100);
    cll_Object_obj_snow_track_Alarm_0(alone, alone);
    EXPECT_EQ(Game_InstanceReal(alone, iv::z), 0);
    EXPECT_EQ(Game_InstanceReal(alone, iv::matrix_not_set), 1);
    Clear(kObjSnowTrack);

    Game_SetInstanceReal(InstanceIdMap_Find(kWeatherWideId), iv::z2, 48);  // 100..148 x 200..232
    Create(kObjDirt, 600, 400);                               // 600..632 x 400..432
    const struct {
        double x, y, z;
        bool kept;
    } kCases[] = {
        {110, 216, 48, true},   {102, 216, 48, false}, {146, 216, 48, false}, {124, 203, 48, false},
        {124, 212, 48, true},   {124, 216, 47.5, true}, {800, 500, 48, false}, {800, 500, 0.5, true},
        {610, 410, 0, false},   {800, 500, 0, true},   {610, 410, 1, true},
    };
    for (const auto& c : kCases) {
        CInstance* t = Create(kObjSnowTrack, c.x, c.y);
        Game_SetInstanceReal(t, iv::z, c.z);
        const double id = Id(t);
        cll_Object_obj_snow_track_Alarm_1(t, t);
        EXPECT_EQ(Exists(id), c.kept) << c.x << ", " << c.y << " at " << c.z;
        Clear(kObjSnowTrack);
    }
}

// A footprint builds its matrix at its first step and is not drawn before; it fades by 0.01 lag
// a step, not while the game is paused, and is drawn in its bluish grey at half its alpha. The
// engine keeps image_alpha in single precision, so the last of the 100 (at 30 frames a second)
// or 50 (at 15) steps leaves a few millionths and the footprint goes one step later.
TEST_F(WeatherTest, FootprintFadesAndDraws)
{
    Stand("draw_set_colour", WeatherColour);
    Stand("draw_set_alpha", WeatherAlpha);
    s_weatherColours.clear();
    s_weatherAlphas.clear();
    CInstance* t = Create(kObjSnowTrack, 700, 500);
    cll_Object_obj_snow_track_Draw_0(t, t);
    EXPECT_TRUE(s_weatherColours.empty() && s_weatherAlphas.empty()) << "drawn before its matrix exists";
    for (const auto& [lag, steps] : {std::pair{1.0, 100}, {2.0, 50}}) {
        SetGlobal(gv::lag, lag);
        t = Create(kObjSnowTrack, 700, 500);
        const double id = Id(t);
        SetGlobal(gv::pause, 1);
        cll_Object_obj_snow_track_Step_0(t, t);
        EXPECT_EQ(Game_BuiltinReal(t, bv::image_alpha), 1);
        EXPECT_EQ(Game_InstanceReal(t, iv::matrix_not_set), 0);
        SetGlobal(gv::pause, 0);
        for (int i = 1; i < steps; ++i)
            cll_Object_obj_snow_track_Step_0(t, t);
        ASSERT_TRUE(Exists(id)) << lag;
        s_weatherColours.clear();
        s_weatherAlphas.clear();
        cll_Object_obj_snow_track_Draw_0(t, t);
        EXPECT_EQ(s_weatherColours, (std::vector<double>{11247226, 16777215}));
        ASSERT_EQ(s_weatherAlphas.size(), 2u);
        EXPECT_NEAR(s_weatherAlphas[0], 0.01 * lag / 2, 1e-6);
        EXPECT_EQ(s_weatherAlphas[1], 1);
        cll_Object_obj_snow_track_Step_0(t, t);
        EXPECT_NEAR(Game_BuiltinReal(t, bv::image_alpha), 0, 1e-6) << lag;
        ASSERT_TRUE(Exists(id)) << lag;
        cll_Object_obj_snow_track_Step_0(t, t);
        EXPECT_FALSE(Exists(id)) << lag;
    }
}

// The rain batch and the puddles draw under the nearer black fog (preset 4: 230 to 400) on a
// foggy level without snow and bring the level's fog back after; on a clear level or a snowy one
// they leave the fog alone.
TEST_F(WeatherTest, RainAndPuddlesUnderTheirFog)
{
    Record("d3d_set_fog");
    CInstance* drop = Create(kObjRainDrop, 600, 300);
    CInstance* puddle = Create(kObjRainPuddle, 600, 300);
    cll_Object_obj_rain_puddle_Other_4(puddle, puddle);
    const struct {
        double fog, snow;
        bool own;
    } kCases[] = {{1, 0, true}, {2.5, 0, true}, {0.7, 0, false}, {0, 0, false}, {1, 1, false}};
    for (const auto& c : kCases) {
        SetGlobal(gv::level_fog, c.fog);
        SetGlobal(gv::level_snow, c.snow);
        for (bool rain : {true, false}) {
            Calls().clear();
            if (rain) {
                cll_Object_obj_rain_drop_Draw_0(drop, drop);
                cll_Object_obj_rain_drop_Draw_73(drop, drop);
            } else {
                cll_Object_obj_rain_puddle_Draw_0(puddle, puddle);
            }
            std::vector<std::vector<std::string>> fogs;
            for (const RecordedCall& call : Calls())
                if (call.name == "d3d_set_fog")
                    fogs.push_back(call.args);
            if (!c.own) {
                EXPECT_TRUE(fogs.empty()) << c.fog << " " << c.snow << " rain " << rain;
                continue;
            }
            ASSERT_GE(fogs.size(), 2u) << c.fog << " rain " << rain;
            EXPECT_EQ(fogs.front(), (std::vector<std::string>{"1", "0", "230", "400"})) << c.fog << " rain " << rain;
        }
    }
}

// A sparkle settles a step after its creation on its master platform's top, when that top is
// above it and the platform's mask meets it; with no master, another platform, or a top at 0 it
// stays on the ground.
TEST_F(WeatherTest, SparklesSettleOnTheirMaster)
{
    CInstance* wide = InstanceIdMap_Find(kWeatherWideId);  // 100..148 x 200..232
    const struct {
        double master, top, x, y, z;
    } kCases[] = {{kWeatherWideId, 48, 120, 210, 48}, {-1, 48, 120, 210, 0}, {kWeatherWideId, 48, 300, 500, 0},
                  {kWeatherWideId, 0, 120, 210, 0},    {kWeatherSmallId, 48, 120, 210, 0}};
    for (const auto& c : kCases) {
        Game_SetInstanceReal(wide, iv::z2, c.top);
        CInstance* s = Create(kObjSnowSparkle, c.x, c.y);
        EXPECT_EQ(Game_InstanceReal(s, iv::master), -1);
        Game_SetInstanceReal(s, iv::master, c.master);
        cll_Object_obj_snow_sparkle_Alarm_0(s, s);
        EXPECT_EQ(Game_InstanceReal(s, iv::z), c.z) << c.master << " " << c.top << " at " << c.x;
    }
}

// The critters' paths: the fire fly its relative loop, a butterfly its room's path; at 15 frames
// a second the fire fly moves 2 and the butterfly 4 along it a step; held, they stop with bob and
// wings frozen.
TEST_F(WeatherTest, CritterPathsSpeedsAndHold)
{
    Stand("path_start", WeatherPathStart);
    const struct {
        double room, path;
    } kRooms[] = {{26, 1}, {32, 2}, {63, 3}, {58, 4}, {25, 5}, {47, 5}};
    for (const auto& r : kRooms) {
        SetRoom(r.room);
        Create(kObjButterflyW, 500, 500);
        EXPECT_EQ(s_weatherPath, (std::vector<double>{r.path, 1.5, 1, 1})) << r.room;
    }
    CInstance* fly = Create(kObjFireFlyW, 500, 500);
    EXPECT_EQ(s_weatherPath, (std::vector<double>{0, 1, 1, 0}));
    CInstance* butterfly = Create(kObjButterflyW, 500, 500);
    SetGlobal(gv::lag, 2);
    cll_Object_obj_fire_fly_Step_0(fly, fly);
    cll_Object_obj_butterfly_Step_0(butterfly, butterfly);
    EXPECT_EQ(Game_BuiltinReal(fly, bv::path_speed), 2);
    EXPECT_EQ(Game_BuiltinReal(butterfly, bv::path_speed), 4);
    EXPECT_EQ(Game_InstanceReal(fly, iv::z_extra), 1);
    EXPECT_EQ(Game_InstanceReal(butterfly, iv::z_extra), 6);
    HoldByTimer(true);
    cll_Object_obj_fire_fly_Step_0(fly, fly);
    cll_Object_obj_butterfly_Step_0(butterfly, butterfly);
    EXPECT_EQ(Game_BuiltinReal(fly, bv::path_speed), 0);
    EXPECT_EQ(Game_BuiltinReal(butterfly, bv::path_speed), 0);
    EXPECT_EQ(Game_InstanceReal(fly, iv::z_extra), 1);
    EXPECT_EQ(Game_InstanceReal(fly, iv::frame), 1);
    EXPECT_EQ(Game_InstanceReal(butterfly, iv::z_extra), 6);
    EXPECT_EQ(Game_InstanceReal(butterfly, iv::frame), 105);
}

// The bobs and wings at 30 frames a second: the fire fly turns at +-6 (bobbing between -6.5 and
// 6.5) and counts its wings 0 to 1.5; the butterfly's wing angle overshoots its bounds and it
// turns down above 16, picking a new turning height in [16, 24) at the bottom.
TEST_F(WeatherTest, BobsAndWings)
{
    CInstance* fly = Create(kObjFireFlyW, 500, 500);
    double low = 0, high = 0;
    std::vector<double> frames;
    for (int i = 0; i < 60; ++i) {
        cll_Object_obj_fire_fly_Step_0(fly, fly);
        low = std::min(low, Game_InstanceReal(fly, iv::z_extra));
        high = std::max(high, Game_InstanceReal(fly, iv::z_extra));
        if (i < 5)
            frames.push_back(Game_InstanceReal(fly, iv::frame));
    }
    EXPECT_EQ(low, -6.5);
    EXPECT_EQ(high, 6.5);
    EXPECT_EQ(frames, (std::vector<double>{0.5, 1, 1.5, 0, 0.5}));

    CInstance* butterfly = Create(kObjButterflyW, 500, 500);
    std::vector<double> wings;
    double top = 0;
    bool turnedDown = false;
    for (int i = 0; i < 40; ++i) {
        cll_Object_obj_butterfly_Step_0(butterfly, butterfly);
        if (i < 8)
            wings.push_back(Game_InstanceReal(butterfly, iv::frame));
        const double extra = Game_InstanceReal(butterfly, iv::z_extra);
        if (!turnedDown && Game_InstanceReal(butterfly, iv::z_speed) < 0) {
            turnedDown = true;
            EXPECT_GT(top, 16);
        }
        top = std::max(top, extra);
        EXPECT_GE(Game_InstanceReal(butterfly, iv::how_high), 16);
        EXPECT_LT(Game_InstanceReal(butterfly, iv::how_high), 24);
    }
    EXPECT_TRUE(turnedDown);
    EXPECT_EQ(wings, (std::vector<double>{75, 105, 75, 45, 15, -15, 15, 45}));
}

// The fire fly draws pose 1 while frame is below 1 and pose 2 from 1 on, then its butt and glow;
// the butterfly its two wings and body; held, both are still drawn.
TEST_F(WeatherTest, CritterModelsByFrame)
{
    for (CompiledScriptFn script : {cll_Script_scr_mod_fire_fly_1, cll_Script_scr_mod_fire_fly_2, cll_Script_scr_mod_fire_fly_butt,
                                    cll_Script_scr_mod_fire_fly_glow, cll_Script_scr_mod_butterfly,
                                    cll_Script_scr_mod_butterfly_wing_left, cll_Script_scr_mod_butterfly_wing_right})
        Game_Script(script, floor, floor);
    Record("vertex_submit");
    const auto model = [](int32_t slot) { return Game_GlobalReal(slot); };
    HoldByTimer(true);
    CInstance* fly = Create(kObjFireFlyW, 500, 500);
    const struct {
        double frame;
        int32_t pose;
    } kCases[] = {{0, gv::mod_fire_fly_1}, {0.5, gv::mod_fire_fly_1}, {1, gv::mod_fire_fly_2}, {1.5, gv::mod_fire_fly_2}};
    for (const auto& c : kCases) {
        Game_SetInstanceReal(fly, iv::frame, c.frame);
        Calls().clear();
        cll_Object_obj_fire_fly_Draw_0(fly, fly);
        EXPECT_EQ(Submits(), (std::vector<double>{model(c.pose), model(gv::mod_fire_fly_butt), model(gv::mod_fire_fly_glow)}))
            << c.frame;
    }
    CInstance* butterfly = Create(kObjButterflyW, 500, 500);
    Calls().clear();
    cll_Object_obj_butterfly_Draw_0(butterfly, butterfly);
    EXPECT_EQ(Submits(), (std::vector<double>{model(gv::mod_butterfly_wing_left), model(gv::mod_butterfly_wing_right),
                                              model(gv::mod_butterfly)}));
}

// Dirt and puddles lie 0.3 and 0.25 above their surface, turned and stretched as placed; a dirt
// patch draws its round or square model.
TEST_F(WeatherTest, DecalMatrices)
{
    CInstance* dirt = Create(kObjDirt, 200, 300);
    CInstance* puddle = Create(kObjRainPuddle, 200, 300);
    for (CInstance* d : {dirt, puddle}) {
        Game_SetInstanceReal(d, iv::z, 48);
        Game_SetBuiltinReal(d, bv::image_xscale, 2);
        EXPECT_EQ(Level_Entry(d, iv::my_visible, 0), 1);
        EXPECT_EQ(Level_Entry(d, iv::my_visible, 1), 0);
    }
    cll_Object_obj_dirt_Other_4(dirt, dirt);
    cll_Object_obj_rain_puddle_Other_4(puddle, puddle);
    const auto m = [](CInstance* i, int32_t k) { return rvalue_real(rvalue_array_ref(Game_Instance(i, iv::my_matrix), k)); };
    EXPECT_NEAR(m(dirt, 14), 48.3, 1e-5);  // matrices hold floats
    EXPECT_NEAR(m(puddle, 14), 48.25, 1e-5);
    EXPECT_EQ(m(dirt, 0), 2);
    EXPECT_EQ(m(dirt, 12), 200);
    Game_Script(cll_Script_scr_mod_dirt, floor, floor);
    Game_Script(cll_Script_scr_mod_dirt_round, floor, floor);
    Record("vertex_submit");
    for (double round : {0.0, 1.0}) {
        Game_SetInstanceReal(dirt, iv::is_round, round);
        Calls().clear();
        cll_Object_obj_dirt_Draw_0(dirt, dirt);
        EXPECT_EQ(Submits(), (std::vector<double>{Game_GlobalReal(round > 0 ? gv::mod_dirt_round : gv::mod_dirt)})) << round;
    }
}

// Every butterfly the game's rooms place flies a path that stays inside its room, and path 5, the
// one of rooms without their own, stays inside every level room.
TEST_F(WeatherPaths, ButterflyPathsStayInTheirRooms)
{
    ASSERT_TRUE(LoadGameBytes(WeatherFile(SQ_GAME_DATA)));
    const auto inside = [](int32_t path, int32_t room) {
        const CPath* p = Path_Get(path);
        const CRoom* r = Room_Get(room);
        if (!p || !r)
            return false;
        for (int k = 0; k <= 200; ++k) {
            const float x = p->GetX(k / 200.0f), y = p->GetY(k / 200.0f);
            if (x < 16 || y < 16 || x > r->width - 16 || y > r->height - 16)
                return false;
        }
        return true;
    };
    int butterflies = 0;
    for (int32_t room = kRoomFirstLevel; room <= kRoomLastBonus; ++room) {
        EXPECT_TRUE(inside(5, room)) << Room_GetName(room);
        RoomInstanceRecord rec;
        for (int32_t i = 0; Room_GetInstanceRecord(Room_Get(room), i, &rec); ++i)
            if (rec.objectIndex == kObjButterflyW) {
                ++butterflies;
                const int32_t path = room == 26 ? 1 : room == 32 ? 2 : room == 63 ? 3 : room == 58 ? 4 : 5;
                EXPECT_TRUE(inside(path, room)) << Room_GetName(room) << " path " << path;
            }
    }
    EXPECT_GE(butterflies, 2);
    for (auto [path, room] : {std::pair{3, 63}, {4, 58}})
        EXPECT_TRUE(inside(path, room)) << Room_GetName(room);
}
