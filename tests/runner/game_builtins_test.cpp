// Variable access by name, room-change requests, the geometry tests and the object and room
// asset builtins, in a running game.
#include "game_support.h"

#include "core/pending_room.h"
#include "object/game_object.h"
#include "object/instance.h"
#include "runner/commands.h"
#include "runner/link_record.h"
#include "runner/room.h"
#include "runner/room_switch.h"
#include "runner/room_table.h"
#include "support/builtin_calls.h"
#include "support/console_capture.h"

#include <gtest/gtest.h>

namespace {
class GameBuiltins : public GameTest, public BuiltinCaller {
protected:
    // Rooms without instances, in order.
    void AddRooms(int n)
    {
        for (int k = 0; k < n; k++) {
            datafile::Room r;
            r.name = "rm_" + std::to_string(k);
            w.AddRoom(r);
        }
    }
    ErrorCapture errors_;
};

// Whether a result is undefined.
bool Undefined(const Val& v) { return rvalue_kind(&v.v) == VALUE_UNDEFINED; }

// Element k of an array result as a number.
double Cell(const Val& v, int k)
{
    return rvalue_kind(&v.v) == VALUE_ARRAY && k < v.v.pArr->rows[0].length ? v.v.pArr->rows[0].cells[k].val : -99;
}
}  // namespace

TEST_F(GameBuiltins, VariablesByName)
{
    UseLink(TestLink_FourSlots);  // room for globals and instance variables
    w.AddObject(GameObject("obj_a", {}));
    AddRooms(2);
    ASSERT_TRUE(StartGame());
    EXPECT_EQ(Numeric("variable_global_exists", "fresh_name"), 0);
    Call("variable_global_set", "fresh_name", 42);
    EXPECT_EQ(Numeric("variable_global_exists", "fresh_name"), 1);
    EXPECT_EQ(Num("variable_global_get", "fresh_name"), 42);
    // Instance builtins are not globals; global builtins are.
    EXPECT_EQ(Numeric("variable_global_exists", "x"), 0);
    EXPECT_TRUE(Undefined(Call("variable_global_get", "x")));
    EXPECT_EQ(Numeric("variable_global_exists", "room"), 1);
    EXPECT_EQ(Num("variable_global_get", "room"), 0);
    CInstance* i = Command_InstanceCreate(0, 5, 0);
    Call("variable_instance_set", i->i_id, "hp", 3);
    Call("variable_instance_set", i->i_id, "x", 9);
    EXPECT_EQ(i->i_x, 9);
    EXPECT_EQ(Num("variable_instance_get", i->i_id, "hp"), 3);
    EXPECT_EQ(Numeric("variable_instance_exists", 0, "hp"), 1);
    EXPECT_TRUE(Undefined(Builtin_CallAs(i, i, "variable_instance_get", {-1, "hp"})));
    Val names = Call("variable_instance_get_names", i->i_id);
    ASSERT_EQ(rvalue_kind(&names.v), VALUE_ARRAY);
    ASSERT_EQ(names.v.pArr->row_count, 1);
    ASSERT_EQ(names.v.pArr->rows[0].length, 1);
    EXPECT_EQ(StringOf(&names.v.pArr->rows[0].cells[0]), "hp");
    Val none = Call("variable_instance_get_names", 99);
    ASSERT_EQ(rvalue_kind(&none.v), VALUE_ARRAY);
    EXPECT_EQ(none.v.pArr->row_count == 0 || none.v.pArr->rows[0].length == 0, true);
}

TEST_F(GameBuiltins, RoomRequestsTheLastOneWinsAndABadRoomEndsOnlyTheGame)
{
    AddRooms(3);
    ASSERT_TRUE(StartGame());
    Call("room_goto", 2);
    Call("room_goto", 1);
    Frames(1);
    EXPECT_EQ(Run_RoomIndex(), 1);
    EXPECT_EQ(Num("room_previous", 0), -1);
    EXPECT_EQ(Num("room_next", 2), -1);
    EXPECT_EQ(Num("room_next", -5), -1);
    EXPECT_EQ(Num("room_next", 0), 1);
    Call("room_goto", 17);
    EXPECT_TRUE(errors_.Contains("Unexisting room number: 17"));
    EXPECT_EQ(Run_GetPendingRoom(), kPendingAbort);
}

