// tests/particles/particle_type_test.cpp: the type table (slot reuse), the setters' effects on
// each other, the random range rule, and the colour and alpha of particles over their life.
#include "core/colour.h"
#include "particle_fixture.h"

namespace {
using TypeTest = ParticleTest;

// One particle of a type in a fresh system; its system.
int32_t OneParticle(int32_t type)
{
    // A fresh system means the particle is at index 0 whatever else the test has made.
    const int32_t ps = ParticleSystem_Create(-1, true);
    ParticleSystem_CreateParticles(ps, type, 1, 0, 0);
    return ps;
}
}  // namespace

TEST_F(TypeTest, ADestroyedSlotIsReusedAndBadIndicesAreIgnored)
{
    const int32_t a = ParticleType_Create(), b = ParticleType_Create();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    ParticleType_Destroy(a);
    EXPECT_FALSE(ParticleType_Exists(a));
    EXPECT_TRUE(ParticleType_Exists(b));
    // The freed slot 0 is used first, and only then does the table grow to index 2.
    EXPECT_EQ(ParticleType_Create(), a);
    EXPECT_EQ(ParticleType_Create(), 2);
    // These are one below the table, the first index past its three slots, and one far beyond.
    // Setting, clearing and destroying them must neither fail nor grow the table, so the count
    // stays 3.
    for (int32_t bad : {-1, 3, 1000}) {
        EXPECT_FALSE(ParticleType_Exists(bad));
        ParticleType_SetShape(bad, PT_SHAPE_DISK);
        ParticleType_Clear(bad);
        ParticleType_Destroy(bad);
    }
    EXPECT_EQ(ParticleType_Count(), 3);
}

TEST_F(TypeTest, AShapeDropsTheSpriteButASpriteKeepsTheShape)
{
    const int32_t t = ParticleType_Create();
    ParticleType_SetShape(t, PT_SHAPE_STAR);
    ParticleType_SetSprite(t, 4, false, true, true);
    // The pointer is kept across the next setter, and the checks after it read the changed type
    // through it.
    const ParticleType* p = ParticleType_Get(t);
    EXPECT_EQ(p->sprite, 4);
    EXPECT_EQ(p->shape, PT_SHAPE_STAR);
    EXPECT_FALSE(p->animate);
    EXPECT_TRUE(p->stretch);
    EXPECT_TRUE(p->randomFrame);
    // Setting a shape puts the sprite back to -1, so the order of the two setters matters: a
    // sprite has to be set after the shape to stay.
    ParticleType_SetShape(t, PT_SHAPE_RING);
    EXPECT_EQ(p->sprite, -1);
    EXPECT_EQ(p->shape, PT_SHAPE_RING);
}

TEST_F(TypeTest, ClearKeepsAdditiveAndTheLastThreeColourValues)
{
    const int32_t t = ParticleType_Create();
    ParticleType_SetBlend(t, true);
    // The six numbers go into the colour slots in order. The clear makes the first three white and
    // leaves 4, 5 and 6 in the others.
    ParticleType_SetColourRGB(t, 1, 2, 3, 4, 5, 6);
    ParticleType_SetSpeed(t, 1, 2, 3, 4);
    ParticleType_Clear(t);
    const ParticleType* p = ParticleType_Get(t);
    EXPECT_TRUE(p->additive);
    EXPECT_EQ(p->colourMode, PT_COLOUR_ONE);
    EXPECT_EQ(p->colour[0], 0xFFFFFF);
    EXPECT_EQ(p->colour[2], 0xFFFFFF);
    EXPECT_EQ(p->colour[3], 4);
    EXPECT_EQ(p->colour[5], 6);
    EXPECT_EQ(p->speedMax, 0);
    EXPECT_EQ(p->lifeMin, 100);
}

TEST_F(TypeTest, AlphaSettersAndAlphaOverLife)
{
    const int32_t t = ParticleType_Create();
    // The two-value setter stores the midpoint, (1 + 0) / 2 = 0.5, as the middle alpha, so the
    // three-point fade is a straight line from 1 to 0.
    ParticleType_SetAlpha2(t, 1, 0);
    EXPECT_FLOAT_EQ(ParticleType_Get(t)->alpha2, 0.5f);
    // The life is drawn when a particle is made, so it has to be set before the particle exists.
    ParticleType_SetLife(t, 100, 100);
    const int32_t ps = OneParticle(t);
    EXPECT_FLOAT_EQ(Particles(ps)[0].alpha, 1);
    // After 25 of 100 updates alpha is halfway from 1 to 0.5, that is 0.75; after 75 it is halfway
    // from 0.5 to 0, that is 0.25.
    for (int k = 0; k < 25; ++k)
        ParticleSystem_Update(ps);
    EXPECT_FLOAT_EQ(Particles(ps)[0].alpha, 0.75f);
    for (int k = 0; k < 50; ++k)
        ParticleSystem_Update(ps);
    EXPECT_FLOAT_EQ(Particles(ps)[0].alpha, 0.25f);
    // Alpha is read from the type in each update, so a change reaches particles that are already
    // alive.
    ParticleType_SetAlpha1(t, 0.3f);
    ParticleSystem_Update(ps);
    EXPECT_FLOAT_EQ(Particles(ps)[0].alpha, 0.3f);
}

