// tests/runner/physics_room_test.cpp: physics worlds in a running game: registration, the
// frame's sub-steps, pausing and gravity, fixture records and binding, body types and the
// instance-body offset, contacts becoming collision events, joints and their values, and the
// inputs the physics library would stop the program on, refused with runtime errors.
#include "game_support.h"

#include "core/builtin_table.h"
#include "core/error.h"
#include "core/rvalue.h"
#include "object/builtin_vars.h"
#include "object/instance.h"
#include "object/physics_services.h"
#include "physics/physics_world.h"
#include "runner/debugger_internal.h"
#include "runner/room.h"
#include "runner/room_switch.h"
#include "support/builtin_calls.h"
#include "support/console_capture.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {
// The world, fixture, body and joint builtins in registration order with their argument counts.
const std::pair<const char*, int> kPhysicsOrder[] = {
    {"physics_world_create", 1}, {"physics_world_gravity", 2}, {"physics_world_update_speed", 1},
    {"physics_world_update_iterations", 1}, {"physics_world_draw_debug", 1}, {"physics_pause_enable", 1},
    {"physics_fixture_create", 0}, {"physics_fixture_set_kinematic", 1}, {"physics_fixture_set_awake", 2},
    {"physics_fixture_set_density", 2}, {"physics_fixture_set_restitution", 2}, {"physics_fixture_set_friction", 2},
    {"physics_fixture_set_collision_group", 2}, {"physics_fixture_set_sensor", 2},
    {"physics_fixture_set_linear_damping", 2}, {"physics_fixture_set_angular_damping", 2},
    {"physics_fixture_set_circle_shape", 2}, {"physics_fixture_set_box_shape", 3},
    {"physics_fixture_set_edge_shape", 5}, {"physics_fixture_set_polygon_shape", 1},
    {"physics_fixture_set_chain_shape", 2}, {"physics_fixture_add_point", 3}, {"physics_fixture_bind", 2},
    {"physics_fixture_bind_ext", 4}, {"physics_fixture_delete", 1}, {"physics_apply_force", 4},
    {"physics_apply_impulse", 4}, {"physics_apply_angular_impulse", 1}, {"physics_apply_local_force", 4},
    {"physics_apply_local_impulse", 4}, {"physics_apply_torque", 1}, {"physics_mass_properties", 4},
    {"physics_draw_debug", 0}, {"physics_test_overlap", 4}, {"physics_remove_fixture", 2},
    {"physics_get_friction", 1}, {"physics_get_density", 1}, {"physics_get_restitution", 1},
    {"physics_set_friction", 2}, {"physics_set_density", 2}, {"physics_set_restitution", 2},
    {"physics_joint_distance_create", 7}, {"physics_joint_rope_create", 8}, {"physics_joint_revolute_create", 11},
    {"physics_joint_prismatic_create", 13}, {"physics_joint_pulley_create", 12}, {"physics_joint_wheel_create", 12},
    {"physics_joint_gear_create", 5}, {"physics_joint_weld_create", 8}, {"physics_joint_friction_create", 7},
    {"physics_joint_enable_motor", 2}, {"physics_joint_get_value", 2}, {"physics_joint_set_value", 3},
    {"physics_joint_delete", 1},
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A room "rm" with a physics world (scale 0.1, gravity (0, 10)) and plain instances of object 0.
class PhysicsRoomTest : public GameTest, public BuiltinCaller {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        UseBoxSprite(w);
    }
    // Adds objects and the physics room holding instances {object, x, y}.
    void Room(std::vector<std::tuple<int32_t, int32_t, int32_t>> placed, float gx = 0, float gy = 10)
    {
        datafile::Room r = RoomWith(std::move(placed));
        r.physics = true;
        r.gravity_x = gx;
        r.gravity_y = gy;
        r.pixels_to_metres = 0.1f;
        w.AddRoom(r);
    }
    static CPhysicsWorld* World() { return Run_Room() ? Run_Room()->physics : nullptr; }
    // A fixture record: circle (radius 8) or box (8 x 8 half extents) with a density.
    double Fixture(bool box, double density)
    {
        const double f = Num("physics_fixture_create");
        if (box)
            Call("physics_fixture_set_box_shape", f, 8, 8);
        else
            Call("physics_fixture_set_circle_shape", f, 8);
        Call("physics_fixture_set_density", f, density);
        return f;
    }
    // The body of an instance.
    b2Body* Body(int32_t id)
    {
        CPhysicsObject* o = PhysicsObject_Of(Instance(id));
        return o ? o->body : nullptr;
    }
    // The error messages so far, and whether one holds a text.
    const std::vector<std::string>& Errors() const { return errors_.messages(); }
    bool Reported(const std::string& part) const { return errors_.Contains(part); }

    ErrorCapture errors_;
};

