// tests/game/level_rooms_worldb_test.cpp: the bonus rooms' codes from the game's own data file:
// the music rule and the cameras' start pose of each room, the dressing each room gives its decor
// (scatter ranges, snow walls, ice, dirt, b-7's lifts of default heights), the weather the HUDs
// set before any room start, and the heroes, spawners and moving platforms as the rooms start.
#include "level_rooms_support.h"

#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "object/instance.h"
#include "runner/room.h"
#include "runner/room_switch.h"
#include "runner/room_table.h"
#include "runner/runner_app.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {
using BonusRoomCode = void (*)(QXObjectBase*, QXObjectBase*);
constexpr BonusRoomCode kBonusCodes[8] = {cll_Room_rm_level_b_1_Create, cll_Room_rm_level_b_2_Create, cll_Room_rm_level_b_3_Create,
                                          cll_Room_rm_level_b_4_Create, cll_Room_rm_level_b_5_Create, cll_Room_rm_level_b_6_Create,
                                          cll_Room_rm_level_b_7_Create, cll_Room_rm_level_b_8_Create};
constexpr int32_t kBonusRainDrop = 25;

class BonusRooms : public LevelRoomTest {
protected:
    // The game started and past its first frames, with the music off.
    void StartSilent()
    {
        Start();
        Frames(2);
        SetGlobal(gv::music_vol, 0);
    }
    // Every instance of an object in the room now.
    std::vector<CInstance*> All(int32_t object)
    {
        std::vector<CInstance*> found;
        Game_With(object, self, self, [&found](QXObjectBase* i, QXObjectBase*) { found.push_back(static_cast<CInstance*>(i)); });
        return found;
    }
    // Enters a bonus room (1-8) in one- or two-player mode.
    void Enter(int level, double twoPlayer)
    {
        SetGlobal(gv::user, 1);
        SetGlobal(gv::two_player, twoPlayer);
        SwitchRoom(kRoomFirstBonus + level - 1);
        ASSERT_EQ(Run_RoomIndex(), kRoomFirstBonus + level - 1);
    }
};

// Each room's track and start pose: with the track playing nothing is stopped or started; not
// playing, the ten music tracks stop and the room's starts looping; music off makes no audio call;
// both cameras of a two-player game get the pose either way, a pose inside the room's walls.
TEST_F(BonusRooms, MusicAndCameraStart)
{
    StartRecordingMusic();
    CInstance* cams[2] = {NewInstance(kObjProjection), NewInstance(kObjProjection)};
    const auto count = CallCount;
    const struct {
        const char* sound;
        double pose[4];
    } kRooms[8] = {{"18", {1089.5, 1207.5, 175, 133}}, {"25", {765, 1208, 255, 91}}, {"17", {291, 1234, 255, 49}},
                   {"23", {269, 62, 110, 297}},        {"24", {230, 456, 215, 0}},  {"26", {990, 685, 305, 122.5}},
                   {"17", {384, 270, 150, 304}},       {"22", {992, 631, 340, 207}}};
    const char* names[] = {"cam_start_x", "cam_start_y", "cam_start_z", "cam_start_dir"};
    for (int n = 0; n < 8; ++n) {
        SCOPED_TRACE(n + 1);
        for (const auto& [volume, playing] : {std::pair{0.5, 1.0}, {0.5, 0.0}, {0.0, 0.0}}) {
            for (CInstance* cam : cams)
                for (const char* name : names)
                    Store(cam, name, -1);
            SetGlobal(gv::music_vol, volume);
            Answer() = playing;
            Calls().clear();
            kBonusCodes[n](self, self);
            if (volume == 0) {
                EXPECT_TRUE(Calls().empty());
            } else {
                EXPECT_TRUE(Called("audio_is_playing", {kRooms[n].sound}));
                EXPECT_EQ(count("audio_stop_sound"), playing ? 0 : 10);
                EXPECT_EQ(Called("audio_play_sound", {kRooms[n].sound, "1", "1"}), !playing);
            }
            for (CInstance* cam : cams)
                for (int i = 0; i < 4; ++i)
                    EXPECT_EQ(Stored(cam, names[i]), kRooms[n].pose[i]) << names[i];
        }
        // The pose looks on from inside the room's walls.
        const CRoom* room = Room_Get(kRoomFirstBonus + n);
        ASSERT_NE(room, nullptr);
        EXPECT_GT(kRooms[n].pose[0], 16);
        EXPECT_LT(kRooms[n].pose[0], room->width - 16);
        EXPECT_GT(kRooms[n].pose[1], 16);
        EXPECT_LT(kRooms[n].pose[1], room->height - 16);
    }
}