TEST_F(TypeTest, TwoAndThreeColoursAtHalfLife)
{
    const int32_t red = Colour_MakeRGB(255, 0, 0), green = Colour_MakeRGB(0, 255, 0), blue = Colour_MakeRGB(0, 0, 255);
    const int32_t two = ParticleType_Create(), three = ParticleType_Create();
    ParticleType_SetColour2(two, red, blue);
    ParticleType_SetColour3(three, red, green, blue);
    const int32_t ps = ParticleSystem_Create(-1, true);
    ParticleSystem_CreateParticles(ps, two, 1, 0, 0);
    ParticleSystem_CreateParticles(ps, three, 1, 0, 0);
    EXPECT_EQ(Particles(ps)[0].colour, red);
    EXPECT_EQ(Particles(ps)[1].colour, red);
    // With the default life of 100 this is half-life. Two colours are then mixed evenly, 127.5
    // rounding to 128, while three colours have just reached the middle one.
    for (int k = 0; k < 50; ++k)
        ParticleSystem_Update(ps);
    EXPECT_EQ(Particles(ps)[0].colour, Colour_MakeRGB(128, 0, 128));
    EXPECT_EQ(Particles(ps)[1].colour, green);
    // At 75 of 100 the particle is halfway through the second half, between green and blue.
    for (int k = 0; k < 25; ++k)
        ParticleSystem_Update(ps);
    EXPECT_EQ(Particles(ps)[1].colour, Colour_Merge(green, blue, 0.5f));
}

TEST_F(TypeTest, RangesWithMaximumBelowMinimumGiveTheMinimum)
{
    const int32_t t = ParticleType_Create();
    // The arguments are minimum and maximum for red, green and blue. Red runs from 255 to 0, so it
    // stays at 255, while green has a proper range whose maximum of 20 is never drawn.
    ParticleType_SetColourRGB(t, 255, 0, 10, 20, 0, 0);
    ParticleType_SetSize(t, 0.4f, 0.3f, 0, 0);
    ParticleType_SetLife(t, 10, 15);
    const int32_t ps = ParticleSystem_Create(-1, true);
    ParticleSystem_CreateParticles(ps, t, 500, 0, 0);
    bool sawLife14 = false;
    for (const Particle& p : Particles(ps)) {
        EXPECT_EQ(p.colour & 0xFF, 255);
        EXPECT_GE((p.colour >> 8) & 0xFF, 10);
        EXPECT_LT((p.colour >> 8) & 0xFF, 20);
        EXPECT_FLOAT_EQ(p.size, 0.4f);
        EXPECT_GE(p.life, 10);
        EXPECT_LE(p.life, 14);
        // A range of 10 to 15 gives the lives 10 to 14. Among 500 particles a life of 14 is
        // practically certain to turn up, which shows that the top value is reachable.
        sawLife14 |= p.life == 14;
    }
    EXPECT_TRUE(sawLife14);
}

TEST_F(TypeTest, MixAndHsvAreDrawnAtBirthAndKept)
{
    const int32_t mix = ParticleType_Create(), hsv = ParticleType_Create();
    ParticleType_SetColourMix(mix, Colour_MakeRGB(0, 0, 0), Colour_MakeRGB(200, 0, 0));
    ParticleType_SetColourHSV(hsv, 0, 0, 255, 255, 255, 255);  // pure red
    const int32_t ps = ParticleSystem_Create(-1, true);
    ParticleSystem_CreateParticles(ps, mix, 50, 0, 0);
    ParticleSystem_CreateParticles(ps, hsv, 1, 0, 0);
    std::vector<int32_t> before;
    for (const Particle& p : Particles(ps))
        before.push_back(p.colour);
    EXPECT_NE(before[0], before[1]);
    // The 50 mixed particles come first, so index 50 is the HSV one.
    EXPECT_EQ(before[50], Colour_MakeRGB(255, 0, 0));
    // An update must leave these colours alone, unlike the two- and three-colour modes, which work
    // the colour out again from the age.
    ParticleSystem_Update(ps);
    for (size_t k = 0; k < before.size(); ++k)
        EXPECT_EQ(Particles(ps)[k].colour, before[k]);
}

TEST_F(TypeTest, ParticlesOfADestroyedTypeTakeTheNextTypeInItsSlot)
{
    const int32_t t = ParticleType_Create();
    const int32_t ps = OneParticle(t);
    // The particle outlives its type and keeps only the slot number, so it follows whichever type
    // is in that slot when it is stepped.
    ParticleType_Destroy(t);
    ParticleSystem_Update(ps);  // no type: aged only
    EXPECT_EQ(Particles(ps)[0].x, 0);
    EXPECT_EQ(ParticleType_Create(), t);
    // The particle was born with speed 0. One update under the new type adds the increment of 5
    // and then moves it, so x becomes 5.
    ParticleType_SetSpeed(t, 0, 0, 5, 0);
    ParticleSystem_Update(ps);
    EXPECT_FLOAT_EQ(Particles(ps)[0].x, 5);
}