// The instance a test code runs on.
CInstance* PhysicsSelf(QXObjectBase* self) { return static_cast<CInstance*>(self); }

// Writes a builtin variable of an instance as a script does (reports reopened first).
void Variable_SetOn(CInstance* self, const char* name, double value)
{
    Error_SetReportsSuppressed(false);
    RValue v{};
    rvalue_set_real(&v, value);
    Variable_SetSelf(self, BuiltinName_Find(name), int32_t(0x80000000), &v);
}
}  // namespace

TEST_F(PhysicsRoomTest, EveryPhysicsBuiltinIsRegisteredInOrder)
{
    w.AddObject(Sprited("obj", {}));
    Room({});
    ASSERT_TRUE(StartGame());
    Builtin_ExpectRegisteredInOrder(kPhysicsOrder);
}

TEST_F(PhysicsRoomTest, AFrameRunsSubStepsOfTheUpdateSpeed)
{
    w.AddObject(Sprited("obj", {}));
    Room({{0, 100, 100}});
    ASSERT_TRUE(StartGame());
    ASSERT_NE(World(), nullptr);
    EXPECT_EQ(Num("physics_fixture_bind", Fixture(false, 1), 0), 0);
    b2Body* b = Body(100001);
    ASSERT_NE(b, nullptr);
    World()->updateSpeed = 60;
    // 30 frames per second: two steps of 1/60 s; gravity 10 gives 10 × 2/60 metres per second.
    PhysicsWorld_Update(World(), 30, false);
    EXPECT_NEAR(b->GetLinearVelocity().y, 10.0 * 2 / 60, 1e-4);
    // 40: one step of 1/60 s and one of 0.5/60 s.
    b->SetLinearVelocity(b2Vec2(0, 0));
    PhysicsWorld_Update(World(), 40, false);
    EXPECT_NEAR(b->GetLinearVelocity().y, 10.0 * 1.5 / 60, 1e-4);
    // The instance follows its body, in pixels.
    EXPECT_NEAR(Instance(100001)->i_y, b->GetPosition().y / 0.1, 1e-3);
    EXPECT_GT(Instance(100001)->i_y, 100);
}

TEST_F(PhysicsRoomTest, APausedWorldNeitherFallsNorRaisesEvents)
{
    const int32_t hit = Code("hit");
    w.AddObject(Sprited("obj", {{datafile::kEvCollision, 0, hit}}));
    Room({{0, 100, 100}, {0, 100, 110}});
    ASSERT_TRUE(StartGame());
    const double f = Fixture(true, 1);
    Call("physics_fixture_bind", f, 0);
    Call("physics_pause_enable", 1);
    ClearRuns();
    Frames(3);
    EXPECT_FLOAT_EQ(Instance(100001)->i_y, 100);
    EXPECT_EQ(Body(100001)->GetLinearVelocity().y, 0);
    for (const CodeRun& r : Runs())
        EXPECT_NE(r.code, hit);
    Call("physics_pause_enable", 0);
    Frames(1);
    EXPECT_GT(Body(100001)->GetLinearVelocity().y, 0);
}

TEST_F(PhysicsRoomTest, APausedWorldStillMovesStaticBodiesAlongPaths)
{
    w.AddObject(Sprited("obj", {}));
    Room({{0, 100, 100}, {0, 100, 300}});
    ASSERT_TRUE(StartGame());
    Call("physics_fixture_bind", Fixture(true, 0), 100001);  // static, on a path
    Call("physics_fixture_bind", Fixture(true, 1), 100002);  // dynamic
    const double path = Num("path_add");
    Call("path_add_point", path, 100, 100, 100);
    Call("path_add_point", path, 300, 100, 100);
    CallOn(Instance(100001), "path_start", path, 4, 0, 1);
    Call("physics_pause_enable", 1);
    Frames(3);
    EXPECT_GT(Instance(100001)->i_x, 100);
    EXPECT_NEAR(Body(100001)->GetPosition().x, Instance(100001)->i_x * 0.1, 1e-4);
    EXPECT_FLOAT_EQ(Instance(100002)->i_y, 300);
}

