// tests/game/level_rooms_world2_test.cpp: the room codes of the winter levels (world 2): the snow
// walls' heights from their scales, the platforms' tops, the ice band, the snow forms and round
// dirt, the instance codes that rescale a tree, the cameras' start pose and the world's two music
// tracks; on stand-in instances and in the rooms themselves.
#include "level_rooms_support.h"

#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "object/instance.h"
#include "runner/room_switch.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {
using W2RoomCode = void (*)(QXObjectBase*, QXObjectBase*);
constexpr W2RoomCode kW2Codes[8] = {cll_Room_rm_level_2_1_Create, cll_Room_rm_level_2_2_Create, cll_Room_rm_level_2_3_Create,
                                    cll_Room_rm_level_2_4_Create, cll_Room_rm_level_2_5_Create, cll_Room_rm_level_2_6_Create,
                                    cll_Room_rm_level_2_7_Create, cll_Room_rm_level_2_8_Create};

class WorldTwoRooms : public LevelRoomTest {
protected:
    // A stand-in of object with the given scales and settings (before the room code), run through
    // room n's code, alone of its object; then destroyed.
    CInstance* Dressed(int n, int32_t object, double xs, double ys, const std::vector<std::pair<const char*, double>>& before)
    {
        CInstance* inst = NewInstance(object);
        if (!inst)
            return nullptr;
        Store(inst, "image_xscale", xs);
        Store(inst, "image_yscale", ys);
        for (const auto& [name, v] : before)
            Store(inst, name, v);
        kW2Codes[n - 1](self, self);
        return inst;
    }
    void Gone(CInstance* inst) { Game_NativeReal(bn::instance_destroy, inst, inst); }
};

