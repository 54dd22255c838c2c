// tests/particles/particle_system_test.cpp: systems and emitters without layers: slot reuse,
// the creation messages, bursts over each region shape (with their odds and distributions),
// streams, and the making of particles in their random draw order.
#include "core/colour.h"
#include "core/random.h"
#include "particle_fixture.h"
#include "support/console_capture.h"

#include <cmath>

namespace {
using SystemTest = ParticleTest;

// Counts the lines holding a text.
size_t Count(const OutputCapture& out, const std::string& text)
{
    size_t n = 0;
    for (const std::string& line : out.lines())
        n += line.find(text) != std::string::npos;
    return n;
}
}  // namespace

TEST_F(SystemTest, SlotsAreReusedAndClearResetsTheSettings)
{
    const int32_t a = ParticleSystem_Create(-1, true), b = ParticleSystem_Create(-1, true);
    EXPECT_EQ(b, a + 1);
    // Each setting is moved away from the value expected after the clear, so a setting the clear
    // forgets is noticed.
    ParticleSystem_SetDepth(a, 7);
    ParticleSystem_SetPosition(a, 3, 4);
    ParticleSystem_SetDrawOrder(a, false);
    ParticleSystem_SetAutoUpdate(a, false);
    ParticleEmitter_Create(a);
    ParticleSystem_CreateParticles(a, ParticleType_Create(), 3, 0, 0);
    ParticleSystem_Clear(a);
    const ParticleSystem* s = ParticleSystem_Get(a);
    EXPECT_EQ(s->depth, 0);
    EXPECT_EQ(s->xoffset, 0);
    EXPECT_TRUE(s->oldToNew);
    EXPECT_TRUE(s->autoUpdate);
    EXPECT_EQ(ParticleSystem_CountParticles(a), 0);
    EXPECT_FALSE(ParticleEmitter_Exists(a, 0));
    ParticleSystem_Destroy(a);
    EXPECT_FALSE(ParticleSystem_Exists(a));
    // The freed slot is taken before the table grows, even though b behind it is still in use.
    EXPECT_EQ(ParticleSystem_Create(-1, true), a);
    // Asking for the count of an index that was never created gives 0 instead of failing.
    EXPECT_EQ(ParticleSystem_CountParticles(99), 0);
    EXPECT_EQ(ParticleSystem_GetLayer(b), -1);
}

TEST_F(SystemTest, BadSystemsAndTypesAreReportedPerParticleAsked)
{
    OutputCapture out;
    const int32_t ps = ParticleSystem_Create(-1, true), t = ParticleType_Create();
    // A direct create checks the system once for the whole call, so asking for 3 particles gives a
    // single message.
    ParticleSystem_CreateParticles(5, t, 3, 0, 0);
    ParticleSystem_CreateParticlesColour(ps, 9, 0, 3, 0, 0);
    EXPECT_EQ(Count(out, "part_particles_create :: particle system does not exist!"), 1u);
    EXPECT_EQ(Count(out, "part_particles_create :: particle type does not exist!"), 1u);
    out.Clear();
    const int32_t em = ParticleEmitter_Create(ps);
    // A burst meets the bad type once for each particle it tries to make, hence five messages for
    // five particles.
    ParticleEmitter_Burst(ps, em, 9, 5);
    EXPECT_EQ(Count(out, "particle type does not exist!"), 5u);
    EXPECT_EQ(ParticleSystem_CountParticles(ps), 0);
    out.Clear();
    // Zero and negative counts make nothing here and give no message. The chance meaning of a
    // negative number belongs to bursts, steps and deaths, not to direct creation.
    ParticleSystem_CreateParticles(ps, t, 0, 0, 0);
    ParticleSystem_CreateParticles(ps, t, -3, 0, 0);
    EXPECT_EQ(ParticleSystem_CountParticles(ps), 0);
    EXPECT_TRUE(out.lines().empty());
}

