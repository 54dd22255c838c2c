// tests/game/level_rooms_test.cpp: the level rooms of world 1 from the game's own data file: each
// instance code run on a stand-in instance of its object against its row of the room's table (the
// same tables the codes are generated from), the second-hero rule, the music rule, the cameras'
// start pose and the random scatter of berries and vines.
#include "level_rooms_support.h"

#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "object/active_list.h"
#include "object/instance.h"
#include "runner/room.h"
#include "runner/room_switch.h"
#include "runner/room_table.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {
using levelcode::Step;
using levelcode::StepKind;

constexpr double kUnset = -12345;

class LevelRooms : public LevelRoomTest {};

// Every instance code of every world-1 table, run on a new instance of its object (the room's
// object for that id): each variable of its row, set beforehand to a stand-in value, holds the
// row's value afterwards; a global store reaches the global; the second hero becomes player 2
// (a two-player game keeps it).
TEST_F(LevelRooms, EveryInstanceCodeStoresItsRow)
{
    Start();
    std::map<std::string, int32_t> entries;
    for (int32_t i = 0; i < kGameCodeEntryCount; ++i)
        entries[g_GameCodeTable[i].name] = i;
    SetGlobal(gv::two_player, 1);
    StandInHud();
    for (const levelcode::LevelTable& table : Tables()) {
        SCOPED_TRACE(table.room);
        for (const levelcode::InstanceCode& code : table.codes) {
            SCOPED_TRACE(code.id);
            const auto entry = entries.find(levelcode::LevelTable_EntryName(table.room, code.id));
            ASSERT_NE(entry, entries.end());
            const int32_t object = ObjectOf(table, code);
            ASSERT_GE(object, 0);
            CInstance* inst = NewInstance(object);
            ASSERT_NE(inst, nullptr);
            // What each variable should end as, the row played out on stand-in values (a computed
            // store's source starting at kUnset too, so a read of the wrong variable shows).
            std::map<std::string, double> expected, globals;
            for (const Step& step : code.steps) {
                if (step.kind == StepKind::Global) {
                    SetGlobal(GameVariable_Slot(step.name.c_str(), int32_t(step.name.size())), kUnset);
                    globals[step.name] = step.value;
                    continue;
                }
                if (step.kind == StepKind::SecondHero) {
                    expected["player"] = 2;
                    continue;
                }
                for (const std::string& name : {step.name, step.source})
                    if (!name.empty() && !expected.count(name)) {
                        Store(inst, name, kUnset);
                        expected[name] = kUnset;
                    }
                expected[step.name] = step.kind == StepKind::Computed ? levelcode::LevelTable_Compute(step, expected[step.source])
                                                                      : step.value;
            }
            g_GameCodeTable[entry->second].code(inst, inst);
            for (const auto& [name, value] : expected)
                EXPECT_DOUBLE_EQ(Stored(inst, name), value) << name;
            for (const auto& [name, value] : globals)
                EXPECT_EQ(Global(name), value) << name;
        }
    }
}

// A table row each for 1-1 and 1-4, spelt out: the rows the tables give reach the instances.
TEST_F(LevelRooms, TheTablesHoldTheRoomsRows)
{
    const struct {
        std::string room;
        int id;
        std::vector<std::pair<std::string, double>> stores;
    } kRows[] = {
        {"rm_level_1_1", 846, {{"level", 1}}},
        {"rm_level_1_1", 851, {{"z2", 88}}},
        {"rm_level_1_1", 878, {{"z", 36}, {"item", 4}}},
        {"rm_level_1_1", 866, {{"cull", 1}, {"image_zscale", 2}}},
        {"rm_level_1_4", 971, {{"z2", 64}, {"my_speed", 1.25}, {"direction", 90}, {"z", 48}, {"y_max", 404}, {"y_min", 264}}},
        {"rm_level_1_5", 1073, {{"spawned_object", 25}, {"spawn_speed", 1}}},
        {"rm_level_1_8", 1202, {{"my_speed", 2}, {"direction", 90}, {"z2", 64}, {"z", 48}, {"y_min", 304}, {"y_max", 576}}},
    };
    for (const auto& row : kRows) {
        const levelcode::InstanceCode* code = Find(row.room, row.id);
        ASSERT_NE(code, nullptr) << row.room << " " << row.id;
        std::vector<std::pair<std::string, double>> stores;
        for (const Step& step : code->steps)
            stores.emplace_back(step.name, step.value);
        EXPECT_EQ(stores, row.stores) << row.id;
    }
    const levelcode::InstanceCode* hero = Find("rm_level_1_4", 961);
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(hero->steps.size(), 2u);
    EXPECT_EQ(hero->steps[0].name, "z");
    EXPECT_EQ(hero->steps[1].kind, StepKind::SecondHero);
    const levelcode::InstanceCode* rain = Find("rm_level_1_5", 1001);
    ASSERT_NE(rain, nullptr);
    ASSERT_EQ(rain->steps.size(), 2u);
    EXPECT_EQ(rain->steps[1].kind, StepKind::Global);
    EXPECT_EQ(rain->steps[1].name, "level_rain");
}

