// tests/game/level_rooms_support.cpp: the level rooms' test fixture.
#include "level_rooms_support.h"

#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "input/io_state.h"
#include "object/active_list.h"
#include "object/instance.h"
#include "runner/room.h"
#include "runner/room_switch.h"
#include "runner/runner_app.h"
#include "runner/room_table.h"
#include "sqroute/route_press.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace {
// The builtin variables the tables may store.
const std::map<std::string, int32_t> kBuiltins = {{"direction", bv::direction},     {"depth", bv::depth},
                                                  {"sprite_index", bv::sprite_index}, {"image_xscale", bv::image_xscale},
                                                  {"image_yscale", bv::image_yscale}, {"image_angle", bv::image_angle},
                                                  {"x", bv::x},                       {"y", bv::y}};
}  // namespace

void LevelRoomTest::TearDown()
{
    SetRoom(std::nan(""));
    GameTest::TearDown();
}

void LevelRoomTest::Start(const std::string& dataFile) { ASSERT_TRUE(StartOwnGame({}, dataFile)); }

void LevelRoomTest::StartRecordingMusic()
{
    // The game starts before the three builtins are put under record, so this call adds no record
    // for the sounds made during the start itself.
    Start();
    for (const char* name : {"audio_is_playing", "audio_stop_sound", "audio_play_sound"})
        Record(name);
}

// Counts exact matches over the whole of Calls(), so a test interested in one step has to compare
// the count before and after it.
long LevelRoomTest::CallCount(const std::string& name)
{
    return long(std::count_if(Calls().begin(), Calls().end(), [&](const RecordedCall& c) { return c.name == name; }));
}

void LevelRoomTest::SetUpPlayers(bool twoPlayer) const { LevelRun_SetUpPlayers(twoPlayer); }

const std::vector<levelcode::LevelTable>& LevelRoomTest::Tables()
{
    // The lambda runs on the first call only and the vector then lives, unchanged, until the
    // process ends. That is why Find can hand out plain pointers into it. A table that fails to
    // load is reported in whichever test asks first, and its entry is still added.
    static const std::vector<levelcode::LevelTable> tables = [] {
        std::vector<std::string> paths;
        for (const auto& e : std::filesystem::directory_iterator(SQ_LEVEL_TABLES))
            if (e.path().extension() == ".table")
                paths.push_back(e.path().string());
        // A directory is listed in no particular order; sorting gives the same table order on
        // every machine, and with it the same first match in Find.
        std::sort(paths.begin(), paths.end());
        std::vector<levelcode::LevelTable> out;
        for (const std::string& p : paths) {
            levelcode::LevelTable t;
            std::string error;
            EXPECT_TRUE(levelcode::LevelTable_Load(p, t, error)) << error;
            out.push_back(t);
        }
        return out;
    }();
    return tables;
}

const levelcode::InstanceCode* LevelRoomTest::Find(const std::string& room, int id)
{
    for (const levelcode::LevelTable& t : Tables())
        if (t.room == room)
            for (const levelcode::InstanceCode& c : t.codes)
                if (c.id == id)
                    return &c;
    return nullptr;
}

// Works in two passes: the steps first set a flag for each known variable name they store, then
// the flags are read in the order of names. Priority therefore comes from that array, not from the
// order of the steps: a row storing height and then tilt gives 32, because tilt stands before
// height. A SecondHero step settles the answer at once.
int32_t LevelRoomTest::ImpliedObject(const levelcode::InstanceCode& code)
{
    bool has[16] = {};
    const char* const names[] = {"level", "cull", "gray", "item", "my_speed", "spawned_object", "is_round", "tilt",
                                 "height", "image_zscale", "z2", "z_override"};
    double height = 0;
    for (const levelcode::Step& s : code.steps) {
        if (s.kind == levelcode::StepKind::SecondHero)
            return kObjPlayer;
        for (size_t i = 0; i < std::size(names); ++i)
            if (s.name == names[i])
                has[i] = true;
        // The value matters for height alone, as it decides between two objects below; if a row
        // stores it twice, the later value counts.
        if (s.name == "height")
            height = s.value;
    }
    // Runs parallel to names, entry for entry, so a name added or moved there needs the same
    // change here. The -1 at index 8 is never returned: height picks its object by value, 500
    // giving kObjBigTree and 499 kObjStick.
    const int32_t objects[] = {kObjHud, 60, kObjBigTree, 45, kObjMovingPlatform, 26, 21, 32, -1, 59, kObjPlatform, 16};
    for (size_t i = 0; i < std::size(names); ++i)
        if (has[i])
            return i == 8 ? (height >= 500 ? kObjBigTree : kObjStick) : objects[i];
    // Reached when no step stores any of the listed names; a row with height has already returned
    // from the loop.
    return 38;  // a height alone: obj_big_rock
}

