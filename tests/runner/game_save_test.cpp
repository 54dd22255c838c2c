// tests/runner/game_save_test.cpp: game_save and game_load in a running game: a save loaded
// back gives the same save again; loads are queued one at a time; a save of another version,
// cut short or garbled, is refused with the game left as it was; a room with a physics world
// is not saved.
#include "game_support.h"

#include "core/pending_room.h"
#include "core/refarray.h"
#include "io/buffer.h"
#include "io/buffer_table.h"
#include "object/active_list.h"
#include "object/game_settings.h"
#include "object/globals.h"
#include "object/instance.h"
#include "runner/commands.h"
#include "runner/game_save.h"
#include "runner/link_record.h"
#include "runner/main_tick.h"
#include "runner/room.h"
#include "runner/room_switch.h"
#include "runner/run_state.h"
#include "io/save_area.h"
#include "support/console_capture.h"
#include "support/temp_dir.h"

#include <cstring>
#include <vector>

namespace {
// The bytes a buffer holds.
std::vector<uint8_t> SaveBytes(int32_t handle)
{
    IBuffer* b = buffer_get(handle);
    return std::vector<uint8_t>(b->m_pAlignedData, b->m_pAlignedData + b->m_UsedSize);
}

// A save of the running game, as bytes.
std::vector<uint8_t> Dump()
{
    const int32_t h = buffer_new(1024, buffer_grow, 1);
    EXPECT_TRUE(GameSave_WriteBuffer(h));
    std::vector<uint8_t> bytes = SaveBytes(h);
    buffer_free(h);
    return bytes;
}

// A buffer holding bytes.
int32_t BufferOf(const std::vector<uint8_t>& bytes)
{
    const int32_t h = buffer_new(int(bytes.size()), buffer_grow, 1);
    IBuffer* b = buffer_get(h);
    std::memcpy(b->m_pAlignedData, bytes.data(), bytes.size());
    b->m_UsedSize = int32_t(bytes.size());
    return h;
}

class GameSaveTest : public GameTest {
protected:
    // A room of three instances at depths 5, 0 and 5, and a second, persistent room.
    bool Start()
    {
        w.AddObject(GameObject("obj_a", {}, false, 5));
        w.AddObject(GameObject("obj_b", {}, false, 0));
        datafile::Room r;
        r.name = "rm_a";
        r.caption = "";
        for (int32_t object : {0, 1, 0}) {
            datafile::RoomInstance i;
            i.object = object;
            i.x = 10 * object;
            r.instances.push_back(i);
        }
        w.AddRoom(r);
        datafile::Room other;
        other.name = "rm_b";
        other.persistent = true;
        w.AddRoom(other);
        return StartGame();
    }
    // Changes the running game in every way a save restores.
    static void Scramble()
    {
        g_RunState.score = 99;
        CInstance::SetPosition(Instance_(100001), 300, 301);
        Command_InstanceCreate(1, 5, 5);
        Run_Room()->views[0].xview = 77;
        Run_Room()->width = 1;
    }
    static CInstance* Instance_(int32_t id) { return InstanceIdMap_Find(id); }
};
}  // namespace

TEST_F(GameSaveTest, ASaveLoadedBackSavesTheSameBytes)
{
    ASSERT_TRUE(Start());
    g_RunState.score = 12;
    g_RunState.lives = 3;
    CInstance* a = Instance(100001);
    CInstance::SetAlarm(a, 4, 17);
    rvalue_set_real(a->FindSlot(2), 6.5);                 // an instance variable
    RValue_SetString(Instance(100002)->FindSlot(0), "hi");
    Run_Room()->views[1].xview = 10.75f;
    const std::vector<uint8_t> saved = Dump();
    const int32_t h = BufferOf(saved);
    Scramble();
    ASSERT_TRUE(GameLoad_QueueBuffer(h));
    ASSERT_TRUE(GameLoad_ApplyPending());
    Run_Room()->views[1].xview = 10.75f;  // views keep whole pixels in a save: put the fraction back to compare
    EXPECT_EQ(Dump(), saved);
    EXPECT_EQ(g_RunState.score, 12);
    EXPECT_EQ(ActiveList_Count(), 3);
    CInstance* back = Instance(100001);
    ASSERT_NE(back, nullptr);
    EXPECT_NE(back, a);
    EXPECT_EQ(CInstance::GetAlarm(back, 4), 17);
    EXPECT_EQ(back->PeekSlot(2)->val, 6.5);
    EXPECT_EQ(back->PeekSlot(0), nullptr);  // a variable the instance never set stays absent
    // Filed again by depth: 0, 5, 5.
    EXPECT_EQ(ActiveList_First()->i_id, 100002);
    EXPECT_EQ(ActiveList_First()->i_next->i_id, 100001);
    buffer_free(h);
}

