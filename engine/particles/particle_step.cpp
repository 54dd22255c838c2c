// particles/particle_step.cpp: one step of a particle system (ageing, dying and spawning, then
// motion, then appearance, then the emitters' streams) and the frame's update of every system.
#include "core/error.h"
#include "core/random.h"
#include "io/profiler.h"
#include "particles/particle_system.h"
#include "particles/particle_type.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

// -1 up to 1 and back over v in [0, 4).
inline float Triangle(float v) { return (v > 2 ? 4 - v : v) - 1; }

// Spawns by a step or death number: n particles, or for -n one with chance 1 in n.
void Spawn(int32_t system, int32_t type, int32_t number, float x, float y)
{
    if (number > 0)
        ParticleSystem_CreateParticles(system, type, number, x, y);
    else if (number < 0 && std::trunc(-double(number) * Random_Real(1)) == 0)
        ParticleSystem_CreateParticles(system, type, 1, x, y);
}

// Ages every particle, marks the dead and spawns. Particles spawned in this pass are visited
// too, and so are the ones they spawn, down a chain as long as there are types; only types that
// spawn each other in a cycle reach the end of it, which ends the pass.
void AgeAndSpawn(int32_t index, ParticleSystem* s)
{
    size_t generationEnd = s->particles.size();
    int32_t generations = ParticleType_Count() + 1;
    for (size_t i = 0; i < s->particles.size(); ++i) {
        if (i == generationEnd) {
            if (--generations <= 0)
                break;
            generationEnd = s->particles.size();
        }
        Particle& p = s->particles[i];
        p.age++;
        const ParticleType* t = ParticleType_Get(p.type);
        const float x = p.x, y = p.y;
        const int32_t type = p.type;
        if (p.age >= p.life) {
            p.alive = false;
            if (t)
                Spawn(index, t->deathType, t->deathNumber, x, y);
        } else if (t && t->stepNumber != 0) {
            if (t->stepType == type)
                runtime_error("Error: a particle cannot spawn another of the same type", false);
            else
                Spawn(index, t->stepType, t->stepNumber, x, y);
        }
        // A report may have run code that destroyed the system.
        if (ParticleSystem_Get(index) != s)
            return;
    }
    auto alive = std::remove_if(s->particles.begin(), s->particles.end(), [](const Particle& p) { return !p.alive; });
    s->particles.erase(alive, s->particles.end());
}

// Speed, direction and angle change; gravity bends the motion; the wiggles move the particle
// without changing its stored speed and direction.
void Move(Particle& p, const ParticleType& t)
{
    p.xprevious = p.x;
    p.yprevious = p.y;
    p.speed = std::max(0.0f, p.speed + t.speedIncrement);
    p.direction += t.directionIncrement;
    p.angle += t.orientationIncrement;
    if (t.gravityAmount != 0) {
        const double d = p.direction * kDegToRad, g = t.gravityDirection * kDegToRad;
        const double vx = std::cos(d) * p.speed + std::cos(g) * t.gravityAmount;
        const double vy = -std::sin(d) * p.speed - std::sin(g) * t.gravityAmount;
        double direction;
        if (vx == 0) {
            direction = vy > 0 ? 270 : 90;
        } else {
            const double a = std::atan2(vy, vx) / kDegToRad;
            direction = a <= 0 ? -a : 360 - a;
        }
        p.direction = float(direction - 360 * std::floor(direction / 360));
        p.speed = float(std::sqrt(vx * vx + vy * vy));
    }
    const int64_t age = p.age, seed = p.seed;
    const float dw = Triangle(float((age + 3 * seed) % 24) / 6), sw = Triangle(float((age + 4 * seed) % 20) * 0.2f);
    const double d = (p.direction + dw * t.directionWiggle) * kDegToRad;
    const float v = p.speed + sw * t.speedWiggle;
    p.x += float(std::cos(d) * v);
    p.y -= float(std::sin(d) * v);
}
}  // namespace

// Four passes: life and spawning, motion, appearance, streams.
void ParticleSystem_Update(int32_t index)
{
    ParticleSystem* s = ParticleSystem_Get(index);
    if (!s)
        return;
    AgeAndSpawn(index, s);
    if (ParticleSystem_Get(index) != s)
        return;
    for (Particle& p : s->particles)
        if (const ParticleType* t = ParticleType_Get(p.type))
            Move(p, *t);
    for (Particle& p : s->particles)
        if (const ParticleType* t = ParticleType_Get(p.type)) {
            p.size = std::max(0.0f, p.size + t->sizeIncrement);
            ParticleType_UpdateColour(t, &p);
            ParticleType_UpdateAlpha(t, &p);
        }
    for (size_t k = 0; k < s->emitters.size(); ++k) {
        const ParticleEmitter e = s->emitters[k];
        if (e.inUse && e.streamNumber != 0)
            ParticleEmitter_Burst(index, int32_t(k), e.type, e.streamNumber);
    }
}

// Every system that updates itself; the slot count is read again after each.
void ParticleSystem_UpdateAll()
{
    ProfileSection mark(PROF_PARTICLE_SYSTEM_UPDATE_ALL);
    for (int32_t k = 0; k < ParticleSystem_Count(); ++k) {
        const ParticleSystem* s = ParticleSystem_Get(k);
        if (s && s->autoUpdate)
            ParticleSystem_Update(k);
    }
}
