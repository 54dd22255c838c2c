// particles/particle_type.h: particle types, the reusable descriptions of how one kind of
// particle looks and behaves over its life (sprite or built-in shape, size, scale, life, step
// and death spawning, speed, direction, gravity, orientation, colour and alpha over life,
// additive blending). Types live in one global table addressed by index; a particle keeps its
// type's index and reads the type again on every update and draw, so changing a type changes
// its living particles at once. Every operation ignores an index that names no type.
#pragma once
#include <cstdint>

struct Particle;

// Built-in shapes (the pt_shape_* constants).
enum : int32_t {
    PT_SHAPE_PIXEL, PT_SHAPE_DISK, PT_SHAPE_SQUARE, PT_SHAPE_LINE, PT_SHAPE_STAR, PT_SHAPE_CIRCLE, PT_SHAPE_RING,
    PT_SHAPE_SPHERE, PT_SHAPE_FLARE, PT_SHAPE_SPARK, PT_SHAPE_EXPLOSION, PT_SHAPE_CLOUD, PT_SHAPE_SMOKE,
    PT_SHAPE_SNOW, PT_SHAPE_COUNT
};

// Colour modes: one colour, start and end, start, middle and end, RGB ranges, HSV ranges, a
// random mix of two colours.
enum : int32_t { PT_COLOUR_ONE, PT_COLOUR_TWO, PT_COLOUR_THREE, PT_COLOUR_RGB, PT_COLOUR_HSV, PT_COLOUR_MIX };

struct ParticleType {
    int32_t sprite = -1;  // -1: the shape is drawn
    bool animate = true;
    bool stretch = false;  // frames spread over the life instead of one a step
    bool randomFrame = false;
    int32_t shape = PT_SHAPE_PIXEL;
    float sizeMin = 1, sizeMax = 1, sizeIncrement = 0, sizeWiggle = 0;
    float xscale = 1, yscale = 1;
    int32_t lifeMin = 100, lifeMax = 100;
    int32_t deathType = 0, deathNumber = 0;  // a negative number -n: one particle with chance 1 in n
    int32_t stepType = 0, stepNumber = 0;
    float speedMin = 0, speedMax = 0, speedIncrement = 0, speedWiggle = 0;
    float directionMin = 0, directionMax = 0, directionIncrement = 0, directionWiggle = 0;
    float gravityAmount = 0, gravityDirection = 270;
    float orientationMin = 0, orientationMax = 0, orientationIncrement = 0, orientationWiggle = 0;
    bool orientationRelative = false;  // the particle's direction is added to its angle
    int32_t colourMode = PT_COLOUR_ONE;
    int32_t colour[6] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0, 0, 0};  // meaning by colour mode
    float alpha1 = 1, alpha2 = 1, alpha3 = 1;                   // at birth, mid-life, death
    bool additive = false;
};

// A value between min and max: min + (max - min) * r with r uniform in [0, 1) when max is
// greater, else exactly min. The integer form truncates the drawn value toward zero.
float Particle_RandomRange(float min, float max);
int32_t Particle_RandomRangeInt(int32_t min, int32_t max);

// The table: a new type in the first empty slot (else appended) with the defaults; its index.
int32_t ParticleType_Create();
// Every field back to its default except the additive flag and colour values 4 to 6.
void ParticleType_Clear(int32_t index);
void ParticleType_Destroy(int32_t index);
bool ParticleType_Exists(int32_t index);
// The type of an index, or null.
ParticleType* ParticleType_Get(int32_t index);
// The number of slots (indices are below it).
int32_t ParticleType_Count();
// Frees every type and the table.
void ParticleType_FreeAll();

// Setters; the values are stored unchecked.
void ParticleType_SetShape(int32_t index, int32_t shape);
void ParticleType_SetSprite(int32_t index, int32_t sprite, bool animate, bool stretch, bool randomFrame);
void ParticleType_SetSize(int32_t index, float min, float max, float increment, float wiggle);
void ParticleType_SetScale(int32_t index, float xscale, float yscale);
void ParticleType_SetLife(int32_t index, int32_t min, int32_t max);
void ParticleType_SetStep(int32_t index, int32_t number, int32_t type);
void ParticleType_SetDeath(int32_t index, int32_t number, int32_t type);
void ParticleType_SetSpeed(int32_t index, float min, float max, float increment, float wiggle);
void ParticleType_SetDirection(int32_t index, float min, float max, float increment, float wiggle);
void ParticleType_SetOrientation(int32_t index, bool relative, float min, float max, float increment, float wiggle);
void ParticleType_SetGravity(int32_t index, float amount, float direction);
void ParticleType_SetColour1(int32_t index, int32_t colour);
void ParticleType_SetColour2(int32_t index, int32_t start, int32_t end);
void ParticleType_SetColour3(int32_t index, int32_t start, int32_t middle, int32_t end);
void ParticleType_SetColourMix(int32_t index, int32_t colour1, int32_t colour2);
void ParticleType_SetColourRGB(int32_t index, int32_t rmin, int32_t rmax, int32_t gmin, int32_t gmax, int32_t bmin,
                               int32_t bmax);
void ParticleType_SetColourHSV(int32_t index, int32_t hmin, int32_t hmax, int32_t smin, int32_t smax, int32_t vmin,
                               int32_t vmax);
void ParticleType_SetAlpha1(int32_t index, float alpha);
void ParticleType_SetAlpha2(int32_t index, float start, float end);
void ParticleType_SetAlpha3(int32_t index, float start, float middle, float end);
void ParticleType_SetBlend(int32_t index, bool additive);

// The colour of a particle by its type's mode: drawn at birth (age or life 0 or less), blended
// over the life for two and three colours, otherwise kept.
void ParticleType_UpdateColour(const ParticleType* type, Particle* particle);
// The alpha of a particle at its age: alpha 1 to alpha 2 over the first half, then to alpha 3.
void ParticleType_UpdateAlpha(const ParticleType* type, Particle* particle);