// What each room's code makes of one stand-in: a snow wall's height from its y scale (x scale in
// 2-3 and 2-7, y scale alone in 2-8, random for unscaled walls in 2-5, only for walls still at
// their create height 10 in 2-6 and 2-7), the short walls of 2-5 and 2-8, a platform's top in 2-2
// (past scale 2 on either axis, by more than the math epsilon) and 2-6 (still at its create top),
// the ice band of 2-2 and 2-6 keeping the faces its code set.
TEST_F(WorldTwoRooms, SnowWallsPlatformsAndIce)
{
    Start();
    SetGlobal(gv::music_vol, 0);
    const double kRandom = -1;  // expected: 4 + random(2.5)
    const struct {
        int room;
        int32_t object;
        double xs, ys;
        std::vector<std::pair<const char*, double>> before;
        const char* name;
        double expected;
    } kCases[] = {
        {1, kObjSnowWall, 4, 1, {}, "image_zscale", 3},
        {2, kObjSnowWall, 4, 1, {}, "image_zscale", 3},
        {3, kObjSnowWall, 4, 1, {}, "image_zscale", 12},
        {4, kObjSnowWall, 4, 2, {}, "image_zscale", 6},
        {5, kObjSnowWall, 4, 2, {}, "image_zscale", 6},
        {5, kObjSnowWall, 2, 1, {}, "image_zscale", 3},
        {5, kObjSnowWall, 1, 1, {}, "image_zscale", kRandom},
        {5, kObjSnowWall, 1 + 1e-12, 1, {}, "image_zscale", kRandom},
        {5, kObjSnowWallShort, 1, 1, {}, "image_zscale", kRandom},
        {5, kObjSnowWallShort, 2, 1, {}, "image_zscale", 10},
        {5, kObjSnowWallShort, 1, 1.5, {{"image_zscale", 7}}, "image_zscale", 7},
        {6, kObjSnowWall, 4, 2, {}, "image_zscale", 6},
        {6, kObjSnowWall, 4, 2, {{"image_zscale", 5}}, "image_zscale", 5},
        {7, kObjSnowWall, 2, 1, {}, "image_zscale", 6},
        {7, kObjSnowWall, 2, 1, {{"image_zscale", 11}}, "image_zscale", 11},
        {7, kObjSnowWallShort, 2, 3, {}, "image_zscale", 10},
        {8, kObjSnowWall, 4, 2.5, {{"image_zscale", 7}}, "image_zscale", 2.5},
        {8, kObjSnowWallShort, 1, 0.5, {}, "image_zscale", 0.5},
        {2, kObjPlatform, 2, 2, {{"z2", 40}}, "z2", 40},
        {2, kObjPlatform, 2 + 1e-12, 2, {{"z2", 40}}, "z2", 40},
        {2, kObjPlatform, 3, 1, {{"z2", 40}}, "z2", 64},
        {2, kObjPlatform, 1, 2.5, {{"z2", 40}}, "z2", 64},
        {1, kObjPlatform, 3, 3, {{"z2", 40}}, "z2", 40},
        {6, kObjPlatform, 2, 2, {}, "z2", 75},
        {6, kObjPlatform, 2, 2, {{"z2", 48}}, "z2", 48},
        {6, kObjPlatform, 2, 2, {{"z2", 18}}, "z2", 18},
        {2, kObjIce, 1, 1, {{"z", 8}, {"z2", 90}}, "z", 48},
        {2, kObjIce, 1, 1, {{"z", 8}, {"z2", 90}}, "z2", 64},
        {6, kObjIce, 1, 1, {{"z2", 20}}, "z2", 64},
        {6, kObjIce, 1, 1, {{"n", 0}, {"w", 0}}, "n", 0},
        {2, kObjIce, 1, 1, {{"lower", 3}, {"south", 0}}, "south", 0},
        {2, kObjIce, 1, 1, {{"lower", 3}, {"south", 0}}, "lower", 3},
        {1, kObjIce, 1, 1, {{"z", 8}}, "z", 8},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << "2-" << c.room << " object " << c.object << " " << c.xs << "x" << c.ys << " " << c.name);
        CInstance* inst = Dressed(c.room, c.object, c.xs, c.ys, c.before);
        ASSERT_NE(inst, nullptr);
        const double v = Stored(inst, c.name);
        if (c.expected == kRandom) {
            EXPECT_GE(v, 4);
            EXPECT_LT(v, 6.5);
        } else {
            EXPECT_DOUBLE_EQ(v, c.expected);
        }
        Gone(inst);
    }
    // Unscaled walls of 2-5 each draw their own height.
    std::vector<CInstance*> walls;
    for (int i = 0; i < 6; ++i)
        walls.push_back(NewInstance(kObjSnowWall));
    cll_Room_rm_level_2_5_Create(self, self);
    std::vector<double> heights;
    for (CInstance* w : walls) {
        heights.push_back(Stored(w, "image_zscale"));
        Gone(w);
    }
    std::sort(heights.begin(), heights.end());
    EXPECT_NE(heights.front(), heights.back());
    EXPECT_GE(heights.front(), 4);
    EXPECT_LT(heights.back(), 6.5);
}

// The instance codes 1631-1633 of 2-8 turn a big tree into the small wide one: sprite 8 and a
// quarter of the scales it was placed with; 1326 of 2-1 makes a wall twice as high as its y scale.
TEST_F(WorldTwoRooms, InstanceCodesRescale)
{
    Start();
    for (W2RoomCode code : {cll_RoomCC_rm_level_2_8_1631_Create, cll_RoomCC_rm_level_2_8_1632_Create,
                            cll_RoomCC_rm_level_2_8_1633_Create}) {
        CInstance* tree = NewInstance(kObjBigTree);
        ASSERT_NE(tree, nullptr);
        Store(tree, "image_xscale", 2);
        Store(tree, "image_yscale", 1);
        code(tree, tree);
        EXPECT_EQ(Stored(tree, "image_xscale"), 0.5);
        EXPECT_EQ(Stored(tree, "image_yscale"), 0.25);
        EXPECT_EQ(Stored(tree, "sprite_index"), 8);
    }
    CInstance* wall = NewInstance(kObjSnowWall);
    ASSERT_NE(wall, nullptr);
    Store(wall, "image_yscale", 1.5);
    cll_RoomCC_rm_level_2_1_1326_Create(wall, wall);
    EXPECT_EQ(Stored(wall, "image_zscale"), 3);
    // Code 1308 clears the north and east faces only; 1309 all four.
    for (const auto& [code, cleared] : {std::pair{W2RoomCode(cll_RoomCC_rm_level_2_1_1308_Create), std::vector<std::string>{"n", "e"}},
                                        std::pair{W2RoomCode(cll_RoomCC_rm_level_2_1_1309_Create), std::vector<std::string>{"n", "e", "south", "w"}}}) {
        CInstance* ice = NewInstance(kObjIce);
        ASSERT_NE(ice, nullptr);
        code(ice, ice);
        for (const char* face : {"n", "e", "south", "w"})
            EXPECT_EQ(Stored(ice, face), std::count(cleared.begin(), cleared.end(), std::string(face)) ? 0 : 1) << face;
    }
}