TEST_F(PhysicsRoomTest, GravityZeroLeavesSleepersAsleepOtherValuesWakeThem)
{
    w.AddObject(Sprited("obj", {}));
    Room({{0, 100, 100}});
    ASSERT_TRUE(StartGame());
    Call("physics_fixture_bind", Fixture(false, 1), 0);
    b2Body* b = Body(100001);
    b->SetAwake(false);
    Call("physics_world_gravity", 0, 0);
    EXPECT_FALSE(b->IsAwake());
    Call("physics_world_gravity", 0, 3);
    EXPECT_TRUE(b->IsAwake());
    EXPECT_FLOAT_EQ(World()->world->GetGravity().y, 3);
}

TEST_F(PhysicsRoomTest, WorldBuiltinsNeedARoomWorld)
{
    w.AddObject(Sprited("obj", {}));
    w.AddRoom(RoomWith({{0, 10, 10}}));
    ASSERT_TRUE(StartGame());
    EXPECT_EQ(World(), nullptr);
    Call("physics_world_gravity", 0, 1);
    EXPECT_TRUE(Reported("The current room does not have a physics world representation"));
    EXPECT_EQ(Num("physics_fixture_bind", Num("physics_fixture_create"), 0), -1);
    EXPECT_TRUE(Reported("Cannot bind a fixture if no physics world exists for the current room"));
    Call("physics_world_create", 0.05);
    ASSERT_NE(World(), nullptr);
    EXPECT_FLOAT_EQ(World()->scale, 0.05f);
    EXPECT_EQ(World()->updateSpeed, int32_t(PhysicsWorld_FrameRate()));
    Call("physics_world_create", 0.2);  // only the scale (and update speed) change
    EXPECT_FLOAT_EQ(World()->scale, 0.2f);
    Call("physics_world_create", 0);
    EXPECT_TRUE(Reported("the scale must be a finite number above 0"));
    EXPECT_FLOAT_EQ(World()->scale, 0.2f);
}

// The iterations a step solves with are kept within 0 .. 1000: a count beyond (2^31 - 1 made every
// frame take seconds) is taken as the bound and said so on the output console.
TEST_F(PhysicsRoomTest, UpdateIterationsAreBounded)
{
    w.AddObject(Sprited("obj", {}));
    Room({{0, 100, 100}});
    ASSERT_TRUE(StartGame());
    ASSERT_NE(World(), nullptr);
    EXPECT_EQ(kPhysicsMaxIterations, 1000);
    const struct {
        double asked;
        int32_t kept;
        bool said;
    } cases[] = {{20, 20, false}, {0, 0, false}, {1000, 1000, false}, {1001, 1000, true}, {2147483647, 1000, true},
                 {-5, 0, true}};
    for (const auto& c : cases) {
        OutputCapture out;
        Call("physics_world_update_iterations", c.asked);
        EXPECT_EQ(World()->iterations, c.kept) << c.asked;
        EXPECT_EQ(out.Contains("physics_world_update_iterations: "), c.said) << c.asked;
    }
    EXPECT_EQ(Num("physics_fixture_bind", Fixture(false, 1), 0), 0);
    PhysicsWorld_Update(World(), 30, false);  // a frame at the bound runs in its time
    EXPECT_GT(Instance(100001)->i_y, 100);
}

