// tests/runner/profiler_frame_test.cpp: the engine under the profiler and the collector in a
// running game: "-profiledump" profiles every frame with each phase under its mark; the
// collector runs first in every frame when the data header's switch is set; room switches and
// game saves are tagged for the debugger.
#include "game_support.h"

#include "core/debug_tags.h"
#include "core/script_hooks.h"
#include "io/profiler.h"
#include "io/save_area.h"
#include "object/game_settings.h"
#include "object/instance.h"
#include "object/object_base.h"
#include "runner/command_line.h"
#include "runner/header.h"
#include "runner/main_tick.h"
#include "runner/room_switch.h"
#include "support/builtin_calls.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {
// The labels of the sections among a record's children.
std::set<std::string> SectionsUnder(int32_t parent)
{
    std::set<std::string> out;
    const CProfiler& p = g_Profiler;
    for (int32_t c = p.records.data[parent].firstChild; c >= 0; c = p.records.data[c].nextSibling) {
        const uint32_t key = p.records.data[c].key;
        if (key >> 28 == uint32_t(PROFILE_SECTION))
            out.insert(kProfileSectionLabels[key & 0x0FFFFFFF]);
    }
    return out;
}

// The record of a section among a record's children, or -1.
int32_t SectionRecord(int32_t parent, int32_t section)
{
    const CProfiler& p = g_Profiler;
    for (int32_t c = p.records.data[parent].firstChild; c >= 0; c = p.records.data[c].nextSibling)
        if (p.records.data[c].key == (uint32_t(PROFILE_SECTION) << 28 | uint32_t(section)))
            return c;
    return -1;
}

// Objects with a callable "dispose" (the number 42 stands for the method) and the calls made.
std::set<QXObjectBase*> s_withDispose;
std::vector<QXObjectBase*> s_disposeCalls;
}  // namespace

// With -profiledump every frame is profiled: the pacing wait, the sound tick and the step at
// the top, every phase of the frame under the step.
TEST_F(GameTest, EveryFramePhaseRunsUnderItsMark)
{
    g_RunnerSettings.profileDumpFile = "profile.txt";
    g_RunnerSettings.profileDumpInterval = 10;
    w.header.debug_byte = 0;
    UseBoxSprite(w);
    w.AddObject(Sprited("obj_a", {{datafile::kEvStep, 0, Code("step")}, {datafile::kEvAlarm, 0, Code("alarm")}}));
    w.AddRoom(RoomWith({{0, 10, 10}, {0, 12, 12}}));
    ASSERT_TRUE(StartGame());
    ASSERT_TRUE(g_Profiler.initialised);
    EXPECT_TRUE(g_Profiler.active);
    EXPECT_EQ(std::string(g_Profiler.dumpFileName), SaveArea_SaveDirectory() + "profile.txt");
    Frames(3);
    EXPECT_EQ(g_Profiler.frames, 3);
    EXPECT_TRUE(Profiler_Running);
    const std::set<std::string> top = SectionsUnder(0);
    for (const char* s : {"RoomSpeedSync", "DoAStep", "SoundTick"})
        EXPECT_TRUE(top.count(s)) << s;
    const int32_t step = SectionRecord(0, PROF_DO_A_STEP);
    ASSERT_GE(step, 0);
    EXPECT_EQ(g_Profiler.records.data[step].calls, 3u);
    const std::set<std::string> phases = SectionsUnder(step);
    for (const char* s : {"HandleStep", "HandleAlarm", "HandleMouse", "HandleInstanceMovement", "HandleOther",
                          "HandleCollision", "UpdateActiveLists", "DrawRoom"})
        EXPECT_TRUE(phases.count(s)) << s;
    // Begin step, step and end step: three marks a frame under one record.
    EXPECT_EQ(g_Profiler.records.data[SectionRecord(step, PROF_HANDLE_STEP)].calls, 9u);
    const int32_t collisions = SectionRecord(step, PROF_HANDLE_COLLISION);
    ASSERT_GE(collisions, 0);
}