// The second heroes of the winter rooms: one player destroys each and its camera, and the stores
// around the rule still reach it (2-1's z and facing after it, 2-3's before it); two players keep
// both, the hero as player 2.
TEST_F(WorldTwoRooms, SecondHeroesStoreAroundTheRule)
{
    Start();
    const struct {
        W2RoomCode code;
        std::vector<std::pair<const char*, double>> stored;
    } kHeroes[] = {{cll_RoomCC_rm_level_2_1_1283_Create, {{"z", 80}, {"direction", 180}}},
                   {cll_RoomCC_rm_level_2_2_1332_Create, {}},
                   {cll_RoomCC_rm_level_2_3_1359_Create, {{"z", 64}, {"direction", 90}}},
                   {cll_RoomCC_rm_level_2_4_1413_Create, {{"direction", 150}}},
                   {cll_RoomCC_rm_level_2_5_1465_Create, {{"direction", 90}}},
                   {cll_RoomCC_rm_level_2_6_1502_Create, {{"direction", 90}}},
                   {cll_RoomCC_rm_level_2_7_1551_Create, {{"z", 16}, {"direction", 0}}},
                   {cll_RoomCC_rm_level_2_8_1630_Create, {{"z", 110}, {"direction", 45}}}};
    for (double two : {0.0, 1.0}) {
        SetGlobal(gv::two_player, two);
        for (const auto& h : kHeroes) {
            SCOPED_TRACE(testing::Message() << "two " << two << " hero " << (&h - kHeroes));
            CInstance* hero = NewInstance(kObjPlayer);
            ASSERT_NE(hero, nullptr);
            CInstance* camera = InstanceIdMap_Find(int32_t(Stored(hero, "my_projection")));
            ASSERT_NE(camera, nullptr);
            Store(hero, "z", 0);
            Store(hero, "direction", 0);
            h.code(hero, hero);
            EXPECT_EQ(hero->i_marked != 0, two == 0);
            EXPECT_EQ(camera->i_marked != 0, two == 0);
            EXPECT_EQ(Stored(hero, "player"), 2);
            for (const auto& [name, v] : h.stored)
                EXPECT_EQ(Stored(hero, name), v) << name;
        }
    }
}

