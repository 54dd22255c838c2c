// particles/particle_type.cpp: the particle type table, its setters, the random range rule and
// the colour and alpha of a particle over its life.
#include "particles/particle_type.h"

#include "core/colour.h"
#include "core/random.h"
#include "particles/particle_system.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
std::vector<ParticleType*> s_types;

// A channel drawn between two stored bounds, as a byte of the colour.
uint8_t Channel(int32_t min, int32_t max) { return uint8_t(Particle_RandomRangeInt(min, max)); }
}  // namespace

// min + (max - min) * r, or min.
float Particle_RandomRange(float min, float max)
{
    if (!(max > min))
        return min;
    return float(double(min) + (double(max) - double(min)) * Random_Real(1));
}

// The same over whole numbers, truncated toward zero (in double, so the draw stays below max).
int32_t Particle_RandomRangeInt(int32_t min, int32_t max)
{
    if (max <= min)
        return min;
    return int32_t(std::trunc(double(min) + (double(max) - double(min)) * Random_Real(1)));
}

// The first empty slot, else a new one.
int32_t ParticleType_Create()
{
    auto* t = new ParticleType();
    for (size_t k = 0; k < s_types.size(); ++k)
        if (!s_types[k]) {
            s_types[k] = t;
            return int32_t(k);
        }
    s_types.push_back(t);
    return int32_t(s_types.size() - 1);
}

// The defaults, keeping the additive flag and the last three colour values.
void ParticleType_Clear(int32_t index)
{
    ParticleType* t = ParticleType_Get(index);
    if (!t)
        return;
    const bool additive = t->additive;
    const int32_t c4 = t->colour[3], c5 = t->colour[4], c6 = t->colour[5];
    *t = ParticleType();
    t->additive = additive;
    t->colour[3] = c4;
    t->colour[4] = c5;
    t->colour[5] = c6;
}

// Frees the record; the slot is reused by the next create.
void ParticleType_Destroy(int32_t index)
{
    if (!ParticleType_Get(index))
        return;
    delete s_types[size_t(index)];
    s_types[size_t(index)] = nullptr;
}

// Inside the table and holding a type.
bool ParticleType_Exists(int32_t index) { return ParticleType_Get(index) != nullptr; }

// The record or null.
ParticleType* ParticleType_Get(int32_t index)
{
    return index >= 0 && size_t(index) < s_types.size() ? s_types[size_t(index)] : nullptr;
}

// Slots.
int32_t ParticleType_Count() { return int32_t(s_types.size()); }

// Every record and the table.
void ParticleType_FreeAll()
{
    for (ParticleType* t : s_types)
        delete t;
    s_types.clear();
    s_types.shrink_to_fit();
}

// ---- setters

// A shape drops the sprite.
void ParticleType_SetShape(int32_t index, int32_t shape)
{
    if (ParticleType* t = ParticleType_Get(index)) {
        t->shape = shape;
        t->sprite = -1;
    }
}

// The sprite and its frame flags (the shape stays as it was).
void ParticleType_SetSprite(int32_t index, int32_t sprite, bool animate, bool stretch, bool randomFrame)
{
    if (ParticleType* t = ParticleType_Get(index)) {
        t->sprite = sprite;
        t->animate = animate;
        t->stretch = stretch;
        t->randomFrame = randomFrame;
    }
}

// Size range, growth and wobble.
void ParticleType_SetSize(int32_t index, float min, float max, float increment, float wiggle)
{
    if (ParticleType* t = ParticleType_Get(index)) {
        t->sizeMin = min;
        t->sizeMax = max;
        t->sizeIncrement = increment;
        t->sizeWiggle = wiggle;
    }
}

// Scale.
void ParticleType_SetScale(int32_t index, float xscale, float yscale)
{
    if (ParticleType* t = ParticleType_Get(index)) {
        t->xscale = xscale;
        t->yscale = yscale;
    }
}

// Life range in steps.
void ParticleType_SetLife(int32_t index, int32_t min, int32_t max)
{
    if (ParticleType* t = ParticleType_Get(index)) {
        t->lifeMin = min;
        t->lifeMax = max;
    }
}

// Spawning every step.
void ParticleType_SetStep(int32_t index, int32_t number, int32_t type)
{
    if (ParticleType* t = ParticleType_Get(index)) {
        t->stepNumber = number;
        t->stepType = type;
    }
}

// Spawning at death.
void ParticleType_SetDeath(int32_t index, int32_t number, int32_t type)
{
    if (ParticleType* t = ParticleType_Get(index)) {
        t->deathNumber = number;
        t->deathType = type;
    }
}

// Speed range, change a step and wobble.
void ParticleType_SetSpeed(int32_t index, float min, float max, float increment, float wiggle)
{
    if (ParticleType* t = ParticleType_Get(index)) {
        t->speedMin = min;
        t->speedMax = max;
        t->speedIncrement = increment;
        t->speedWiggle = wiggle;
    }
}

// Direction range, change a step and wobble.
void ParticleType_SetDirection(int32_t index, float min, float max, float increment, float wiggle)
{
    if (ParticleType* t = ParticleType_Get(index)) {
        t->directionMin = min;
        t->directionMax = max;
        t->directionIncrement = increment;
        t->directionWiggle = wiggle;
    }
}

