// tests/particles/particle_step_test.cpp: one step of a system: life and death, step and death
// spawning (with their odds and the same-type report), motion with increments, gravity and
// wiggles, growth, and the frame's update of every system.
#include "particle_fixture.h"
#include "support/console_capture.h"

#include <cmath>

namespace {
using StepTest = ParticleTest;
}  // namespace

// A life of 1 runs out in the first update, and that update replaces the particle instead of
// moving it. With speed 3 a move would have put the dust at x = 43, so the exact 40 shows that
// death comes before motion.
TEST_F(StepTest, ALifeOfOneLivesOneUpdateAndNeverMoves)
{
    const int32_t t = ParticleType_Create(), dust = ParticleType_Create();
    ParticleType_SetLife(t, 1, 1);
    ParticleType_SetSpeed(t, 3, 3, 0, 0);
    ParticleType_SetDeath(t, 1, dust);
    const int32_t ps = ParticleSystem_Create(-1, true);
    ParticleSystem_CreateParticles(ps, t, 1, 40, 50);
    ParticleSystem_Update(ps);
    ASSERT_EQ(ParticleSystem_CountParticles(ps), 1);
    const Particle& p = Particles(ps)[0];
    EXPECT_EQ(p.type, dust);  // the death spawn, where the particle was born
    EXPECT_EQ(p.x, 40);
    EXPECT_EQ(p.y, 50);
}

TEST_F(StepTest, NegativeStepAndDeathNumbersSpawnWithTheirChance)
{
    const int32_t parent = ParticleType_Create(), child = ParticleType_Create();
    // Lives far longer than the 2000 updates keep everyone alive, so the count minus the parent is
    // exactly the number of children.
    ParticleType_SetLife(parent, 100000, 100000);
    // A negative number -n stands for one particle with a chance of 1 in n. Here -10 over 2000
    // updates gives 200 children on average with a deviation of about 13, so the bounds 140 and
    // 260 lie more than four deviations away.
    ParticleType_SetStep(parent, -10, child);
    ParticleType_SetLife(child, 100000, 100000);
    const int32_t ps = ParticleSystem_Create(-1, true);
    ParticleSystem_CreateParticles(ps, parent, 1, 0, 0);
    for (int k = 0; k < 2000; ++k)
        ParticleSystem_Update(ps);
    const int32_t children = ParticleSystem_CountParticles(ps) - 1;
    EXPECT_GT(children, 140);
    EXPECT_LT(children, 260);

    const int32_t dying = ParticleType_Create();
    ParticleType_SetLife(dying, 1, 1);
    // The same rule for deaths: -2 over 2000 dying particles gives about 1000 children, with a
    // deviation of about 22.
    ParticleType_SetDeath(dying, -2, child);
    const int32_t ps2 = ParticleSystem_Create(-1, true);
    ParticleSystem_CreateParticles(ps2, dying, 2000, 0, 0);
    // All 2000 parents die in this one update, so whatever is left in the system was spawned by
    // their deaths.
    ParticleSystem_Update(ps2);
    const int32_t spawned = ParticleSystem_CountParticles(ps2);
    EXPECT_GT(spawned, 900);
    EXPECT_LT(spawned, 1100);
}

TEST_F(StepTest, AStepTypeOfItsOwnIsReportedPerParticleAndStepAndSpawnsNothing)
{
    ErrorCapture errors;
    const int32_t t = ParticleType_Create();
    // The setter accepts the type itself; the refusal comes later, when a particle is stepped.
    ParticleType_SetStep(t, 1, t);
    const int32_t ps = ParticleSystem_Create(-1, true);
    ParticleSystem_CreateParticles(ps, t, 3, 0, 0);
    ParticleSystem_Update(ps);
    ParticleSystem_Update(ps);
    EXPECT_EQ(ParticleSystem_CountParticles(ps), 3);
    size_t reports = 0;
    for (const std::string& m : errors.messages())
        reports += m.find("Error: a particle cannot spawn another of the same type") != std::string::npos;
    // Three particles refused in each of two updates make 3 * 2 = 6 messages, so the report is
    // neither merged per system nor given only once.
    EXPECT_EQ(reports, 6u);
}