TEST_F(GameBuiltins, PointAndRectangleTests)
{
    AddRooms(1);
    ASSERT_TRUE(StartGame());
    struct Case {
        const char* name;
        std::vector<double> args;
        double expected;
    };
    const Case cases[] = {
        {"point_in_rectangle", {5, 0, 0, 0, 10, 10}, 1},   // on an edge
        {"point_in_rectangle", {5, 5, 10, 0, 0, 10}, 0},   // corners not reordered
        {"point_in_triangle", {5, 5, 0, 0, 10, 0, 0, 10}, 0},  // on the edge from corner 2 to 3
        {"point_in_triangle", {5, 0, 0, 0, 10, 0, 0, 10}, 1},  // on the edge from corner 1 to 2
        {"point_in_triangle", {2, 2, 0, 0, 10, 0, 0, 10}, 1},
        {"point_in_triangle", {1, 1, 0, 0, 5, 5, 10, 10}, 0},  // no area
        {"point_in_circle", {3, 4, 0, 0, 5}, 1},
        {"point_in_circle", {3, 4.01, 0, 0, 5}, 0},
        {"rectangle_in_rectangle", {0, 0, 10, 10, 10, 10, 20, 20}, 2},  // touching corners
        {"rectangle_in_rectangle", {2, 2, 4, 4, 0, 0, 10, 10}, 1},
        {"rectangle_in_rectangle", {2, 2, 4, 4, 10, 10, 0, 0}, 1},
        {"rectangle_in_rectangle", {0, 0, 1, 1, 5, 5, 6, 6}, 0},
        {"rectangle_in_triangle", {0, 0, 100, 100, 40, 40, 60, 40, 50, 60}, 0},  // triangle inside
        {"rectangle_in_triangle", {1, 1, 2, 2, 0, 0, 10, 0, 0, 10}, 1},
        {"rectangle_in_triangle", {4, 4, 8, 8, 0, 0, 10, 0, 0, 10}, 2},
        {"rectangle_in_circle", {0, 0, 10, 10, 20, 5, 10}, 2},  // touches the right edge
        {"rectangle_in_circle", {0, 0, 2, 2, 1, 1, 10}, 1},
        {"rectangle_in_circle", {0, 0, 2, 2, 50, 50, 10}, 0},
    };
    for (const Case& c : cases) {
        std::vector<BuiltinArg> args(c.args.begin(), c.args.end());
        EXPECT_EQ(Builtin_Number(Builtin_Call(c.name, args)), c.expected) << c.name << " " << c.args[0] << "," << c.args[1];
    }
}