// The table reader: the faults it names, and a good table read whole.
TEST(LevelTable, ReadsRowsAndNamesFaults)
{
    levelcode::LevelTable t;
    std::string error;
    ASSERT_TRUE(levelcode::LevelTable_Parse("# c\nroom rm_x 10-13\n10, 12-13 | z2 = 32; cull = 1\n11 | second hero; z = -8.5\n",
                                            t, error))
        << error;
    EXPECT_EQ(t.room, "rm_x");
    ASSERT_EQ(t.codes.size(), 4u);
    EXPECT_EQ(t.codes[2].steps.size(), 2u);
    EXPECT_EQ(t.codes[1].steps[1].value, -8.5);
    // Computed stores: the source read, the operator and the operand; a sign alone is a number.
    ASSERT_TRUE(levelcode::LevelTable_Parse("room rm_x 1-1\n1 | image_zscale = image_yscale * 2; x = x - 19; z = -3\n", t, error))
        << error;
    const std::vector<Step>& steps = t.codes[0].steps;
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_TRUE(steps[0].kind == StepKind::Computed && steps[0].source == "image_yscale" && steps[0].op == '*' &&
                steps[0].value == 2);
    EXPECT_TRUE(steps[1].kind == StepKind::Computed && steps[1].source == "x" && steps[1].op == '-' && steps[1].value == 19);
    EXPECT_EQ(levelcode::LevelTable_Compute(steps[1], 100), 81);
    EXPECT_TRUE(steps[2].kind == StepKind::Store && steps[2].value == -3);
    // Ids added to a room later: a second range on the room line, its codes after the first's.
    ASSERT_TRUE(levelcode::LevelTable_Parse("room rm_x 10-11, 40-40\n40 | z = 4\n10-11 | z = 1\n", t, error)) << error;
    ASSERT_EQ(t.codes.size(), 3u);
    EXPECT_EQ(t.codes[1].id, 11);
    EXPECT_EQ(t.codes[2].id, 40);
    EXPECT_EQ(t.codes[2].steps[0].value, 4);
    constexpr const char* kRoomLine = "line 1: expected one \"room <name> <first id>-<last id>[, <first id>-<last id>...]\" line";
    const struct {
        const char* text;
        const char* message;
    } kFaults[] = {
        {"10 | z = 1\n", "line 1: a row before the room line"},
        {"room rm_x 10-11\n10 | z = 1\n", "id 11 has no row"},
        {"room rm_x 10-11\n10-11 | z = 1\n11 | z = 2\n", "line 3: id 11 given twice"},
        {"room rm_x 10-11\n10-12 | z = 1\n", "line 2: id 12 outside the room's ranges"},
        {"room rm_x 10-11, 20-21\n10-11, 20 | z = 1\n", "id 21 has no row"},
        {"room rm_x 10-11, 30-31\n10-11, 25 | z = 1\n", "line 2: id 25 outside the room's ranges"},
        {"room rm_x 10-11\n10-11 | z = one\n", "line 2: not a setting: \"z = one\""},
        {"room rm_x 10-11\n10-11 | z = y * two\n", "line 2: not a setting: \"z = y * two\""},
        {"room rm_x 10-11\n10-11 z = 1\n", "line 2: expected \"<ids> | <settings>\""},
        {"room rm_x 11-10\n", kRoomLine},
        {"room rm_x 10-20, 20-30\n", kRoomLine},  // overlapping ranges
        {"room rm_x 10-11, x\n", kRoomLine},
        {"room rm_x 10-11\nroom rm_y 12-13\n", "line 2: expected one \"room <name> <first id>-<last id>[, <first id>-<last id>...]\" line"},
        {"", "no room line"},
    };
    for (const auto& f : kFaults) {
        EXPECT_FALSE(levelcode::LevelTable_Parse(f.text, t, error)) << f.text;
        EXPECT_EQ(error, f.message) << f.text;
    }
}

