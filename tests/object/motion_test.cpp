// tests/object/motion_test.cpp: an instance's motion: direction wrapping (huge and infinite
// values included), friction and gravity, and following paths with their end actions.
#include "object/active_list.h"
#include "object/instance.h"
#include "object/path.h"
#include "support/object_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
// Each test gets a fresh world and one instance of object 0 at the origin. The paths are not freed
// by the tests themselves, so TearDown drops them before the next test adds its own. If loading
// fails, SetUp ends there and i stays null, but gtest then skips the test body.
class MotionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.Load({TestObject("obj_mover")}));
        i = Instance_Create(0, 0, 0);
    }
    void TearDown() override { Path_FreeAll(); }

    ObjectWorld world;
    CInstance* i = nullptr;
};

// A straight open path from (0, 0) to (100, 0); its index.
int32_t LinePath()
{
    // A new path is closed, which would add the way back and make the length 200 instead of 100.
    const int32_t p = Path_Add();
    Path_Get(p)->SetClosed(false);
    Path_Get(p)->AddPoint(0, 0, 100);
    Path_Get(p)->AddPoint(100, 0, 100);
    return p;
}
}  // namespace

TEST_F(MotionTest, DirectionWrapsAnyValueIntoRange)
{
    const float inf = std::numeric_limits<float>::infinity();
    // 450 loses one turn and gives 90, -90 gains one and gives 270, and 360 gives 0 because the
    // range excludes its upper end. Infinity has no remainder, so 0 is expected for it.
    const struct {
        float in, out;
    } cases[] = {{450, 90}, {-90, 270}, {360, 0}, {-720, 0}, {1e30f, float(std::fmod(double(1e30f), 360.0))}, {inf, 0}, {-inf, 0}};
    for (const auto& c : cases) {
        CInstance::SetDirection(i, c.in);
        EXPECT_NEAR(i->i_direction, c.out, 1e-3) << c.in;
        EXPECT_GE(i->i_direction, 0.f);
        EXPECT_LT(i->i_direction, 360.f);
    }
}

TEST_F(MotionTest, FrictionStopsOrSlowsAndGravityPulls)
{
    // Friction 1 exceeds speed 0.5, so the speed must end at 0 and not turn negative.
    CInstance::SetSpeed(i, 0.5f);
    i->i_friction = 1;
    CInstance::ApplyFrictionGravity(i);
    EXPECT_EQ(i->i_speed, 0.f);
    EXPECT_EQ(i->i_hspeed, 0.f);

    CInstance::SetDirection(i, 90);
    CInstance::SetSpeed(i, 3);
    CInstance::ApplyFrictionGravity(i);
    EXPECT_FLOAT_EQ(i->i_speed, 2.f);
    EXPECT_FLOAT_EQ(i->i_direction, 90.f);
    // Direction 90 points up while y grows downwards, hence the minus sign.
    EXPECT_FLOAT_EQ(i->i_vspeed, -2.f);

    i->i_friction = 0;
    CInstance::SetSpeed(i, 0);
    i->i_gravity = 0.5f;  // gravity direction 270: down the screen
    CInstance::ApplyFrictionGravity(i);
    CInstance::ApplyFrictionGravity(i);
    EXPECT_FLOAT_EQ(i->i_vspeed, 1.f);
    EXPECT_FLOAT_EQ(i->i_direction, 270.f);
}

TEST_F(MotionTest, PathStopsAtItsEnd)
{
    const int32_t p = LinePath();
    // Four steps of 25 cover the length of 100, so only the fourth reports the end.
    CInstance::StartPath(i, p, false, 0, 25, 1, 0);
    EXPECT_FLOAT_EQ(i->i_x, 0.f);
    int reached = 0;
    for (int step = 0; step < 4; step++)
        reached += CInstance::AdvancePath(i);
    EXPECT_EQ(reached, 1);
    EXPECT_FLOAT_EQ(i->i_x, 100.f);
    EXPECT_EQ(i->i_pathindex, -1);
    EXPECT_FLOAT_EQ(i->i_pathposition, 1.f);
}