// b-7 lifts only what its create event left: a rock at 0..24 ends at 8..32, a platform at 0..16
// gets a top in [28, 36) of its own; a platform whose code chose 40, one at 16 not standing on the
// ground, a rock at other heights and one whose height is not a number are left alone.
TEST_F(BonusRooms, LevelSevenLiftsOnlyDefaultHeights)
{
    Start();
    SetGlobal(gv::music_vol, 0);
    const struct {
        int32_t object;
        double z, z2;
        bool text;  // z2 holds a string
        double endZ, endLow, endHigh;
    } kCases[] = {
        {kObjCrumblingRock, 0, 24, false, 8, 32, 32},   {kObjCrumblingRock, 0, 30, false, 0, 30, 30},
        {kObjCrumblingRock, 4, 24, false, 4, 24, 24},   {kObjCrumblingRock, 0, 24, true, 0, -1, -1},
        {kObjPlatform, 0, 16, false, 0, 28, 36},        {kObjPlatform, 0, 16, false, 0, 28, 36},
        {kObjPlatform, 0, 40, false, 0, 40, 40},        {kObjPlatform, 8, 16, false, 8, 16, 16},
        {kObjPlatform, 0, 16, true, 0, -1, -1},
    };
    std::vector<CInstance*> made;
    for (const auto& c : kCases) {
        CInstance* i = NewInstance(c.object);
        ASSERT_NE(i, nullptr);
        Store(i, "z", c.z);
        Store(i, "z2", c.z2);
        if (c.text) {
            GameValue text("16");
            rvalue_assign(Game_Instance(i, iv::z2), text.p());
        }
        made.push_back(i);
    }
    cll_Room_rm_level_b_7_Create(self, self);
    std::set<double> lifted;
    for (size_t k = 0; k < made.size(); ++k) {
        SCOPED_TRACE(k);
        const auto& c = kCases[k];
        EXPECT_EQ(Stored(made[k], "z"), c.z == 0 && c.endZ == 8 ? 8 : c.z);
        if (c.text) {
            EXPECT_EQ(rvalue_kind(Game_Instance(made[k], iv::z2)), VALUE_STRING);
            continue;
        }
        const double top = Stored(made[k], "z2");
        EXPECT_GE(top, c.endLow);
        EXPECT_LE(top, c.endHigh);
        if (c.endHigh > c.endLow) {
            EXPECT_LT(top, c.endHigh);
            lifted.insert(top);
        }
    }
    EXPECT_EQ(lifted.size(), 2u);  // each platform its own draw
}

