// bench/runner/frame_bench.cpp: frames per second of the frame loop (main tick, every phase,
// injected clock, no sleeping) over an empty room and over a room of 10,000 instances with a
// step event, against the same instances stepped by a plain C++ loop; the same 10,000-instance
// frame on the real clock with the frame profiler active against inactive; the memory one
// instance costs in a room; the set-up of rooms of 10,000, 20,000 and 40,000 instances (each
// doubling should cost about twice); and freeing a room of 10,000 instances against freeing the
// same number of blocks directly.
#include "core/clock.h"
#include "core/console.h"
#include "core/error.h"
#include "core/mem.h"
#include "datafile/writer.h"
#include "io/profiler.h"
#include "object/active_list.h"
#include "object/code.h"
#include "object/globals.h"
#include "object/instance.h"
#include "object/spatial_index.h"
#include "runner/code_chunks.h"
#include "runner/commands.h"
#include "runner/game_data.h"
#include "runner/main_tick.h"
#include "runner/room.h"
#include "runner/room_switch.h"
#include "runner/startup.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <malloc.h>
#include <vector>

namespace {
constexpr int kInstances = 10000;
int64_t g_Sink = 0;
int64_t g_Clock = 0;
int32_t g_RoomInstances = 0;

// The step event: a token amount of work on the instance.
void Step(QXObjectBase* self, QXObjectBase*) { g_Sink += static_cast<CInstance*>(self)->i_id; }

// The room creation code: fills the room.
void Fill(QXObjectBase*, QXObjectBase*)
{
    for (int k = 0; k < g_RoomInstances; k++)
        Command_InstanceCreate(0, float(k % 640), float(k / 640));
}

const CompiledCodeEntry kTable[] = {{"gml_step", Step, nullptr}, {"gml_fill", Fill, nullptr}};
CompiledVariableRef* kNoVariables[] = {nullptr};
CompiledFunctionRef* kNoFunctions[] = {nullptr};

// The bench game's link record.
void Link(CompiledCodeLink* record)
{
    *record = CompiledCodeLink{};
    record->codeEntryCount = 2;
    record->codeTable = kTable;
    record->variables = kNoVariables;
    record->functions = kNoFunctions;
}

// The injected clock: it stands still (the frames never wait).
int64_t Now() { return g_Clock; }
void Sleep(int64_t micros) { g_Clock += micros; }

// A loaded game in its first room, with `instances` stepping instances; freed on destruction.
// The clock is the injected one unless realClock is set (the profiler reads it in every mark).
struct BenchGame {
    explicit BenchGame(int instances, bool realClock = false)
    {
        g_RoomInstances = instances;
        if (realClock)
            Time_SetSource(nullptr, nullptr);
        else
            Time_SetSource(Now, Sleep);
        Console_Configure(true, nullptr, nullptr);
        Error_SetHeadless(true);
        Code_SetLinkInit(Link);
        InitRunnerSubsystems();
        datafile::Writer w;
        const int32_t step = w.AddCode("gml_step"), fill = w.AddCode("gml_fill");
        datafile::Object o;
        o.name = "obj_stepper";
        o.events.push_back({datafile::kEvStep, 0, step});
        w.AddObject(o);
        datafile::Room room;
        room.name = "rm_bench";
        room.creation_code = fill;
        w.AddRoom(room);
        std::vector<uint8_t> bytes;
        std::string error;
        w.Build(bytes, error);
        uint8_t* image = static_cast<uint8_t*>(MEM_ALLOC(bytes.size()));
        std::memcpy(image, bytes.data(), bytes.size());
        GameData_SetImage(image, uint32_t(bytes.size()), true);
        ok = Code_CreateLink() && GameData_ReadHeaderPrePass() && LoadGameData();
        Variable_InitGlobalSlots();
        ok = ok && Resources_Prepare() && Run_Start();
        g_MainLoop.frameLimit = false;
    }
    ~BenchGame()
    {
        RunnerFreeAreas();
        Code_SetLinkInit(nullptr);
        Time_SetSource(nullptr, nullptr);
    }
    bool ok = false;
};

// Frames per second of the main tick over a room of n stepping instances.
void FrameLoop(benchmark::State& state, int instances)
{
    BenchGame game(instances);
    if (!game.ok) {
        state.SkipWithError("the bench game did not start");
        return;
    }
    for (auto _ : state)
        MainTick();
    state.SetItemsProcessed(state.iterations());
    state.counters["instances"] = double(Run_Room()->instances.activeCount);
    state.counters["frames_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_EmptyRoomFrame(benchmark::State& state) { FrameLoop(state, 0); }
BENCHMARK(BM_EmptyRoomFrame);

void BM_TenThousandStepsFrame(benchmark::State& state) { FrameLoop(state, kInstances); }
BENCHMARK(BM_TenThousandStepsFrame)->Unit(benchmark::kMicrosecond);

// The same instances stepped by a plain loop of direct calls (the baseline of the step phase).
void BM_TenThousandStepsPlainLoop(benchmark::State& state)
{
    BenchGame game(kInstances);
    std::vector<CInstance*> all;
    for (CInstance* i = ActiveList_First(); i; i = i->i_next)
        all.push_back(i);
    for (auto _ : state) {
        for (CInstance* i : all)
            Step(i, i);
        benchmark::DoNotOptimize(g_Sink);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["frames_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TenThousandStepsPlainLoop)->Unit(benchmark::kMicrosecond);

// The 10,000-instance frame on the real clock, with the profiler inactive (the baseline) and
// active: every frame profiled, each phase under its mark.
void ProfiledFrames(benchmark::State& state, bool profiled)
{
    BenchGame game(kInstances, true);
    if (!game.ok) {
        state.SkipWithError("the bench game did not start");
        return;
    }
    Profiler_Init(nullptr, 0, 2);
    Profiler_SetActive(profiled);
    for (auto _ : state)
        MainTick();
    state.counters["profiled_frames"] = double(g_Profiler.frames);
    state.counters["frames_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    Profiler_Free();
}
BENCHMARK_CAPTURE(ProfiledFrames, inactive, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ProfiledFrames, active, true)->Unit(benchmark::kMicrosecond);

// Bytes of heap one instance costs in a room (instance, id map node, lists, layer element).
void BM_InstanceMemory(benchmark::State& state)
{
    for (auto _ : state) {
        BenchGame game(0);
        const size_t before = mallinfo2().uordblks;
        for (int k = 0; k < kInstances; k++)
            Command_InstanceCreate(0, 0, 0);
        const size_t after = mallinfo2().uordblks;
        state.counters["bytes_per_instance"] = double(after - before) / kInstances;
        state.counters["sizeof_CInstance"] = double(sizeof(CInstance));
    }
}
BENCHMARK(BM_InstanceMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// Loading the game and setting its room up with n instances (each filed in the spatial index).
void BM_RoomSetUp(benchmark::State& state)
{
    for (auto _ : state) {
        auto* game = new BenchGame(int(state.range(0)));
        state.PauseTiming();
        if (!game->ok)
            state.SkipWithError("the bench game did not start");
        delete game;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RoomSetUp)->Arg(10000)->Arg(20000)->Arg(40000)->Iterations(3)->Unit(benchmark::kMillisecond);

// Freeing every instance of a room of 10,000, as a room's end does (the spatial index reset
// first).
void BM_RoomFreeInstances(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto* game = new BenchGame(kInstances);
        if (!game->ok)
            state.SkipWithError("the bench game did not start");
        Spatial_ResetIndex();
        state.ResumeTiming();
        Run_Room()->FreeInstances();
        state.PauseTiming();
        delete game;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_RoomFreeInstances)->Iterations(5)->Unit(benchmark::kMillisecond);

// The baseline: freeing as many blocks of an instance's size directly.
void BM_FreeBlocksDirectly(benchmark::State& state)
{
    std::vector<void*> blocks(kInstances);
    for (auto _ : state) {
        state.PauseTiming();
        for (void*& b : blocks)
            b = MEM_ALLOC(sizeof(CInstance));
        state.ResumeTiming();
        for (void* b : blocks)
            MemFree(b);
    }
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_FreeBlocksDirectly)->Iterations(5)->Unit(benchmark::kMillisecond);
}  // namespace