TEST_F(SystemTest, ANegativeBurstMakesOneParticleWithItsChance)
{
    const int32_t ps = ParticleSystem_Create(-1, true), t = ParticleType_Create();
    const int32_t em = ParticleEmitter_Create(ps);
    // Each burst of -4 makes one particle with a chance of 1 in 4, about 1000 in all with a
    // deviation of about 27. No update runs in between, so none of them can die before the count.
    for (int k = 0; k < 4000; ++k)
        ParticleEmitter_Burst(ps, em, t, -4);
    const int32_t n = ParticleSystem_CountParticles(ps);
    EXPECT_GT(n, 850);
    EXPECT_LT(n, 1150);
}

TEST_F(SystemTest, DestroyedEmittersMakeNothingAndTheirSlotIsReused)
{
    const int32_t ps = ParticleSystem_Create(-1, true), t = ParticleType_Create();
    EXPECT_EQ(ParticleEmitter_Create(ps), 0);
    EXPECT_EQ(ParticleEmitter_Create(ps), 1);
    ParticleEmitter_Destroy(ps, 0);
    EXPECT_FALSE(ParticleEmitter_Exists(ps, 0));
    // A burst from a destroyed emitter makes nothing even though its index still lies inside the
    // emitter table.
    ParticleEmitter_Burst(ps, 0, t, 10);
    EXPECT_EQ(ParticleSystem_CountParticles(ps), 0);
    // The stream is stored but idle while the emitter is not in use; a create resets it.
    OutputCapture out;
    ParticleEmitter_Stream(ps, 0, t, 2);
    EXPECT_TRUE(out.lines().empty());
    EXPECT_EQ(ParticleSystem_Get(ps)->emitters[0].streamNumber, 2);
    ParticleSystem_Update(ps);
    EXPECT_EQ(ParticleSystem_CountParticles(ps), 0);
    EXPECT_EQ(ParticleEmitter_Create(ps), 0);
    // With the slot in use again, a stream of 2 left over from before would add two particles
    // here; the count of 0 shows that it is gone.
    ParticleSystem_Update(ps);
    EXPECT_EQ(ParticleSystem_CountParticles(ps), 0);
    // Messages of the stream setter; bad indices elsewhere do nothing.
    ParticleEmitter_Stream(7, 0, t, 1);
    // Only emitters 0 and 1 were ever made, so 2 is the first index past the end and -1 lies below
    // the start. Both are reported, unlike slot 0 above, which was destroyed but is still in the
    // table.
    ParticleEmitter_Stream(ps, 2, t, 1);
    ParticleEmitter_Stream(ps, -1, t, 1);
    EXPECT_EQ(Count(out, "part_emitter_stream :: particle system does not exist!"), 1u);
    EXPECT_EQ(Count(out, "part_emitter_stream :: specified emitter does not exist"), 2u);
    EXPECT_EQ(ParticleEmitter_Create(7), -1);
    EXPECT_FALSE(ParticleEmitter_Exists(ps, 5));
    ParticleEmitter_DestroyAll(ps);
    EXPECT_FALSE(ParticleEmitter_Exists(ps, 0));
    // After all emitters are destroyed, numbering starts again at 0.
    EXPECT_EQ(ParticleEmitter_Create(ps), 0);
}

TEST_F(SystemTest, StreamsRunAfterTheStepAndClearStopsThem)
{
    const int32_t ps = ParticleSystem_Create(-1, true), t = ParticleType_Create();
    ParticleType_SetSpeed(t, 1, 1, 0, 0);
    const int32_t em = ParticleEmitter_Create(ps);
    // The region is given as xmin, xmax, ymin, ymax. Equal ends shrink it to the point (10, 20),
    // so the positions below can be compared exactly.
    ParticleEmitter_SetRegion(ps, em, PS_SHAPE_RECTANGLE, PS_DISTR_LINEAR, 10, 10, 20, 20);
    ParticleEmitter_Stream(ps, em, t, 3);
    ParticleSystem_Update(ps);
    ASSERT_EQ(ParticleSystem_CountParticles(ps), 3);
    for (const Particle& p : Particles(ps)) {
        // Age 0 at the region's point shows that the stream adds its particles after the step: had
        // they been made first, they would have age 1 and x = 11.
        EXPECT_EQ(p.age, 0);
        EXPECT_EQ(p.x, 10);
        EXPECT_EQ(p.y, 20);
    }
    ParticleSystem_Update(ps);
    EXPECT_EQ(ParticleSystem_CountParticles(ps), 6);
    // The second update moves the first batch from 10 to 11 and then adds three more.
    EXPECT_EQ(Particles(ps)[0].x, 11);
    // Clearing stops the stream but leaves the six particles already made alone.
    ParticleEmitter_Clear(ps, em);
    ParticleSystem_Update(ps);
    EXPECT_EQ(ParticleSystem_CountParticles(ps), 6);
}