TEST_F(GameBuiltins, ObjectParentsAndRoomDefinitions)
{
    const int32_t user = Code("user0");
    w.AddObject(GameObject("obj_grand", {{datafile::kEvOther, 10, user}}));
    datafile::Object parent = GameObject("obj_parent", {});
    parent.parent = 0;
    w.AddObject(parent);
    datafile::Object child = GameObject("obj_child", {});
    child.parent = 1;
    w.AddObject(child);
    datafile::Background bg;
    bg.name = "bg_tiles";
    w.AddBackground(bg);
    AddRooms(1);
    ASSERT_TRUE(StartGame());
    EXPECT_EQ(Num("object_is_ancestor", 2, 0), 1);
    EXPECT_EQ(Num("object_is_ancestor", 2, 2), 0);
    Call("object_set_parent", 0, 2);  // the grandparent under its own grandchild
    EXPECT_TRUE(errors_.Contains("Creating a cycle in the parent relation."));
    EXPECT_EQ(Num("object_get_parent", 0), -1);
    Call("object_set_parent", 5, 0);
    Call("object_set_parent", 1, 9);
    EXPECT_TRUE(errors_.Contains("Setting a non-existing parent."));
    EXPECT_EQ(Num("object_get_parent", 1), 0);
    CInstance* i = Command_InstanceCreate(2, 0, 0);
    Builtin_CallAs(i, i, "event_user", {0});
    Call("object_set_parent", 1, -1);  // inheritance gone at once
    Builtin_CallAs(i, i, "event_user", {0});
    EXPECT_EQ(Codes(), (std::vector<int32_t>{user}));
    // Rooms: slots past 7 change nothing, viewports of a bad room are zeros, tile alphas go to the
    // blend's top byte (clamped).
    Call("room_set_background", 0, 8, true, false, 3, 0, 0, true, true, 0, 0, 1);
    EXPECT_EQ(Room_Get(0)->backgrounds[7].index, -1);
    Call("room_set_caption", 0, "Hello");
    EXPECT_STREQ(Room_Get(0)->caption, "Hello");
    Val port = Call("room_get_viewport", 9, 0);
    for (int k = 0; k < 5; k++)
        EXPECT_EQ(Cell(port, k), 0);
    EXPECT_EQ(Num("room_tile_add_ext", 0, 55, 0, 0, 8, 8, 0, 0, 0, 1, 1, 0.5), -1);
    EXPECT_TRUE(errors_.Contains("Background does not exist."));
    EXPECT_EQ(Num("room_instance_add", 9, 0, 0, 0), -1);
    const double half = Num("room_tile_add_ext", 0, 0, 0, 0, 8, 8, 0, 0, 0, 1, 1, 0.5);
    const double over = Num("room_tile_add_ext", 0, 0, 0, 0, 8, 8, 0, 0, 0, 1, 1, 2);
    EXPECT_EQ(over, half + 1);
    RoomTileRecord t0{}, t1{};
    const int32_t n = Room_Get(0)->tileRecords.count;
    ASSERT_TRUE(Room_GetTileRecord(Room_Get(0), n - 2, &t0) && Room_GetTileRecord(Room_Get(0), n - 1, &t1));
    EXPECT_EQ(t0.colour, 0x7FFFFFFFu);
    EXPECT_EQ(t1.colour, 0xFFFFFFFFu);
}

// Re-parenting an object with live instances moves them between the ancestors' lists, so no
// list keeps an instance once it is freed (AddressSanitizer reads freed memory otherwise).
TEST_F(GameBuiltins, ObjectSetParentMovesLiveInstancesBetweenAncestors)
{
    w.AddObject(GameObject("obj_old", {}));
    w.AddObject(GameObject("obj_new", {}));
    w.AddObject(TestObject("obj_child", {}, 0));
    w.AddObject(TestObject("obj_grandchild", {}, 2));
    AddRooms(1);
    ASSERT_TRUE(StartGame());
    CInstance* c = Command_InstanceCreate(2, 0, 0);
    Command_InstanceCreate(3, 0, 0);
    EXPECT_EQ(Num("instance_number", 0), 2);
    Call("object_set_parent", 2, 1);
    EXPECT_EQ(Num("instance_number", 0), 0);
    EXPECT_EQ(Num("instance_number", 1), 2);
    EXPECT_EQ(Num("instance_number", 2), 2);
    Command_InstanceDestroy(c);
    Frames(1);  // the sweep frees it
    EXPECT_EQ(Num("instance_number", 0), 0);
    EXPECT_EQ(Num("instance_number", 1), 1);
    Call("object_set_parent", 2, -1);
    EXPECT_EQ(Num("instance_number", 1), 0);
    EXPECT_EQ(Num("instance_number", 2), 1);
}

