// tests/runner/motion_builtins_test.cpp: the collision-test, motion, path-following, grid
// and planner builtins called by name on behalf of an instance in a running room: targets
// (self against an id), list forms ordered by distance, the place and position tests, contact
// moves, wrapping, bouncing, distances, random places, paths, grids blocked by instances, and
// the linear and potential planners.
#include "game_support.h"

#include "builtins/motion_grid.h"
#include "core/rvalue.h"
#include "object/instance.h"
#include "object/path.h"
#include "runner/commands.h"
#include "runner/motion_planning.h"
#include "support/builtin_calls.h"
#include "support/console_capture.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {
// obj_a (0) and the solid obj_wall (1) use the 16 x 16 box sprite; obj_dot (2) a 64 x 64 sprite
// whose precise mask is only its top-left 8 x 8 pixels.
class MotionBuiltins : public GameTest, public BuiltinCaller {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        UseBoxSprite(w);
        datafile::Sprite dot;
        dot.name = "spr_dot";
        dot.width = dot.height = 64;
        dot.bbox_right = dot.bbox_bottom = 63;
        dot.frames = {-1};
        std::vector<uint8_t> mask(64 * 64, 0);
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++)
                mask[size_t(y * 64 + x)] = 1;
        dot.masks = {mask};
        w.AddSprite(dot);
        w.AddObject(Sprited("obj_a", {}));
        w.AddObject(Sprited("obj_wall", {}, true));
        datafile::Object o = GameObject("obj_dot", {});
        o.sprite = 1;
        w.AddObject(o);
    }
    void TearDown() override
    {
        g_PotentialSettings = PotentialSettings{};
        GameTest::TearDown();
    }
    // Starts a room with obj_a at (ax, ay) (instance 100001) and the given other instances.
    CInstance* Start(float ax, float ay, std::vector<std::tuple<int32_t, int32_t, int32_t>> others = {})
    {
        others.insert(others.begin(), {0, 0, 0});
        w.AddRoom(RoomWith(others));
        EXPECT_TRUE(StartGame());
        CInstance* a = Instance(100001);
        CInstance::SetPosition(a, ax, ay);
        return a;
    }
    // The control points of a path.
    static std::vector<std::pair<float, float>> PointsOf(int32_t path)
    {
        std::vector<std::pair<float, float>> out;
        const CPath* p = Path_Get(path);
        for (int32_t k = 0; p && k < p->pointCount; k++)
            out.push_back({p->points[k].x, p->points[k].y});
        return out;
    }
    // The values of a ds_list.
    std::vector<double> ListValues(double list)
    {
        std::vector<double> out;
        for (int k = 0; k < Num("ds_list_size", list); k++)
            out.push_back(Num("ds_list_find_value", list, k));
        return out;
    }
};
}  // namespace