// Every region shape and distribution keeps its particles inside the shape.
TEST_F(SystemTest, BurstsStayInsideTheirShapes)
{
    const int32_t t = ParticleType_Create();
    for (int32_t distribution : {PS_DISTR_LINEAR, PS_DISTR_GAUSSIAN, PS_DISTR_INVGAUSSIAN}) {
        for (int32_t shape : {PS_SHAPE_RECTANGLE, PS_SHAPE_ELLIPSE, PS_SHAPE_DIAMOND, PS_SHAPE_LINE}) {
            // Each combination gets its own system, so counts do not add up from one to the next.
            const int32_t ps = ParticleSystem_Create(-1, true), em = ParticleEmitter_Create(ps);
            ParticleEmitter_SetRegion(ps, em, shape, distribution, 100, 300, 50, 150);
            ParticleEmitter_Burst(ps, em, t, 10000);
            ASSERT_EQ(ParticleSystem_CountParticles(ps), 10000);
            // Strays are counted and checked once per combination, which avoids up to 10000
            // separate failures.
            int outside = 0;
            for (const Particle& p : Particles(ps)) {
                // Positions are scaled to the unit square by the region's width of 200 and height
                // of 100, so (200, 100) becomes (0.5, 0.5) and each shape has a simple test.
                const double e = (p.x - 100) / 200, f = (p.y - 50) / 100;
                bool in = e >= 0 && e <= 1 && f >= 0 && f <= 1;
                // In the unit square the ellipse is a circle of radius 0.5, hence the squared
                // limit 0.25; the small extra allows for float rounding.
                if (shape == PS_SHAPE_ELLIPSE)
                    in = in && (e - 0.5) * (e - 0.5) + (f - 0.5) * (f - 0.5) <= 0.25 + 1e-6;
                // The diamond touches the middle of each side, so the two distances from the
                // centre add up to at most 0.5.
                if (shape == PS_SHAPE_DIAMOND)
                    in = in && std::fabs(e - 0.5) + std::fabs(f - 0.5) <= 0.5 + 1e-6;
                // The line runs from (100, 50) to (300, 150), where both scaled coordinates are
                // equal.
                if (shape == PS_SHAPE_LINE)
                    in = in && std::fabs(e - f) < 1e-5;
                outside += !in;
            }
            EXPECT_EQ(outside, 0) << "shape " << shape << " distribution " << distribution;
            ParticleSystem_Destroy(ps);
        }
    }
}

// Gaussian crowds to the middle, inverse Gaussian to the ends, linear neither.
TEST_F(SystemTest, DistributionsCrowdWhereTheyShould)
{
    auto middleShare = [](int32_t distribution) {
        int middle = 0;
        for (int k = 0; k < 20000; ++k) {
            const float v = Particle_RandomByDistribution(0, 1, distribution);
            EXPECT_GE(v, 0);
            EXPECT_LE(v, 1);
            // The middle half of the range should hold half of the linear draws. More than that
            // means crowding in the middle, less means crowding at the ends.
            middle += v > 0.25f && v < 0.75f;
        }
        return middle / 20000.0;
    };
    EXPECT_NEAR(middleShare(PS_DISTR_LINEAR), 0.5, 0.03);
    EXPECT_GT(middleShare(PS_DISTR_GAUSSIAN), 0.85);
    EXPECT_LT(middleShare(PS_DISTR_INVGAUSSIAN), 0.2);
    // A range without width gives its only value under any distribution, and a maximum below the
    // minimum gives the minimum: 5 and 2 give 5.
    EXPECT_EQ(Particle_RandomByDistribution(5, 5, PS_DISTR_GAUSSIAN), 5);
    EXPECT_EQ(Particle_RandomByDistribution(5, 2, PS_DISTR_LINEAR), 5);
}