// Spawned particles are stepped in the pass that made them; two types that spawn each other
// every step still end the pass.
TEST_F(StepTest, SpawnChainsAreSteppedAndCyclesEnd)
{
    const int32_t a = ParticleType_Create(), b = ParticleType_Create(), c = ParticleType_Create();
    ParticleType_SetStep(a, 1, b);
    ParticleType_SetStep(b, 1, c);
    const int32_t ps = ParticleSystem_Create(-1, true);
    ParticleSystem_CreateParticles(ps, a, 1, 0, 0);
    // One update is enough for the whole chain: a spawns b, the same pass reaches b, which spawns
    // c, and c is stepped too. That is why there are three particles and each has age 1.
    ParticleSystem_Update(ps);
    ASSERT_EQ(ParticleSystem_CountParticles(ps), 3);
    for (const Particle& p : Particles(ps))
        EXPECT_EQ(p.age, 1) << p.type;

    // This closes the ring a, b, c, a, with c making two of a at a time. A pass that followed each
    // new particle without limit would never return from the updates below.
    ParticleType_SetStep(c, 2, a);
    const int32_t cycle = ParticleSystem_Create(-1, true);
    ParticleSystem_CreateParticles(cycle, a, 1, 0, 0);
    ParticleSystem_Update(cycle);
    ParticleSystem_Update(cycle);
    EXPECT_GT(ParticleSystem_CountParticles(cycle), 3);
    // The exact count is left open. The lower bound shows that the ring spawned more than the
    // single chain did, the upper one that growth stays bounded within a pass.
    EXPECT_LT(ParticleSystem_CountParticles(cycle), 1000);
}

TEST_F(StepTest, GravityBendsTheMotionDownAndTheSpeedGrows)
{
    const int32_t t = ParticleType_Create();
    ParticleType_SetSpeed(t, 2, 2, 0, 0);
    // Directions are in degrees with 270 pointing down the screen, so gravity adds 0.5 to the
    // downward part of the motion in each update.
    ParticleType_SetGravity(t, 0.5f, 270);
    const int32_t ps = ParticleSystem_Create(-1, true);
    ParticleSystem_CreateParticles(ps, t, 1, 0, 0);
    const Particle& p = Particles(ps)[0];
    // The particle starts at direction 0, but the first step turns it to just under 360. Starting
    // the comparison from 360 instead of p.direction lets the falling sequence hold from the first
    // pass; it approaches 270 without reaching it.
    float lastSpeed = p.speed, lastY = p.y, lastDirection = 360;
    for (int k = 0; k < 10; ++k) {
        ParticleSystem_Update(ps);
        EXPECT_GT(p.speed, lastSpeed);
        EXPECT_GT(p.y, lastY);  // y grows downward
        EXPECT_LT(p.direction, lastDirection);
        EXPECT_GT(p.direction, 270);
        lastSpeed = p.speed;
        lastY = p.y;
        lastDirection = p.direction;
    }
    // The first step: (2, 0) plus (0, 0.5) down.
    ParticleSystem_CreateParticles(ps, t, 1, 0, 0);
    ParticleSystem_Update(ps);
    // The second particle is looked up after its creation, and p is not used again once the system
    // has grown.
    const Particle& q = Particles(ps)[1];
    EXPECT_NEAR(q.speed, std::sqrt(4.25), 1e-5);
    // The angle below the horizontal is atan2(0.5, 2), about 14.04 degrees, which gives a
    // direction of about 345.96.
    EXPECT_NEAR(q.direction, 360 - std::atan2(0.5, 2) * 180 / 3.14159265358979, 1e-3);

    // Without gravity only the increment turns it.
    const int32_t plain = ParticleType_Create();
    ParticleType_SetSpeed(plain, 2, 2, 0, 0);
    ParticleType_SetDirection(plain, 10, 10, 5, 0);
    ParticleSystem_CreateParticles(ps, plain, 1, 0, 0);
    // Three increments of 5 take the direction from 10 to 25. The two gravity particles are still
    // alive, which is why the plain one has index 2.
    for (int k = 0; k < 3; ++k)
        ParticleSystem_Update(ps);
    EXPECT_FLOAT_EQ(Particles(ps)[2].direction, 25);
    EXPECT_FLOAT_EQ(Particles(ps)[2].speed, 2);
}

