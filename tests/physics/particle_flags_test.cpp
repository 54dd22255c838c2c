// tests/physics/particle_flags_test.cpp: each particle flag and group flag in a small world of
// its own, run once with the flag and once without it (the same world otherwise) for a fixed
// number of steps, and a number measured on both; plus fixtures and particles pushing each other.
#include "physics/physics_particles.h"
#include "physics/physics_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {
// A world of its own (scale 0.1, 60 steps per second), particles of radius 0.25 m.
struct FlagWorld {
    explicit FlagWorld(float gravity)
    {
        w = PhysicsWorld_Create(60, 0.1f);
        w->world->SetGravity(b2Vec2(0, gravity));
        p = w->particles;
        p->radius = 0.25f;
    }
    ~FlagWorld() { PhysicsWorld_Destroy(w); }
    FlagWorld(const FlagWorld&) = delete;
    FlagWorld& operator=(const FlagWorld&) = delete;

    // A box body centred at (x, y) with half extents, turned by angle (radians).
    b2Body* Box(b2BodyType type, float x, float y, float hw, float hh, float angle = 0, float density = 1)
    {
        b2BodyDef def;
        def.type = type;
        def.position.Set(x, y);
        def.angle = angle;
        b2Body* b = w->world->CreateBody(&def);
        b2PolygonShape shape;
        shape.SetAsBox(hw, hh);
        b->CreateFixture(&shape, density)->SetFriction(0.5f);
        return b;
    }
    // A box group of particles; its slot.
    int32_t Group(uint32_t flags, uint32_t groupFlags, float x, float y, float hw, float hh, b2Vec2 velocity = {0, 0},
                  uint8_t red = 255, uint8_t blue = 0)
    {
        PhysicsParticleGroupDef& d = p->def;
        d.flags = flags;
        d.groupFlags = groupFlags;
        d.position.Set(x, y);
        d.angle = 0;
        d.linearVelocity = velocity;
        d.angularVelocity = 0;
        const uint8_t colour[4] = {red, 0, blue, 255};
        std::copy(colour, colour + 4, d.colour);
        d.strength = 1;
        auto* box = new b2PolygonShape();
        box->SetAsBox(hw, hh);
        delete d.shape;
        d.shape = box;
        return PhysicsParticles_EndGroup(p);
    }
    void Steps(int frames)
    {
        for (int k = 0; k < frames; k++)
            PhysicsWorld_Update(w, 60, false);
    }
    std::vector<PhysicsParticle>& Particles() { return p->particles; }
    const PhysicsParticleGroup& G(int32_t slot) { return *PhysicsParticles_Group(p, slot); }

    CPhysicsWorld* w;
    PhysicsParticles* p;
};

// A floor whose top is at y = 0 and two walls at x = -6 and 6 (metres).
void Basin(FlagWorld& f)
{
    f.Box(b2_staticBody, 0, 1, 8, 1);
    f.Box(b2_staticBody, -7, -4, 1, 5);
    f.Box(b2_staticBody, 7, -4, 1, 5);
}

// The mean distance of a group's particles from where they were relative to the group's
// centre (after the best turn), that is how far it is from its shape.
float ShapeError(FlagWorld& f, int32_t slot, const std::vector<b2Vec2>& rest)
{
    const PhysicsParticleGroup& g = f.G(slot);
    const b2Vec2 c = PhysicsParticles_GroupCentre(f.p, &g);
    b2Vec2 c0(0, 0);
    for (const b2Vec2& r : rest)
        c0 += r;
    c0 *= 1.0f / float(rest.size());
    float s = 0, co = 0;
    for (int32_t k = 0; k < g.count; k++) {
        const b2Vec2 r = f.Particles()[size_t(g.first + k)].position - c, r0 = rest[size_t(k)] - c0;
        s += b2Cross(r0, r);
        co += b2Dot(r0, r);
    }
    const float l = std::sqrt(s * s + co * co);
    b2Rot turn;
    turn.s = l > 0 ? s / l : 0;
    turn.c = l > 0 ? co / l : 1;
    float error = 0;
    for (int32_t k = 0; k < g.count; k++)
        error += b2Distance(f.Particles()[size_t(g.first + k)].position - c, b2Mul(turn, rest[size_t(k)] - c0));
    return error / float(g.count);
}

