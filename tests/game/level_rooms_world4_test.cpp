// tests/game/level_rooms_world4_test.cpp: the winter-night levels' room codes (music, snow walls,
// snowy scenery, the cameras' start pose, 4-1's round dirt) on stand-in instances, and the values
// the instance codes give the placed instances of the real rooms as they are entered.
#include "level_rooms_support.h"

#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "object/active_list.h"
#include "object/instance.h"
#include "runner/room.h"
#include "runner/room_switch.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {
using W4RoomCode = void (*)(QXObjectBase*, QXObjectBase*);
constexpr int32_t kW4SnowFall = 26, kW4SnowFlake = 24;

// The eight room codes with their music track and cameras' start pose.
struct W4Room {
    int level;
    W4RoomCode code;
    double sound;
    double pose[4];
};
const W4Room kW4Rooms[] = {
    {1, cll_Room_rm_level_4_1_Create, 23, {338, 121, 365, -49}},   {2, cll_Room_rm_level_4_2_Create, 24, {232, 594, 305, -38}},
    {3, cll_Room_rm_level_4_3_Create, 23, {1620, 1371, 360, 136}}, {4, cll_Room_rm_level_4_4_Create, 24, {622, 1045, 225, 129.5}},
    {5, cll_Room_rm_level_4_5_Create, 23, {115, 461, 435, 10.5}},  {6, cll_Room_rm_level_4_6_Create, 24, {1086, 1423, 385, 140}},
    {7, cll_Room_rm_level_4_7_Create, 23, {265, 1144, 505, 21}},   {8, cll_Room_rm_level_4_8_Create, 24, {640, 1276, 335, 80.5}}};

// The rooms whose courses climb above three times their walls' y scale (4-1, 4-2, 4-5, 4-8): the
// multiple of each wall's larger scale its height is, by level.
constexpr double kTallWalls[9] = {0, 4, 7.5, 0, 0, 5.5, 0, 0, 4};

class W4Rooms : public LevelRoomTest {
protected:
    // Enters a winter-night level (1-8) as save 1, alone or with two players, under world 4's
    // snow as its level select leaves it.
    void Enter(int level, bool two)
    {
        SetUpPlayers(two);
        SetGlobal(gv::next_level_snow, 1);
        SetGlobal(gv::next_level_fog, 0);
        SwitchRoom(kRoomFirstLevel + 24 + level - 1);
        ASSERT_EQ(Global(gv::level_snow), 1);
    }
    // The room-file position of the placed instance n of the room now running.
    static std::pair<double, double> PlacedAt(int n)
    {
        const CRoom* room = Room_Get(Run_RoomIndex());
        RoomInstanceRecord rec{};
        for (int32_t k = 0; room && k < room->instanceRecords.count; ++k)
            if (Room_GetInstanceRecord(room, k, &rec) && rec.id == kFirstInstanceId + n)
                return {rec.x, rec.y};
        ADD_FAILURE() << "no placed instance " << n;
        return {0, 0};
    }
};

// The music rule per room: the odd levels play track 23 (snd_music_4_1), the even ones 24. A track
// already playing (4-3 after 4-1) plays on with nothing stopped; otherwise the ten music tracks
// stop and the room's starts looping; with the music off no audio call is made at all.
TEST_F(W4Rooms, MusicPerRoom)
{
    StartRecordingMusic();
    const auto count = CallCount;
    for (const W4Room& room : kW4Rooms) {
        SCOPED_TRACE(room.level);
        const std::string sound = std::to_string(int(room.sound));
        SetGlobal(gv::music_vol, 0.5);
        Answer() = 1;
        Calls().clear();
        room.code(self, self);
        EXPECT_TRUE(Called("audio_is_playing", {sound}));
        EXPECT_EQ(count("audio_stop_sound") + count("audio_play_sound"), 0);
        Answer() = 0;
        Calls().clear();
        room.code(self, self);
        EXPECT_EQ(count("audio_stop_sound"), 10);
        EXPECT_TRUE(Called("audio_play_sound", {sound, "1", "1"}));
        SetGlobal(gv::music_vol, 0);
        Calls().clear();
        room.code(self, self);
        EXPECT_TRUE(Calls().empty());
    }
}

