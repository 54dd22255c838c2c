// bench/game/rain_bench.cpp: the rain batch with 400 drops (the room-start fill of a rain level),
// half falling and half splashing, drawn in two views (the drawing state switched once per view
// around every drop's transform and model), against drawing each drop on its own: its transform,
// the drawing state switched around its one model, same run.
#include "bench_game_data.h"
#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "object/instance.h"
#include "runner/run_state.h"
#include "scripts/level/level_effects.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {
constexpr int32_t kDrops = 400, kFirstDropId = 510010, kCameraId = 510001, kObjectCount = 63, kObjRain = 25;

// A rain room of 400 drops around a camera, their models built (loaded
// again when another benchmark loaded a game since).
std::vector<CInstance*>& Drops()
{
    static int generation = -1;
    static std::vector<CInstance*> drops;
    if (generation == BenchGame_Generation())
        return drops;
    drops = [] {
        std::vector<CInstance*> made;
        if (!BenchGame_StartGridRoom("rain", kObjectCount, kObjRain, kDrops, kFirstDropId, kCameraId))
            return made;
        BenchGame_TwoViewCamera(kCameraId, 1000, 700, 200, {cll_Script_scr_mod_rain_drop, cll_Script_scr_mod_rain_drop_splat});
        for (int32_t i = 0; i < kDrops; ++i) {
            CInstance* d = InstanceIdMap_Find(kFirstDropId + i);
            cll_Object_obj_rain_drop_Create_0(d, d);
            Game_SetInstanceReal(d, iv::z, 8 * (i % 50));
            if (i % 2) {
                Game_SetInstanceReal(d, iv::splat_range, 1);
                Game_SetInstanceReal(d, iv::splat_height, 1);
            }
            made.push_back(d);
        }
        return made;
    }();
    generation = BenchGame_Generation();
    return drops;
}

// The game's batch, for view 0 and view 1, then the draw end.
void BM_RainBatchTwoViews(benchmark::State& state)
{
    std::vector<CInstance*>& drops = Drops();
    if (drops.empty()) {
        state.SkipWithError("the rain room did not start");
        return;
    }
    CInstance* first = drops.front();
    for (auto _ : state) {
        for (int32_t v : {0, 1}) {
            g_RunState.viewCurrent = v;
            for (CInstance* d : drops)  // every drop's draw event runs; the first does the work
                cll_Object_obj_rain_drop_Draw_0(d, d);
        }
        cll_Object_obj_rain_drop_Draw_73(first, first);
    }
    g_RunState.viewCurrent = 0;
    state.SetItemsProcessed(state.iterations() * 2 * kDrops);
}
BENCHMARK(BM_RainBatchTwoViews)->Unit(benchmark::kMicrosecond);

// The baseline: each drop drawn on its own in both views, the rain fog (at night) and alpha
// switched on and back around its transform and its one model.
void BM_RainEachDropTwoViews(benchmark::State& state)
{
    std::vector<CInstance*>& drops = Drops();
    if (drops.empty()) {
        state.SkipWithError("the rain room did not start");
        return;
    }
    GameValue none(-1.0);
    for (auto _ : state) {
        for (int32_t v : {0, 1}) {
            g_RunState.viewCurrent = v;
            for (CInstance* d : drops) {
                const bool fog = Level_NightFog();
                if (fog)
                    Level_NearFogOn(d, d);
                Level_AllowAlpha(d, d, 1);
                const double range = Game_InstanceReal(d, iv::splat_range);
                const bool falling = Game_Equal(range, 0);
                const double s = falling ? Game_BuiltinReal(d, bv::image_xscale) : range;
                const double x = Game_BuiltinReal(d, bv::x), y = Game_BuiltinReal(d, bv::y);
                const double turn = falling ? Game_NativeReal(bn::point_direction, d, d, {x - 2.5, y, Level_Camera(iv::cam_x),
                                                                                        Level_Camera(iv::cam_y)}) + 90
                                            : Game_BuiltinReal(d, bv::image_angle);
                Game_CallNumbers(bf::d3d_transform_set_rotation_z, d, d, {turn});
                Game_CallNumbers(bf::d3d_transform_add_scaling, d, d, {s, falling ? 0.75 * s : s, falling ? s : Game_InstanceReal(d, iv::splat_height)});
                Game_CallNumbers(bf::d3d_transform_add_translation, d, d, {x, y, Game_InstanceReal(d, iv::z)});
                Level_Draw(d, d, Game_Global(falling ? gv::mod_rain_drop : gv::mod_rain_drop_splat), falling ? 5 : 4);
                Level_AllowAlpha(d, d, 0);
                if (fog)
                    Game_Script(cll_Script_scr_fog_setup, d, d);
            }
        }
    }
    g_RunState.viewCurrent = 0;
    state.SetItemsProcessed(state.iterations() * 2 * kDrops);
}
BENCHMARK(BM_RainEachDropTwoViews)->Unit(benchmark::kMicrosecond);
}  // namespace