std::vector<b2Vec2> Positions(FlagWorld& f, int32_t slot)
{
    std::vector<b2Vec2> out;
    const PhysicsParticleGroup& g = f.G(slot);
    for (int32_t k = 0; k < g.count; k++)
        out.push_back(f.Particles()[size_t(g.first + k)].position);
    return out;
}

// Root mean square distance of a group's particles from its centre.
float Spread(FlagWorld& f, int32_t slot)
{
    const PhysicsParticleGroup& g = f.G(slot);
    const b2Vec2 c = PhysicsParticles_GroupCentre(f.p, &g);
    float sum = 0;
    for (int32_t k = 0; k < g.count; k++)
        sum += (f.Particles()[size_t(g.first + k)].position - c).LengthSquared();
    return std::sqrt(sum / float(g.count));
}

// Gives each particle of a group a fixed pseudo-random velocity of up to speed.
void Stir(FlagWorld& f, int32_t slot, float speed)
{
    const PhysicsParticleGroup& g = f.G(slot);
    for (int32_t k = 0; k < g.count; k++)
        f.Particles()[size_t(g.first + k)].velocity +=
            speed * b2Vec2(std::sin(float(k) * 12.9898f), std::cos(float(k) * 78.233f));
}

// A blob thrown at 6 m/s into a resting one (flags and group flags given to the resting one):
// the closest two particles of the two groups came over the run.
float ClosestApproach(uint32_t flags, uint32_t groupFlags)
{
    FlagWorld f(0);
    f.Group(flags, groupFlags, 0, 0, 1, 1);
    f.Group(0, 0, -2.5f, 0, 1, 1, b2Vec2(6, 0));
    float closest = 1e9f;
    for (int step = 0; step < 45; step++) {
        f.Steps(1);
        for (const PhysicsParticle& a : f.Particles())
            for (const PhysicsParticle& b : f.Particles())
                if (a.group != b.group)
                    closest = std::min(closest, b2Distance(a.position, b.position));
    }
    return closest;
}

// A square in no gravity whose corner is pushed away: how far it is from its shape 2 s later.
float PushedSquareShapeError(uint32_t flags)
{
    FlagWorld f(0);
    const int32_t g = f.Group(flags, 0, 0, 0, 1.5f, 1.5f);
    const std::vector<b2Vec2> rest = Positions(f, g);
    for (PhysicsParticle& q : f.Particles())
        if (q.position.x > 0.7f && q.position.y > 0.7f)
            q.velocity.Set(3, 3);
    f.Steps(120);
    return ShapeError(f, g, rest);
}

// One flag's world: it is built with the flags given (the row's flag, or none), run, measured.
struct FlagCase {
    const char* name;
    uint32_t flag, groupFlag;
    std::function<float(uint32_t flags, uint32_t groupFlags)> run;
    enum { kLess, kMore, kNoneWith, kOnlyWith } expect;  // the flag's number against water's
    float factor;  // kLess, kMore: by at least this factor
};