// Without -profiledump the profiler is set up but profiles nothing; with the header's
// debug-disable byte it is not set up at all.
TEST_F(GameTest, ProfilerIdleWithoutADumpFile)
{
    w.header.debug_byte = 0;
    w.AddRoom(RoomWith({}));
    ASSERT_TRUE(StartGame());
    EXPECT_TRUE(g_Profiler.initialised);
    EXPECT_FALSE(g_Profiler.active);
    Frames(2);
    EXPECT_FALSE(Profiler_Running);
    EXPECT_EQ(g_Profiler.frames, 0);
}

TEST_F(GameTest, ProfilerNotSetUpWhenTheDebuggerIsDisabled)
{
    g_RunnerSettings.profileDumpFile = "profile.txt";
    w.header.debug_byte = 1;
    w.AddRoom(RoomWith({}));
    ASSERT_TRUE(StartGame());
    EXPECT_FALSE(g_Profiler.initialised);
    Frames(1);
    EXPECT_FALSE(Profiler_Running);
}

// With the collector switch in the header, an object nothing holds any more is disposed of by
// the next frame, its "dispose" method called once; what a global holds stays.
TEST_F(GameTest, CollectorRunsFirstInEveryFrame)
{
    w.header.info_flags = 1u << 15;
    const int32_t create = Code("create");
    w.AddObject(GameObject("obj_a", {{datafile::kEvCreate, 0, create}}));
    w.AddRoom(RoomWith({{0, 10, 10}}));
    static QXObjectBase* s_loose;
    static QXObjectBase* s_held;
    TestCode_On(create, [](QXObjectBase* self, QXObjectBase*) {
        s_loose = QXObjectBase::Alloc(0, VALUE_UNSET, false);
        s_held = QXObjectBase::Alloc(0, VALUE_UNSET, false);
        RValue* cell = self->SlotCell(0);
        cell->kind = VALUE_OBJECT;
        cell->pObj = s_held;
        s_withDispose = {s_loose, s_held};
    });
    s_disposeCalls.clear();
    ASSERT_TRUE(StartGame());
    ASSERT_TRUE(g_ObjectSettings.collectorSwitch);
    // The flag started the script runtime, whose hooks these stand in for until the end.
    const ScriptObjectHooks saved = g_ScriptObjectHooks;
    g_ScriptObjectHooks.get_property = [](QXObjectBase* o, RValue* r, const char*) {
        if (s_withDispose.count(o))
            rvalue_set_real(r, 42);
    };
    g_ScriptObjectHooks.is_callable = [](const RValue* v) { return rvalue_kind(v) == VALUE_NUMBER && v->val == 42; };
    g_ScriptObjectHooks.method_call = [](QXObjectBase* o, RValue*, RValue*, int, RValue*) {
        s_disposeCalls.push_back(o);
        return 0;
    };
    EXPECT_GE(s_loose->tableIndex, 0);
    Frames(1);
    EXPECT_LT(s_loose->tableIndex, 0);
    EXPECT_GE(s_held->tableIndex, 0);
    Frames(2);
    EXPECT_EQ(s_disposeCalls, std::vector<QXObjectBase*>{s_loose});
    g_ScriptObjectHooks = saved;
}

// Room switches and game saves leave their tags.
TEST_F(GameTest, RoomSwitchAndSaveAreTagged)
{
    datafile::Room first = RoomWith({});
    datafile::Room second = RoomWith({});
    second.name = "rm_second";
    w.header.debug_byte = 0;
    w.AddRoom(first);
    w.AddRoom(second);
    ASSERT_TRUE(StartGame());
    Debug_ClearEventTags();
    ASSERT_TRUE(Debug_EventTagsOn());
    Builtin_Call("room_goto", {1});
    Frames(1);
    Builtin_Call("game_save", {"tagged.sav"});
    ASSERT_GE(Debug_EventTagCount(), 2);
    EXPECT_STREQ(Debug_EventTag(0)->text, "Room switch from rm to rm_second");
    EXPECT_EQ(Debug_EventTag(0)->kind, 2);
    EXPECT_STREQ(Debug_EventTag(1)->text, "Save game");
    Debug_ClearEventTags();
}