int32_t LevelRoomTest::RoomObject(int32_t room, int id)
{
    const CRoom* r = Room_Get(room);
    if (!r)
        return -1;
    // Reads the two fields straight from the record's bytes, the object at offset 8 and the
    // instance id at offset 12. memcpy is used because the bytes need not be aligned for an
    // int32_t.
    for (int32_t k = 0; k < r->instanceRecords.count; ++k) {
        const uint8_t* rec = r->instanceRecords.Record(k);
        int32_t recId, object;
        std::memcpy(&object, rec + 8, 4);
        std::memcpy(&recId, rec + 12, 4);
        if (recId == kFirstInstanceId + id)
            return object;
    }
    return -1;
}

int32_t LevelRoomTest::ObjectOf(const levelcode::LevelTable& table, const levelcode::InstanceCode& code)
{
    // A table whose room is not found and an id the room does not place both come back as -1 and
    // fall to the implied object. Object index 0 is a valid answer, hence the test for >= 0.
    const int32_t placed = RoomObject(Room_FindByName(table.room.c_str()), code.id);
    return placed >= 0 ? placed : ImpliedObject(code);
}

CInstance* LevelRoomTest::NewInstance(int32_t object)
{
    const double id = Game_NativeReal(bn::instance_create, self, self, {-1000, -1000, double(object)});
    return InstanceIdMap_Find(int32_t(id));
}

void LevelRoomTest::Store(CInstance* inst, const std::string& name, double v)
{
    // Names in kBuiltins go to the engine's own variables; any other name is taken as an ordinary
    // instance variable and resolved to a slot. A builtin left out of that map would be stored as
    // an ordinary variable, and Stored uses the same map so that both reach the same place.
    if (const auto b = kBuiltins.find(name); b != kBuiltins.end()) {
        GameValue value(v);
        Game_SetBuiltinVar(inst, b->second, value.p());
        return;
    }
    rvalue_set_real(Game_Instance(inst, GameVariable_Slot(name.c_str(), int32_t(name.size()))), v);
}

double LevelRoomTest::Stored(CInstance* inst, const std::string& name)
{
    if (const auto b = kBuiltins.find(name); b != kBuiltins.end())
        return Game_BuiltinReal(inst, b->second);
    return rvalue_real(Game_Instance(inst, GameVariable_Slot(name.c_str(), int32_t(name.size()))));
}

double LevelRoomTest::Global(const std::string& name)
{
    return Global(GameVariable_Slot(name.c_str(), int32_t(name.size())));
}

double LevelRoomTest::Global(int32_t slot) { return rvalue_real(Game_Global(slot)); }

void LevelRoute::TearDown()
{
    IO_SetRecording("", false, false);
    LevelRoomTest::TearDown();
}

QXObjectBase* LevelRoute::Dialog()
{
    QXObjectBase* found = nullptr;
    // Each visit overwrites found, so with several dialogs open the last one visited is returned.
    Game_With(kObjDialog, self, self, [&found](QXObjectBase* d, QXObjectBase*) { found = d; });
    return found;
}

LevelRoute::Outcome LevelRoute::Play(int32_t room, const std::string& routeFile, bool twoPlayer,
                                     const std::function<void()>& eachFrame, bool draw, long lateJumpFrames)
{
    std::ifstream in(std::string(SQ_TEST_ROUTES) + "/" + routeFile);
    // Stream buffer iterators keep every space and line break, which formatted reading would skip.
    // A missing file gives an empty route, reported on the next line without ending the test.
    const std::string route((std::istreambuf_iterator<char>(in)), {});
    EXPECT_FALSE(route.empty()) << routeFile;
    LevelRunFigures f;
    std::string error;
    // Frames at the rate the game paces its rooms at, with the frame time the game reads matching;
    // the look the test set; to the route's end. Unless asked for, the Draw events are left out:
    // they change nothing a route's figures read (every route gives the same figures, frame for
    // frame, with them), and they are most of a frame's time.
    LevelRunOptions options;
    options.fps = AtGamePace();
    options.stopAtResult = false;
    options.look = false;
    options.draw = draw;
    options.lateJumpFrames = lateJumpFrames;
    options.eachFrame = eachFrame;
    // A failed run does not return early: the outcome is still filled from whatever figures there
    // are, and the caller's own checks follow.
    EXPECT_TRUE(LevelRun_Play(room, route, twoPlayer, f, error, options)) << routeFile << ": " << error;
    EXPECT_EQ(Run_RoomIndex(), room);
    Outcome out;
    // The names cross over here: the outcome's orbs is the level's total, while the figures' orbs
    // is the number taken.
    out.orbs = f.orbsLevel;
    out.collected = f.orbs;
    out.jumps = f.jumps;
    out.startShown = f.startShown;
    out.resultShown = f.finished;
    out.save1 = f.save1;
    out.save2 = f.save2;
    return out;
}