// Globals holding a string, an array and an array inside an array come back from a load with
// the values saved, their own to read and change once the save that brought them is gone.
TEST_F(GameSaveTest, GlobalStringsAndArraysComeBackFromALoad)
{
    UseLink(TestLink_FourSlots);
    ASSERT_TRUE(Start());
    auto set = [](int32_t slot, int32_t index, Val value) { Variable_SetGlobalSlot(100000 + slot, index, &value.v); };
    auto get = [](int32_t slot, int32_t index) {
        Val v;
        EXPECT_TRUE(Variable_GetGlobalSlot(100000 + slot, index, &v.v)) << slot << "[" << index << "]";
        return v;
    };
    auto element = [](Val& array, int32_t index) {
        Val v;
        EXPECT_TRUE(Array_GetElement(&v.v, &array.v, index)) << index;
        return v;
    };
    auto text = [](Val v) { return StringOf(&v.v); };
    auto number = [](Val v) { return rvalue_kind(&v.v) == VALUE_NUMBER ? v.v.val : -99.0; };
    const int32_t whole = ARRAY_INDEX_WHOLE;
    set(0, whole, Val("hello"));
    for (int32_t k = 0; k < 3; k++)
        set(1, k, Val(10.0 * (k + 1)));
    Val inner, deep("deep"), seven(7.0);
    Array_SetElement(&inner.v, &deep.v, 0);
    Array_SetElement(&inner.v, &seven.v, 1);
    set(2, 0, Val(1.0));
    set(2, 1, std::move(inner));
    const std::vector<uint8_t> saved = Dump();
    // Every global changed; the old values stay held here, so their memory is not reused.
    Val was0 = get(0, whole), was2 = get(2, whole);
    set(0, whole, Val("other"));
    set(1, 1, Val(-1.0));
    set(2, whole, Val(5.0));
    for (int load = 0; load < 2; load++) {
        SCOPED_TRACE(load);
        const int32_t h = BufferOf(saved);
        ASSERT_TRUE(GameLoad_QueueBuffer(h));
        ASSERT_TRUE(GameLoad_ApplyPending());
        buffer_free(h);
        EXPECT_EQ(Dump(), saved);
        Frames(1);
        EXPECT_EQ(text(get(0, whole)), "hello");
        for (int32_t k = 0; k < 3; k++)
            EXPECT_EQ(number(get(1, k)), 10.0 * (k + 1)) << k;
        EXPECT_EQ(number(get(2, 0)), 1);
        Val nested = get(2, 1);
        ASSERT_EQ(rvalue_kind(&nested.v), VALUE_ARRAY);
        EXPECT_EQ(text(element(nested, 0)), "deep");
        EXPECT_EQ(number(element(nested, 1)), 7);
        // Written after the load, the loaded values change as the globals' own.
        set(1, 0, Val(99.0));
        set(0, whole, Val("again"));
        EXPECT_EQ(number(get(1, 0)), 99);
        EXPECT_EQ(number(get(1, 2)), 30);
        EXPECT_EQ(text(get(0, whole)), "again");
    }
    EXPECT_EQ(StringOf(&was0.v), "hello");
    EXPECT_EQ(rvalue_kind(&was2.v), VALUE_ARRAY);
}

// An instance destroyed in the event that saves (not yet swept) does not come back with the
// load, where no sweep would ever take it off the active list.
TEST_F(GameSaveTest, AnInstanceDestroyedBeforeTheSweepIsNotLoadedBack)
{
    ASSERT_TRUE(Start());
    Command_InstanceDestroy(Instance(100002));
    const int32_t h = BufferOf(Dump());
    Frames(1);
    ASSERT_EQ(ActiveList_Count(), 2);
    ASSERT_TRUE(GameLoad_QueueBuffer(h));
    Frames(2);
    EXPECT_EQ(ActiveList_Count(), 2);
    EXPECT_EQ(Instance(100002), nullptr);
    for (CInstance* i = ActiveList_First(); i; i = i->i_next)
        EXPECT_FALSE(i->i_marked) << i->i_id;
    buffer_free(h);
}

// Two different games in one process, as -exit runs them: the second saves exactly what it
// saves when it runs alone, nothing of the first game's variables carried into it.
TEST_F(GameSaveTest, TheSecondGameOfAProcessSavesAsWhenItRunsAlone)
{
    // The second game: older data (no variable counts in it) and a link without slots.
    auto second = [] {
        datafile::Writer b = BasicGame(14);
        b.AddObject(GameObject("obj_b", {}));
        datafile::Room r;
        r.name = "rm_b";
        r.instances.resize(2);
        b.AddRoom(r);
        return b;
    };
    auto runAndSave = [&](const datafile::Writer& game, CompiledCodeLinkInit link) {
        UseLink(link);
        w = game;
        EXPECT_TRUE(StartGame());
        Frames(2);
        std::vector<uint8_t> saved = Dump();
        Command_GameEnd();
        Frames(1);
        EXPECT_FALSE(g_MainLoop.running);
        Restart();
        return saved;
    };
    const std::vector<uint8_t> alone = runAndSave(second(), TestLink_Logging);

    // The first game: four global and four instance variable slots, all in use.
    datafile::Writer first = BasicGame();
    first.AddObject(GameObject("obj_a", {}));
    datafile::Room r;
    r.name = "rm_a";
    r.instances.resize(3);
    first.AddRoom(r);
    UseLink(TestLink_FourSlots);
    w = first;
    ASSERT_TRUE(StartGame());
    for (int32_t slot = 0; slot < 4; slot++)
        rvalue_set_real(Instance(100001)->FindSlot(slot), slot);
    Frames(1);
    Command_GameEnd();
    Frames(1);
    Restart();

    const std::vector<uint8_t> afterAnother = runAndSave(second(), TestLink_Logging);
    ASSERT_EQ(afterAnother.size(), alone.size());
    for (size_t k = 0; k < alone.size(); k++)
        ASSERT_EQ(afterAnother[k], alone[k]) << "first difference at byte " << k;
}