// Each room code over stand-ins: two snow walls of y scale 2, one at the default height 10 and one
// whose own code chose 11 (only 4-3 keeps a chosen height; every other room makes both 6, or a
// multiple of the larger scale where its course climbs higher); the
// platform, mushroom and tall grass snowy; the dirt patch round in 4-1 only; both cameras at the
// room's start pose.
TEST_F(W4Rooms, RoomCodeOverStandIns)
{
    Start();
    SetGlobal(gv::music_vol, 0);
    for (const W4Room& room : kW4Rooms) {
        SCOPED_TRACE(room.level);
        CInstance* plain = NewInstance(kObjSnowWall);
        CInstance* chosen = NewInstance(kObjSnowWall);
        CInstance* dirt = NewInstance(kObjDirt);
        std::vector<CInstance*> snowy = {NewInstance(kObjPlatform), NewInstance(kObjMushroom), NewInstance(kObjTallGrass)};
        CInstance* cams[2] = {NewInstance(kObjProjection), NewInstance(kObjProjection)};
        ASSERT_TRUE(plain && chosen && dirt && cams[0] && cams[1]);
        EXPECT_EQ(Stored(plain, "image_zscale"), 10);  // the create default
        for (CInstance* w : {plain, chosen})
            Store(w, "image_yscale", 2);
        Store(chosen, "image_zscale", 11);
        room.code(self, self);
        const double height = kTallWalls[room.level] > 0 ? kTallWalls[room.level] * 2 : 6;
        EXPECT_EQ(Stored(plain, "image_zscale"), height);
        EXPECT_EQ(Stored(chosen, "image_zscale"), room.level == 3 ? 11 : height);
        for (CInstance* s : snowy) {
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(Stored(s, "snow"), 1) << s->i_objindex;
        }
        EXPECT_EQ(Stored(dirt, "is_round"), room.level == 1 ? 1 : 0);
        const char* names[] = {"cam_start_x", "cam_start_y", "cam_start_z", "cam_start_dir"};
        for (CInstance* cam : cams)
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(Stored(cam, names[i]), room.pose[i]) << names[i];
        for (CInstance* i : {plain, chosen, dirt, snowy[0], snowy[1], snowy[2], cams[0], cams[1]})
            Game_NativeReal(bn::instance_destroy, self, self, {double(Game_BuiltinReal(i, bv::id))});
        Frames(1);
    }
}

// The rooms entered alone: the second hero and its camera gone, so the one camera left holds the
// start pose; every snow wall as high as three times its y scale (in 4-1, 4-2, 4-5 and 4-8 a
// multiple of its larger scale), except 4-3's 2276, whose own code chose 11 (4-4's 2336 chose 6 and
// is overruled).
TEST_F(W4Rooms, EnteredAlone)
{
    Start();
    Frames(2);
    const int kSecondHero[] = {2105, 2175, 2244, 2291, 2346, 2411, 2440, 2478};
    for (const W4Room& room : kW4Rooms) {
        SCOPED_TRACE(room.level);
        Enter(room.level, false);
        EXPECT_EQ(Placed(kSecondHero[room.level - 1]), nullptr);
        int cameras = 0;
        Game_With(kObjProjection, self, self, [&](QXObjectBase* c, QXObjectBase*) {
            ++cameras;
            EXPECT_EQ(Stored(static_cast<CInstance*>(c), "cam_start_x"), room.pose[0]);
        });
        EXPECT_EQ(cameras, 1);
        int walls = 0;
        Game_With(kObjSnowWall, self, self, [&](QXObjectBase* w, QXObjectBase*) {
            CInstance* wall = static_cast<CInstance*>(w);
            ++walls;
            const double larger = std::max(Stored(wall, "image_xscale"), Stored(wall, "image_yscale"));
            const double expected = wall == Placed(2276)    ? 11
                                    : kTallWalls[room.level] > 0 ? kTallWalls[room.level] * larger
                                                           : 3 * Stored(wall, "image_yscale");
            EXPECT_EQ(Stored(wall, "image_zscale"), expected) << Game_BuiltinReal(w, bv::id);
        });
        EXPECT_GE(walls, 2);
    }
    Enter(4, false);
    ASSERT_NE(Placed(2336), nullptr);
    EXPECT_EQ(Placed(2336)->i_objindex, kObjSnowWall);
}

// The heroes of each room in a two-player game: both kept, at the start height and facing the
// heading their codes give (4-3's and 4-7's second hero keeps the default 0; 4-6's first too).
TEST_F(W4Rooms, HeroesOfTwoPlayers)
{
    Start();
    Frames(2);
    const struct {
        int level, first, second;
        double z, dir1, dir2;
    } kHeroes[] = {{1, 2103, 2105, 140, 0, 270}, {2, 2173, 2175, 0, 330, 235}, {3, 2242, 2244, 120, 90, 0},
                   {4, 2289, 2291, 96, 270, 270},  {5, 2344, 2346, 300, 340, 180}, {6, 2409, 2411, 64, 0, 180},
                   {7, 2438, 2440, 200, 180, 0},  {8, 2476, 2478, 0, 280, 260}};
    for (const auto& h : kHeroes) {
        SCOPED_TRACE(h.level);
        Enter(h.level, true);
        CInstance* first = Placed(h.first);
        CInstance* second = Placed(h.second);
        ASSERT_TRUE(first && second);
        EXPECT_EQ(Stored(first, "player"), 1);
        EXPECT_EQ(Stored(second, "player"), 2);
        EXPECT_EQ(Stored(first, "z"), h.z);
        EXPECT_EQ(Stored(second, "z"), h.z);
        EXPECT_EQ(Stored(first, "direction"), h.dir1);
        EXPECT_EQ(Stored(second, "direction"), h.dir2);
    }
}

