// tests/runner/game_support.cpp: the game fixture: injected clock, recording display and the
// logging link record.
#include "game_support.h"

#include "core/clock.h"
#include "object/code.h"
#include "object/globals.h"
#include "object/instance.h"
#include "object/object_base.h"
#include "runner/command_line.h"
#include "runner/display_services.h"
#include "runner/header.h"
#include "runner/input_phase.h"
#include "runner/main_tick.h"
#include "runner/startup.h"

int64_t GameTest::s_clock = 0;
int64_t GameTest::s_oversleep = 0;
std::vector<int64_t> GameTest::s_sleeps;
std::vector<PresentedFrame> GameTest::s_frames;
double GameTest::s_refreshRate = 60.0;
bool GameTest::s_swapWaits = false;

namespace {
// The injected clock.
int64_t FakeNow() { return GameTest::s_clock; }
// Sleeping advances the clock at once (by the oversleep more).
void FakeSleep(int64_t micros)
{
    GameTest::s_sleeps.push_back(micros);
    GameTest::s_clock += micros + GameTest::s_oversleep;
}
// The test display's refresh rate.
double TestRefreshRate() { return GameTest::s_refreshRate; }
// Whether the test display's swap waits for the display.
bool TestSwapWaits() { return GameTest::s_swapWaits; }
// Records a presented frame.
void RecordFrame(bool flip, int32_t swapInterval) { GameTest::s_frames.push_back({flip, swapInterval}); }

CompiledVariableRef* kNoVariables[] = {nullptr};
CompiledFunctionRef* kNoFunctions[] = {nullptr};
}  // namespace

// The link record: the logging code table.
void TestLink_Logging(CompiledCodeLink* record)
{
    *record = CompiledCodeLink{};
    record->codeEntryCount = kTestCodeCount;
    record->codeTable = TestCode_Table();
    record->variables = kNoVariables;
    record->functions = kNoFunctions;
}

// The logging link record with four global and four instance variable slots.
void TestLink_FourSlots(CompiledCodeLink* record)
{
    TestLink_Logging(record);
    record->globalSlotCount = 4;
    record->instanceSlotCount = 4;
}

// Clock, display and link first, then the areas.
void GameTest::SetUp()
{
    s_clock = 1000000;
    s_oversleep = 0;
    s_sleeps.clear();
    s_frames.clear();
    s_refreshRate = 60.0;
    s_swapWaits = false;
    Time_SetSource(FakeNow, FakeSleep);
    Time_SetSleepMargin(0);
    DisplayServices display{};
    display.refreshRate = TestRefreshRate;
    display.endFrame = RecordFrame;
    display.swapWaits = TestSwapWaits;
    Display_SetServices(&display);
    TestCode_Reset();
    g_RunnerSettings = RunnerSettings{};  // never headless: a headless run ends the process
    LoaderTest::SetUp();
    UseLink(TestLink_Logging);
}

// The areas, then the clock and display.
void GameTest::TearDown()
{
    LoaderTest::TearDown();
    TestCode_Reset();
    Display_SetServices(nullptr);
    Time_SetSource(nullptr, nullptr);
    Time_SetSleepMargin(10);
    Input_SetWindowVisible(true);  // as the runner leaves it at its end: a hidden test window mutes no later mouse phase
}

// Load, prepare, enter the main loop.
bool GameTest::StartGame()
{
    while (w.code.size() < size_t(kTestCodeCount))
        w.AddCode("gml_test_code_" + std::to_string(w.code.size()));
    if (!Load(w))
        return false;
    Variable_InitGlobalSlots();
    if (!Resources_Prepare())
        return false;
    if (g_GameHeader.version2)
        Timing_SetFrameRate(&g_GameTiming, double(g_GameHeader.gameSpeed));
    return Run_Start();
}

// n ticks while the game runs.
void GameTest::Frames(int n) { Run_Loop(n); }

// The codes run, in order.
std::vector<int32_t> GameTest::Codes() const
{
    std::vector<int32_t> codes;
    for (const CodeRun& r : TestCode_Runs())
        codes.push_back(r.code);
    return codes;
}

// A live instance by id.
CInstance* GameTest::Instance(int32_t id) const { return InstanceIdMap_Find(id); }

// An object with events.
datafile::Object GameObject(const std::string& name, std::vector<datafile::ObjectEvent> events, bool persistent,
                            int32_t depth)
{
    datafile::Object o = TestObject(name, std::move(events));
    o.persistent = persistent;
    o.depth = depth;
    return o;
}

// A square sprite of one frame with box collisions.
void UseBoxSprite(datafile::Writer& w, const char* name, int32_t side)
{
    datafile::Sprite s;
    s.name = name;
    s.width = s.height = side;
    s.bbox_right = s.bbox_bottom = side - 1;
    s.collision_kind = 0;
    s.frames = {-1};
    w.AddSprite(s);
}

// An object drawn with sprite 0.
datafile::Object Sprited(const std::string& name, std::vector<datafile::ObjectEvent> events, bool solid)
{
    datafile::Object o = GameObject(name, std::move(events));
    o.sprite = 0;
    o.solid = solid;
    return o;
}

// A room holding instances.
datafile::Room RoomWith(std::vector<std::tuple<int32_t, int32_t, int32_t>> placed)
{
    datafile::Room r;
    r.name = "rm";
    r.width = 640;
    r.height = 480;
    for (auto [object, x, y] : placed) {
        datafile::RoomInstance i;
        i.object = object;
        i.x = x;
        i.y = y;
        r.instances.push_back(i);
    }
    return r;
}