// The physics and collision builtins at the ends of their ranges, one call a row. The update
// speed is kept within 0 .. 1000 (2^31 - 1 froze the first frame: its sub-steps were counted in
// a float that stops decreasing past 2^24); shapes reaching beyond the int32 range saturate at
// its ends instead of wrapping round (collision_circle(65536, y, 1e10) overflowed an int and
// missed the instance at its centre).
TEST_F(PhysicsRoomTest, BuiltinsAtTheEndsOfTheirRanges)
{
    constexpr double kNone = -4, kHit = 100001, kNoResult = kNaN;
    datafile::Sprite solid;  // sprite 1: a 16 x 16 precise mask, solid throughout
    solid.name = "spr_solid";
    solid.width = solid.height = 16;
    solid.bbox_right = solid.bbox_bottom = 15;
    solid.frames = {-1};
    solid.masks = {std::vector<uint8_t>(16 * 16, 1)};
    w.AddSprite(solid);
    datafile::Object precise = Sprited("obj", {});
    precise.sprite = 1;
    w.AddObject(precise);
    Room({{0, 65536, 100}, {0, 2147483392, 100}});  // the second 256 short of 2^31, a float's step there 128
    ASSERT_TRUE(StartGame());
    ASSERT_NE(World(), nullptr);
    const struct {
        const char* name;
        std::vector<double> args;
        double result;  // the id found (collision rows), kNoResult for the physics rows
        int32_t speed;  // the update speed kept after the row
    } rows[] = {
        {"physics_world_update_speed", {60}, kNoResult, 60},
        {"physics_world_update_speed", {1000}, kNoResult, 1000},
        {"physics_world_update_speed", {-2147483648.0}, kNoResult, 0},
        {"physics_world_update_speed", {2147483520}, kNoResult, 1000},
        {"physics_world_update_speed", {2147483647}, kNoResult, 1000},
        // Far edges that wrapped round to the near side of the instance (3e9 and 2^32 + 1024).
        {"collision_circle", {65544, 108, 3e9, 100001, 1, 0}, kHit, 1000},
        {"collision_ellipse", {-10, 90, 4294968320.0, 130, 100001, 1, 0}, kHit, 1000},
        {"collision_rectangle", {-10, 90, 4294968320.0, 130, 100001, 1, 0}, kHit, 1000},
        {"collision_line", {-10, 108, 4294968320.0, 108, 100001, 1, 0}, kHit, 1000},
        {"collision_circle", {65536, 100, 1e10, 0, 1, 0}, kHit, 1000},
        {"collision_circle", {65544, 108, 2147483647, 0, 1, 0}, kHit, 1000},
        {"collision_circle", {65544, 108, 1e300, 0, 1, 0}, kHit, 1000},
        {"collision_circle", {-2147483648.0, -2147483648.0, 1, 0, 1, 0}, kNone, 1000},
        {"collision_ellipse", {-1e10, -1e10, 1e10, 1e10, 0, 1, 0}, kHit, 1000},
        {"collision_ellipse", {-3e9, 90, 3e9, 130, 0, 1, 0}, kHit, 1000},
        {"collision_ellipse", {2147483000, 0, 1e10, 200, 100002, 1, 0}, 100002, 1000},
        {"collision_rectangle", {-1e10, -1e10, 1e10, 1e10, 0, 1, 0}, kHit, 1000},
        {"collision_rectangle", {2147483647, 90, 1e10, 130, 100002, 1, 0}, kNone, 1000},
        {"collision_rectangle", {2147483520, 90, -1e10, 130, 100002, 1, 0}, 100002, 1000},
        {"collision_line", {-1e10, 108, 1e10, 108, 100001, 1, 0}, kHit, 1000},
        {"collision_line", {65540, -1e10, 65540, 1e10, 0, 1, 0}, kHit, 1000},
        {"collision_line", {-1e10, -1e10, 1e10, 1e10, 0, 1, 0}, kNone, 1000},
        {"collision_point", {1e10, 104, 0, 1, 0}, kNone, 1000},
        {"collision_point", {2147483392, 104, 0, 1, 0}, 100002, 1000},
    };
    OutputCapture out;
    for (const auto& r : rows) {
        std::vector<BuiltinArg> args(r.args.begin(), r.args.end());
        const double got = Builtin_Number(Builtin_Call(r.name, args));
        if (!std::isnan(r.result)) {
            EXPECT_EQ(got, r.result) << r.name << " " << r.args[0] << ", " << r.args[1] << ", " << r.args[2];
        }
        EXPECT_EQ(World()->updateSpeed, r.speed) << r.name << " " << r.args[0];
    }
    EXPECT_TRUE(out.Contains("physics_world_update_speed: 2147483647 steps a second taken as 1000"));
    EXPECT_FALSE(out.Contains("physics_world_update_speed: 60 "));
    // A frame at the bound runs its 1000 / 30 steps, and a frame longer than a second no more than
    // the bound's (gravity 10: each frame adds 10 × the seconds it simulated).
    EXPECT_EQ(Num("physics_fixture_bind", Fixture(false, 1), 100001), 0);
    b2Body* b = Body(100001);
    ASSERT_NE(b, nullptr);
    PhysicsWorld_Update(World(), 30, false);
    EXPECT_NEAR(b->GetLinearVelocity().y, 10.0 / 30, 1e-3);
    PhysicsWorld_Update(World(), 0.5, false);
    EXPECT_NEAR(b->GetLinearVelocity().y, 10.0 / 30 + 10, 1e-2);
}