TEST_F(MotionBuiltins, ShapeQueriesTakeTheirTargetUnchanged)
{
    CInstance* a = Start(100, 100, {{1, 300, 100}});
    struct Case {
        double target, notme, expected;
    } cases[] = {
        {-1, 0, -4},            // self selects nothing
        {100001, 0, 100001},    // the caller's own id does
        {100001, 1, -4},        // unless it is excluded
        {0, 0, 100001},         // its object
        {-3, 0, 100001},        // all
        {1, 0, -4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NumOn(a, "collision_point", 105, 105, c.target, 0, c.notme), c.expected) << c.target;
    EXPECT_EQ(NumOn(a, "collision_rectangle", 250, 90, 310, 105, -3, 1, 1), 100002);
    EXPECT_EQ(NumOn(a, "collision_line", 0, 108, 640, 108, 1, 1, 0), 100002);
    EXPECT_EQ(NumOn(a, "collision_ellipse", 90, 90, 130, 130, 1, 0, 0), -4);
    EXPECT_EQ(NumOn(a, "instance_position", 301, 101, 1), 100002);
    EXPECT_EQ(NumOn(a, "instance_place", 290, 100, -3), 100002);
    EXPECT_EQ(a->i_x, 100);  // place queries put the caller back
}

TEST_F(MotionBuiltins, ListFormsAppendIdsNearestFirstWhenOrdered)
{
    CInstance* a = Start(0, 300, {{1, 200, 100}, {1, 110, 100}, {1, 150, 100}, {1, 400, 100}});
    const double list = Num("ds_list_create");
    for (int k = 0; k < 3; k++)
        Call("ds_list_add", list, -k);
    EXPECT_EQ(NumOn(a, "collision_circle_list", 100, 100, 120, 1, 0, 0, list, 1), 3);
    EXPECT_EQ(ListValues(list), (std::vector<double>{0, -1, -2, 100003, 100004, 100002}));
    Call("ds_list_clear", list);
    EXPECT_EQ(NumOn(a, "collision_rectangle_list", 0, 90, 640, 110, 1, 0, 0, list, 1), 4);
    EXPECT_EQ(ListValues(list), (std::vector<double>{100005, 100002, 100004, 100003}));  // from (320, 100)
    Call("ds_list_clear", list);
    EXPECT_EQ(NumOn(a, "instance_position_list", 500, 500, -3, list, 0), 0);
    EXPECT_EQ(NumOn(a, "instance_place_list", 150, 100, 1, list, 0), 1);
    ErrorCapture errors;
    Val none = CallOn(a, "collision_point_list", 0, 0, -3, 0, 0, list + 1, 0);
    EXPECT_EQ(rvalue_kind(&none.v), VALUE_UNDEFINED);
    EXPECT_TRUE(errors.Contains("Data structure with index does not exist."));
}

TEST_F(MotionBuiltins, PlaceAndPositionTests)
{
    CInstance* a = Start(100, 100, {{1, 200, 100}, {0, 100, 200}});
    EXPECT_EQ(NumOn(a, "place_meeting", 100, 100, -1), 0);  // never itself
    EXPECT_EQ(NumOn(a, "place_meeting", 100, 100, 0), 0);
    EXPECT_EQ(NumOn(a, "place_meeting", 190, 100, 1), 1);
    EXPECT_EQ(NumOn(a, "place_meeting", 190, 100, -4), 0);
    EXPECT_EQ(NumOn(a, "place_free", 190, 100), 0);
    EXPECT_EQ(NumOn(a, "place_free", 100, 190), 1);  // obj_a is not solid
    EXPECT_EQ(NumOn(a, "place_empty", 100, 190), 0);
    EXPECT_EQ(NumOn(a, "position_empty", 205, 105), 0);
    EXPECT_EQ(NumOn(a, "position_empty", 50, 50), 1);
    Val meeting = CallOn(a, "position_meeting", 105, 105, -1);
    EXPECT_EQ(rvalue_kind(&meeting.v), VALUE_BOOL);  // a bool, unlike place_meeting's number
    EXPECT_EQ(Builtin_Numeric(meeting), 1);
    EXPECT_EQ(Builtin_Numeric(CallOn(a, "position_meeting", 10.9, 105, -3)), 0);
    struct Snap {
        float x, y;
        double h, v, expected;
    } snaps[] = {{64.0005f, 32, 32, 32, 1}, {64.002f, 32, 32, 32, 0}, {64.002f, 33, 0, 0, 1}, {64, 33, 32, 0, 1},
                 {64, 33, 32, 32, 0}};
    for (const Snap& s : snaps) {
        CInstance::SetPosition(a, s.x, s.y);
        EXPECT_EQ(NumOn(a, "place_snapped", s.h, s.v), s.expected) << s.x << " " << s.y;
    }
}

TEST_F(MotionBuiltins, ContactAndOutsideMoves)
{
    CInstance* a = Start(0, 100, {{1, 60, 100}});
    CallOn(a, "move_contact_solid", 0, -1);
    EXPECT_NEAR(a->i_x, 44, 0.01);  // the next unit step would meet the wall at 60
    CallOn(a, "move_contact_solid", 0, 0.3);  // rounds to no step
    EXPECT_NEAR(a->i_x, 44, 0.01);
    CInstance::SetPosition(a, 50, 100);
    CallOn(a, "move_contact_solid", 0, -1);  // inside: nothing
    EXPECT_EQ(a->i_x, 50);
    CallOn(a, "move_outside_all", 90, 10);  // at most 10 up: still inside
    EXPECT_NEAR(a->i_y, 90, 0.01);
    CallOn(a, "move_contact", 90);  // not free: out of it upward
    EXPECT_NEAR(a->i_y, 84, 0.01);
    CallOn(a, "move_contact", 270);  // free: back down into contact
    EXPECT_NEAR(a->i_y, 84, 0.01);
}

TEST_F(MotionBuiltins, WrapBounceAndMotion)
{
    CInstance* a = Start(0, 100);
    for (auto [from, to] : {std::pair{-1.f, 639.f}, {640.f, 640.f}, {641.f, 1.f}, {320.f, 320.f}}) {
        CInstance::SetPosition(a, from, 100);
        CallOn(a, "move_wrap", 1, 0, 0);
        EXPECT_EQ(a->i_x, to) << from;
    }
    CInstance::SetPosition(a, 700, -30);
    CallOn(a, "move_wrap", 0, 1, 20);
    EXPECT_EQ(a->i_x, 700);
    EXPECT_EQ(a->i_y, 490);
    CallOn(a, "motion_set", 90, 4);
    EXPECT_NEAR(a->i_vspeed, -4, 1e-5);
    CallOn(a, "motion_add", 0, 3);
    EXPECT_NEAR(a->i_speed, 5, 1e-5);
    CallOn(a, "move_towards_point", 700, 100, 2);
    EXPECT_EQ(a->i_direction, 90);  // straight up from (700, 490)
    EXPECT_NEAR(a->i_speed, 2, 1e-5);
}

TEST_F(MotionBuiltins, BounceOnAWallAndOnACorner)
{
    CInstance* a = Start(100, 100, {{1, 120, 100}});
    CInstance::SetHSpeed(a, 8);
    CInstance::SetVSpeed(a, 2);
    CallOn(a, "move_bounce_solid", 0);  // the wall to the right: hspeed only
    EXPECT_EQ(a->i_hspeed, -8);
    EXPECT_EQ(a->i_vspeed, 2);
    CInstance::SetPosition(Instance(100002), 120, 120);  // now only diagonally ahead
    CInstance::SetHSpeed(a, 8);
    CInstance::SetVSpeed(a, 8);
    CallOn(a, "move_bounce", 0);
    EXPECT_EQ(a->i_hspeed, -8);
    EXPECT_EQ(a->i_vspeed, -8);
    CallOn(a, "move_bounce_all", 0);  // moving away: nothing in the way
    EXPECT_EQ(a->i_hspeed, -8);
}

TEST_F(MotionBuiltins, Distances)
{
    CInstance* a = Start(100, 100, {{1, 150, 100}});
    EXPECT_EQ(NumOn(a, "distance_to_point", 120, 100), 5);
    EXPECT_EQ(NumOn(a, "distance_to_point", 105, 105), 0);
    EXPECT_NEAR(NumOn(a, "distance_to_point", 118, 119), 5, 1e-12);
    EXPECT_EQ(NumOn(a, "distance_to_object", 1), 35);
    EXPECT_EQ(NumOn(a, "distance_to_object", -1), 1000000);
    EXPECT_EQ(NumOn(a, "distance_to_object", 0), 1000000);  // only itself
}

TEST_F(MotionBuiltins, RandomPlacesAreOnTheGridInsideTheRoomAndFree)
{
    CInstance* a = Start(5, 5);
    for (int k = 0; k < 20; k++) {
        CallOn(a, "move_random", 32, 32);
        EXPECT_EQ(std::fmod(a->i_x, 32.f), 0) << a->i_x;
        EXPECT_EQ(std::fmod(a->i_y, 32.f), 0) << a->i_y;
        EXPECT_LE(a->i_x, 640 - 16);
        EXPECT_LE(a->i_y, 480 - 16);
    }
    CInstance* wall = Command_InstanceCreate(1, 0, 0);
    CInstance::SetImageXScale(wall, 40);
    CInstance::SetImageYScale(wall, 30);
    CInstance::SetPosition(a, 7, 9);
    CallOn(a, "move_random", 0, 0);  // every place is taken: it stays
    EXPECT_EQ(a->i_x, 7);
    EXPECT_EQ(a->i_y, 9);
}

TEST_F(MotionBuiltins, PathStartAndEnd)
{
    CInstance* a = Start(5, 5);
    const int32_t p = Path_Add();
    Path_Get(p)->SetClosed(false);
    Path_Get(p)->AddPoint(10, 20, 100);
    Path_Get(p)->AddPoint(110, 20, 100);
    CallOn(a, "path_start", p, -2, 0, 1);  // absolute, backwards: onto the end
    EXPECT_EQ(a->i_pathindex, p);
    EXPECT_EQ(a->i_pathposition, 1);
    EXPECT_EQ(a->i_x, 110);
    CallOn(a, "path_end");
    EXPECT_EQ(a->i_pathindex, -1);
    CallOn(a, "path_start", p, 4, 0, 0);  // relative: stays, anchored here
    EXPECT_EQ(a->i_x, 110);
    EXPECT_EQ(a->i_pathxstart, 110);
    CallOn(a, "path_start", -7, 4, 0, 0);
    EXPECT_EQ(a->i_pathindex, -1);
}

TEST_F(MotionBuiltins, GridCellsBlockedByInstancesPreciseOrByBox)
{
    Start(300, 300, {{2, 0, 0}, {1, 80, 40}});
    const double g = Num("mp_grid_create", 0, 0, 8, 8, 16, 16);
    auto blocked = [&] {
        std::vector<std::pair<int, int>> cells;
        for (int h = 0; h < 8; h++)
            for (int v = 0; v < 8; v++)
                if (Num("mp_grid_get_cell", g, h, v) == -1)
                    cells.push_back({h, v});
        return cells;
    };
    Call("mp_grid_add_instances", g, 2, 1);
    EXPECT_EQ(blocked(), (std::vector<std::pair<int, int>>{{0, 0}}));  // only the mask's corner
    Call("mp_grid_add_instances", g, 2, 0);
    EXPECT_EQ(blocked().size(), 16u);  // the whole 64 x 64 box
    Call("mp_grid_clear_all", g);
    Call("mp_grid_add_instances", g, -3, 0);
    EXPECT_EQ(blocked().size(), 16u + 2u);  // the dot's box and the wall's cells (5, 2) and (5, 3)
    CInstance::SetPosition(Instance(100003), 100, 100);
    Call("mp_grid_clear_all", g);
    Call("mp_grid_add_instances", g, 100003, 0);
    EXPECT_EQ(blocked(), (std::vector<std::pair<int, int>>{{6, 6}, {6, 7}, {7, 6}, {7, 7}}));
    Command_InstanceDestroy(Instance(100003));
    Call("mp_grid_clear_all", g);
    Call("mp_grid_add_instances", g, 1, 0);  // destroyed instances are skipped
    EXPECT_TRUE(blocked().empty());
}

TEST_F(MotionBuiltins, LinearPlanner)
{
    CInstance* a = Start(100, 100, {{1, 200, 100}});
    CInstance::SetDirection(a, 45);
    EXPECT_EQ(NumOn(a, "mp_linear_step", 100, 100, 4, 0), 1);  // on the goal: nothing changes
    EXPECT_EQ(a->i_direction, 45);
    EXPECT_EQ(NumOn(a, "mp_linear_step", 104, 103, 10, 0), 1);  // within the step: onto the goal
    EXPECT_EQ(a->i_x, 104);
    CInstance::SetPosition(a, 180, 100);
    EXPECT_EQ(NumOn(a, "mp_linear_step", 188, 100, 10, 0), 1);  // within the step but blocked
    EXPECT_EQ(a->i_x, 180);
    EXPECT_EQ(NumOn(a, "mp_linear_step_object", 188, 100, 10, 0), 1);  // obj_a is no obstacle
    EXPECT_EQ(a->i_x, 188);
    CInstance::SetPosition(a, 100, 100);
    const int32_t p = Path_Add();
    Path_Get(p)->AddPoint(1, 2, 100);
    EXPECT_EQ(NumOn(a, "mp_linear_path", p, 300, 100, 0, 0), 0);  // step size 0: path unchanged
    EXPECT_EQ(PointsOf(p), (std::vector<std::pair<float, float>>{{1, 2}}));
    EXPECT_EQ(NumOn(a, "mp_linear_path", p, 300, 100, 10, 0), 0);  // stopped in front of the wall
    const auto route = PointsOf(p);
    ASSERT_EQ(route.size(), 9u);
    EXPECT_EQ(route.back(), (std::pair<float, float>{180, 100}));
    EXPECT_EQ(a->i_x, 100);  // put back
    EXPECT_EQ(NumOn(a, "mp_linear_path_object", p, 300, 100, 10, 0), 1);
    EXPECT_EQ(PointsOf(p).back(), (std::pair<float, float>{300, 100}));
    EXPECT_FALSE(Path_Get(p)->closed);
    ErrorCapture errors;
    Val none = CallOn(a, "mp_linear_path", p + 1, 300, 100, 10, 0);
    EXPECT_EQ(rvalue_kind(&none.v), VALUE_UNDEFINED);
    EXPECT_TRUE(errors.Contains("Trying to assign to a non-existing path."));
}

TEST_F(MotionBuiltins, PotentialPlanner)
{
    CInstance* a = Start(300, 300, {{1, 320, 292}});
    Call("mp_potential_settings", 0, -3, 0, 0);
    EXPECT_EQ(g_PotentialSettings.maxrot, 1);
    EXPECT_EQ(g_PotentialSettings.rotstep, 1);
    EXPECT_EQ(g_PotentialSettings.ahead, 1);
    EXPECT_FALSE(g_PotentialSettings.onspot);
    Call("mp_potential_settings", 30, 10, 3, 1);
    // A goal behind, a wall ahead: no direction within 30 degrees works, so it turns on the spot.
    for (float turned : {30.f, 60.f}) {
        EXPECT_EQ(NumOn(a, "mp_potential_step", 100, 300, 4, 0), 0);
        EXPECT_EQ(a->i_direction, turned);
        EXPECT_EQ(a->i_x, 300);
    }
    EXPECT_EQ(NumOn(a, "mp_potential_step", 100, 300, 4, 0), 0);  // up and away now
    EXPECT_EQ(a->i_direction, 90);
    EXPECT_NEAR(a->i_y, 296, 1e-4);
    // A wall across the straight line: with factor 1 any detour is too long.
    CInstance::SetPosition(a, 200, 300);
    CInstance::SetDirection(a, 0);
    const int32_t p = Path_Add();
    EXPECT_EQ(NumOn(a, "mp_potential_path", p, 400, 300, 4, 1, 0), 0);
    EXPECT_GT(Path_Get(p)->Length(), 200);
    EXPECT_EQ(a->i_x, 200);
    EXPECT_EQ(a->i_direction, 0);
    EXPECT_EQ(NumOn(a, "mp_potential_path", p, 400, 300, 4, 4, 0), 1);
    EXPECT_EQ(PointsOf(p).back(), (std::pair<float, float>{400, 300}));
    EXPECT_EQ(NumOn(a, "mp_potential_path", p, 400, 300, 0, 4, 0), 0);  // step size 0
    EXPECT_EQ(NumOn(a, "mp_potential_path", p, NAN, 300, 4, 4, 0), 0);  // a goal that is no number
    EXPECT_EQ(NumOn(a, "mp_linear_path", p, 400, NAN, 4, 0), 0);
    EXPECT_EQ(PointsOf(p).back(), (std::pair<float, float>{400, 300}));  // unchanged
    EXPECT_EQ(NumOn(a, "mp_potential_path_object", p, 400, 300, 4, 0.5, 1), 0);  // factor below 1
    EXPECT_EQ(NumOn(a, "mp_potential_step_object", 200, 300, 4, 1), 1);  // already there
}

// A goal so far (1e17) that its steps would run until single precision stood still: both whole-route
// planners refuse it at once, said, the path as it was (no route is shorter than the straight
// line); a goal within the most steps a route records is planned.
TEST_F(MotionBuiltins, FarGoalsAreRefusedAtOnce)
{
    CInstance* a = Start(100, 100, {});
    const int32_t p = Path_Add();
    Path_Get(p)->AddPoint(1, 2, 100);
    for (const char* planner : {"mp_linear_path_object", "mp_potential_path_object"}) {
        OutputCapture out;
        const bool potential = std::string(planner) == "mp_potential_path_object";
        EXPECT_EQ(potential ? NumOn(a, planner, p, 1e17, 100, 1, 2, 1) : NumOn(a, planner, p, 1e17, 100, 1, 1), 0)
            << planner;
        EXPECT_EQ(PointsOf(p), (std::vector<std::pair<float, float>>{{1, 2}})) << planner;
        EXPECT_TRUE(out.Contains("steps away, more than the 10000 a route may take")) << planner;
    }
    EXPECT_EQ(NumOn(a, "mp_linear_path_object", p, 9000, 100, 1, 1), 1);  // 8900 steps: planned
    EXPECT_EQ(PointsOf(p).back(), (std::pair<float, float>{9000, 100}));
}