// Entering each winter room (one player): the room code ran after every instance code, so every
// platform, mushroom and tall grass is snowy, the dirt of 2-6 to 2-8 round, the ice of 2-2 and 2-6
// between 48 and 64 and every snow wall of 2-8 as high as its y scale; the placed small wide trees
// of 2-8 have their quarter scales; the cameras start where the room says (2-4: their defaults).
TEST_F(WorldTwoRooms, RoomsDressTheirScenery)
{
    Start();
    Frames(2);
    SetGlobal(gv::user, 1);
    SetGlobal(gv::two_player, 0);
    SetGlobal(gv::music_vol, 0);
    SetGlobal(gv::next_level_snow, 1);  // the winter look, as the level select sets it
    SetGlobal(gv::next_level_fog, 1);
    const double kPoses[8][4] = {{945, 799, 260, 115}, {1508, 638, 135, 147}, {75, -27, 295, 315},   {100, 100, 200, 315},
                                 {1343, 93, 170, -150}, {1187, 538, 155, 147}, {753, 681, 315, 42}, {1439, 1002, 310, 150}};
    for (int n = 1; n <= 8; ++n) {
        SCOPED_TRACE(n);
        SwitchRoom(kRoomFirstLevel + 7 + n);
        ASSERT_EQ(Run_RoomIndex(), kRoomFirstLevel + 7 + n);
        int snowy = 0;
        for (int32_t object : {kObjPlatform, kObjMushroom, kObjTallGrass})
            Game_With(object, self, self, [&snowy](QXObjectBase* s, QXObjectBase*) {
                EXPECT_EQ(Stored(static_cast<CInstance*>(s), "snow"), 1);
                ++snowy;
            });
        EXPECT_GT(snowy, 0);
        if (n >= 6)
            Game_With(kObjDirt, self, self, [](QXObjectBase* s, QXObjectBase*) { EXPECT_EQ(Stored(static_cast<CInstance*>(s), "is_round"), 1); });
        if (n == 2 || n == 6)
            Game_With(kObjIce, self, self, [](QXObjectBase* s, QXObjectBase*) {
                EXPECT_EQ(Stored(static_cast<CInstance*>(s), "z"), 48);
                EXPECT_EQ(Stored(static_cast<CInstance*>(s), "z2"), 64);
            });
        if (n == 8)
            for (int32_t object : {kObjSnowWall, kObjSnowWallShort})
                Game_With(object, self, self, [](QXObjectBase* s, QXObjectBase*) {
                    auto* w = static_cast<CInstance*>(s);
                    EXPECT_EQ(Stored(w, "image_zscale"), Stored(w, "image_yscale"));
                });
        if (n == 8)
            for (int id : {1631, 1632, 1633}) {
                CInstance* tree = Placed(id);
                ASSERT_NE(tree, nullptr);
                EXPECT_EQ(tree->i_objindex, kObjBigTree);
                EXPECT_EQ(Stored(tree, "image_xscale"), 0.5);
                EXPECT_EQ(Stored(tree, "image_yscale"), 0.25);
                EXPECT_EQ(Stored(tree, "sprite_index"), 8);
            }
        int cameras = 0;
        Game_With(kObjProjection, self, self, [&](QXObjectBase* s, QXObjectBase*) {
            const char* names[] = {"cam_start_x", "cam_start_y", "cam_start_z", "cam_start_dir"};
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(Stored(static_cast<CInstance*>(s), names[i]), kPoses[n - 1][i]) << names[i];
            ++cameras;
        });
        EXPECT_EQ(cameras, 1);
    }
}

// The world's two tracks: 2-1 starts track 20; 2-2 after it stops all ten and starts 19, looping;
// entering while the room's own track plays neither stops nor restarts it; with the music off no
// winter room makes an audio call.
TEST_F(WorldTwoRooms, MusicSwitchesBetweenTheTwoTracks)
{
    StartRecordingMusic();
    const auto count = CallCount;
    SetGlobal(gv::music_vol, 0.5);
    const struct {
        W2RoomCode code;
        double playing;
        const char* track;  // started, or null
    } kEntries[] = {{cll_Room_rm_level_2_1_Create, 0, "20"}, {cll_Room_rm_level_2_2_Create, 0, "19"},
                    {cll_Room_rm_level_2_2_Create, 1, nullptr}, {cll_Room_rm_level_2_3_Create, 0, "20"},
                    {cll_Room_rm_level_2_4_Create, 0, "19"}, {cll_Room_rm_level_2_5_Create, 1, nullptr},
                    {cll_Room_rm_level_2_8_Create, 0, "19"}};
    for (const auto& e : kEntries) {
        Answer() = e.playing;
        Calls().clear();
        e.code(self, self);
        EXPECT_EQ(count("audio_is_playing"), 1);
        EXPECT_EQ(count("audio_stop_sound"), e.track ? 10 : 0);
        EXPECT_EQ(count("audio_play_sound"), e.track ? 1 : 0);
        if (e.track) {
            EXPECT_TRUE(Called("audio_play_sound", {e.track, "1", "1"})) << e.track;
        }
    }
    SetGlobal(gv::music_vol, 0);
    Answer() = 0;
    Calls().clear();
    for (W2RoomCode code : kW2Codes)
        code(self, self);
    EXPECT_TRUE(Calls().empty());
}
}  // namespace