// The second hero: one player destroys hero 845 and then its camera, and the z = 80 after the rule
// still reaches it; two players keep both, the hero as player 2. Hero 961 stores z = 64 first.
TEST_F(LevelRooms, SecondHeroRule)
{
    Start();
    for (double two : {0.0, 1.0}) {
        SCOPED_TRACE(two);
        SetGlobal(gv::two_player, two);
        for (auto [code, z] : {std::pair{&cll_RoomCC_rm_level_1_1_845_Create, 80.0}, {&cll_RoomCC_rm_level_1_4_961_Create, 64.0}}) {
            CInstance* hero = NewInstance(kObjPlayer);
            ASSERT_NE(hero, nullptr);
            CInstance* camera = InstanceIdMap_Find(int32_t(Stored(hero, "my_projection")));
            ASSERT_NE(camera, nullptr);
            Store(hero, "z", 0);
            code(hero, hero);
            EXPECT_EQ(hero->i_marked != 0, two == 0);
            EXPECT_EQ(camera->i_marked != 0, two == 0);
            EXPECT_EQ(Stored(hero, "player"), 2);
            EXPECT_EQ(Stored(hero, "z"), z);
        }
    }
}

// Entering 1-1 (two players, so that the second hero stays): every placed instance carries an
// instance id, the first instance id + the number its creation code is named after, and
// instance_exists and a with over that id reach it; the HUD named 846 holds the level its code
// set, the hero named 845 is player 2.
TEST_F(LevelRooms, PlacedInstancesCarryInstanceIds)
{
    Start();
    Frames(2);
    SetGlobal(gv::user, 1);
    SetGlobal(gv::two_player, 1);
    SwitchRoom(kRoomFirstLevel);
    const CRoom* room = Room_Get(kRoomFirstLevel);
    ASSERT_NE(room, nullptr);
    ASSERT_GT(room->instanceRecords.count, 0);
    for (int32_t k = 0; k < room->instanceRecords.count; ++k) {
        const uint8_t* rec = room->instanceRecords.Record(k);
        int32_t id, object;
        std::memcpy(&object, rec + 8, 4);
        std::memcpy(&id, rec + 12, 4);
        SCOPED_TRACE(id);
        EXPECT_GE(id, kFirstInstanceId);
        CInstance* inst = InstanceIdMap_Find(id);
        ASSERT_NE(inst, nullptr);
        EXPECT_EQ(inst->i_objindex, object);
        EXPECT_EQ(Game_NativeReal(bn::instance_exists, self, self, {double(id)}), 1);
        std::vector<QXObjectBase*> visited;
        Game_With(id, self, self, [&visited](QXObjectBase* s, QXObjectBase*) { visited.push_back(s); });
        EXPECT_EQ(visited, std::vector<QXObjectBase*>{inst});
    }
    CInstance* hud = Placed(846);
    CInstance* hero = Placed(845);
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hud->i_objindex, kObjHud);
    EXPECT_EQ(Stored(hud, "level"), 1);
    EXPECT_EQ(hero->i_objindex, kObjPlayer);
    EXPECT_EQ(Stored(hero, "player"), 2);
}

// Every id of every level room's table is placed in its room: an instance code with no instance to
// run on is a piece a layout lost (the code compiles, the room just never has it).
TEST_F(LevelRooms, EveryTableIdIsPlaced)
{
    Start();
    for (const levelcode::LevelTable& table : Tables()) {
        SCOPED_TRACE(table.room);
        const int32_t room = Room_FindByName(table.room.c_str());
        ASSERT_GE(room, 0);
        for (const levelcode::InstanceCode& code : table.codes)
            EXPECT_GE(RoomObject(room, code.id), 0) << "id " << code.id << " is not placed";
    }
}

// The music rule over recorded audio calls: a track already playing is left alone; one not
// playing stops the ten music tracks and starts looping; music off makes no audio call while the
// camera start still applies; 1-2 after 1-1 switches to its own track.
TEST_F(LevelRooms, MusicRule)
{
    StartRecordingMusic();
    SetGlobal(gv::two_player, 0);
    CInstance* camera = NewInstance(kObjProjection);
    ASSERT_NE(camera, nullptr);
    const auto count = CallCount;
    SetGlobal(gv::music_vol, 0.5);
    Answer() = 1;  // playing
    Calls().clear();
    cll_Room_rm_level_1_1_Create(self, self);
    EXPECT_TRUE(Called("audio_is_playing", {"17"}));
    EXPECT_EQ(count("audio_stop_sound") + count("audio_play_sound"), 0);
    Answer() = 0;  // not playing
    Calls().clear();
    cll_Room_rm_level_1_1_Create(self, self);
    EXPECT_EQ(count("audio_stop_sound"), 10);
    EXPECT_TRUE(Called("audio_play_sound", {"17", "1", "1"}));
    Calls().clear();
    cll_Room_rm_level_1_2_Create(self, self);
    EXPECT_TRUE(Called("audio_play_sound", {"18", "1", "1"}));
    ASSERT_FALSE(Calls().empty());
    EXPECT_EQ(Calls().back().name, "audio_play_sound");
    SetGlobal(gv::music_vol, 0);
    Calls().clear();
    Store(camera, "cam_start_x", 0);
    cll_Room_rm_level_1_5_Create(self, self);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(Stored(camera, "cam_start_x"), 281);
}