TEST_F(PhysicsRoomTest, FixtureRecordsIdsAndPolygonPoints)
{
    w.AddObject(Sprited("obj", {}));
    Room({{0, 100, 100}});
    ASSERT_TRUE(StartGame());
    // Ids count from 1 in a run (earlier tests of this process may have taken some).
    const double first = Num("physics_fixture_create");
    EXPECT_GE(first, 1);
    Call("physics_fixture_delete", first);
    EXPECT_EQ(Num("physics_fixture_create"), first + 1);
    Call("physics_fixture_set_density", 9999, 1);
    EXPECT_TRUE(Reported("The physics fixture does not exist"));
    errors_.Clear();

    // Clockwise on screen: accepted.
    const double square = Num("physics_fixture_create");
    Call("physics_fixture_set_polygon_shape", square);
    for (auto [x, y] : {std::pair{0, 0}, {10, 0}, {10, 10}, {0, 10}})
        Call("physics_fixture_add_point", square, x, y);
    EXPECT_EQ(PhysicsFixture_Find(int32_t(square))->pointCount, 4);
    EXPECT_TRUE(Errors().empty());
    // Reversed: the third point is refused and not kept.
    const double reversed = Num("physics_fixture_create");
    Call("physics_fixture_set_polygon_shape", reversed);
    for (auto [x, y] : {std::pair{0, 10}, {10, 10}, {10, 0}})
        Call("physics_fixture_add_point", reversed, x, y);
    EXPECT_EQ(PhysicsFixture_Find(int32_t(reversed))->pointCount, 2);
    // (The fatal report silences the builtin's own message that follows it.)
    EXPECT_TRUE(Reported("ERROR: The polygon shape for fixture " + std::to_string(int(reversed)) +
                         " is concave or ordered anti-clockwise"));
    // A ninth point is refused with the builtin's message.
    const double octagon = Num("physics_fixture_create");
    Call("physics_fixture_set_polygon_shape", octagon);
    for (int k = 0; k < 9; k++)
        Call("physics_fixture_add_point", octagon, 20 * std::cos(k * 0.785398), 20 * std::sin(k * 0.785398));
    EXPECT_EQ(PhysicsFixture_Find(int32_t(octagon))->pointCount, 8);
    EXPECT_TRUE(Reported("The fixture must be a polygon shape, convex, ordered clockwise and have no more than 8 points"));
}

TEST_F(PhysicsRoomTest, CollinearPolygonsPassTheCheckButAreRefusedAtBinding)
{
    w.AddObject(Sprited("obj", {}));
    Room({{0, 100, 100}});
    ASSERT_TRUE(StartGame());
    const double line = Num("physics_fixture_create");
    Call("physics_fixture_set_polygon_shape", line);
    for (int x : {0, 10, 20})
        Call("physics_fixture_add_point", line, x, 0);
    EXPECT_EQ(PhysicsFixture_Find(int32_t(line))->pointCount, 3);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(Num("physics_fixture_bind", line, 0), -1);  // the library would stop here
    EXPECT_TRUE(Reported("is degenerate"));
    EXPECT_EQ(Body(100001), nullptr);
    // A short chain and an empty box likewise.
    const double chain = Num("physics_fixture_create");
    Call("physics_fixture_set_chain_shape", chain, 1);
    Call("physics_fixture_add_point", chain, 0, 0);
    Call("physics_fixture_add_point", chain, 10, 0);
    EXPECT_EQ(Num("physics_fixture_bind", chain, 0), -1);
    const double box = Num("physics_fixture_create");
    Call("physics_fixture_set_box_shape", box, 0, 5);
    Call("physics_fixture_set_density", box, 1);
    EXPECT_EQ(Num("physics_fixture_bind", box, 0), -1);
    EXPECT_EQ(Body(100001), nullptr);
    // A chain of three points binds, to two instances from one record.
    Call("physics_fixture_add_point", chain, 10, 10);
    EXPECT_EQ(Num("physics_fixture_bind", chain, 0), 0);
    EXPECT_NE(Body(100001), nullptr);
}

TEST_F(PhysicsRoomTest, DensityAndKinematicFlagDecideTheBodyType)
{
    w.AddObject(Sprited("obj", {}));
    Room({{0, 100, 100}, {0, 200, 100}, {0, 300, 100}});
    ASSERT_TRUE(StartGame());
    const double stat = Fixture(false, 0), dyn = Fixture(false, 1), kin = Fixture(false, 0);
    Call("physics_fixture_set_kinematic", kin);
    Call("physics_fixture_bind", stat, 100001);
    Call("physics_fixture_bind", dyn, 100002);
    Call("physics_fixture_bind", kin, 100003);
    EXPECT_EQ(Body(100001)->GetType(), b2_staticBody);
    EXPECT_EQ(Body(100002)->GetType(), b2_dynamicBody);
    EXPECT_EQ(Body(100003)->GetType(), b2_kinematicBody);
    // A second binding is fixture 1 and keeps the body's type; numbers are never reused.
    EXPECT_EQ(Num("physics_fixture_bind", dyn, 100001), 1);
    EXPECT_EQ(Body(100001)->GetType(), b2_staticBody);
    EXPECT_EQ(Builtin_Number(CallOn(Instance(100001), "physics_remove_fixture", 100001, 0)), 1);
    EXPECT_EQ(Num("physics_fixture_bind", dyn, 100001), 2);
    // phy_speed_x on a static body makes it kinematic and moving.
    Variable_SetOn(Instance(100001), "phy_speed_x", 2);
    EXPECT_EQ(Body(100001)->GetType(), b2_kinematicBody);
    EXPECT_GT(Body(100001)->GetLinearVelocity().x, 0);
}

