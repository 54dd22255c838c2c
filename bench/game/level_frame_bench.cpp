// bench/game/level_frame_bench.cpp: a whole headless frame (main tick: every phase, the draw
// events of each view, injected clock, no sleeping) of the largest world 1 level, 1-8, from the
// game's own data file, in play with one player (one view) and two players (two views), against
// the engine's frame over an empty room, same run.
#include "bench_game_data.h"
#include "core/builtin_table.h"
#include "core/clock.h"
#include "datafile/writer.h"
#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "object/code.h"
#include "object/globals.h"
#include "object/instance.h"
#include "runner/code_chunks.h"
#include "runner/main_tick.h"
#include "runner/room.h"
#include "runner/room_switch.h"
#include "runner/startup.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
constexpr int32_t kRoomLevel1_8 = kRoomFirstLevel + 7;
int64_t g_Clock = 0;

// The injected clock: it stands still (the frames never wait).
int64_t Now() { return g_Clock; }
void Sleep(int64_t micros) { g_Clock += micros; }

const CompiledCodeEntry kNoCode[] = {{"gml_none", nullptr, nullptr}};
CompiledVariableRef* kNoVariables[] = {nullptr};
CompiledFunctionRef* kNoFunctions[] = {nullptr};

// The empty game's link record.
void EmptyLink(CompiledCodeLink* record)
{
    *record = CompiledCodeLink{};
    record->codeEntryCount = 1;
    record->codeTable = kNoCode;
    record->variables = kNoVariables;
    record->functions = kNoFunctions;
}

// A game of one empty room, started.
bool LoadEmpty()
{
    BenchGame_StartHeadless();  // whatever a benchmark before loaded freed first
    Code_SetLinkInit(EmptyLink);
    datafile::Writer w;
    w.AddCode("gml_none");
    datafile::Room room;
    room.name = "rm_empty";
    w.AddRoom(room);
    return BenchGame_BuildAndLoad(w) && (Variable_InitGlobalSlots(), Resources_Prepare()) && Run_Start();
}

// The game's own data file in 1-8 as save 1 (and save 2 for player 2), its level-start panel
// closed as its OK closes it, so play runs in one view or two.
bool LoadLevel(bool twoPlayers)
{
    BenchGame_StartWithStandIns();
    Code_SetLinkInit(InitCompiledCodeLink);
    std::ifstream in(SQ_BENCH_GAME_DATA, std::ios::binary);
    if (!BenchGame_Load(std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {})))
        return false;
    replace_builtin("surface_resize", BenchGame_Zero);  // no application surface without a window
    Variable_InitGlobalSlots();
    if (!(Resources_Prepare() && Run_Start()))
        return false;
    g_MainLoop.frameLimit = false;
    for (int i = 0; i < 3; ++i)
        MainTick();
    for (auto [slot, v] : {std::pair{gv::user, 1.0}, {gv::two_player, twoPlayers ? 1.0 : 0.0}, {gv::p2_save, twoPlayers ? 2.0 : 0.0}})
        rvalue_set_real(Game_Global(slot), v);
    SwitchRoom(kRoomLevel1_8);
    MainTick();
    QXObjectBase* self = Variable_GlobalObject();
    QXObjectBase* ok = nullptr;
    Game_With(kObjButton, self, self, [&ok](QXObjectBase* b, QXObjectBase*) {
        if (Game_ValueEqual(Game_Instance(b, iv::text), Game_Global(gv::str_ok)))
            ok = b;
    });
    if (!ok)
        return false;
    rvalue_set_real(Game_Instance(ok, iv::pressed), 1);
    cll_Object_obj_button_Other_10(ok, ok);
    for (int i = 0; i < 3; ++i)
        MainTick();
    return Run_RoomIndex() == kRoomLevel1_8;
}

// The views drawn this frame.
int VisibleViews()
{
    const CRoom* room = Run_Room();
    int n = 0;
    for (const RoomView& v : room->views)
        n += room->viewsEnabled && v.visible ? 1 : 0;
    return n;
}

// Frames of the main tick in whatever is loaded.
void Frames(benchmark::State& state)
{
    for (auto _ : state)
        MainTick();
    state.counters["instances"] = double(Run_Room()->instances.activeCount);
    state.counters["views"] = VisibleViews();
}

void BM_EmptyRoomFrame(benchmark::State& state)
{
    Time_SetSource(Now, Sleep);
    if (!LoadEmpty()) {
        state.SkipWithError("the empty room did not start");
        return;
    }
    g_MainLoop.frameLimit = false;
    Frames(state);
}
BENCHMARK(BM_EmptyRoomFrame)->Unit(benchmark::kMicrosecond);

void BM_Level1_8Frame(benchmark::State& state)
{
    Time_SetSource(Now, Sleep);
    const char* save = std::getenv("XDG_DATA_HOME");
    if (!save) {  // the game's saves in a folder of this run's own
        static char folder[] = "/tmp/sq_bench_saveXXXXXX";
        if (mkdtemp(folder)) {
            setenv("XDG_DATA_HOME", folder, 1);
            std::filesystem::create_directories(std::string(folder) + "/com.tavogames.sporyquon");
        }
    }
    if (!LoadLevel(state.range(0) == 2)) {
        state.SkipWithError("1-8 did not start");
        return;
    }
    Frames(state);
    Time_SetSource(nullptr, nullptr);
}
BENCHMARK(BM_Level1_8Frame)->Arg(1)->Arg(2)->ArgName("players")->Unit(benchmark::kMicrosecond);
}  // namespace
