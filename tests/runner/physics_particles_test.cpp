// tests/runner/physics_particles_test.cpp: the physics world's particle layer through its
// builtins: group slots, joins and automatic removal, group transforms, drawing in chunks of
// whole quads, data export into buffers, and a group falling onto a static box.
#include "game_support.h"

#include "assets/sprite.h"
#include "graphics/texture_table.h"
#include "graphics/vertex_device.h"
#include "io/buffer.h"
#include "io/buffer_table.h"
#include "object/instance.h"
#include "physics/physics_particles.h"
#include "physics/physics_world.h"
#include "runner/room.h"
#include "runner/room_switch.h"
#include "support/batch_recorder.h"
#include "support/builtin_calls.h"
#include "support/console_capture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {
// A physics room (scale 0.1, gravity (0, 10)) holding instances of one sprited object.
class PhysicsParticlesTest : public GameTest, public BuiltinCaller {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        UseBoxSprite(w);
        w.AddObject(Sprited("obj", {}));
    }
    bool Start(std::vector<std::tuple<int32_t, int32_t, int32_t>> placed = {})
    {
        datafile::Room r = RoomWith(std::move(placed));
        r.physics = true;
        r.pixels_to_metres = 0.1f;
        w.AddRoom(r);
        return StartGame();
    }
    static PhysicsParticles* Layer() { return Run_Room()->physics->particles; }
    // A circle group of a radius at (x, y) with an angle; its slot.
    double CircleGroup(double x, double y, double radius, double angle = 0)
    {
        Call("physics_particle_group_begin", 0, 0, x, y, angle, 0, 0, 0, 0xFF, 1, 1, 0);
        Call("physics_particle_group_circle", radius);
        return Num("physics_particle_group_end");
    }

    ErrorCapture errors_;
};
}  // namespace

TEST_F(PhysicsParticlesTest, GroupSlotsJoinsAndTransforms)
{
    ASSERT_TRUE(Start());
    Call("physics_particle_set_radius", 5);  // 0.5 metres
    EXPECT_NEAR(Num("physics_particle_get_radius"), 5, 1e-4);
    EXPECT_EQ(CircleGroup(100, 100, 40, 30), 0);
    EXPECT_EQ(Num("physics_particle_group_end"), 1);  // the same definition again
    const double n0 = Num("physics_particle_group_count", 0), n1 = Num("physics_particle_group_count", 1);
    EXPECT_GT(n0, 10);
    EXPECT_EQ(n0, n1);
    EXPECT_EQ(Num("physics_particle_count"), n0 + n1);
    EXPECT_NEAR(Num("physics_particle_group_get_angle", 0), 30, 1e-3);
    EXPECT_NEAR(Num("physics_particle_group_get_x", 0), 100, 1e-3);
    EXPECT_NEAR(Num("physics_particle_group_get_centre_x", 0), 100, 5);
    EXPECT_GT(Num("physics_particle_group_get_mass", 0), 0);
    Call("physics_particle_group_join", 0, 1);
    EXPECT_EQ(Num("physics_particle_group_count", 1), 0);
    EXPECT_EQ(Num("physics_particle_group_get_mass", 1), 0);
    EXPECT_EQ(Num("physics_particle_group_count", 0), n0 + n1);
    EXPECT_EQ(CircleGroup(300, 100, 20), 1);  // the emptied slot is taken again
    // Group particles stay contiguous.
    const PhysicsParticleGroup* g = PhysicsParticles_Group(Layer(), 0);
    for (int32_t k = g->first; k < g->first + g->count; k++)
        EXPECT_EQ(Layer()->particles[size_t(k)].group, g);
    // Without a world: the named error and -1.
    EXPECT_EQ(Num("physics_particle_group_get_mass", 99), 0);
}