TEST_F(PhysicsRoomTest, AnOffsetBindingPutsTheBodyBesideTheInstance)
{
    w.AddObject(Sprited("obj", {}));
    Room({{0, 100, 100}}, 0, 0);
    ASSERT_TRUE(StartGame());
    CInstance::SetImageAngle(Instance(100001), 90);
    const double f = Fixture(false, 1);
    EXPECT_EQ(Num("physics_fixture_bind_ext", f, 0, 16, 0), 0);
    EXPECT_NEAR(Body(100001)->GetPosition().x, 100 * 0.1, 1e-4);
    EXPECT_NEAR(Body(100001)->GetPosition().y, 116 * 0.1, 1e-4);
    Frames(1);
    EXPECT_NEAR(Instance(100001)->i_x, 100, 1e-3);
    EXPECT_NEAR(Instance(100001)->i_y, 100, 1e-3);
    EXPECT_NEAR(Instance(100001)->i_imageangle, 90, 1e-3);
}

namespace {
// An object whose instances get a 16 x 16 box body from its physics properties.
datafile::Object PhysicsBox(const std::string& name, std::vector<datafile::ObjectEvent> events, float density,
                            bool sensor = false)
{
    datafile::Object o = Sprited(name, std::move(events));
    o.physics.enabled = true;
    o.physics.shape = 1;
    o.physics.density = density;
    o.physics.sensor = sensor;
    o.physics.linear_damping = o.physics.angular_damping = 0;
    o.physics.points = {{0, 0}, {16, 0}, {16, 16}, {0, 16}};
    return o;
}
}  // namespace

TEST_F(PhysicsRoomTest, RestingBoxesGiveOneRecordWithAManifoldPerStep)
{
    const int32_t aHit = Code("a_hit"), bHit = Code("b_hit");
    w.AddObject(PhysicsBox("obj_a", {{datafile::kEvCollision, 1, aHit}}, 1));
    w.AddObject(PhysicsBox("obj_b", {{datafile::kEvCollision, 0, bHit}}, 0));
    w.AddObject(PhysicsBox("obj_plain", {}, 1));
    // The box rests on the floor; the plain box rests on it but has no collision events.
    Room({{0, 100, 84}, {1, 100, 100}, {2, 100, 68}});
    static int32_t points = -1;
    TestCode_On(aHit, [](QXObjectBase* self, QXObjectBase*) {
        points = PhysicsWorld_GetCollisionPointCount(PhysicsWorld_Current(), PhysicsSelf(self));
    });
    ASSERT_TRUE(StartGame());
    ASSERT_NE(Body(100001), nullptr);
    EXPECT_EQ(Body(100001)->GetType(), b2_dynamicBody);
    EXPECT_EQ(Body(100002)->GetType(), b2_staticBody);
    World()->updateSpeed = 2 * int32_t(PhysicsWorld_FrameRate());  // two steps a frame
    Frames(2);
    ClearRuns();
    Frames(1);
    int32_t a = 0, b = 0;
    for (const CodeRun& r : Runs()) {
        a += r.code == aHit && r.self == 100001 && r.other == 100002;
        b += r.code == bHit && r.self == 100002 && r.other == 100001;
    }
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(points, 4);  // two manifolds of two points
    // Outside a collision event there is no contact.
    EXPECT_EQ(PhysicsWorld_GetCollisionPointCount(World(), Instance(100001)), 0);
    EXPECT_NEAR(Instance(100001)->i_y, 84, 0.5);
    Frames(60);
    EXPECT_GT(Instance(100003)->i_y, 100);  // no category: it falls through both
}