// Entering the rooms: the decor each room's code dresses, as placed.
TEST_F(BonusRooms, RoomsDressTheirDecor)
{
    StartSilent();
    // Branches: room, object, scale range, tilt range (low inclusive unless tiltOpenLow).
    const struct {
        int level;
        int32_t object;
        double scaleLow, scaleHigh, tiltLow, tiltHigh;
        bool tiltOpenLow;
    } kBranches[] = {{1, kObjBlackBranch, 3, 6, -5, 5, false},
                     {5, kObjBlackBranch, 1, 4, -5, 5, false},
                     {6, kObjBlackBranch, 3, 6, -5, 5, false},
                     {8, kObjTreeBranch, 3, 6, -60, -50, true}};
    for (const auto& b : kBranches) {
        SCOPED_TRACE(b.level);
        Enter(b.level, 0);
        const std::vector<CInstance*> branches = All(b.object);
        ASSERT_GE(branches.size(), 2u);
        std::set<double> tilts;
        for (CInstance* br : branches) {
            const double s = Stored(br, "image_xscale"), t = rvalue_real(Game_Instance(br, iv::tilt)), a = Stored(br, "image_angle");
            EXPECT_GE(s, b.scaleLow);
            EXPECT_LT(s, b.scaleHigh);
            EXPECT_EQ(Stored(br, "image_yscale"), s);
            if (b.tiltOpenLow) {
                EXPECT_GT(t, b.tiltLow);
                EXPECT_LE(t, b.tiltHigh);
            } else {
                EXPECT_GE(t, b.tiltLow);
                EXPECT_LT(t, b.tiltHigh);
            }
            EXPECT_GE(a, 0);
            EXPECT_LT(a, 360);
            tilts.insert(t);
        }
        EXPECT_EQ(tilts.size(), branches.size());  // drawn for each
    }
    // Vines of b-1 and b-6: high up, each its own.
    for (int level : {1, 6}) {
        SCOPED_TRACE(level);
        Enter(level, 0);
        const std::vector<CInstance*> vines = All(kObjVine);
        ASSERT_GE(vines.size(), 2u);
        EXPECT_NE(Stored(vines[0], "z"), Stored(vines[1], "z"));
        EXPECT_NE(Stored(vines[0], "image_xscale"), Stored(vines[1], "image_xscale"));
        for (CInstance* v : vines) {
            EXPECT_GE(Stored(v, "z"), 250);
            EXPECT_LT(Stored(v, "z"), 290);
            EXPECT_EQ(Stored(v, "image_yscale"), Stored(v, "image_xscale"));
        }
    }
    // b-1: every ice block 56 high, whatever its own code stored.
    Enter(1, 0);
    ASSERT_FALSE(All(kObjIce).empty());
    for (CInstance* ice : All(kObjIce))
        EXPECT_EQ(Stored(ice, "z2"), 56);
    // b-3: the blue berries in [10, 80).
    Enter(3, 0);
    ASSERT_FALSE(All(kObjBlueBerry).empty());
    for (CInstance* berry : All(kObjBlueBerry)) {
        EXPECT_GE(Stored(berry, "z"), 10);
        EXPECT_LT(Stored(berry, "z"), 80);
    }
    // b-4 and b-5: snow walls as high as their y scale, snowy platforms, round dirt.
    for (int level : {4, 5}) {
        SCOPED_TRACE(level);
        Enter(level, 0);
        ASSERT_FALSE(All(kObjSnowWall).empty());
        for (CInstance* wall : All(kObjSnowWall))
            EXPECT_EQ(rvalue_real(Game_Instance(wall, iv::image_zscale)), Stored(wall, "image_yscale"));
        ASSERT_FALSE(All(kObjDirt).empty());
        for (CInstance* dirt : All(kObjDirt))
            EXPECT_EQ(Stored(dirt, "is_round"), 1);
        for (CInstance* platform : All(kObjPlatform))
            EXPECT_EQ(Stored(platform, "snow"), 1);
    }
    // b-7: its one platform, the start dais 2938, keeps its code's 40; the room places no platform
    // or rock at its create heights for its code to lift (LevelSevenLiftsOnlyDefaultHeights).
    Enter(7, 0);
    EXPECT_EQ(Stored(Placed(2938), "z2"), 40);
    EXPECT_EQ(All(kObjPlatform).size(), 1u);
    EXPECT_TRUE(All(kObjCrumblingRock).empty());
}

// The weather each bonus HUD sets, whatever the level before left (snow and fog carried over,
// rain cleared at its end): seen by the controller's room start, which copies snow and fog on.
TEST_F(BonusRooms, HudSetsTheWeatherBeforeRoomStart)
{
    StartSilent();
    // -1: carried over from before (rain: always cleared unless the level sets it).
    const struct {
        int level;
        double snow, fog, rain;
    } kRooms[] = {{1, -1, -1, 0}, {2, -1, -1, 1}, {3, -1, -1, 0}, {4, 1, 0, 0},
                  {5, 1, 0, 0},   {6, 0, 1, 1},   {7, -1, -1, 0}, {8, 0, 1, 0}};
    for (const auto& r : kRooms) {
        for (double before : {0.0, 1.0}) {
            SCOPED_TRACE(std::to_string(r.level) + " after " + std::to_string(before));
            SetGlobal(gv::level_rain, 1);  // the level before rained
            SetGlobal(gv::next_level_snow, before);
            SetGlobal(gv::next_level_fog, before);
            Enter(r.level, 0);
            EXPECT_EQ(Global(gv::level_snow), r.snow < 0 ? before : r.snow);
            EXPECT_EQ(Global(gv::level_fog), r.fog < 0 ? before : r.fog);
            EXPECT_EQ(Global(gv::level_rain), r.rain);
            EXPECT_EQ(Global(gv::next_level_snow), Global(gv::level_snow));
            EXPECT_EQ(Global(gv::next_level_fog), Global(gv::level_fog));
        }
    }
}