// Drawing angle range, change a step, wobble, and whether the direction is added.
void ParticleType_SetOrientation(int32_t index, bool relative, float min, float max, float increment, float wiggle)
{
    if (ParticleType* t = ParticleType_Get(index)) {
        t->orientationRelative = relative;
        t->orientationMin = min;
        t->orientationMax = max;
        t->orientationIncrement = increment;
        t->orientationWiggle = wiggle;
    }
}

// Gravity amount and direction.
void ParticleType_SetGravity(int32_t index, float amount, float direction)
{
    if (ParticleType* t = ParticleType_Get(index)) {
        t->gravityAmount = amount;
        t->gravityDirection = direction;
    }
}

namespace {
// A colour mode and its first n values (the others keep theirs).
void SetColours(int32_t index, int32_t mode, std::initializer_list<int32_t> values)
{
    ParticleType* t = ParticleType_Get(index);
    if (!t)
        return;
    t->colourMode = mode;
    int k = 0;
    for (int32_t v : values)
        t->colour[k++] = v;
}
}  // namespace

// One colour.
void ParticleType_SetColour1(int32_t index, int32_t colour) { SetColours(index, PT_COLOUR_ONE, {colour}); }
// Start and end.
void ParticleType_SetColour2(int32_t index, int32_t start, int32_t end)
{
    SetColours(index, PT_COLOUR_TWO, {start, end});
}
// Start, middle and end.
void ParticleType_SetColour3(int32_t index, int32_t start, int32_t middle, int32_t end)
{
    SetColours(index, PT_COLOUR_THREE, {start, middle, end});
}
// Two colours mixed at random.
void ParticleType_SetColourMix(int32_t index, int32_t colour1, int32_t colour2)
{
    SetColours(index, PT_COLOUR_MIX, {colour1, colour2});
}
// Red, green and blue ranges.
void ParticleType_SetColourRGB(int32_t index, int32_t rmin, int32_t rmax, int32_t gmin, int32_t gmax, int32_t bmin,
                               int32_t bmax)
{
    SetColours(index, PT_COLOUR_RGB, {rmin, rmax, gmin, gmax, bmin, bmax});
}
// Hue, saturation and value ranges.
void ParticleType_SetColourHSV(int32_t index, int32_t hmin, int32_t hmax, int32_t smin, int32_t smax, int32_t vmin,
                               int32_t vmax)
{
    SetColours(index, PT_COLOUR_HSV, {hmin, hmax, smin, smax, vmin, vmax});
}

// One alpha throughout.
void ParticleType_SetAlpha1(int32_t index, float alpha) { ParticleType_SetAlpha3(index, alpha, alpha, alpha); }
// Start and end, the middle halfway.
void ParticleType_SetAlpha2(int32_t index, float start, float end)
{
    ParticleType_SetAlpha3(index, start, (start + end) / 2, end);
}
// The three alphas.
void ParticleType_SetAlpha3(int32_t index, float start, float middle, float end)
{
    if (ParticleType* t = ParticleType_Get(index)) {
        t->alpha1 = start;
        t->alpha2 = middle;
        t->alpha3 = end;
    }
}

// Additive blending.
void ParticleType_SetBlend(int32_t index, bool additive)
{
    if (ParticleType* t = ParticleType_Get(index))
        t->additive = additive;
}

// ---- a particle's colour and alpha

// At birth drawn by the mode; later blended for two and three colours.
void ParticleType_UpdateColour(const ParticleType* t, Particle* p)
{
    const int32_t* c = t->colour;
    if (p->age <= 0 || p->life <= 0) {
        switch (t->colourMode) {
        case PT_COLOUR_ONE:
        case PT_COLOUR_TWO:
        case PT_COLOUR_THREE: p->colour = c[0]; break;
        case PT_COLOUR_RGB: {
            const uint8_t r = Channel(c[0], c[1]), g = Channel(c[2], c[3]), b = Channel(c[4], c[5]);
            p->colour = Colour_MakeRGB(r, g, b);
            break;
        }
        case PT_COLOUR_HSV: {
            uint8_t hsv[3];
            hsv[0] = Channel(c[0], c[1]);
            hsv[1] = Channel(c[2], c[3]);
            hsv[2] = Channel(c[4], c[5]);
            p->colour = Colour_HSVToRGB(hsv);
            break;
        }
        case PT_COLOUR_MIX: p->colour = Colour_Merge(c[0], c[1], float(Random_Real(1))); break;
        default: break;
        }
        return;
    }
    const float age = float(p->age), life = float(p->life);
    if (t->colourMode == PT_COLOUR_TWO) {
        p->colour = Colour_Merge(c[0], c[1], std::min(age / life, 1.0f));
    } else if (t->colourMode == PT_COLOUR_THREE) {
        const float k = std::min(2 * age / life, 2.0f);
        p->colour = k >= 1 ? Colour_Merge(c[1], c[2], k - 1) : Colour_Merge(c[0], c[1], k);
    }
}

// (1 - t) a1 + t a2 over the first half, (2 - t) a2 + (t - 1) a3 over the second.
void ParticleType_UpdateAlpha(const ParticleType* t, Particle* p)
{
    const float k = p->life < 1 ? 1.0f : 2 * float(p->age) / float(p->life);
    p->alpha = k < 1 ? (1 - k) * t->alpha1 + k * t->alpha2 : (2 - k) * t->alpha2 + (k - 1) * t->alpha3;
}
