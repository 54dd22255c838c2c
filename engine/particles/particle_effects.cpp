// particles/particle_effects.cpp: the effect systems, the effect types and the settings of each
// kind and size (a table per kind, one column per size), scaled to the frame rate.
#include "particles/particle_effects.h"

#include "core/clock.h"
#include "core/random.h"
#include "core/value_convert.h"
#include "particles/particle_system.h"
#include "particles/particle_type.h"

#include <cmath>

namespace {
// Type slots, three per kind (one per size) in kind order, the explosion's three smoke types
// after them, then rain and snow: 35 in all.
constexpr int32_t kSmokeTypes = 3 * EF_RAIN, kRainType = kSmokeTypes + 3, kSnowType = kRainType + 1;
constexpr int32_t kEffectTypes = kSnowType + 1;
static_assert(kEffectTypes == 35);

int32_t s_below = -1, s_above = -1;
bool s_typesMade = false;
int32_t s_types[kEffectTypes];

// A value of one size: small, medium, large.
struct BySize {
    float v[3];
    float operator[](int32_t size) const { return v[size]; }
};

// Whole steps a / s, rounded to nearest.
int32_t Steps(float a, float s) { return int32_t(std::lrint(a / s)); }

// The system of one side, made (with its depth) when it does not exist.
int32_t System(int32_t* slot, float depth)
{
    if (!ParticleSystem_Exists(*slot)) {
        *slot = ParticleSystem_Create(-1, true);
        ParticleSystem_SetDepth(*slot, depth);
    }
    return *slot;
}

// The explosion: flames spreading out in the colour, one black smoke particle.
void Explosion(int32_t sys, int32_t size, float s, float x, float y, int32_t colour)
{
    const int32_t flame = s_types[EF_EXPLOSION * 3 + size], smoke = s_types[kSmokeTypes + size];
    const BySize flameSize = {{0.1f, 0.3f, 0.4f}}, flameGrowth = {{0.05f, 0.1f, 0.2f}};
    const BySize speed = {{2, 4, 7}}, slowing = {{-0.1f, -0.18f, -0.2f}};
    const BySize lifeMin = {{10, 12, 15}}, lifeMax = {{15, 17, 20}};
    ParticleType_SetShape(flame, PT_SHAPE_EXPLOSION);
    ParticleType_SetSize(flame, flameSize[size], flameSize[size], flameGrowth[size] * s, 0);
    ParticleType_SetOrientation(flame, false, 0, 360, 0, 0);
    ParticleType_SetDirection(flame, 0, 360, 0, 0);
    ParticleType_SetSpeed(flame, speed[size] * s, speed[size] * s, slowing[size] * s, 0);
    ParticleType_SetAlpha2(flame, 0.6f, 0);
    ParticleType_SetLife(flame, Steps(lifeMin[size], s), Steps(lifeMax[size], s));
    ParticleSystem_CreateParticlesColour(sys, flame, colour, 20, x, y);
    const BySize smokeGrowth = {{0.1f, 0.2f, 0.4f}}, smokeLife = {{15, 17, 20}};
    ParticleType_SetShape(smoke, PT_SHAPE_EXPLOSION);
    ParticleType_SetSize(smoke, flameSize[size], flameSize[size], smokeGrowth[size] * s, 0);
    ParticleType_SetOrientation(smoke, false, 0, 360, 0, 0);
    ParticleType_SetAlpha2(smoke, 0.8f, 0);
    ParticleType_SetLife(smoke, Steps(smokeLife[size], s), Steps(smokeLife[size], s));
    ParticleSystem_CreateParticlesColour(sys, smoke, 0, 1, x, y);
}

// A ring (or, squeezed, an ellipse) growing from nothing.
void Ring(int32_t sys, int32_t kind, int32_t size, float s, float x, float y, int32_t colour)
{
    const int32_t t = s_types[kind * 3 + size];
    const BySize growth = kind == EF_RING ? BySize{{0.15f, 0.25f, 0.4f}} : BySize{{0.2f, 0.35f, 0.6f}};
    const BySize lifeMin = {{10, 13, 18}}, lifeMax = {{12, 15, 20}};
    ParticleType_SetShape(t, PT_SHAPE_RING);
    ParticleType_SetAlpha2(t, 1, 0);
    ParticleType_SetSize(t, 0, 0, growth[size] * s, 0);
    ParticleType_SetLife(t, Steps(lifeMin[size], s), Steps(lifeMax[size], s));
    if (kind == EF_ELLIPSE)
        ParticleType_SetScale(t, 1, 0.5f);
    ParticleSystem_CreateParticlesColour(sys, t, colour, 1, x, y);
}

// Flares thrown in every direction, falling (one type for every size).
void Firework(int32_t sys, int32_t size, float s, float x, float y, int32_t colour)
{
    const int32_t t = s_types[EF_FIREWORK * 3 + 1];
    const BySize speedMax = {{3, 6, 8}}, lifeMin = {{15, 20, 30}}, lifeMax = {{25, 30, 40}};
    const BySize gravity = {{0.1f, 0.15f, 0.17f}}, count = {{75, 150, 250}};
    ParticleType_SetShape(t, PT_SHAPE_FLARE);
    ParticleType_SetSize(t, 0.1f, 0.2f, 0, 0);
    ParticleType_SetSpeed(t, 0.5f * s, speedMax[size] * s, 0, 0);
    ParticleType_SetDirection(t, 0, 360, 0, 0);
    ParticleType_SetAlpha2(t, 1, 0.4f);
    ParticleType_SetLife(t, Steps(lifeMin[size], s), Steps(lifeMax[size], s));
    ParticleType_SetGravity(t, gravity[size] * s, 270);
    ParticleSystem_CreateParticlesColour(sys, t, colour, int32_t(count[size]), x, y);
}

// Shrinking puffs scattered about the point; smoke-up rises.
void Smoke(int32_t sys, int32_t kind, int32_t size, float s, float x, float y, int32_t colour)
{
    const int32_t t = s_types[kind * 3 + size];
    const BySize sizeMin = {{0.2f, 0.4f, 0.4f}}, sizeMax = {{0.4f, 0.7f, 1}}, life = {{25, 30, 50}};
    const BySize count = {{6, 11, 16}}, spread = {{5, 15, 30}};
    ParticleType_SetShape(t, PT_SHAPE_EXPLOSION);
    ParticleType_SetSize(t, sizeMin[size], sizeMax[size], -0.01f * s, 0);
    ParticleType_SetAlpha2(t, 0.4f, 0);
    ParticleType_SetLife(t, Steps(life[size], s), Steps(life[size], s));
    if (kind == EF_SMOKEUP) {
        const BySize speedMin = {{3, 5, 6}}, speedMax = {{4, 6, 7}};
        ParticleType_SetSpeed(t, speedMin[size] * s, speedMax[size] * s, 0, 0);
        ParticleType_SetDirection(t, 90, 90, 0, 0);
    }
    const int32_t k = int32_t(spread[size]);
    for (int32_t n = 0; n < int32_t(count[size]); ++n) {
        const float px = x - float(k) + float(Random_Int(2 * k));
        const float py = y - float(k) + float(Random_Int(2 * k));
        ParticleSystem_CreateParticlesColour(sys, t, colour, 1, px, py);
    }
}

// One star, spark or flare shrinking as it turns.
void Star(int32_t sys, int32_t kind, int32_t size, float s, float x, float y, int32_t colour)
{
    const int32_t t = s_types[kind * 3 + size];
    const int32_t shape = kind == EF_STAR ? PT_SHAPE_STAR : kind == EF_SPARK ? PT_SHAPE_SPARK : PT_SHAPE_FLARE;
    const BySize sz = {{0.4f, 0.75f, 1.2f}}, shrink = {{-0.02f, -0.03f, -0.04f}}, life = {{20, 25, 30}};
    ParticleType_SetShape(t, shape);
    ParticleType_SetSize(t, sz[size], sz[size], shrink[size] * s, 0);
    ParticleType_SetOrientation(t, false, 0, 360, 0, 0);
    ParticleType_SetLife(t, Steps(life[size], s), Steps(life[size], s));
    ParticleSystem_CreateParticlesColour(sys, t, colour, 1, x, y);
}

// A faint flat cloud that fades in and out.
void Cloud(int32_t sys, int32_t size, float s, float x, float y, int32_t colour)
{
    const int32_t t = s_types[EF_CLOUD * 3 + size];
    const BySize sz = {{2, 4, 8}};
    ParticleType_SetShape(t, PT_SHAPE_EXPLOSION);
    ParticleType_SetSize(t, sz[size], sz[size], 0, 0);
    ParticleType_SetScale(t, 1, 0.5f);
    ParticleType_SetAlpha3(t, 0, 0.3f, 0);
    ParticleType_SetLife(t, Steps(100, s), Steps(100, s));
    ParticleSystem_CreateParticlesColour(sys, t, colour, 1, x, y);
}

// Rain or snow falling from just above the room, wherever the effect was fired.
void Weather(int32_t sys, bool rain, int32_t size, float s, int32_t colour)
{
    int32_t speed = 0, width = 0, height = 0;
    if (g_ParticleRoomHooks.currentRoom)
        g_ParticleRoomHooks.currentRoom(&speed, &width, &height);
    const int32_t t = s_types[rain ? kRainType : kSnowType];
    if (rain) {
        ParticleType_SetShape(t, PT_SHAPE_LINE);
        ParticleType_SetSize(t, 0.2f, 0.3f, 0, 0);
        ParticleType_SetOrientation(t, true, 0, 0, 0, 0);
        ParticleType_SetSpeed(t, 7 * s, 7 * s, 0, 0);
        ParticleType_SetDirection(t, 260, 260, 0, 0);
        ParticleType_SetAlpha1(t, 0.4f);
        ParticleType_SetLife(t, Steps(float(height) * 0.2f, s), Steps(float(height) * 0.2f, s));
    } else {
        ParticleType_SetShape(t, PT_SHAPE_SNOW);
        ParticleType_SetSize(t, 0.1f, 0.25f, 0, 0);
        ParticleType_SetAlpha1(t, 0.6f);
        ParticleType_SetOrientation(t, false, 0, 360, 0, 0);
        ParticleType_SetSpeed(t, 2.5f * s, 3 * s, 0, 0);
        ParticleType_SetDirection(t, 240, 300, 0, 20);
        ParticleType_SetLife(t, Steps(float(height) * 0.5f, s), Steps(float(height) * 0.5f, s));
    }
    const BySize count = rain ? BySize{{2, 5, 9}} : BySize{{1, 3, 7}};
    for (int32_t n = 0; n < int32_t(count[size]); ++n) {
        const float px = float(float(width) * Random_Real(1) * 1.2) - (rain ? 0 : 60);
        const float py = float(Random_Real(20) - 30);
        ParticleSystem_CreateParticlesColour(sys, t, colour, 1, px, py);
    }
}

// The rate effects are timed against: the game's frame rate in the layer mode, else the
// room's speed.
int32_t Rate()
{
    if (Particle_UsesLayers())
        return Value_DoubleToInt32(Timing_GetFrameRate(&g_GameTiming));
    int32_t speed = 0, width = 0, height = 0;
    if (g_ParticleRoomHooks.currentRoom)
        g_ParticleRoomHooks.currentRoom(&speed, &width, &height);
    return speed;
}
}  // namespace

