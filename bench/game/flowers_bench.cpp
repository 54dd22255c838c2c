// bench/game/flowers_bench.cpp: the steps of 300 bouncy flowers and 300 daisies (64 high, two
// leaves each) with a hero far from them: at rest, a flower's step is a few comparisons and a
// daisy's a touch test, rebuilding nothing; against the same-run baseline of the same steps in
// motion (every flower bouncing, every daisy shaking), which rebuild the head, stem and leaf
// matrices in every step.
#include "bench_game_data.h"
#include "datafile/writer.h"
#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "object/globals.h"
#include "object/instance.h"
#include "runner/code_chunks.h"
#include "runner/main_tick.h"
#include "runner/run_state.h"
#include "runner/startup.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {
constexpr int32_t kFlowersEach = 300, kFirstFlowerId = 510010, kFirstDaisyId = 520010, kFlowersHeroId = 510001,
                  kFlowersObjectCount = 63;

struct FlowerRoom {
    std::vector<CInstance*> flowers, daisies;
};

// The game with its objects by index (no events bound: the benchmark runs them) and a room of the
// flowers and daisies on a grid and a hero in a corner, through their Create and room start
// (loaded again when another benchmark loaded a game since).
FlowerRoom& Room()
{
    static int generation = -1;
    static FlowerRoom room;
    if (generation == BenchGame_Generation())
        return room;
    room = [] {
        FlowerRoom made;
        BenchGame_StartWithStandIns();
        Code_SetLinkInit(InitCompiledCodeLink);
        datafile::Writer w = BenchGame_Writer();
        BenchGame_AddObjects(w, kFlowersObjectCount);
        datafile::Room r;
        r.name = "rm_flowers_bench";
        r.width = 4096;
        r.height = 4096;
        datafile::RoomInstance hero;
        hero.object = kObjPlayer;
        hero.id = kFlowersHeroId;
        hero.x = 4000;
        hero.y = 4000;
        r.instances.push_back(hero);
        for (int32_t i = 0; i < 2 * kFlowersEach; ++i) {
            datafile::RoomInstance f;
            f.object = i < kFlowersEach ? kObjBouncyFlower : kObjDaisy;
            f.id = (i < kFlowersEach ? kFirstFlowerId : kFirstDaisyId - kFlowersEach) + i;
            f.x = 32 + 64 * (i % 30);
            f.y = 32 + 64 * (i / 30);
            r.instances.push_back(f);
        }
        w.AddRoom(r);
        if (!BenchGame_BuildAndLoad(w))
            return made;
        Variable_InitGlobalSlots();
        for (int32_t slot : {gv::pause, gv::two_player})
            rvalue_set_real(Game_Global(slot), 0);
        rvalue_set_real(Game_Global(gv::lag), 1);
        if (!(Resources_Prepare() && Run_Start())) {
            std::fprintf(stderr, "bench: the flowers' room did not start\n");
            return made;
        }
        CInstance* h = InstanceIdMap_Find(kFlowersHeroId);
        Game_SetInstanceReal(h, iv::z, 0);
        Game_SetInstanceReal(h, iv::z2, 16);
        for (int32_t i = 0; i < kFlowersEach; ++i) {
            CInstance* f = InstanceIdMap_Find(kFirstFlowerId + i);
            cll_Object_obj_bouncy_flower_Create_0(f, f);
            Game_SetInstanceReal(f, gv::height, 64);
            cll_Object_obj_bouncy_flower_Other_4(f, f);
            made.flowers.push_back(f);
            CInstance* d = InstanceIdMap_Find(kFirstDaisyId + i);
            cll_Object_obj_daisy_Create_0(d, d);
            Game_SetInstanceReal(d, gv::height, 64);
            cll_Object_obj_daisy_Other_4(d, d);
            made.daisies.push_back(d);
        }
        return made;
    }();
    generation = BenchGame_Generation();
    return room;
}

// One step of every flower and daisy; moving keeps the flowers bouncing (shake 0.1, the jiggle
// brought back) and the daisies shaking (the counter held below the tipping).
void FlowerSteps(benchmark::State& state, bool moving)
{
    FlowerRoom& room = Room();
    if (room.flowers.empty()) {
        state.SkipWithError("the flowers' room did not start");
        return;
    }
    for (auto _ : state) {
        for (CInstance* f : room.flowers) {
            if (moving) {
                Game_SetInstanceReal(f, iv::shake, 0.1);
                Game_SetInstanceReal(f, iv::jiggle, 1);
            }
            cll_Object_obj_bouncy_flower_Step_0(f, f);
        }
        for (CInstance* d : room.daisies) {
            if (moving)
                Game_SetInstanceReal(d, iv::shake_alarm, 2);
            cll_Object_obj_daisy_Step_0(d, d);
        }
    }
    state.SetItemsProcessed(state.iterations() * 2 * kFlowersEach);
}

void BM_FlowersAtRest(benchmark::State& state) { FlowerSteps(state, false); }
BENCHMARK(BM_FlowersAtRest)->Unit(benchmark::kMicrosecond);

// The baseline: the same steps with every flower and daisy in motion.
void BM_FlowersInMotion(benchmark::State& state) { FlowerSteps(state, true); }
BENCHMARK(BM_FlowersInMotion)->Unit(benchmark::kMicrosecond);
}  // namespace