// Deleting an object leaves no list or instance pointing at it: a middle object's grandchild
// instances leave the grandparent's list, and an object change queued out of or into the
// deleted object finds it gone.
TEST_F(GameBuiltins, ObjectDeleteLeavesNothingPointingAtTheObject)
{
    w.AddObject(GameObject("obj_grand", {}));
    w.AddObject(TestObject("obj_mid", {}, 0));
    w.AddObject(TestObject("obj_child", {}, 1));
    w.AddObject(GameObject("obj_from", {}));
    w.AddObject(GameObject("obj_to", {}));
    AddRooms(1);
    ASSERT_TRUE(StartGame());
    CInstance* grandchild = Command_InstanceCreate(2, 0, 0);
    EXPECT_EQ(Num("instance_number", 0), 1);
    EXPECT_EQ(Num("object_delete", 1), 1);
    EXPECT_EQ(Num("instance_number", 0), 0);
    EXPECT_EQ(Num("instance_number", 2), 1);
    Command_InstanceDestroy(grandchild);
    Frames(1);
    EXPECT_EQ(Num("instance_number", 0), 0);

    CInstance* out = Command_InstanceCreate(3, 0, 0);
    CInstance* in = Command_InstanceCreate(3, 0, 0);
    Command_InstanceChange(out, 4, false);  // queued until the end of the phase
    EXPECT_EQ(Num("object_delete", 3), 1);
    Frames(1);
    EXPECT_EQ(Num("instance_number", 4), 1);
    EXPECT_EQ(out->i_object, Object_Get(4));
    Command_InstanceChange(in, 4, false);
    EXPECT_EQ(Num("object_delete", 4), 1);
    Frames(1);
    EXPECT_EQ(in->i_object, nullptr);
    EXPECT_EQ(out->i_object, nullptr);
    Command_InstanceDestroy(in);
    Command_InstanceDestroy(out);
    Frames(1);
    EXPECT_EQ(Num("instance_number", -3), 0);
}

TEST_F(GameBuiltins, LegacyTilesOfTheCurrentRoom)
{
    datafile::Background bg;
    bg.name = "bg_tiles";
    w.AddBackground(bg);
    AddRooms(1);
    ASSERT_TRUE(StartGame());
    const double a = Num("tile_add", 0, 0, 0, 10, 10, 0, 0, 5);
    const double b = Num("tile_add", 0, 0, 0, 10, 10, 0, 0, 5);
    const double flipped = Num("tile_add", 0, 0, 0, 10, 10, 100, 0, 5);
    EXPECT_EQ(b, a + 1);
    Call("tile_set_scale", flipped, -1, 1);
    struct Case {
        double x, y, expected;
    };
    const Case finds[] = {
        {5, 5, a},         // two tiles at equal distance: the earlier one
        {0, 0, a},         // left and top edges are inside
        {10, 5, -1},       // the right edge is not
        {95, 5, flipped},  // a negative scale covers the rectangle to the left of x
        {105, 5, -1},
    };
    for (const Case& c : finds)
        EXPECT_EQ(Num("tile_layer_find", 5, c.x, c.y), c.expected) << c.x << "," << c.y;
    EXPECT_EQ(Num("tile_get_count"), 3);
    EXPECT_EQ(Num("tile_get_id", 3), -1);
    EXPECT_EQ(Num("tile_get_id", 1), b);
    Call("tile_delete", a);
    EXPECT_EQ(Num("tile_exists", a), 0);
    EXPECT_EQ(Num("tile_get_x", a), 0);
    EXPECT_TRUE(errors_.Contains("Tile does not exist."));
    EXPECT_EQ(Num("tile_get_id", 0), b);
    Val ids = Call("tile_get_ids_at_depth", 7);
    EXPECT_EQ(rvalue_kind(&ids.v), VALUE_ARRAY);
    EXPECT_EQ(Cell(Call("tile_get_ids_at_depth", 5), 1), flipped);
    EXPECT_EQ(Num("tile_add", 9, 0, 0, 1, 1, 0, 0, 0), -1);
}