TEST_F(StepTest, WigglesMoveWithoutChangingTheStoredSpeed)
{
    const int32_t t = ParticleType_Create();
    // Speed and increment are zero and only the wiggle is 1, so any movement seen below comes from
    // the wiggle alone.
    ParticleType_SetSpeed(t, 0, 0, 0, 1);
    const int32_t ps = ParticleSystem_Create(-1, true);
    ParticleSystem_CreateParticles(ps, t, 1, 0, 0);
    const Particle& p = Particles(ps)[0];
    float travelled = 0;
    for (int k = 0; k < 20; ++k) {
        // p refers to the live particle, so its old x has to be copied before the update changes
        // it.
        const float x = p.x;
        ParticleSystem_Update(ps);
        // Absolute moves are summed, so steps that go back and forth cannot cancel out. Direction
        // stays 0, which keeps y at exactly 0.
        travelled += std::fabs(p.x - x);
        EXPECT_EQ(p.speed, 0);
        EXPECT_EQ(p.y, 0);
        EXPECT_EQ(p.xprevious, x);
    }
    EXPECT_GT(travelled, 5);
}

TEST_F(StepTest, SpeedAndSizeNeverGoBelowZero)
{
    const int32_t t = ParticleType_Create();
    // Speed goes 1, 0.25, then -0.5, which is held at 0. The x of 0.25 shows that the increment is
    // applied before the move, and that the second update neither adds to it nor moves the
    // particle backwards.
    ParticleType_SetSpeed(t, 1, 1, -0.75f, 0);
    ParticleType_SetSize(t, 1, 1, -0.75f, 0);
    const int32_t ps = ParticleSystem_Create(-1, true);
    ParticleSystem_CreateParticles(ps, t, 1, 0, 0);
    ParticleSystem_Update(ps);
    ParticleSystem_Update(ps);
    const Particle& p = Particles(ps)[0];
    EXPECT_EQ(p.speed, 0);
    EXPECT_EQ(p.size, 0);
    EXPECT_FLOAT_EQ(p.x, 0.25f);
}

TEST_F(StepTest, UpdateAllStepsOnlyAutomaticSystemsAndKeepsTheOrderOfSurvivors)
{
    const int32_t t = ParticleType_Create(), shortLived = ParticleType_Create();
    ParticleType_SetLife(shortLived, 2, 2);
    const int32_t a = ParticleSystem_Create(-1, true), b = ParticleSystem_Create(-1, true);
    ParticleSystem_SetAutoUpdate(b, false);
    // Even k make lasting particles at x = 0, 2, 4 and odd k make short-lived ones at 1, 3, 5, so
    // the ones that die lie between the ones that stay.
    for (int k = 0; k < 6; ++k)
        ParticleSystem_CreateParticles(a, k % 2 ? shortLived : t, 1, float(k), 0);
    ParticleSystem_CreateParticles(b, t, 1, 0, 0);
    ParticleSystem_UpdateAll();
    // The life of 2 ends in this second update. Filling a gap with the last particle would break
    // the order 0, 2, 4 checked below.
    ParticleSystem_UpdateAll();
    ASSERT_EQ(ParticleSystem_CountParticles(a), 3);
    EXPECT_EQ(Particles(a)[0].x, 0);
    EXPECT_EQ(Particles(a)[1].x, 2);
    EXPECT_EQ(Particles(a)[2].x, 4);
    // Age 0 after two calls shows that the system without automatic update was not stepped at all.
    EXPECT_EQ(Particles(b)[0].age, 0);
}
