// tests/game/level_rooms_world3_test.cpp: the room codes of world 3 (summer night) over the game's
// own data file: the music rule between its rooms, the cameras' start pose, the second hero of a
// two-player 3-1, the random dressing of branches and vines (already seen by the decor's room
// start), the rain levels' flag and drops, and a teleporter pair at two heights.
#include "level_rooms_support.h"

#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "object/instance.h"
#include "runner/room_switch.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {
constexpr int32_t kW3Room = kRoomFirstLevel + 16;  // rm_level_3_1; 3-n is kW3Room + n - 1
constexpr int32_t kW3RoomsRainDrop = 25;
using W3Code = void (*)(QXObjectBase*, QXObjectBase*);
constexpr W3Code kW3Codes[8] = {cll_Room_rm_level_3_1_Create, cll_Room_rm_level_3_2_Create, cll_Room_rm_level_3_3_Create,
                                cll_Room_rm_level_3_4_Create, cll_Room_rm_level_3_5_Create, cll_Room_rm_level_3_6_Create,
                                cll_Room_rm_level_3_7_Create, cll_Room_rm_level_3_8_Create};

class WorldThreeRooms : public LevelRoomTest {
protected:
    // Enters level 3-n as save 1, alone or with a second player.
    void Enter(int n, bool twoPlayer)
    {
        SetUpPlayers(twoPlayer);
        SwitchRoom(kW3Room + n - 1);
        ASSERT_EQ(Run_RoomIndex(), kW3Room + n - 1);
    }
    // Every instance of an object.
    std::vector<CInstance*> All(int32_t object)
    {
        std::vector<CInstance*> out;
        Game_With(object, self, self, [&out](QXObjectBase* i, QXObjectBase*) { out.push_back(static_cast<CInstance*>(i)); });
        return out;
    }
    // Element k of an instance's placement matrix.
    static double MatrixAt(CInstance* i, int k) { return rvalue_real(rvalue_array_ref(Game_Instance(i, iv::my_matrix), k)); }
};

// The music rule over recorded audio calls: each room asks after its own track (21, 22 or the
// rain track 26); 3-5 then 3-6 stops the ten music tracks and starts the rain track; 3-5 then
// 3-7, both on track 21, leaves it playing; with the music volume at 0 no room makes an audio
// call (and each still sets the camera's start).
TEST_F(WorldThreeRooms, MusicRule)
{
    StartRecordingMusic();
    SetGlobal(gv::two_player, 0);
    CInstance* camera = NewInstance(kObjProjection);
    ASSERT_NE(camera, nullptr);
    const auto count = CallCount;
    SetGlobal(gv::music_vol, 0.5);
    const char* kTracks[8] = {"21", "22", "26", "22", "21", "26", "21", "22"};
    Answer() = 0;
    for (int n = 0; n < 8; ++n) {
        SCOPED_TRACE(n + 1);
        Calls().clear();
        kW3Codes[n](self, self);
        EXPECT_TRUE(Called("audio_is_playing", {kTracks[n]}));
        EXPECT_EQ(count("audio_stop_sound"), 10);
        EXPECT_TRUE(Called("audio_play_sound", {kTracks[n], "1", "1"}));
    }
    Calls().clear();
    cll_Room_rm_level_3_5_Create(self, self);
    cll_Room_rm_level_3_6_Create(self, self);
    ASSERT_FALSE(Calls().empty());
    EXPECT_EQ(Calls().back().name, "audio_play_sound");
    EXPECT_EQ(Calls().back().args.at(0), "26");
    Answer() = 1;  // 3-5's track still playing as 3-7 starts
    Calls().clear();
    cll_Room_rm_level_3_7_Create(self, self);
    EXPECT_TRUE(Called("audio_is_playing", {"21"}));
    EXPECT_EQ(count("audio_stop_sound") + count("audio_play_sound"), 0);
    SetGlobal(gv::music_vol, 0);
    for (int n = 0; n < 8; ++n) {
        SCOPED_TRACE(n + 1);
        Calls().clear();
        Store(camera, "cam_start_x", 0);
        kW3Codes[n](self, self);
        EXPECT_TRUE(Calls().empty());
        EXPECT_NE(Stored(camera, "cam_start_x"), 0);
    }
}

// The cameras' start pose per room, on both cameras of a two-player game.
TEST_F(WorldThreeRooms, CameraStartReachesEveryCamera)
{
    Start();
    SetGlobal(gv::music_vol, 0);
    CInstance* cams[2] = {NewInstance(kObjProjection), NewInstance(kObjProjection)};
    const double kPoses[8][4] = {{403, 522, 145, 45},  {997, 436, 265, 119}, {258, 506, 185, 14},   {617, 813, 150, 45},
                                 {474, 551, 95, -168}, {829, 357, 150, -168}, {569, 478, 75, 105}, {372, 539, 155, 31}};
    for (int n = 0; n < 8; ++n) {
        SCOPED_TRACE(n + 1);
        kW3Codes[n](self, self);
        for (CInstance* cam : cams) {
            ASSERT_NE(cam, nullptr);
            const char* names[] = {"cam_start_x", "cam_start_y", "cam_start_z", "cam_start_dir"};
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(Stored(cam, names[i]), kPoses[n][i]) << names[i];
        }
    }
}