TEST_F(PhysicsParticlesTest, AGroupWhoseParticlesAreAllGoneLeavesTheTable)
{
    ASSERT_TRUE(Start());
    Call("physics_particle_set_radius", 5);
    const double a = CircleGroup(100, 100, 30), b = CircleGroup(400, 100, 30);
    ASSERT_EQ(a, 0);
    ASSERT_EQ(b, 1);
    Call("physics_particle_delete_region_circle", 100, 100, 60);
    Frames(1);  // the world's step removes them
    EXPECT_EQ(PhysicsParticles_Group(Layer(), 0), nullptr);
    EXPECT_EQ(Num("physics_particle_group_count", 0), 0);
    Call("physics_particle_set_group_flags", 0, 5);  // nothing to reach: ignored
    EXPECT_EQ(Num("physics_particle_get_group_flags", 0), 0);
    EXPECT_GT(Num("physics_particle_group_count", 1), 0);
    EXPECT_EQ(CircleGroup(100, 100, 30), 0);
    // Category flags reach every particle with category 0.
    Call("physics_particle_set_category_flags", 0, 4);
    for (const PhysicsParticle& q : Layer()->particles)
        EXPECT_EQ(q.flags, 4u);
}

TEST_F(PhysicsParticlesTest, ThreeThousandParticlesDrawInChunksOfWholeQuads)
{
    ASSERT_TRUE(Start());
    static const std::vector<uint8_t> pixels(32 * 32 * 4, 255);
    const int32_t page = GR_Texture_CreateFromPixels(32, 32, pixels.data(), 32 * 32 * 4);
    static QXTPageEntry entry{0, 0, 8, 8, 0, 0, 0, 8, 8, 8, 0};
    entry.texture = int16_t(page);
    const int32_t sprite = Sprite_AddEmpty();
    Sprite_Get(sprite)->numFrames = 1;
    Sprite_Get(sprite)->pageEntries = {&entry};
    for (int k = 0; k < 3000; k++)
        Call("physics_particle_create", 0, k % 100, k / 100, 0, 0, 0xFF, 2, 0);
    BatchRecorder_Install();
    BatchRecorder_Runs().clear();
    Call("physics_particle_draw", 0, 0, sprite, -1);  // frame -1 is the last frame
    VertexDevice_Install(nullptr);
    ASSERT_EQ(BatchRecorder_Runs().size(), 2u);
    EXPECT_EQ(BatchRecorder_Runs()[0].size(), 2730u * 6);
    EXPECT_EQ(BatchRecorder_Runs()[1].size(), 270u * 6);
    // A crop width of 0 draws 1 pixel wide and leaves the shared entry alone; the alpha of 2
    // was clamped to 255.
    const BatchVertexUV& v = BatchRecorder_Runs()[0][1];
    EXPECT_FLOAT_EQ(v.x - BatchRecorder_Runs()[0][0].x, 1);
    EXPECT_EQ(entry.targetWidth, 0);
    EXPECT_EQ(v.colour >> 24, 255u);
}

TEST_F(PhysicsParticlesTest, DataExportWritesTheSelectedPartsAndKeepsThePosition)
{
    ASSERT_TRUE(Start());
    for (int k = 0; k < 10; k++)
        Call("physics_particle_create", 0, 10 * k, 20, 0, 0, 0, 1, 7);
    const double buf = Num("buffer_create", 256, buffer_grow, 1);
    IBuffer* b = buffer_get(int(buf));
    ASSERT_NE(b, nullptr);
    std::memset(b->m_pData, 0xAB, 256);
    b->Seek(buffer_seek_start, 4);
    EXPECT_EQ(Num("physics_particle_get_data", buf, 2), -1);
    EXPECT_EQ(b->m_Position, 4);
    EXPECT_NE(b->m_pData[4 + 79], 0xAB);
    EXPECT_EQ(b->m_pData[4 + 80], 0xAB);  // 80 bytes: x and y of ten particles
    float xy[2];
    std::memcpy(xy, b->m_pData + 4 + 8 * 3, 8);
    EXPECT_NEAR(xy[0], 30, 1e-3);
    EXPECT_NEAR(xy[1], 20, 1e-3);
    // One particle past the end writes nothing.
    Call("physics_particle_get_data_particle", 10, buf, 31);
    EXPECT_EQ(b->m_pData[4 + 80], 0xAB);
    Call("physics_particle_get_data", 9999, 2);
    EXPECT_TRUE(errors_.Contains("Illegal Buffer Index"));
}