void LevelRoute::ExpectFinished(const Outcome& o, double orbs, int level, bool twoPlayer, bool jumped)
{
    EXPECT_TRUE(o.startShown);
    EXPECT_EQ(o.orbs, orbs);
    EXPECT_EQ(o.collected, orbs);
    if (jumped) {
        EXPECT_GT(o.jumps, 0);
    } else {
        EXPECT_EQ(o.jumps, 0);
    }
    EXPECT_TRUE(o.resultShown);
    const std::string mode = twoPlayer ? "2" : "1", key = std::to_string(level);
    for (const std::string* save : {&o.save1, &o.save2}) {
        // The save is recognised by its address, since both texts could be equal. With one player,
        // save 2 must hold no entry for the level, and its other two records are not looked at.
        if (save == &o.save2 && !twoPlayer) {
            EXPECT_EQ(RouteIniValue(*save, "Levels" + mode, key), "");
            continue;
        }
        EXPECT_EQ(RouteIniValue(*save, "Levels" + mode, key), "1") << *save;
        EXPECT_NE(RouteIniValue(*save, "LeastJumps" + mode, key), "");
        EXPECT_NE(RouteIniValue(*save, "BestTimes" + mode, key), "");
    }
}

void LevelRoute::ExpectWithinTargets(const Outcome& o, int level, bool twoPlayer, bool jumps, bool time, double timeShare)
{
    const std::string mode = twoPlayer ? "2" : "1", key = std::to_string(level);
    const struct {
        bool asked;
        const char* section;
        int32_t table;
    } kFigures[] = {{jumps, "LeastJumps", gv::jump_challenges}, {time, "BestTimes", gv::time_challenges}};
    for (const auto& f : kFigures) {
        if (!f.asked)
            continue;
        // A missing record reads as 0, which passes the upper limit; ExpectFinished is the check
        // that the record exists.
        const double figure = std::atof(RouteIniValue(o.save1, f.section + mode, key).c_str());  // 0 when none
        // Two-dimensional arrays are addressed as row * 32000 + column, with the one-player
        // targets in row 0 and the two-player ones in row 1: level 5 is cell 5 alone and cell
        // 32005 with two players.
        RValue* cell = rvalue_array_cell(Game_Global(f.table), (twoPlayer ? 32000 : 0) + level);
        ASSERT_NE(cell, nullptr) << f.section;
        const double target = rvalue_real(cell);
        // timeShare tightens the time only, never the jumps. For a time target of 60 and a share
        // of 0.9 the record may be at most 54, and alone at least 36, so a share under 0.6 leaves
        // a lone player no passing time for a positive target.
        EXPECT_LE(figure, f.table == gv::time_challenges ? timeShare * target : target) << f.section;
        if (!twoPlayer) {
            EXPECT_GE(figure, 0.6 * target) << f.section;
        }
    }
}

void LevelRoute::ExpectPressedAsAPersonDoes(const std::string& routeFile)
{
    std::ifstream in(std::string(SQ_TEST_ROUTES) + "/" + routeFile);
    const std::string route((std::istreambuf_iterator<char>(in)), {});
    sqroute::RoutePressFault fault;
    std::string error;
    ASSERT_TRUE(sqroute::Route_Lint(route, fault, error)) << routeFile << ": " << error;
    EXPECT_EQ(fault.line, 0) << routeFile << ": line " << fault.line << ": " << fault.key << " at " << fault.seconds << " s: "
                             << fault.rule;
}

std::string RouteIniValue(const std::string& ini, const std::string& section, const std::string& key)
{
    return LevelRun_IniValue(ini, section, key);
}
