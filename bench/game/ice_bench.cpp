// bench/game/ice_bench.cpp: the ice batch with 300 blocks in two views (the distance buckets, then
// the buckets drawn far to near with the ice look around them) against drawing the same models
// for the same blocks in instance order without sorting, same run.
#include "bench_game_data.h"
#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "object/instance.h"
#include "runner/run_state.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {
constexpr int32_t kBlocks = 300, kFirstBlockId = 500010, kCameraId = 500001, kObjectCount = 63;

// The game with its objects by index (no events bound: the benchmark runs them) and a room of
// 300 ice blocks around a camera, their models built and their placements made (loaded again
// when another benchmark loaded a game since).
std::vector<CInstance*>& Blocks()
{
    static int generation = -1;
    static std::vector<CInstance*> blocks;
    if (generation == BenchGame_Generation())
        return blocks;
    blocks = [] {
        std::vector<CInstance*> made;
        if (!BenchGame_StartGridRoom("ice", kObjectCount, kObjIce, kBlocks, kFirstBlockId, kCameraId))
            return made;
        BenchGame_TwoViewCamera(kCameraId, 1000, 700, 200,
                                {cll_Script_scr_mod_ice, cll_Script_scr_mod_ice_west, cll_Script_scr_mod_ice_east,
                                 cll_Script_scr_mod_ice_north, cll_Script_scr_mod_ice_south});
        for (int32_t i = 0; i < kBlocks; ++i) {
            CInstance* b = InstanceIdMap_Find(kFirstBlockId + i);
            cll_Object_obj_ice_Create_0(b, b);
            Game_SetInstanceReal(b, iv::z, 16 * (i % 7));
            Game_SetInstanceReal(b, iv::z2, 16 * (i % 7) + 16);
            cll_Object_obj_ice_Other_4(b, b);
            made.push_back(b);
        }
        return made;
    }();
    generation = BenchGame_Generation();
    return blocks;
}

// The game's batch, for view 0 and view 1, then the post-draw.
void BM_IceBatchTwoViews(benchmark::State& state)
{
    std::vector<CInstance*>& blocks = Blocks();
    if (blocks.empty()) {
        state.SkipWithError("the ice room did not start");
        return;
    }
    CInstance* first = blocks.front();
    for (auto _ : state) {
        for (int32_t v : {0, 1}) {
            g_RunState.viewCurrent = v;
            cll_Object_obj_ice_Draw_0(first, first);
        }
        cll_Object_obj_ice_Draw_77(first, first);
    }
    g_RunState.viewCurrent = 0;
    state.SetItemsProcessed(state.iterations() * 2 * kBlocks);
}
BENCHMARK(BM_IceBatchTwoViews)->Unit(benchmark::kMicrosecond);

// The baseline: every block's placement set and its five models drawn, in instance order, in
// both views.
void BM_IceUnsortedTwoViews(benchmark::State& state)
{
    std::vector<CInstance*>& blocks = Blocks();
    if (blocks.empty()) {
        state.SkipWithError("the ice room did not start");
        return;
    }
    const std::pair<int32_t, double> models[] = {{gv::mod_ice, 4},
                                                 {gv::mod_ice_south, 6},
                                                 {gv::mod_ice_north, 6},
                                                 {gv::mod_ice_west, 6},
                                                 {gv::mod_ice_east, 5}};
    GameValue world(2.0), none(-1.0);
    for (auto _ : state) {
        for (int32_t v : {0, 1}) {
            g_RunState.viewCurrent = v;
            for (CInstance* b : blocks) {
                Game_CallDiscard(bf::matrix_set, b, b, {world.p(), Game_Instance(b, iv::my_matrix)});
                for (const auto& [slot, kind] : models) {
                    GameValue k(kind);
                    Game_Script(cll_Script_d3d_model_draw_2, b, b, {Game_Global(slot), k.p(), none.p()});
                }
            }
        }
    }
    g_RunState.viewCurrent = 0;
    state.SetItemsProcessed(state.iterations() * 2 * kBlocks);
}
BENCHMARK(BM_IceUnsortedTwoViews)->Unit(benchmark::kMicrosecond);
}  // namespace