// 3-1 entered by two players: both cameras start at (403, 522, 145) looking along 45, and the
// second hero (1696) is player 2 at height 130 facing 210, already in its room start; alone, that
// hero and its camera are gone and the one camera left has the start pose.
TEST_F(WorldThreeRooms, SecondHeroOfLevelOne)
{
    Start();
    Frames(2);
    for (bool two : {true, false}) {
        SCOPED_TRACE(two);
        Enter(1, two);
        const std::vector<CInstance*> cams = All(kObjProjection);
        EXPECT_EQ(cams.size(), two ? 2u : 1u);
        for (CInstance* cam : cams) {
            EXPECT_EQ(Stored(cam, "cam_start_x"), 403);
            EXPECT_EQ(Stored(cam, "cam_start_y"), 522);
            EXPECT_EQ(Stored(cam, "cam_start_z"), 145);
            EXPECT_EQ(Stored(cam, "cam_start_dir"), 45);
        }
        CInstance* second = Placed(1696);
        if (!two) {
            EXPECT_EQ(second, nullptr);
            EXPECT_EQ(All(kObjPlayer).size(), 1u);
            continue;
        }
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(Stored(second, "player"), 2);
        EXPECT_EQ(Stored(second, "z"), 130);
        EXPECT_EQ(Stored(second, "direction"), 210);
        EXPECT_EQ(Stored(second, "animate_direction"), 210);
        CInstance* first = Placed(1686);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(Stored(first, "player"), 1);
        EXPECT_EQ(Stored(first, "animate_direction"), 90);
    }
}

// The rooms' own branches and vines, dressed on entry: the black branches of 3-1 (base 3), 3-4
// and 3-7 (base 2) equal scales in [base, base + 3), turns in [0, 360), tilts in [-5, 5); the
// tree branches of 3-5 equal scales in [3, 6), tilts in (-60, -50]; the vines of 3-8 heights in
// [130, 170), their scale and turn as placed. Each draws its own numbers, and its room start
// built its matrix from them (the scale along its first column, a vine's height in its place).
TEST_F(WorldThreeRooms, DecorScatter)
{
    Start();
    Frames(2);
    const struct {
        int level;
        int32_t object;
        double scaleLow, scaleHigh, tiltLow, tiltHigh;
    } kRooms[] = {{1, kObjBlackBranch, 3, 6, -5, 5}, {4, kObjBlackBranch, 2, 5, -5, 5}, {7, kObjBlackBranch, 2, 5, -5, 5},
                  {5, kObjTreeBranch, 3, 6, -60, -50}};
    for (const auto& r : kRooms) {
        SCOPED_TRACE(r.level);
        Enter(r.level, false);
        const std::vector<CInstance*> branches = All(r.object);
        ASSERT_GE(branches.size(), 2u);
        for (CInstance* b : branches) {
            const double s = Stored(b, "image_xscale"), a = Stored(b, "image_angle"), t = Stored(b, "tilt");
            EXPECT_EQ(Stored(b, "image_yscale"), s);
            EXPECT_GE(s, r.scaleLow);
            EXPECT_LT(s, r.scaleHigh);
            EXPECT_GE(a, 0);
            EXPECT_LT(a, 360);
            if (r.object == kObjTreeBranch) {  // (-60, -50]
                EXPECT_GT(t, r.tiltLow);
                EXPECT_LE(t, r.tiltHigh);
            } else {  // [-5, 5)
                EXPECT_GE(t, r.tiltLow);
                EXPECT_LT(t, r.tiltHigh);
            }
            EXPECT_NEAR(std::hypot(MatrixAt(b, 0), MatrixAt(b, 1), MatrixAt(b, 2)), s, 1e-4);
        }
        EXPECT_NE(Stored(branches.front(), "image_xscale"), Stored(branches.back(), "image_xscale"));
    }
    Enter(8, false);
    const std::vector<CInstance*> vines = All(kObjVine);
    ASSERT_GE(vines.size(), 2u);
    for (CInstance* v : vines) {
        const double z = Stored(v, "z");
        EXPECT_GE(z, 130);
        EXPECT_LT(z, 170);
        EXPECT_EQ(Stored(v, "image_xscale"), 1);
        EXPECT_EQ(Stored(v, "image_angle"), 0);
        EXPECT_NEAR(MatrixAt(v, 14), z, 1e-4);
    }
    EXPECT_NE(Stored(vines.front(), "z"), Stored(vines.back(), "z"));
}