// Systems and types first, then the kind's types set for the size and its particles made.
void Effect_Create(bool below, int32_t kind, float x, float y, int32_t size, int32_t colour)
{
    System(&s_below, Particle_UsesLayers() ? 50.0f : 100000.0f);
    System(&s_above, Particle_UsesLayers() ? -15000.0f : -100000.0f);
    if (!s_typesMade) {
        for (int32_t& t : s_types)
            t = ParticleType_Create();
        s_typesMade = true;
    }
    if (kind < 0 || kind >= EF_KIND_COUNT)
        return;
    const int32_t measured = g_ParticleRoomHooks.measuredFrameRate ? g_ParticleRoomHooks.measuredFrameRate() : 0;
    const float s = Effect_Scale(Rate(), measured);
    const int32_t sys = below ? s_below : s_above;
    const int32_t at = size == 0 ? 0 : size == 2 ? 2 : 1;
    switch (kind) {
    case EF_EXPLOSION: Explosion(sys, at, s, x, y, colour); break;
    case EF_RING:
    case EF_ELLIPSE: Ring(sys, kind, at, s, x, y, colour); break;
    case EF_FIREWORK: Firework(sys, at, s, x, y, colour); break;
    case EF_SMOKE:
    case EF_SMOKEUP: Smoke(sys, kind, at, s, x, y, colour); break;
    case EF_STAR:
    case EF_SPARK:
    case EF_FLARE: Star(sys, kind, at, s, x, y, colour); break;
    case EF_CLOUD: Cloud(sys, at, s, x, y, colour); break;
    default: Weather(sys, kind == EF_RAIN, at, s, colour); break;
    }
}

// Both systems' particles.
void Effect_Clear()
{
    ParticleSystem_ClearParticles(s_below);
    ParticleSystem_ClearParticles(s_above);
}

// 1, 30 / measured or 30 / rate.
float Effect_Scale(int32_t rate, int32_t measured)
{
    if (rate <= 30 || measured <= 30)
        return 1;
    return double(rate) / double(measured) >= 1.2 ? 30.0f / float(measured) : 30.0f / float(rate);
}

// The system indices.
int32_t Effect_BelowSystem() { return s_below; }
int32_t Effect_AboveSystem() { return s_above; }

// Nothing made.
void Effect_Reset()
{
    s_below = s_above = -1;
    s_typesMade = false;
}

// Forgets a destroyed effect system.
void Effect_SystemDestroyed(int32_t system)
{
    if (system == s_below)
        s_below = -1;
    if (system == s_above)
        s_above = -1;
}