// What the placed instances do with their values once the rooms run (the moving platforms' first
// steps are the route tests'): the snow starts at the spawners' heights (500 in 4-1, 650 in
// 4-2); 4-2's three rocks held at 8 over a platform; 4-5's 2361 moved 19 left of where it was
// placed and four times as wide, 2360 where placed; 4-8's seven slabs 16 thick.
TEST_F(W4Rooms, PlacedValuesAtWork)
{
    Start();
    Frames(2);
    for (const auto& [level, spawner, top] : {std::tuple{1, 2106, 500.0}, std::tuple{2, 2176, 650.0}}) {
        SCOPED_TRACE(level);
        Enter(level, false);
        ASSERT_NE(Placed(spawner), nullptr);
        EXPECT_EQ(Placed(spawner)->i_objindex, kW4SnowFall);
        EXPECT_EQ(Stored(Placed(spawner), "max_z"), top);
        double highest = 0;
        Game_With(kW4SnowFlake, self, self, [&highest](QXObjectBase* f, QXObjectBase*) {
            highest = std::max(highest, Stored(static_cast<CInstance*>(f), "z"));
        });
        EXPECT_GT(highest, 400);  // above the default start
        EXPECT_LE(highest, top);
    }
    Frames(4);  // past the decor's settling
    for (int n : {2216, 2217, 2218}) {
        CInstance* rock = Placed(n);
        ASSERT_NE(rock, nullptr);
        EXPECT_EQ(Stored(rock, "z"), 8) << n;
        bool over = false;
        Game_With(kObjPlatform, self, self, [&](QXObjectBase* p, QXObjectBase*) {
            GameValue x(Game_BuiltinReal(rock, bv::x)), y(Game_BuiltinReal(rock, bv::y)), id(Game_BuiltinReal(p, bv::id));
            over = over || (Game_CallReal(bf::place_meeting, rock, rock, {x.p(), y.p(), id.p()}) > 0.5 && Stored(static_cast<CInstance*>(p), "z2") > 8);
        });
        EXPECT_TRUE(over) << n;
    }
    Enter(5, false);
    for (const auto& [n, dx, sx, sy] : {std::tuple{2360, 0.0, 4.0, 1.0}, std::tuple{2361, -19.0, 4.0, 1.0}, std::tuple{2362, 0.0, 1.0, 4.0}}) {
        CInstance* slab = Placed(n);
        ASSERT_NE(slab, nullptr);
        const auto [px, py] = PlacedAt(n);
        EXPECT_EQ(Game_BuiltinReal(slab, bv::x), px + dx) << n;
        EXPECT_EQ(Game_BuiltinReal(slab, bv::y), py) << n;
        EXPECT_EQ(Stored(slab, "image_xscale"), sx) << n;
        EXPECT_EQ(Stored(slab, "image_yscale"), sy) << n;
    }
    Enter(8, false);
    for (int n = 2495; n <= 2501; ++n) {
        ASSERT_NE(Placed(n), nullptr);
        EXPECT_EQ(Stored(Placed(n), "z2") - Stored(Placed(n), "z"), 16) << n;
    }
}

// The teleporters pair by key (a hero touching one is sent to the other that holds its key): 4-3's
// 2262 and 2264 are the room's one pair, at 64 and 190; in 4-7 each of the three keys is held by
// one teleporter at 60 and one at 130.
TEST_F(W4Rooms, TeleportersPairByKey)
{
    Start();
    Frames(2);
    const struct {
        int level;
        std::map<double, std::multiset<double>> pairs;  // the heights of the teleporters of each key
    } kRooms[] = {{3, {{1860311, {64, 190}}}}, {7, {{6250495, {60, 130}}, {16736204, {60, 130}}, {16744496, {60, 130}}}}};
    for (const auto& room : kRooms) {
        SCOPED_TRACE(room.level);
        Enter(room.level, false);
        std::map<double, std::multiset<double>> pairs;
        Game_With(kObjTeleporter, self, self, [&pairs](QXObjectBase* t, QXObjectBase*) {
            CInstance* i = static_cast<CInstance*>(t);
            pairs[Stored(i, "teleport_id")].insert(Stored(i, "z"));
        });
        EXPECT_EQ(pairs, room.pairs);
    }
    // A hero put on either of 4-3's pair comes out at the other.
    Enter(3, false);
    Game_Script(cll_Script_scr_dismiss_dialog, self, self);  // in play: the start panel closed
    Frames(2);
    CInstance* hero = Placed(2242);
    ASSERT_NE(hero, nullptr);
    for (const auto& [from, to] : {std::pair{2262, 2264}, std::pair{2264, 2262}}) {
        CInstance* a = Placed(from);
        CInstance* b = Placed(to);
        ASSERT_TRUE(a && b);
        Store(hero, "x", Game_BuiltinReal(a, bv::x));
        Store(hero, "y", Game_BuiltinReal(a, bv::y));
        Store(hero, "z", Stored(a, "z"));
        Store(hero, "z2", Stored(a, "z") + 16);
        Store(hero, "current_teleporter", -4);  // not just arrived here
        Frames(2);
        EXPECT_EQ(Game_BuiltinReal(hero, bv::x), Game_BuiltinReal(b, bv::x)) << from;
        EXPECT_EQ(Game_BuiltinReal(hero, bv::y), Game_BuiltinReal(b, bv::y)) << from;
    }
}
}  // namespace