TEST_F(MotionTest, NegativeSpeedStartsAtTheEndAndStopsAtZero)
{
    const int32_t p = LinePath();
    CInstance::StartPath(i, p, false, 0, -50, 1, 0);
    // A negative speed runs the path backwards, so it starts at position 1 and needs two steps of
    // 50 to reach 0.
    EXPECT_FLOAT_EQ(i->i_pathposition, 1.f);
    EXPECT_FLOAT_EQ(i->i_x, 100.f);
    CInstance::AdvancePath(i);
    EXPECT_TRUE(CInstance::AdvancePath(i));
    EXPECT_EQ(i->i_pathindex, -1);
    EXPECT_FLOAT_EQ(i->i_pathposition, 0.f);
    EXPECT_FLOAT_EQ(i->i_x, 0.f);
}

TEST_F(MotionTest, ContinueMovesTheAnchorEachLapAndReverseTurnsBack)
{
    const int32_t p = LinePath();
    CInstance::SetPosition(i, 10, 20);
    // A lap takes two steps of 50, so four steps make two laps and the anchor goes from 10 to 110
    // to 210.
    CInstance::StartPath(i, p, true, 2, 50, 1, 0);
    for (int step = 0; step < 4; step++)
        CInstance::AdvancePath(i);
    EXPECT_FLOAT_EQ(i->i_pathxstart, 10.f + 2 * 100);
    EXPECT_FLOAT_EQ(i->i_x, 210.f);
    EXPECT_FLOAT_EQ(i->i_y, 20.f);

    CInstance::SetPosition(i, 0, 0);
    CInstance::StartPath(i, p, true, 3, 50, 1, 0);
    CInstance::AdvancePath(i);
    CInstance::AdvancePath(i);
    EXPECT_LT(i->i_pathspeed, 0.f);
    // The second step reached x 100 and flipped the speed's sign, so this one goes back to 50.
    CInstance::AdvancePath(i);
    EXPECT_FLOAT_EQ(i->i_x, 50.f);
}

TEST(Path, SmoothClosedPathAndPositionLookUp)
{
    const int32_t p = Path_Add();
    CPath* path = Path_Get(p);
    for (auto [x, y] : {std::pair{0.f, 0.f}, {100.f, 0.f}, {100.f, 100.f}})
        path->AddPoint(x, y, 100);
    EXPECT_FLOAT_EQ(path->Length(), 100 + 100 + std::sqrt(2.f) * 100);  // closed: back to the start
    // Position is a share of the length: half of 341.42 is 170.71, which lies on the second side,
    // where x is 100.
    EXPECT_FLOAT_EQ(path->GetX(0.5f), 100.f);
    path->SetKind(1);
    EXPECT_GT(path->computedCount, 6);
    // The curve cuts the corners, so it is shorter than the straight outline.
    EXPECT_LT(path->Length(), 341.43f);
    EXPECT_EQ(Path_FindByName("__newpath0"), p);
    EXPECT_STREQ(Path_GetName(p + 5), "<undefined>");
    Path_FreeAll();
}

// End actions outside 0..3 stop the path as a positive speed does (at position 1), whatever
// the speed's sign.
TEST_F(MotionTest, UnknownEndActionStopsAsWithAPositiveSpeed)
{
    const int32_t p = LinePath();
    for (const int32_t action : {4, -1, 99}) {
        // The run goes from position 1 down to 0 in two steps; the stop then puts the instance
        // back at position 1, x 100, unlike action 0.
        CInstance::StartPath(i, p, false, action, -50, 1, 0);
        CInstance::AdvancePath(i);
        EXPECT_TRUE(CInstance::AdvancePath(i)) << action;
        EXPECT_EQ(i->i_pathindex, -1) << action;
        EXPECT_FLOAT_EQ(i->i_pathposition, 1.f) << action;
        EXPECT_FLOAT_EQ(i->i_x, 100.f) << action;
    }
}
