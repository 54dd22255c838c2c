// particles/particle_effects.h: the ready-made effects (effect_create_below and _above): twelve
// kinds in three sizes, on two systems of their own (one below everything, one above) with 35
// particle types of their own, made when the first effect is fired. Speeds, lives and gravities
// are scaled so that an effect lasts as long at any frame rate above 30.
#pragma once
#include <cstdint>

// Kinds (the ef_* constants); sizes: 0 small, 2 large, any other medium.
enum : int32_t {
    EF_EXPLOSION, EF_RING, EF_ELLIPSE, EF_FIREWORK, EF_SMOKE, EF_SMOKEUP, EF_STAR, EF_SPARK, EF_FLARE, EF_CLOUD,
    EF_RAIN, EF_SNOW, EF_KIND_COUNT
};

// Fires an effect at (x, y) in a colour on the below or the above system.
void Effect_Create(bool below, int32_t kind, float x, float y, int32_t size, int32_t colour);
// Removes the particles of both effect systems (effect_clear, and every room start).
void Effect_Clear();
// The scale of effect speeds and lives: 1 unless the rate and the measured rate are both above
// 30; then 30 / measured when rate / measured is 1.2 or more, else 30 / rate.
float Effect_Scale(int32_t rate, int32_t measured);
// The two effect systems (-1 while not made).
int32_t Effect_BelowSystem();
int32_t Effect_AboveSystem();
// The systems forgotten and the types marked as not made (their records go with the tables).
void Effect_Reset();
// A system was destroyed: when it was an effect system, the next effect makes a new one.
void Effect_SystemDestroyed(int32_t system);