// 3-8's woods: each vine hangs from a dead tree, the bare black trunk scaled up over its mound:
// the foot of the vine's strand (its place, at the height the scatter gave) lies under the tip of
// a trunk's upper branch (in that branch's placement), and its top reaches that tip.
TEST_F(WorldThreeRooms, VinesHangFromTheDeadTreesOfLevelEight)
{
    Start();
    Frames(2);
    Enter(8, false);
    // The upper branch's tip in the black branch model, and the height of the straight strand a
    // vine of scale 1 draws.
    constexpr double kTip[3] = {0.4243, 6.3073, 32.9073}, kStrand = 248.58;
    const std::vector<CInstance*> trees = All(kObjBlackBranch), vines = All(kObjVine);
    ASSERT_EQ(vines.size(), 6u);
    for (CInstance* v : vines) {
        const double vx = Stored(v, "x"), vy = Stored(v, "y"), top = Stored(v, "z") + kStrand;
        SCOPED_TRACE(std::to_string(vx) + ", " + std::to_string(vy));
        bool hung = false;
        for (CInstance* t : trees) {
            double tip[3];
            for (int c = 0; c < 3; ++c)
                tip[c] = kTip[0] * MatrixAt(t, c) + kTip[1] * MatrixAt(t, 4 + c) + kTip[2] * MatrixAt(t, 8 + c) + MatrixAt(t, 12 + c);
            hung = hung || (std::hypot(tip[0] - vx, tip[1] - vy) < 8 && std::fabs(tip[2] - top) < 30);
        }
        EXPECT_TRUE(hung);
    }
}

// The rain levels: entering 3-3 or 3-6 the rain flag is up (their HUD's code raised it before
// any room start) and the weather spawner has filled the room with 57 drops at once; the dry
// rooms of the world have neither, and leaving a rain level lowers the flag.
TEST_F(WorldThreeRooms, RainLevels)
{
    Start();
    Frames(2);
    for (int n : {3, 4, 6, 1}) {
        SCOPED_TRACE(n);
        const bool rain = n == 3 || n == 6;
        Enter(n, false);
        EXPECT_EQ(Global(gv::level_rain), rain ? 1 : 0);
        EXPECT_EQ(Game_NativeReal(bn::instance_number, self, self, {double(kW3RoomsRainDrop)}), rain ? 57 : 0);
    }
}

// The teleporter pairs of 3-4: a hero within reach of one comes out at its partner, 8 below the
// partner's height, whatever the two heights (1852 at 130 and 1853 at 140, 1867 at 290 and 1868
// at 136, 1847 at 140 and 1848 at 130), both ways; 1844 and 1845 share a colour of their own and
// never lead to 1852. 1847 hangs out of reach of a hero walking off the stair's step of 100 past
// it: only a jump takes the hero into the grove.
TEST_F(WorldThreeRooms, TeleporterPairsAtTheirHeights)
{
    Start();
    Frames(2);
    Enter(4, false);
    CInstance* hero = Placed(1830);
    ASSERT_NE(hero, nullptr);
    const struct {
        int from, to;
        double fromZ, toZ;
    } kPairs[] = {{1852, 1853, 130, 140}, {1853, 1852, 140, 130}, {1867, 1868, 290, 136}, {1868, 1867, 136, 290},
                  {1847, 1848, 140, 60}, {1844, 1845, 130, 130}};
    for (const auto& p : kPairs) {
        SCOPED_TRACE(p.from);
        CInstance* from = Placed(p.from);
        CInstance* to = Placed(p.to);
        ASSERT_NE(from, nullptr);
        ASSERT_NE(to, nullptr);
        EXPECT_EQ(from->i_objindex, kObjTeleporter);
        EXPECT_EQ(Stored(from, "z"), p.fromZ);
        EXPECT_EQ(Stored(to, "z"), p.toZ);
        Store(hero, "current_teleporter", -1);
        Store(hero, "z", p.fromZ);
        Store(hero, "z2", p.fromZ + 16);
        cll_Object_obj_player_Collision_43(hero, from);
        EXPECT_EQ(Stored(hero, "x"), Stored(to, "x"));
        EXPECT_EQ(Stored(hero, "y"), Stored(to, "y"));
        EXPECT_EQ(Stored(hero, "z"), p.toZ - 8);
    }
    CInstance* grove = Placed(1847);
    ASSERT_NE(grove, nullptr);
    Store(hero, "current_teleporter", -1);
    Store(hero, "x", 390);
    Store(hero, "z", 100);
    Store(hero, "z2", 116);
    cll_Object_obj_player_Collision_43(hero, grove);
    EXPECT_EQ(Stored(hero, "x"), 390) << "walked off the step into 1847";
    EXPECT_EQ(Stored(hero, "z"), 100);
}
}  // namespace