namespace {
// A row of "nothing" gives its ids a code that sets nothing; an empty row is still a fault.
TEST(WorldTwoTable, NothingIsAnEmptyCode)
{
    levelcode::LevelTable t;
    std::string error;
    ASSERT_TRUE(levelcode::LevelTable_Parse("room rm_x 10-12\n10 | z = 1\n11-12 | nothing\n", t, error)) << error;
    ASSERT_EQ(t.codes.size(), 3u);
    EXPECT_TRUE(t.codes[1].steps.empty());
    EXPECT_TRUE(t.codes[2].steps.empty());
    for (const char* text : {"room rm_x 10-10\n10 |\n", "room rm_x 10-10\n10 | nothing; z = 1\n"})
        EXPECT_FALSE(levelcode::LevelTable_Parse(text, t, error)) << text;
}
}  // namespace

#include "model_fixture.h"
#include "runner/room_draw.h"
#include "runner/runner_app.h"
#include "support/gl_offscreen.h"

#include <cstring>

namespace {
// The 3D mode the level turns on goes with the test's device (a device finished leaves the next
// one the start mode).
class WorldTwoPixels : public LevelRoomTest {};

// The first frame of 2-1, whole, behind its level-start dialog: its snowy platform tops, its snow
// walls and the falling snow are each in it. Each kind is hidden in turn and the same frame drawn
// again: the pixels that change are that kind's, and the snow-coloured ones among them (light,
// and no redder than blue, where the platforms' earth is brown) are its snow.
TEST_F(WorldTwoPixels, FirstFrameOfTwoOneShowsSnowTopsWallsAndFallingSnow)
{
    constexpr int kW = 1024, kH = 768;
    GLOffscreen gl;
    if (!gl.Open(kW, kH))
        GTEST_SKIP() << gl.why;
    Runner_UseWindowDisplay();
    Start();
    for (int32_t i = 0; i < bf::kCount; ++i)  // the engine's own 3D drawing
        if (std::strncmp(g_GameBuiltins[i].name, "d3d_", 4) == 0)
            ModelTest_UseEngineEntry(g_GameBuiltins[i].name);
    Game_CallNumbers(bf::d3d_start, self, self, {});
    Frames(2);
    SetUpPlayers(false);
    SetGlobal(gv::next_level_snow, 1);
    SetGlobal(gv::next_level_fog, 1);
    SwitchRoom(kRoomFirstLevel + 8);
    Frames(1);
    ASSERT_EQ(Run_RoomIndex(), kRoomFirstLevel + 8);
    const auto draw = [&gl] {
        Room_Draw();
        return gl.Frame();
    };
    const std::vector<uint32_t> first = draw();
    const auto snowColoured = [](uint32_t p) {  // 0xAABBGGRR
        const int r = int(p & 255), g = int((p >> 8) & 255), b = int((p >> 16) & 255);
        return r + g + b > 300 && b >= r;
    };
    const struct {
        const char* what;
        std::vector<int32_t> objects;
        size_t changed, snow;  // at least: pixels of the kind, snow-coloured ones of them
    } kKinds[] = {{"snowy platform tops", {kObjPlatform}, 5000, 500},
                  {"snow walls", {kObjSnowWall, kObjSnowWallShort}, 5000, 5000},
                  {"falling snow", {24}, 20, 20}};
    for (const auto& k : kKinds) {
        SCOPED_TRACE(k.what);
        std::vector<std::pair<CInstance*, double>> hidden;
        for (int32_t object : k.objects)
            Game_With(object, self, self, [&hidden](QXObjectBase* s, QXObjectBase*) {
                auto* inst = static_cast<CInstance*>(s);
                hidden.emplace_back(inst, Game_BuiltinReal(inst, bv::visible));
                GameValue off(0.0);
                Game_SetBuiltinVar(inst, bv::visible, off.p());
            });
        ASSERT_FALSE(hidden.empty());
        const std::vector<uint32_t> without = draw();
        for (const auto& [inst, visible] : hidden) {
            GameValue was(visible);
            Game_SetBuiltinVar(inst, bv::visible, was.p());
        }
        size_t changed = 0, snow = 0;
        for (size_t i = 0; i < first.size(); ++i)
            if (first[i] != without[i]) {
                ++changed;
                snow += snowColoured(first[i]);
            }
        EXPECT_GE(changed, k.changed);
        EXPECT_GE(snow, k.snow) << "of " << changed;
    }
    EXPECT_EQ(draw(), first);  // all back: the same frame
}
}  // namespace
