// bench/runner/collision_bench.cpp: the collision pass over 2,000 moving instances (two objects
// of 1,000, one handling collisions with the other) through the spatial index and through the
// object pairs, against a plain brute-force check of every pair in the same run. Each
// iteration moves every instance one step and runs the pass.
#include "core/clock.h"
#include "core/console.h"
#include "core/error.h"
#include "core/mem.h"
#include "datafile/writer.h"
#include "object/active_list.h"
#include "object/code.h"
#include "object/game_settings.h"
#include "object/globals.h"
#include "object/instance.h"
#include "object/object_lists.h"
#include "object/spatial_index.h"
#include "assets/sprite.h"
#include "runner/code_chunks.h"
#include "runner/collision_pass.h"
#include "runner/commands.h"
#include "runner/game_data.h"
#include "runner/main_tick.h"
#include "runner/room_switch.h"
#include "runner/startup.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {
constexpr int kInstances = 2000;
constexpr float kSide = 2048;
int64_t g_Hits = 0;
int64_t g_Clock = 0;

// The collision event: counts.
void Hit(QXObjectBase*, QXObjectBase*) { g_Hits++; }

// The room creation code: two objects of 1,000 moving instances each, spread over the room.
void Fill(QXObjectBase*, QXObjectBase*)
{
    uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    for (int k = 0; k < kInstances; k++) {
        CInstance* i = Command_InstanceCreate(k & 1, next() * kSide, next() * kSide);
        CInstance::SetHSpeed(i, next() * 4 - 2);
        CInstance::SetVSpeed(i, next() * 4 - 2);
    }
}

const CompiledCodeEntry kTable[] = {{"gml_hit", Hit, nullptr}, {"gml_fill", Fill, nullptr}};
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

int64_t Now() { return g_Clock; }
void Sleep(int64_t micros) { g_Clock += micros; }

// A loaded game in its room of moving instances; freed on destruction.
struct CollisionGame {
    explicit CollisionGame(bool index)
    {
        Time_SetSource(Now, Sleep);
        Console_Configure(true, nullptr, nullptr);
        Error_SetHeadless(true);
        Code_SetLinkInit(Link);
        InitRunnerSubsystems();
        datafile::Writer w;
        datafile::Sprite s;  // 16 x 16, one frame, box collisions
        s.name = "spr_box";
        s.width = s.height = 16;
        s.bbox_right = s.bbox_bottom = 15;
        s.collision_kind = 0;
        s.frames = {-1};
        w.AddSprite(s);
        const int32_t hit = w.AddCode("gml_hit"), fill = w.AddCode("gml_fill");
        datafile::Object a, b;
        a.name = "obj_a";
        a.sprite = 0;
        a.events.push_back({datafile::kEvCollision, 1, hit});
        b.name = "obj_b";
        b.sprite = 0;
        w.AddObject(a);
        w.AddObject(b);
        if (!index) {
            w.header.major_version = 1;
            w.options.flags &= ~datafile::kOptSpatialCollisions;
        }
        datafile::Room room;
        room.name = "rm_bench";
        room.width = room.height = int32_t(kSide);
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
        ok = ok && Resources_Prepare() && Run_Start() && Spatial_IsOn() == index;
        for (CInstance* i = ActiveList_First(); i; i = i->i_next)
            all.push_back(i);
    }
    ~CollisionGame()
    {
        RunnerFreeAreas();
        Code_SetLinkInit(nullptr);
        Time_SetSource(nullptr, nullptr);
    }
    // One step of motion, wrapping round the room.
    void Move()
    {
        for (CInstance* i : all) {
            float x = i->i_x + i->i_hspeed, y = i->i_y + i->i_vspeed;
            x = x < 0 ? x + kSide : x >= kSide ? x - kSide : x;
            y = y < 0 ? y + kSide : y >= kSide ? y - kSide : y;
            i->i_xprevious = i->i_x;
            i->i_yprevious = i->i_y;
            CInstance::SetPosition(i, x, y);
        }
    }
    std::vector<CInstance*> all;
    bool ok = false;
};

// Moves and runs the collision pass.
void Pass(benchmark::State& state, bool index)
{
    CollisionGame game(index);
    if (!game.ok) {
        state.SkipWithError("the bench game did not start");
        return;
    }
    g_Hits = 0;
    for (auto _ : state) {
        game.Move();
        Run_CollisionEvents();
    }
    state.counters["events_per_pass"] = double(g_Hits) / double(state.iterations());
    state.counters["passes_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_CollisionPassIndex(benchmark::State& state) { Pass(state, true); }
BENCHMARK(BM_CollisionPassIndex)->Unit(benchmark::kMicrosecond);

void BM_CollisionPassPairs(benchmark::State& state) { Pass(state, false); }
BENCHMARK(BM_CollisionPassPairs)->Unit(benchmark::kMicrosecond);

// The baseline: the same motion and a box test of every instance against every other, in a
// plain loop over the instances' boxes.
void BM_CollisionBruteForce(benchmark::State& state)
{
    CollisionGame game(true);
    if (!game.ok) {
        state.SkipWithError("the bench game did not start");
        return;
    }
    int64_t hits = 0;
    for (auto _ : state) {
        game.Move();
        for (CInstance* i : game.all)
            if (i->i_bboxdirty)
                CInstance::ComputeBoundingBox(i, false);
        for (size_t a = 0; a < game.all.size(); a++)
            for (size_t b = a + 1; b < game.all.size(); b++) {
                const int32_t* p = game.all[a]->i_bbox;
                const int32_t* q = game.all[b]->i_bbox;
                hits += p[2] >= q[0] && q[2] >= p[0] && p[3] >= q[1] && q[3] >= p[1];
            }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["passes_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CollisionBruteForce)->Unit(benchmark::kMicrosecond);
}  // namespace