TEST_F(PhysicsRoomTest, ASensorRaisesEventsOnlyWhenTheOverlapBegins)
{
    const int32_t hit = Code("hit");
    w.AddObject(PhysicsBox("obj_a", {{datafile::kEvCollision, 1, hit}}, 0, true));
    w.AddObject(PhysicsBox("obj_b", {}, 1));
    Room({{0, 100, 100}, {1, 104, 100}}, 0, 0);
    ClearRuns();
    ASSERT_TRUE(StartGame());
    Frames(3);
    int32_t n = 0;
    for (const CodeRun& r : Runs())
        n += r.code == hit;
    EXPECT_EQ(n, 1);
}

TEST_F(PhysicsRoomTest, JointsCountIdsAndReadTheirValues)
{
    w.AddObject(Sprited("obj", {}));
    Room({{0, 100, 100}, {0, 200, 100}, {0, 300, 100}}, 0, 0);
    ASSERT_TRUE(StartGame());
    const double f = Fixture(false, 1);
    Call("physics_fixture_bind", f, 0);
    const double rev = Num("physics_joint_revolute_create", 100001, 100002, 150, 100, -45, 30, 1, 0, 0, 0, 0);
    EXPECT_EQ(rev, 1);
    EXPECT_NEAR(Num("physics_joint_get_value", rev, 19), -45, 1e-3);
    EXPECT_NEAR(Num("physics_joint_get_value", rev, 20), 30, 1e-3);
    EXPECT_NEAR(Num("physics_joint_get_value", rev, 8), 0, 1e-6);  // radians
    Call("physics_joint_set_value", rev, 20, 60);
    EXPECT_NEAR(Num("physics_joint_get_value", rev, 20), 60, 1e-3);
    EXPECT_EQ(Num("physics_joint_get_value", rev, 15), 0);
    const double dist = Num("physics_joint_distance_create", 100002, 100003, 200, 100, 300, 100, 0);
    EXPECT_EQ(dist, 2);
    EXPECT_NEAR(Num("physics_joint_get_value", dist, 15), 100, 1e-3);
    Call("physics_joint_set_value", dist, 15, 100);  // metres, unscaled
    EXPECT_NEAR(Num("physics_joint_get_value", dist, 15), 1000, 1e-2);
    // A gear between a revolute and a distance joint is refused without a message.
    const size_t before = Errors().size();
    EXPECT_EQ(Num("physics_joint_gear_create", 100001, 100002, rev, dist, 1), -1);
    EXPECT_EQ(Errors().size(), before);
    const double rope = Num("physics_joint_rope_create", 100001, 100003, 100, 100, 300, 100, 250, 0);
    EXPECT_NEAR(Num("physics_joint_get_value", rope, 22), 250, 1e-3);
    // Deleting a body deletes its joints from the table.
    Call("instance_destroy", 100002);
    Frames(1);
    Call("physics_joint_enable_motor", rev, 1);
    EXPECT_TRUE(Reported("A joint does not exist"));
    EXPECT_EQ(PhysicsJoint_Find(int32_t(dist)), nullptr);
    EXPECT_NE(PhysicsJoint_Find(int32_t(rope)), nullptr);
}