// The cameras' start pose per room, reaching both cameras of a two-player game.
TEST_F(LevelRooms, CameraStartReachesEveryCamera)
{
    Start();
    SetGlobal(gv::music_vol, 0);
    CInstance* cams[2] = {NewInstance(kObjProjection), NewInstance(kObjProjection)};
    const struct {
        void (*code)(QXObjectBase*, QXObjectBase*);
        double pose[4];
    } kRooms[] = {{cll_Room_rm_level_1_1_Create, {715, 627, 150, 136}}, {cll_Room_rm_level_1_2_Create, {813, 187, 150, 217}},
                  {cll_Room_rm_level_1_3_Create, {1038, 269, 260, -150}}, {cll_Room_rm_level_1_4_Create, {1827, 256, 165, 203}},
                  {cll_Room_rm_level_1_5_Create, {281, 1385, 175, 28}},   {cll_Room_rm_level_1_6_Create, {514, 266, 145, 290}},
                  {cll_Room_rm_level_1_7_Create, {1147, 935, 150, 154}},  {cll_Room_rm_level_1_8_Create, {109, 708, 230, 0}}};
    for (const auto& room : kRooms) {
        room.code(self, self);
        for (CInstance* cam : cams) {
            ASSERT_NE(cam, nullptr);
            const char* names[] = {"cam_start_x", "cam_start_y", "cam_start_z", "cam_start_dir"};
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(Stored(cam, names[i]), room.pose[i]) << names[i];
        }
    }
}

// The scatter: each blue berry of 1-4 its own z in [60, 130) and new ones on the next entry; 1-7's
// in [10, 80); each vine of 1-5 z in [110, 170), equal scales in [1, 4), angle in [0, 360).
TEST_F(LevelRooms, BerriesAndVinesScatter)
{
    Start();
    SetGlobal(gv::music_vol, 0);
    std::vector<CInstance*> berries, vines;
    for (int i = 0; i < 12; ++i) {
        berries.push_back(NewInstance(36));
        vines.push_back(NewInstance(35));
    }
    const auto heights = [&] {
        std::vector<double> z;
        for (CInstance* b : berries)
            z.push_back(Stored(b, "z"));
        return z;
    };
    cll_Room_rm_level_1_4_Create(self, self);
    const std::vector<double> first = heights();
    for (double z : first) {
        EXPECT_GE(z, 60);
        EXPECT_LT(z, 130);
    }
    EXPECT_NE(first.front(), first.back());
    cll_Room_rm_level_1_4_Create(self, self);
    EXPECT_NE(heights(), first);
    cll_Room_rm_level_1_7_Create(self, self);
    for (double z : heights()) {
        EXPECT_GE(z, 10);
        EXPECT_LT(z, 80);
    }
    cll_Room_rm_level_1_5_Create(self, self);
    for (CInstance* v : vines) {
        const double z = Stored(v, "z"), sx = Stored(v, "image_xscale"), a = Stored(v, "image_angle");
        EXPECT_GE(z, 110);
        EXPECT_LT(z, 170);
        EXPECT_GE(sx, 1);
        EXPECT_LT(sx, 4);
        EXPECT_EQ(Stored(v, "image_yscale"), sx);
        EXPECT_GE(a, 0);
        EXPECT_LT(a, 360);
    }
    // The rooms' own berries and vines, placed off the routes, take their scatter on entry. The
    // ones made here go first: this room has no level models for them to draw.
    for (CInstance* i : berries)
        Game_NativeDiscard(bn::instance_destroy, i, i);
    for (CInstance* i : vines)
        Game_NativeDiscard(bn::instance_destroy, i, i);
    Frames(2);
    SetGlobal(gv::user, 1);
    const struct {
        int32_t room, object, count;
        double low, high;
    } kPlaced[] = {{kRoomFirstLevel + 3, 36, 6, 60, 130}, {kRoomFirstLevel + 4, 35, 4, 110, 170}, {kRoomFirstLevel + 6, 36, 6, 10, 80}};
    for (const auto& p : kPlaced) {
        SCOPED_TRACE(p.room);
        SwitchRoom(p.room);
        std::vector<double> heights;
        Game_With(p.object, self, self, [&heights](QXObjectBase* s, QXObjectBase*) { heights.push_back(Stored(static_cast<CInstance*>(s), "z")); });
        ASSERT_EQ(int32_t(heights.size()), p.count);
        for (double z : heights) {
            EXPECT_GE(z, p.low);
            EXPECT_LT(z, p.high);
        }
        EXPECT_NE(heights.front(), heights.back());
    }
}
}  // namespace
