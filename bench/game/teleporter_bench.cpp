// bench/game/teleporter_bench.cpp: the teleporter batch with 120 teleporters in two views (the
// distance buckets listed in one pass, then drawn far to near, burst and body each) against
// drawing the same burst and body for the same teleporters in instance order without sorting,
// same run.
#include "bench_game_data.h"
#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "object/instance.h"
#include "runner/run_state.h"
#include "scripts/level/level_draw.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {
constexpr int32_t kPortals = 120, kFirstPortalId = 510010, kPortalCameraId = 510001, kPortalObjectCount = 63;

// The game with its objects by index and a room of 120 teleporters in pairs around a camera,
// their models built (loaded again when another benchmark loaded a game since).
std::vector<CInstance*>& Portals()
{
    static int generation = -1;
    static std::vector<CInstance*> portals;
    if (generation == BenchGame_Generation())
        return portals;
    portals = [] {
        std::vector<CInstance*> made;
        if (!BenchGame_StartGridRoom("teleporter", kPortalObjectCount, kObjTeleporter, kPortals, kFirstPortalId,
                                     kPortalCameraId, 2048, {12, 32, 32, 128, 160}))
            return made;
        BenchGame_TwoViewCamera(kPortalCameraId, 800, 700, 200,
                                {cll_Script_scr_mod_teleporter, cll_Script_scr_mod_teleporter_effect});
        for (int32_t i = 0; i < kPortals; ++i) {
            CInstance* t = InstanceIdMap_Find(kFirstPortalId + i);
            cll_Object_obj_teleporter_Create_0(t, t);
            Game_SetInstanceReal(t, iv::z, 48 + 8 * (i % 9));
            Game_SetInstanceReal(t, iv::teleport_id, 60215 + 1000 * (i / 2));
            made.push_back(t);
        }
        return made;
    }();
    generation = BenchGame_Generation();
    return portals;
}

// The game's batch, for view 0 and view 1, then the post-draw.
void BM_TeleporterBatchTwoViews(benchmark::State& state)
{
    std::vector<CInstance*>& portals = Portals();
    if (portals.empty()) {
        state.SkipWithError("the teleporter room did not start");
        return;
    }
    CInstance* first = portals.front();
    for (auto _ : state) {
        for (int32_t v : {0, 1}) {
            g_RunState.viewCurrent = v;
            cll_Object_obj_teleporter_Draw_0(first, first);
        }
        cll_Object_obj_teleporter_Draw_77(first, first);
    }
    g_RunState.viewCurrent = 0;
    state.SetItemsProcessed(state.iterations() * 2 * kPortals);
}
BENCHMARK(BM_TeleporterBatchTwoViews)->Unit(benchmark::kMicrosecond);

// The baseline: every teleporter's burst and body placed and drawn in its colour, in instance
// order, in both views.
void BM_TeleporterUnsortedTwoViews(benchmark::State& state)
{
    std::vector<CInstance*>& portals = Portals();
    if (portals.empty()) {
        state.SkipWithError("the teleporter room did not start");
        return;
    }
    GameValue zero(0.0), none(-1.0);
    for (auto _ : state) {
        for (int32_t v : {0, 1}) {
            g_RunState.viewCurrent = v;
            for (CInstance* t : portals) {
                const double x = Game_BuiltinReal(t, bv::x), y = Game_BuiltinReal(t, bv::y), z = Game_InstanceReal(t, iv::z);
                GameValue m;
                Level_MatrixBuild(t, t, m.p(), {x, y, z, 0, 0, 0, 1, 1, 1});
                Level_SetWorld(t, t, m.p());
                Level_Draw(t, t, Game_Global(gv::mod_teleporter_effect), 4);
                Game_CallNumbers(bf::draw_set_colour, t, t, {Game_InstanceReal(t, iv::teleport_id)});
                Level_SetWorld(t, t, m.p());
                Game_CallDiscard(bf::d3d_model_draw, t, t,
                                 {Game_Global(gv::mod_teleporter), zero.p(), zero.p(), zero.p(), none.p()});
                Game_CallNumbers(bf::draw_set_colour, t, t, {16777215});
            }
        }
    }
    g_RunState.viewCurrent = 0;
    state.SetItemsProcessed(state.iterations() * 2 * kPortals);
}
BENCHMARK(BM_TeleporterUnsortedTwoViews)->Unit(benchmark::kMicrosecond);
}  // namespace