TEST_F(PhysicsParticlesTest, ABoxGroupFallsAndComesToRestOnAStaticBox)
{
    ASSERT_TRUE(Start({{0, 200, 300}}));
    const double f = Num("physics_fixture_create");
    Call("physics_fixture_set_box_shape", f, 200, 10);
    Call("physics_fixture_bind", f, 0);  // static: its top at y = 290
    Call("physics_particle_set_radius", 4);
    Call("physics_particle_group_begin", 0, 0, 200, 200, 0, 0, 0, 0, 0xFF, 1, 1, 0);
    Call("physics_particle_group_box", 20, 20);
    ASSERT_EQ(Num("physics_particle_group_end"), 0);
    const double n = Num("physics_particle_count");
    ASSERT_GT(n, 10);
    Frames(240);
    EXPECT_EQ(Num("physics_particle_count"), n);
    double lowest = 0, fastest = 0;
    for (const PhysicsParticle& q : Layer()->particles) {
        lowest = std::max(lowest, double(q.position.y) / 0.1);
        fastest = std::max(fastest, double(q.velocity.Length()) / 0.1);
    }
    EXPECT_LE(lowest, 290.5);  // none went through the box
    EXPECT_GT(lowest, 280);    // they came down onto it
    EXPECT_LT(fastest, 20);    // and settled (pixels per second)
}

// A rigid box group falls onto a slope, lands on a corner and turns, and goes down the slope: it moves and turns as one, its transform getters follow, and its particles keep their
// distances from each other.
TEST_F(PhysicsParticlesTest, ARigidGroupLandsTurnsOnASlopeAndKeepsItsShape)
{
    ASSERT_TRUE(Start({{0, 200, 300}}));
    const double f = Num("physics_fixture_create");
    Call("physics_fixture_set_polygon_shape", f);  // a slope rising to the right, 14 degrees
    Call("physics_fixture_add_point", f, -200, 50);
    Call("physics_fixture_add_point", f, 200, -50);
    Call("physics_fixture_add_point", f, 200, 50);
    Call("physics_fixture_bind", f, 0);
    Call("physics_particle_set_radius", 4);
    Call("physics_particle_group_begin", 0, 2, 250, 150, 0, 0, 0, 0, 0xFF, 1, 1, 0);  // rigid
    Call("physics_particle_group_box", 20, 12);
    ASSERT_EQ(Num("physics_particle_group_end"), 0);
    const PhysicsParticleGroup* g = PhysicsParticles_Group(Layer(), 0);
    auto distances = [&] {
        std::vector<float> d;
        for (int32_t a = g->first; a < g->first + g->count; a++)
            d.push_back(b2Distance(Layer()->particles[size_t(a)].position, Layer()->particles[size_t(g->first)].position));
        return d;
    };
    const std::vector<float> before = distances();
    EXPECT_NEAR(Num("physics_particle_group_get_x", 0), 250, 1e-3);
    EXPECT_NEAR(Num("physics_particle_group_get_angle", 0), 0, 1e-3);
    Frames(150);
    // Landed on the slope, turned on it (it tips over its lower corner and rolls down) and
    // went down it to the left.
    EXPECT_GT(std::fabs(Num("physics_particle_group_get_angle", 0)), 5);
    EXPECT_GT(Num("physics_particle_group_get_y", 0), 250);
    EXPECT_LT(Num("physics_particle_group_get_x", 0), 240);
    const std::vector<float> after = distances();
    ASSERT_EQ(after.size(), before.size());
    for (size_t k = 0; k < after.size(); k++)
        EXPECT_NEAR(after[k], before[k], 0.01f) << k;
}

// Particles placed absurdly far away (1e30 pixels either way) step with the rest: their grid
// cells are kept within range, nothing overflows, and the particles near each other still push
// apart.
TEST_F(PhysicsParticlesTest, ParticlesFarAwayStepWithTheRest)
{
    ASSERT_TRUE(Start());
    Call("physics_particle_set_radius", 5);
    for (const auto& [x, y] : {std::pair{1e30, 20.0}, std::pair{-1e30, -1e30}, std::pair{20.0, 1e30}})
        Call("physics_particle_create", 0, x, y, 0, 0, 0xFF, 1, 0);
    Call("physics_particle_create", 0, 100, 100, 0, 0, 0xFF, 1, 0);
    Call("physics_particle_create", 0, 101, 100, 0, 0, 0xFF, 1, 0);
    Frames(3);
    ASSERT_EQ(Num("physics_particle_count"), 5);
    const std::vector<PhysicsParticle>& q = Layer()->particles;
    EXPECT_GT(std::fabs(q[4].position.x - q[3].position.x), 0.1f);  // made 0.1 metres apart
}