// The draws of one particle in their order: speed, direction, angle, life, colour, size,
// frame, seed.
TEST_F(SystemTest, AParticleTakesItsDrawsInOrder)
{
    const int32_t t = ParticleType_Create();
    // The ranges are wide enough for each draw to show in a field of its own, so a swapped or
    // missing draw changes a compared value.
    ParticleType_SetSpeed(t, 0, 10, 0, 0);
    ParticleType_SetDirection(t, 0, 360, 0, 0);
    ParticleType_SetOrientation(t, false, 0, 90, 0, 0);
    ParticleType_SetLife(t, 10, 20);
    ParticleType_SetColourMix(t, 0, 0xFF);
    ParticleType_SetSize(t, 1, 2, 0, 0);
    ParticleType_SetSprite(t, -1, true, false, true);
    Random_SetSeed(77);
    Particle p;
    Particle_InitFromType(&p, t, 5, 6);
    // Seeding again replays the same sequence. The raw draws below are taken in the expected order
    // and then scaled by hand to what the particle should hold.
    Random_SetSeed(77);
    // Initialisers in one declaration run from left to right, so this order is the draw order; as
    // arguments of one call they would have no fixed order.
    const double speed = Random_Real(1), direction = Random_Real(1), angle = Random_Real(1), life = Random_Real(1),
                 mix = Random_Real(1), size = Random_Real(1);
    const int32_t frame = Random_Int(10000), seed = Random_Int(100000);
    EXPECT_FLOAT_EQ(p.speed, float(10 * speed));
    EXPECT_FLOAT_EQ(p.direction, float(360 * direction));
    EXPECT_FLOAT_EQ(p.angle, float(90 * angle));
    // The life is cut down to a whole number: a draw of 0.55 gives 15.5 and so 15.
    EXPECT_EQ(p.life, int32_t(10 + 10 * life));
    // The two mixed colours differ only in the low byte, so only that byte depends on the draw.
    EXPECT_EQ(p.colour & 0xFF, Colour_Merge(0, 0xFF, float(mix)) & 0xFF);
    EXPECT_FLOAT_EQ(p.size, float(1 + size));
    EXPECT_EQ(p.frameOffset, frame);
    EXPECT_EQ(p.seed, seed);
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.yprevious, 6);
    EXPECT_EQ(p.age, 0);
}

// A count no system can hold fills the system and is reported once, directly or by a burst.
TEST_F(SystemTest, ASystemFillsUpInsteadOfExhaustingMemory)
{
    OutputCapture out;
    const int32_t ps = ParticleSystem_Create(-1, true), t = ParticleType_Create();
    // The request is cut to the limit and not refused, so the system ends up exactly full.
    ParticleSystem_CreateParticles(ps, t, 2000000000, 0, 0);
    EXPECT_EQ(ParticleSystem_CountParticles(ps), kParticleSystemMaxParticles);
    const int32_t em = ParticleEmitter_Create(ps);
    // The system is already full, so the burst adds nothing. It still gives one message, not one
    // per particle asked for, which makes two with the direct create.
    ParticleEmitter_Burst(ps, em, t, 2000000000);
    EXPECT_EQ(ParticleSystem_CountParticles(ps), kParticleSystemMaxParticles);
    size_t full = 0;
    for (const std::string& line : out.lines())
        full += line.find("part_particles_create :: particle system is full") != std::string::npos;
    EXPECT_EQ(full, 2u);
}