// The heroes as the rooms start: b-1's second hero faces 280 in a two-player game and is gone
// (with its camera) in a one-player one, two_player 0.5 counting as one player; b-7's heroes start
// at 40; the hidden models' items replace the default 17.
TEST_F(BonusRooms, HeroesAndHiddenModelsAtTheStart)
{
    StartSilent();
    for (double two : {0.0, 0.5, 1.0}) {
        SCOPED_TRACE(two);
        Enter(1, two);
        const bool both = two > 0.5;
        EXPECT_EQ(All(kObjPlayer).size(), both ? 2u : 1u);
        EXPECT_EQ(All(kObjProjection).size(), both ? 2u : 1u);
        if (both) {
            ASSERT_NE(Placed(2523), nullptr);
            EXPECT_EQ(Stored(Placed(2523), "direction"), 280);
            EXPECT_EQ(Stored(Placed(2523), "player"), 2);
        }
    }
    Enter(7, 1);
    for (CInstance* hero : All(kObjPlayer))
        EXPECT_EQ(Stored(hero, "z"), 40);
    const struct {
        int level, id;
        double item;
    } kHidden[] = {{1, 2558, 1}, {2, 2612, 15}, {3, 2686, 41}, {4, 2770, 0}, {5, 2817, 14}, {6, 2900, 18}, {7, 2931, 42}};
    for (const auto& h : kHidden) {
        Enter(h.level, 0);
        CInstance* model = Placed(h.id);
        ASSERT_NE(model, nullptr) << h.level;
        EXPECT_EQ(model->i_objindex, 45);
        EXPECT_EQ(Stored(model, "item"), h.item) << h.level;
    }
}

// b-6's spawner: 80 drops in the air as the room starts, then 54 a second at 30 and at 60 frames a
// second; b-7's: 3 falling leaves at the start, then one every 30 steps at 30 frames a second and
// every 60 at 60. b-6's moving platforms start toward +x at 0.75 a step.
TEST_F(BonusRooms, SpawnersAndMovingPlatforms)
{
    StartSilent();
    Enter(6, 0);
    EXPECT_EQ(Game_NativeReal(bn::instance_number, self, self, {double(kBonusRainDrop)}), 80);
    for (int id : {2877, 2896}) {
        CInstance* p = Placed(id);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Stored(p, "my_speed"), 0.75);
        EXPECT_EQ(Stored(p, "direction"), 0);
        SetGlobal(gv::pause, 0);  // the start panel holds the level
        SetGlobal(gv::lag, 1);
        cll_Object_obj_moving_platform_Step_0(p, p);
        EXPECT_EQ(Game_BuiltinReal(p, bv::hspeed), 0.75) << id;
        EXPECT_EQ(Game_BuiltinReal(p, bv::vspeed), 0) << id;
    }
    const struct {
        int level, spawner;
        int32_t piece;
        double perSecond;
    } kSpawners[] = {{6, 2907, kBonusRainDrop, 54}, {7, 2943, kObjFallenLeaf, 1}};
    for (const auto& s : kSpawners) {
        Enter(s.level, 0);
        CInstance* spawner = Placed(s.spawner);
        ASSERT_NE(spawner, nullptr);
        if (s.level == 7) {
            int falling = 0;
            for (CInstance* leaf : All(kObjFallenLeaf))
                falling += Stored(leaf, "falling") > 0.5;
            EXPECT_EQ(falling, 3);
        }
        for (const auto& [lag, steps] : {std::pair{1.0, 30}, {0.5, 60}}) {
            SCOPED_TRACE(lag);
            SetGlobal(gv::lag, lag);
            const double before = Game_NativeReal(bn::instance_number, self, self, {double(s.piece)});
            for (int k = 0; k < steps; ++k)
                cll_Object_obj_snow_fall_Step_0(spawner, spawner);
            EXPECT_EQ(Game_NativeReal(bn::instance_number, self, self, {double(s.piece)}) - before, s.perSecond);
        }
        SetGlobal(gv::lag, 1);
    }
}
}  // namespace
