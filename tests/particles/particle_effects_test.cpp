// tests/particles/particle_effects_test.cpp: the effect systems and types, the frame-rate
// scale, the particles each kind and size makes, and clearing.
#include "particle_fixture.h"

namespace {
class EffectTest : public ParticleTest {
protected:
    // The particles of the below system.
    std::vector<Particle>& Below() { return Particles(Effect_BelowSystem()); }
};
}  // namespace

TEST_F(EffectTest, TheScaleFollowsTheRoomSpeedAndTheMeasuredRate)
{
    const struct {
        int32_t rate, measured;
        // The expected scale is 30 over the steps per second, as 30 / 40 = 0.75. A measured 55 is
        // close enough to the room speed of 60 to count as 60, giving 0.5 and not 0.545. Rooms at
        // 30 or slower, 0 included, give 1.
        float scale;
    } cases[] = {{30, 30, 1}, {60, 30, 1}, {60, 60, 0.5f}, {60, 40, 0.75f}, {60, 55, 0.5f}, {20, 60, 1}, {0, 0, 1}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(Effect_Scale(c.rate, c.measured), c.scale) << c.rate << " " << c.measured;
}

TEST_F(EffectTest, SmallExplosionFlamesAtThirtyAndSixtyStepsASecond)
{
    Effect_Create(true, EF_EXPLOSION, 50, 60, 0, 0x0000FF);
    // Twenty flames in the given colour plus one black particle, made last.
    ASSERT_EQ(Below().size(), 21u);
    for (size_t k = 0; k < 20; ++k) {
        EXPECT_FLOAT_EQ(Below()[k].speed, 2);
        EXPECT_GE(Below()[k].life, 10);
        // The type's range is 10 to 15, yet 14 is the longest life expected: the upper end is not
        // reached.
        EXPECT_LE(Below()[k].life, 14);
        EXPECT_EQ(Below()[k].colour, 0x0000FF);
    }
    EXPECT_EQ(Below()[20].colour, 0);
    EXPECT_EQ(Below()[20].life, 15);
    const ParticleType* flame = ParticleType_Get(Below()[0].type);
    EXPECT_EQ(flame->lifeMin, 10);
    EXPECT_EQ(flame->lifeMax, 15);

    // Both the room speed and the measured rate go to 60, for a scale of 0.5. Speeds are
    // multiplied by it, 2 to 1, and lives divided by it, 10 to 20, so the flames cover a similar
    // distance in the same time.
    g_FakeRoom.speed = g_FakeRoom.measured = 60;
    Effect_Create(true, EF_EXPLOSION, 50, 60, 0, 0x0000FF);
    // Index 21 is the first flame of the second explosion, behind the 21 particles of the first.
    EXPECT_FLOAT_EQ(Below()[21].speed, 1);
    // The flame pointer from before still shows the change because the second call sets up the
    // same type again instead of creating another.
    EXPECT_EQ(flame->lifeMin, 20);
    EXPECT_EQ(flame->lifeMax, 30);
    EXPECT_FLOAT_EQ(flame->speedIncrement, -0.05f);
}

TEST_F(EffectTest, SizesKindsAndSystems)
{
    Effect_Create(false, EF_EXPLOSION, 0, 0, 1, 0xFFFFFF);
    EXPECT_EQ(Effect_BelowSystem() != -1 && Effect_AboveSystem() != -1, true);
    EXPECT_EQ(ParticleSystem_CountParticles(Effect_AboveSystem()), 21);
    EXPECT_EQ(ParticleSystem_CountParticles(Effect_BelowSystem()), 0);
    // Greater depths are drawn first, so these two values put the effects behind and in front of
    // ordinary depths.
    EXPECT_FLOAT_EQ(ParticleSystem_Get(Effect_BelowSystem())->depth, 100000);
    EXPECT_FLOAT_EQ(ParticleSystem_Get(Effect_AboveSystem())->depth, -100000);
    EXPECT_EQ(ParticleType_Count(), 35);
    // Size 5 is medium: a medium firework makes 150.
    Effect_Create(true, EF_FIREWORK, 0, 0, 5, 0xFFFFFF);
    EXPECT_EQ(Below().size(), 150u);
    // One row for each entry of kinds, in the same order; the columns are sizes 0, 1 and 2.
    const int32_t counts[][3] = {{1, 1, 1}, {6, 11, 16}, {2, 5, 9}, {1, 3, 7}};
    const int32_t kinds[] = {EF_RING, EF_SMOKE, EF_RAIN, EF_SNOW};
    for (int k = 0; k < 4; ++k)
        for (int32_t size = 0; size < 3; ++size) {
            ParticleSystem_ClearParticles(Effect_BelowSystem());
            Effect_Create(true, kinds[k], 0, 0, size, 0);
            EXPECT_EQ(Below().size(), size_t(counts[k][size])) << kinds[k] << " " << size;
        }
    // Kind 12 makes nothing more; the types are made once.
    ParticleSystem_ClearParticles(Effect_BelowSystem());
    Effect_Create(true, 12, 0, 0, 0, 0);
    Effect_Create(true, -1, 0, 0, 0, 0);
    EXPECT_EQ(Below().size(), 0u);
    EXPECT_EQ(ParticleType_Count(), 35);
}

// Unlike the check at the end of the previous test, nothing has made the systems yet, so this
// shows that they are set up before the kind is looked at.
TEST_F(EffectTest, KindTwelveStillMakesTheSystemsAndTypes)
{
    Effect_Create(true, 12, 0, 0, 0, 0);
    EXPECT_TRUE(ParticleSystem_Exists(Effect_BelowSystem()));
    EXPECT_TRUE(ParticleSystem_Exists(Effect_AboveSystem()));
    EXPECT_EQ(ParticleType_Count(), 35);
    EXPECT_EQ(ParticleSystem_CountParticles(Effect_BelowSystem()), 0);
}

TEST_F(EffectTest, RainAndSnowStartAboveTheRoomWhereverTheyAreFired)
{
    // Drops are spread from 60 left of the room to 60 right of it, which for a width of 300 is -60
    // to 360. The firing point (150, 150) plays no part.
    g_FakeRoom.width = 300;
    g_FakeRoom.height = 200;
    for (int k = 0; k < 20; ++k) {
        Effect_Create(true, EF_RAIN, 150, 150, 2, 0);
        Effect_Create(true, EF_SNOW, 150, 150, 2, 0);
    }
    for (const Particle& p : Below()) {
        EXPECT_GE(p.y, -30);
        EXPECT_LT(p.y, -10);
        EXPECT_GE(p.x, -60);
        EXPECT_LT(p.x, 360);
    }
    // The first effect fired was rain, so particle 0 has the rain type.
    const ParticleType* rain = ParticleType_Get(Below()[0].type);
    EXPECT_EQ(rain->lifeMin, 40);
    EXPECT_EQ(rain->shape, PT_SHAPE_LINE);
    EXPECT_FLOAT_EQ(rain->directionMin, 260);
}

TEST_F(EffectTest, FireworksShareOneTypeSoTheLastSizeRulesThemAll)
{
    Effect_Create(true, EF_FIREWORK, 0, 0, 0, 0);
    Effect_Create(true, EF_FIREWORK, 0, 0, 0, 0);
    Effect_Create(true, EF_FIREWORK, 0, 0, 2, 0);
    EXPECT_EQ(Below().size(), 400u);
    EXPECT_EQ(Below()[0].type, Below()[399].type);
    // 0.17 comes from the last, large firework, and through the shared type it now also governs
    // the particles of the two small ones already flying.
    EXPECT_FLOAT_EQ(ParticleType_Get(Below()[0].type)->gravityAmount, 0.17f);
}

TEST_F(EffectTest, ClearEmptiesBothSystemsAndDestroyedSystemsAreMadeAgain)
{
    Effect_Create(true, EF_STAR, 0, 0, 0, 0);
    Effect_Create(false, EF_SPARK, 0, 0, 0, 0);
    Effect_Clear();
    EXPECT_EQ(ParticleSystem_CountParticles(Effect_BelowSystem()), 0);
    EXPECT_EQ(ParticleSystem_CountParticles(Effect_AboveSystem()), 0);
    EXPECT_TRUE(ParticleSystem_Exists(Effect_BelowSystem()));
    // Remembered because the lowest free id is handed out again: the system made after the destroy
    // is expected under the same number.
    const int32_t below = Effect_BelowSystem();
    ParticleSystem_Destroy(below);
    EXPECT_EQ(Effect_BelowSystem(), -1);
    Effect_Create(true, EF_FLARE, 0, 0, 0, 0);
    EXPECT_EQ(Effect_BelowSystem(), below);
    EXPECT_EQ(ParticleSystem_CountParticles(below), 1);
    // The replacement system must be given the depth again, not just the id.
    EXPECT_FLOAT_EQ(ParticleSystem_Get(below)->depth, 100000);
    // Starts the particle area afresh, so the effect systems are forgotten and the next effect
    // makes the types anew: 35 again, not 70.
    Particle_Init();
    EXPECT_EQ(Effect_BelowSystem(), -1);
    Effect_Create(true, EF_CLOUD, 0, 0, 0, 0);
    EXPECT_EQ(ParticleType_Count(), 35);
}