TEST_F(GameSaveTest, LoadsAreQueuedOneAtATimeAndAppliedAtTheNextFrame)
{
    ASSERT_TRUE(Start());
    TempDir program;
    SaveArea_SetProgramDirectory(program.path().c_str());
    ASSERT_TRUE(GameSave_ToFile("slot.sav"));
    OutputCapture out;
    EXPECT_TRUE(GameLoad_FromFile("slot.sav"));
    EXPECT_FALSE(GameLoad_FromFile("slot.sav"));
    EXPECT_NE(out.Text().find("WARNING: Load game being ignored due to load game already queued"), std::string::npos);
    const int32_t h = buffer_new(16, buffer_grow, 1);
    EXPECT_FALSE(GameLoad_QueueBuffer(h));
    g_RunState.score = 5;
    Frames(1);
    EXPECT_EQ(g_RunState.score, 0);
    EXPECT_FALSE(GameLoad_FromFile("missing.sav"));
    EXPECT_NE(out.Text().find("WARNING: Game load failed,  not found"), std::string::npos);
    EXPECT_FALSE(GameLoad_QueueBuffer(12345));
    EXPECT_NE(out.Text().find("WARNING: No buffer available for 12345"), std::string::npos);
    buffer_free(h);
}

TEST_F(GameSaveTest, ABadSaveIsRefusedWithTheGameIntact)
{
    ASSERT_TRUE(Start());
    const std::vector<uint8_t> good = Dump();
    std::vector<std::vector<uint8_t>> bad;
    std::vector<uint8_t> version = good;
    version[0] = 0x52;  // 850
    version[1] = 0x03;
    bad.push_back(version);
    for (size_t cut : {size_t(8), good.size() / 2, good.size() - 3})
        bad.emplace_back(good.begin(), good.begin() + long(cut));
    std::vector<uint8_t> garbled = good;
    for (size_t k = good.size() / 3; k < good.size(); k++)
        garbled[k] = 0xFF;
    bad.push_back(garbled);
    ErrorCapture errors;
    for (size_t n = 0; n < bad.size(); n++) {
        Scramble();
        const std::vector<uint8_t> before = Dump();
        CInstance* first = ActiveList_First();
        const int32_t h = BufferOf(bad[n]);
        ASSERT_TRUE(GameLoad_QueueBuffer(h));
        EXPECT_FALSE(GameLoad_ApplyPending()) << "save " << n;
        EXPECT_EQ(ActiveList_First(), first) << "save " << n;
        EXPECT_EQ(Dump(), before) << "save " << n;
        buffer_free(h);
    }
    EXPECT_TRUE(errors.Contains("format version 850")) << errors.count();
    // A save of a game with another number of globals is refused the same way.
    const int32_t h = BufferOf(good);
    ASSERT_TRUE(GameLoad_QueueBuffer(h));
    const int32_t globals = g_ObjectSettings.globalVarCount;
    g_ObjectSettings.globalVarCount = globals + 1;
    CInstance* first = ActiveList_First();
    EXPECT_FALSE(GameLoad_ApplyPending());
    g_ObjectSettings.globalVarCount = globals;
    EXPECT_EQ(ActiveList_First(), first);
    EXPECT_TRUE(errors.Contains("its global variables do not match this game"));
    EXPECT_NE(Run_GetPendingRoom(), kPendingAbort);
    buffer_free(h);
}

TEST_F(GameSaveTest, ARoomWithAPhysicsWorldIsNotSaved)
{
    ASSERT_TRUE(Start());
    Run_Room()->physicsWorld = true;
    ErrorCapture errors;
    const int32_t h = buffer_new(64, buffer_grow, 1);
    EXPECT_FALSE(GameSave_WriteBuffer(h));
    EXPECT_EQ(buffer_get(h)->m_Position, 0);
    EXPECT_FALSE(GameSave_ToFile("physics.sav"));
    EXPECT_TRUE(errors.Contains("ERROR: game_save unavailable for rooms using physics"));
    EXPECT_NE(Run_GetPendingRoom(), kPendingAbort);
    Run_Room()->physicsWorld = false;
    buffer_free(h);
}
