// bench/physics/particles_bench.cpp: one frame of a world holding 1,000, 4,000 and 16,000
// particles in a basin, with the behaviours switched on (viscous, tensile, colour mixing,
// static pressure, springs and triangles in half of them, a rigid group floating on top)
// against the same world of water only, in the same run. The time per particle across the
// three sizes shows how the step scales.
#include "physics/physics_particles.h"
#include "physics/physics_world.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {
constexpr int kParticleBenchFrames = 60;

// A basin as wide as the block of n particles, the block in it, and a rigid raft on top when
// flags are given.
CPhysicsWorld* ParticleBenchWorld(int n, uint32_t flags)
{
    CPhysicsWorld* w = PhysicsWorld_Create(60, 0.1f);
    PhysicsParticles* p = w->particles;
    p->radius = 0.1f;
    const float stride = 0.15f, side = std::ceil(std::sqrt(float(n))) * stride;
    b2BodyDef ground;
    b2Body* floor = w->world->CreateBody(&ground);
    b2PolygonShape shape;
    shape.SetAsBox(side, 1, b2Vec2(0, 1), 0);
    floor->CreateFixture(&shape, 0);
    shape.SetAsBox(1, side, b2Vec2(-side - 1, -side), 0);
    floor->CreateFixture(&shape, 0);
    shape.SetAsBox(1, side, b2Vec2(side + 1, -side), 0);
    floor->CreateFixture(&shape, 0);
    const uint8_t colour[4] = {255, 0, 0, 255};
    const int across = int(std::ceil(std::sqrt(float(n))));
    for (int k = 0; k < n; k++) {
        const uint32_t f = flags ? (k % 2 ? flags : flags & ~(PHYP_SPRING | PHYP_ELASTIC)) : 0;
        PhysicsParticles_Add(p, f, b2Vec2(-0.5f * side + float(k % across) * stride, -float(k / across) * stride - 0.1f),
                             b2Vec2(0, 0), colour, 0);
    }
    if (flags) {  // springs and triangles need a group: one over the block, and a rigid raft
        PhysicsParticleGroupDef& d = p->def;
        d.flags = flags;
        d.groupFlags = 0;
        d.position.Set(0, -float(n / across) * stride - 1);
        auto* box = new b2PolygonShape();
        box->SetAsBox(0.3f * side, 0.3f);
        d.shape = box;
        PhysicsParticles_EndGroup(p);
        d.flags = 0;
        d.groupFlags = PHYG_RIGID;
        d.position.y -= 1;
        PhysicsParticles_EndGroup(p);
    }
    return w;
}

void ParticleBenchRun(benchmark::State& state, uint32_t flags)
{
    CPhysicsWorld* w = ParticleBenchWorld(int(state.range(0)), flags);
    for (auto _ : state)
        PhysicsWorld_Update(w, 60, false);
    state.counters["particles"] = double(w->particles->particles.size());
    state.counters["per_particle_ns"] = benchmark::Counter(
        double(w->particles->particles.size()) * double(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    PhysicsWorld_Destroy(w);
}

// Every behaviour at once.
void BM_ParticlesFlagged(benchmark::State& state)
{
    ParticleBenchRun(state, PHYP_VISCOUS | PHYP_TENSILE | PHYP_COLOUR_MIXING | PHYP_STATIC_PRESSURE | PHYP_SPRING |
                                PHYP_ELASTIC);
}
BENCHMARK(BM_ParticlesFlagged)->Arg(1000)->Arg(4000)->Arg(16000)->Iterations(kParticleBenchFrames)->Unit(benchmark::kMicrosecond);

// The baseline: water only.
void BM_ParticlesWater(benchmark::State& state) { ParticleBenchRun(state, 0); }
BENCHMARK(BM_ParticlesWater)->Arg(1000)->Arg(4000)->Arg(16000)->Iterations(kParticleBenchFrames)->Unit(benchmark::kMicrosecond);
}  // namespace