const FlagCase kFlagCases[] = {
    // A tall column of sand keeps a heap; water flattens to a thin layer.
    {"PowderKeepsAHeap", PHYP_POWDER, 0,
     [](uint32_t flags, uint32_t) {
         FlagWorld f(10);
         Basin(f);
         f.Group(flags, 0, 0, -2, 1, 2);
         f.Steps(240);
         float top = 0;
         for (const PhysicsParticle& q : f.Particles())
             top = std::min(top, q.position.y);
         return -top;  // the height of the highest particle
     },
     FlagCase::kMore, 1.5f},
    // A square pushed at one corner comes back to its shape.
    {"ElasticSquareReturnsToItsShape", PHYP_ELASTIC, 0,
     [](uint32_t flags, uint32_t) { return PushedSquareShapeError(flags); },
     FlagCase::kLess, 3},
    // The same with springs between neighbours.
    {"SpringSquareReturnsToItsShape", PHYP_SPRING, 0,
     [](uint32_t flags, uint32_t) { return PushedSquareShapeError(flags); },
     FlagCase::kLess, 2},
    // A stirred blob falling: viscous particles share their speeds and keep together.
    {"ViscousBlobKeepsTogetherFalling", PHYP_VISCOUS, 0,
     [](uint32_t flags, uint32_t) {
         FlagWorld f(10);
         const int32_t g = f.Group(flags, 0, 0, 0, 1, 1);
         Stir(f, g, 3);
         f.Steps(60);
         return Spread(f, g);
     },
     FlagCase::kLess, 1.3f},
    // A blob flying apart in no gravity: surface tension pulls it back.
    {"TensileBlobHoldsTogether", PHYP_TENSILE, 0,
     [](uint32_t flags, uint32_t) {
         FlagWorld f(0);
         const int32_t g = f.Group(flags, 0, 0, 0, 1, 1);
         for (PhysicsParticle& q : f.Particles())
             q.velocity = 0.8f * q.position;
         f.Steps(120);
         return Spread(f, g);
     },
     FlagCase::kLess, 1.3f},
    // Water thrown at a line of fixed particles: a barrier line lets none through.
    {"BarrierLineHoldsParticlesBack", PHYP_BARRIER, 0,
     [](uint32_t flags, uint32_t) {
         FlagWorld f(0);
         const uint8_t none[4] = {0, 0, 0, 255};
         for (int k = -12; k <= 12; k++)  // a line at x = 0, 0.45 m apart
             PhysicsParticles_Add(f.p, PHYP_WALL | flags, b2Vec2(0, 0.45f * float(k)), b2Vec2(0, 0), none, 0);
         f.Group(0, 0, -2, 0, 1, 1, b2Vec2(25, 0));
         f.Steps(60);
         float through = 0;
         for (const PhysicsParticle& q : f.Particles())
             through += !(q.flags & PHYP_WALL) && q.position.x > 0;
         return through;
     },
     FlagCase::kNoneWith, 0},
    // Red and blue side by side: touching colours blend.
    {"ColourMixingBlendsTouchingColours", PHYP_COLOUR_MIXING, 0,
     [](uint32_t flags, uint32_t) {
         FlagWorld f(0);
         f.Group(flags, 0, -1, 0, 1, 1, {0, 0}, 255, 0);
         f.Group(flags, 0, 0.9f, 0, 1, 1, {0, 0}, 0, 255);  // the nearest columns 0.375 m apart
         f.Steps(60);
         float blended = 0;
         for (const PhysicsParticle& q : f.Particles())
             blended += q.colour[0] != 0 && q.colour[2] != 0;
         return blended;
     },
     FlagCase::kOnlyWith, 0},
    // A resting column keeps its height when its pressure is held.
    {"StaticPressureHoldsAPile", PHYP_STATIC_PRESSURE, 0,
     [](uint32_t flags, uint32_t) {
         FlagWorld f(10);
         f.Box(b2_staticBody, 0, 1, 4, 1);
         f.Box(b2_staticBody, -2.2f, -5, 1, 6);
         f.Box(b2_staticBody, 2.2f, -5, 1, 6);
         f.Group(flags, 0, 0, -3, 1, 3);
         f.Steps(240);
         float top = 0;
         for (const PhysicsParticle& q : f.Particles())
             top = std::min(top, q.position.y);
         return -top;
     },
     FlagCase::kMore, 1.05f},
    // A drop flying away from a fixed group it touches: a reactive drop stays bound to it.
    {"ReactiveDropBindsToWhatItTouches", PHYP_REACTIVE, 0,
     [](uint32_t flags, uint32_t) {
         FlagWorld f(0);
         f.Group(PHYP_WALL, 0, 0, 0, 0.5f, 2);
         const int32_t drop = f.Group(flags, 0, -0.75f, 0, 0.2f, 0.6f, b2Vec2(-2, 0));  // one column
         f.Steps(60);
         return -PhysicsParticles_GroupCentre(f.p, &f.G(drop)).x;
     },
     FlagCase::kLess, 2},
    // A blob thrown into a resting one: repulsive particles keep the other group further off.
    {"RepulsiveKeepsOtherGroupsOut", PHYP_REPULSIVE, 0,
     [](uint32_t flags, uint32_t) { return ClosestApproach(flags, 0); }, FlagCase::kMore, 1.3f},
    // The same where the resting blob is a solid group.
    {"SolidGroupKeepsOthersOut", 0, PHYG_SOLID,
     [](uint32_t, uint32_t groupFlags) { return ClosestApproach(0, groupFlags); }, FlagCase::kMore, 1.3f},
};