TEST_F(PhysicsRoomTest, InputsTheLibraryWouldStopOnAreRuntimeErrors)
{
    w.AddObject(Sprited("obj", {}));
    Room({{0, 100, 100}, {0, 200, 100}});
    ASSERT_TRUE(StartGame());
    Call("physics_fixture_bind", Fixture(false, 1), 0);
    struct Case {
        const char* name;
        std::vector<BuiltinArg> args;
    };
    const std::vector<Case> cases = {
        {"physics_joint_distance_create", {100001, 100001, 0, 0, 10, 10, 0}},
        {"physics_joint_revolute_create", {100001, 100002, 0, 0, 30, -30, 1, 0, 0, 0, 0}},
        {"physics_joint_distance_create", {100001, 100002, kNaN, 0, 10, 10, 0}},
        {"physics_joint_pulley_create", {100001, 100002, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0}},
        {"physics_joint_friction_create", {100001, 100002, 0, 0, -1, 1, 0}},
        {"physics_joint_prismatic_create", {100001, 100002, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
        {"physics_joint_wheel_create", {100001, 100002, 0, 0, 0, 1, 0, 0, 0, -1, 0, 0}},
    };
    for (const Case& c : cases) {
        const size_t before = Errors().size();
        EXPECT_EQ(Builtin_Number(Builtin_Call(c.name, c.args)), -1) << c.name;
        EXPECT_GT(Errors().size(), before) << c.name;
    }
    const size_t before = Errors().size();
    CallOn(Instance(100001), "physics_apply_force", 0, 0, kNaN, 1);
    CallOn(Instance(100001), "physics_set_density", 0, -1);
    CallOn(Instance(100001), "physics_mass_properties", 1, 100, 0, 0.1);
    Variable_SetOn(Instance(100001), "phy_linear_damping", -1);
    Variable_SetOn(Instance(100001), "phy_position_x", kNaN);
    Call("physics_world_gravity", kNaN, 0);
    EXPECT_EQ(Errors().size(), before + 6);
    Frames(1);
    EXPECT_TRUE(std::isfinite(Instance(100001)->i_x));
}

TEST_F(PhysicsRoomTest, DebugColoursAndFlagsDoNotPersist)
{
    EXPECT_EQ(PhysicsDebug_Colour(b2Color(0.9f, 0, 0)), 230u);
    EXPECT_EQ(PhysicsDebug_Colour(b2Color(1, 0, 0)), 0u);
    EXPECT_EQ(PhysicsDebug_Colour(b2Color(0, 0.5f, 1)), 0x8000u);
    w.AddObject(Sprited("obj", {}));
    Room({{0, 100, 100}});
    ASSERT_TRUE(StartGame());
    Call("physics_fixture_bind", Fixture(true, 1), 0);
    Call("physics_world_draw_debug", 1 + 2);
    EXPECT_EQ(World()->debug->GetFlags(), 0u);
    EXPECT_TRUE(Errors().empty());
}

// The debugger's instance record reads the body: its flags, angles in degrees, the phy_
// variables' values, inertia about the origin and mass; an instance without a body sends zeros.
TEST_F(PhysicsRoomTest, DebuggerInstanceRecordReadsTheBody)
{
    w.AddObject(Sprited("obj", {}));
    Room({{0, 100, 100}, {0, 300, 100}});
    ASSERT_TRUE(StartGame());
    Call("physics_fixture_bind", Fixture(false, 1), 100001);
    Frames(2);
    b2Body* b = Body(100001);
    ASSERT_NE(b, nullptr);
    b->SetAngularVelocity(0.5f);
    b->SetBullet(true);
    b->SetAwake(true);
    auto f32 = [](const DebugWriter& record, size_t field) {
        float v;
        std::memcpy(&v, &record.bytes[4 * (field - 1)], 4);
        return v;
    };
    auto u32 = [](const DebugWriter& record, size_t field) {
        uint32_t v;
        std::memcpy(&v, &record.bytes[4 * (field - 1)], 4);
        return v;
    };
    DebugWriter record;
    Debug_WriteInstance(record, Instance(100001));
    EXPECT_EQ(u32(record, 57), 1u) << "phy_active";
    EXPECT_EQ(u32(record, 58), 0u) << "phy_fixed_rotation";
    EXPECT_FLOAT_EQ(f32(record, 59), 0.5f * 57.29578f);
    EXPECT_NEAR(f32(record, 61), b->GetLinearVelocity().y / 0.1, 1e-3) << "phy_linear_velocity_y";
    EXPECT_NEAR(f32(record, 64), b->GetPosition().x / 0.1, 1e-3) << "phy_position_x";
    EXPECT_NEAR(f32(record, 65), b->GetPosition().y / 0.1, 1e-3) << "phy_position_y";
    EXPECT_NEAR(f32(record, 66), b->GetAngle() * 57.29578f, 1e-4);
    EXPECT_EQ(u32(record, 67), 1u) << "phy_bullet";
    EXPECT_NEAR(f32(record, 68), b->GetWorldCenter().x / 0.1, 1e-3) << "phy_com_x";
    EXPECT_EQ(u32(record, 70), 1u) << "phy_dynamic";
    EXPECT_EQ(u32(record, 71), 0u) << "phy_kinematic";
    EXPECT_FLOAT_EQ(f32(record, 72), b->GetInertia()) << "about the origin, as phy_inertia";
    EXPECT_FLOAT_EQ(f32(record, 73), b->GetMass());
    EXPECT_GT(f32(record, 73), 0.0f);
    EXPECT_EQ(u32(record, 74), 0u) << "an awake body is not sleeping";
    b->SetAwake(false);
    DebugWriter asleep;
    Debug_WriteInstance(asleep, Instance(100001));
    EXPECT_EQ(u32(asleep, 74), 1u);

    DebugWriter none;
    Debug_WriteInstance(none, Instance(100002));
    for (size_t field = 57; field <= 74; ++field)
        EXPECT_EQ(u32(none, field), 0u) << field;
}
