// bench/physics/world_bench.cpp: 500 boxes dropping onto a static floor and piling up, stepped
// frame by frame through the engine's world (sub-step loop, the engine's contact filter over
// 32-bit categories, the contact listener filling the contact stack, the particle layer's
// step and the collision-event pass) against the same b2World set-up stepped directly with the
// library's default filter and no listener, in the same run. Both run the same 300 frames from
// the same start, one 1/60 s step each.
#include "physics/physics_world.h"

#include <benchmark/benchmark.h>

namespace {
constexpr int kBoxes = 500, kFrames = 300;

// The floor and the boxes in a world; with the engine's filter bits when asked.
void Fill(b2World* world, bool engineFilter)
{
    b2BodyDef ground;
    b2Body* floor = world->CreateBody(&ground);
    b2PolygonShape floorShape;
    floorShape.SetAsBox(40, 1, b2Vec2(20, 40), 0);
    b2Fixture* f = floor->CreateFixture(&floorShape, 0);
    if (engineFilter)
        PhysicsFilter_Set(f, 1, 1);
    b2PolygonShape box;
    box.SetAsBox(0.4f, 0.4f);
    for (int k = 0; k < kBoxes; k++) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(1 + float(k % 25) * 1.5f, 2 + float(k / 25) * 1.2f);
        b2Fixture* bf = world->CreateBody(&def)->CreateFixture(&box, 1);
        if (engineFilter)
            PhysicsFilter_Set(bf, 1, 1);
    }
}

// The engine's world: one frame at 60 frames per second, update speed 60.
void BM_EngineWorld(benchmark::State& state)
{
    CPhysicsWorld* w = PhysicsWorld_Create(60, 0.1f);
    Fill(w->world, true);
    for (auto _ : state)
        PhysicsWorld_Update(w, 60, false);
    state.counters["bodies"] = w->world->GetBodyCount();
    PhysicsWorld_Destroy(w);
}
BENCHMARK(BM_EngineWorld)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

// The baseline: the same world stepped directly.
void BM_DirectWorld(benchmark::State& state)
{
    b2World world(b2Vec2(0, 10));
    Fill(&world, false);
    for (auto _ : state) {
        world.Step(1.0f / 60, 10, 10);
        world.ClearForces();
    }
    state.counters["bodies"] = world.GetBodyCount();
}
BENCHMARK(BM_DirectWorld)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