void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.name; }

class ParticleFlags : public ::testing::TestWithParam<FlagCase> {};
}  // namespace

TEST_P(ParticleFlags, BehaveAsTheFlagSaysAgainstPlainWater)
{
    const FlagCase& c = GetParam();
    const float with = c.run(c.flag, c.groupFlag), without = c.run(0, 0);
    SCOPED_TRACE(::testing::Message() << "with the flag " << with << ", without " << without);
    ASSERT_TRUE(std::isfinite(with) && std::isfinite(without));
    switch (c.expect) {
    case FlagCase::kLess: EXPECT_LT(with * c.factor, without); break;
    case FlagCase::kMore: EXPECT_GT(with, without * c.factor); break;
    case FlagCase::kNoneWith: EXPECT_TRUE(with == 0 && without > 0); break;
    case FlagCase::kOnlyWith: EXPECT_TRUE(with > 0 && without == 0); break;
    }
}

INSTANTIATE_TEST_SUITE_P(Worlds, ParticleFlags, ::testing::ValuesIn(kFlagCases),
                         [](const ::testing::TestParamInfo<FlagCase>& info) { return info.param.name; });

// A body dropped onto a resting pool lands in it: it pushes the particles under it aside (none
// is left inside it) and floats (it stops above the floor).
TEST(ParticleBodies, ABodyDroppedOntoRestingWaterPushesItAside)
{
    FlagWorld f(10);
    Basin(f);
    f.Group(0, 0, 0, -0.8f, 5.5f, 0.8f);
    f.Steps(120);
    const size_t count = f.Particles().size();
    b2Body* body = f.Box(b2_dynamicBody, 0, -4, 1, 0.5f, 0, 0.4f);
    f.Steps(180);
    EXPECT_EQ(f.Particles().size(), count);
    const b2Fixture* fixture = body->GetFixtureList();
    int inside = 0;
    for (const PhysicsParticle& q : f.Particles())
        inside += fixture->TestPoint(q.position);
    EXPECT_EQ(inside, 0);
    EXPECT_GT(body->GetPosition().y, -3);   // it came down
    EXPECT_LT(body->GetPosition().y, -0.6f);  // and floats: its bottom stays off the floor
    EXPECT_LT(body->GetLinearVelocity().Length(), 1);
}

// A body thrown sideways through a block of particles in no gravity: the particles leave its
// way and are pushed along; a dynamic body is slowed by them, a kinematic one keeps its speed.
TEST(ParticleBodies, ABodyMovingThroughParticlesPushesThemAndIsSlowed)
{
    for (const b2BodyType type : {b2_dynamicBody, b2_kinematicBody}) {
        SCOPED_TRACE(type == b2_dynamicBody ? "dynamic" : "kinematic");
        auto speedAfter = [type](bool particles, int* inside, float* fastest) {
            FlagWorld f(0);
            if (particles)
                f.Group(0, 0, 0, 0, 2, 2);
            b2Body* body = f.Box(type, -4, 0, 0.5f, 0.5f);
            body->SetLinearVelocity(b2Vec2(8, 0));
            f.Steps(30);
            *inside = 0;
            *fastest = 0;
            for (const PhysicsParticle& q : f.Particles()) {
                *inside += body->GetFixtureList()->TestPoint(q.position);
                *fastest = std::max(*fastest, q.velocity.x);
            }
            return body->GetLinearVelocity().x;
        };
        int inside = 0;
        float fastest = 0;
        const float through = speedAfter(true, &inside, &fastest), free = speedAfter(false, &inside, &fastest);
        speedAfter(true, &inside, &fastest);
        EXPECT_EQ(inside, 0);
        EXPECT_GT(fastest, 2);
        if (type == b2_dynamicBody)
            EXPECT_LT(through, 0.8f * free) << through << " against " << free;
        else
            EXPECT_FLOAT_EQ(through, free);
    }
}
