// Instance builtins in a running game: creation order and results, finding and counting around
// deactivated and destroyed instances, destroy without the destroy event, activation by region
// and object, copies, and the id-by-position edge.
#include "game_support.h"

#include "object/active_list.h"
#include "object/instance.h"
#include "runner/commands.h"
#include "support/builtin_calls.h"
#include "support/console_capture.h"

#include <gtest/gtest.h>

namespace {
class InstanceBuiltins : public GameTest, public BuiltinCaller {
protected:
    // A room of one instances layer and no instances.
    void AddRoom()
    {
        datafile::Room r;
        r.name = std::string("rm");  // (a bare literal here draws a false maybe-uninitialized warning from GCC 12)
        datafile::Layer layer;
        layer.name = "Instances";
        r.layers.push_back(layer);
        w.AddRoom(r);
    }
    // n instances of an object; their ids.
    std::vector<int32_t> Make(int32_t object, int n, float x = 0, float y = 0)
    {
        std::vector<int32_t> ids;
        for (int k = 0; k < n; k++)
            ids.push_back(Command_InstanceCreate(object, x + float(k), y)->i_id);
        return ids;
    }
    ErrorCapture errors_;
};
}  // namespace

TEST_F(InstanceBuiltins, CreateRunsPreCreateFirstAndAnInstanceDestroyedInCreateKeepsItsId)
{
    const int32_t pre = Code("pre"), create = Code("create");
    w.AddObject(GameObject("obj_a", {{datafile::kEvPreCreate, 0, pre}, {datafile::kEvCreate, 0, create}}));
    AddRoom();
    ASSERT_TRUE(StartGame());
    TestCode_On(create, [](QXObjectBase* self, QXObjectBase*) { Builtin_CallAs(self, nullptr, "instance_destroy", {}); });
    const double id = Num("instance_create_depth", 1, 2, 0, 0);
    EXPECT_EQ(Codes(), (std::vector<int32_t>{pre, create}));
    EXPECT_GE(id, 100000);
    EXPECT_EQ(Num("instance_exists", id), 0);
    // Missing objects: -1 from the depth form, noone from the layer forms; a missing layer name
    // is reported and the game goes on to the end of the frame.
    EXPECT_EQ(Num("instance_create_depth", 0, 0, 0, 7), -1);
    EXPECT_EQ(Num("instance_create_layer", 0, 0, "Instances", 7), -4);
    EXPECT_TRUE(errors_.Contains("Creating instance for non-existing object: 7"));
    EXPECT_EQ(Num("instance_create_layer", 0, 0, "Nowhere", 0), -4);
    EXPECT_TRUE(errors_.Contains("instance_create_layer :: specified layer \"Nowhere\" does not exist"));
}

TEST_F(InstanceBuiltins, FindAndCountSkipDeactivatedAndDestroyed)
{
    w.AddObject(GameObject("obj_a", {}));
    w.AddObject(GameObject("obj_b", {}));
    AddRoom();
    ASSERT_TRUE(StartGame());
    const std::vector<int32_t> a = Make(0, 3);
    const std::vector<int32_t> b = Make(1, 2);
    Call("instance_deactivate_object", a[0]);
    Command_InstanceDestroy(Instance(b[0]));
    EXPECT_EQ(Num("instance_find", 0, 0), a[1]);
    EXPECT_EQ(Num("instance_find", 0, 2), -4);
    EXPECT_EQ(Num("instance_find", 0, -1), -4);
    EXPECT_EQ(Num("instance_number", -3), 3);  // all: a[1], a[2], b[1]
    EXPECT_EQ(Num("instance_number", 0), 2);
    EXPECT_EQ(Num("instance_exists", a[0]), 0);
    EXPECT_EQ(Builtin_Number(Builtin_CallAs(Instance(a[1]), nullptr, "instance_number", {-1})), 1);
    Frames(1);  // the lists follow after the phase; the answers stay the same
    EXPECT_EQ(Num("instance_number", -3), 3);
    Call("instance_activate_object", 0);
    EXPECT_EQ(Num("instance_exists", a[0]), 1);
    EXPECT_EQ(Num("instance_find", 0, 2), a[0]);  // back in the object's list after the phase
    Frames(1);
    EXPECT_EQ(Num("instance_number", -3), 4);
}

TEST_F(InstanceBuiltins, DestroyWithoutTheEventStillCleansUp)
{
    const int32_t destroy = Code("destroy"), cleanup = Code("cleanup");
    w.AddObject(GameObject("obj_a", {{datafile::kEvDestroy, 0, destroy}, {datafile::kEvCleanUp, 0, cleanup}}));
    AddRoom();
    ASSERT_TRUE(StartGame());
    Make(0, 2);
    Call("instance_destroy", 0, false);
    EXPECT_EQ(Codes(), (std::vector<int32_t>{cleanup, cleanup}));
    EXPECT_EQ(Num("instance_number", 0), 0);
    EXPECT_EQ(Num("instance_exists", 0), 0);
}

TEST_F(InstanceBuiltins, DeactivateAllKeepsTheCallerAndRegionsTestBoxesOrPositions)
{
    w.AddObject(GameObject("obj_a", {}));
    AddRoom();
    ASSERT_TRUE(StartGame());
    const std::vector<int32_t> ids = Make(0, 3, 10, 10);
    Builtin_CallAs(Instance(ids[0]), nullptr, "instance_deactivate_all", {true});
    EXPECT_EQ(Num("instance_exists", ids[0]), 1);
    EXPECT_EQ(Num("instance_exists", ids[1]), 0);  // at once, before the lists are re-sorted
    // Without sprite or mask the position decides: (11, 10) lies in the region, (12, 10) not.
    Call("instance_activate_region", 11, 0, 0.5, 20, true);
    EXPECT_EQ(Num("instance_exists", ids[1]), 1);
    EXPECT_EQ(Num("instance_exists", ids[2]), 0);
    Call("instance_activate_all");
    // A region whose right edge touches the box (11, 10, 11, 10) holds it.
    Call("instance_deactivate_region", 0, 0, 11, 10, true, false);
    EXPECT_EQ(Num("instance_number", 0), 1);
    EXPECT_EQ(Num("instance_exists", ids[2]), 1);
}

TEST_F(InstanceBuiltins, IdsByPositionNearestAndCopies)
{
    const int32_t create = Code("create");
    w.AddObject(GameObject("obj_a", {{datafile::kEvCreate, 0, create}}));
    AddRoom();
    ASSERT_TRUE(StartGame());
    const std::vector<int32_t> ids = Make(0, 2);
    Instance(ids[0])->i_x = 10;
    Instance(ids[1])->i_x = -10;
    EXPECT_EQ(Num("instance_nearest", 0, 0, 0), ids[0]);  // equal distances: the first in the list
    EXPECT_EQ(Num("instance_furthest", 0, 0, -3), ids[0]);
    EXPECT_EQ(Num("instance_nearest", 0, 0, ids[1]), -4);
    EXPECT_EQ(Num("instance_id_get", 0), ids[0]);
    EXPECT_EQ(Num("instance_id_get", -1), -4);
    EXPECT_EQ(Num("instance_id_get", 2), -4);
    ClearRuns();
    Instance(ids[1])->i_depth = 7;
    const double copy = Builtin_Number(Builtin_CallAs(Instance(ids[1]), nullptr, "instance_copy", {true}));
    EXPECT_GT(copy, ids[1]);
    ASSERT_NE(Instance(int32_t(copy)), nullptr);
    EXPECT_EQ(Instance(int32_t(copy))->i_x, -10);
    EXPECT_EQ(Instance(ids[1])->i_id, ids[1]);
    EXPECT_EQ(Codes(), (std::vector<int32_t>{create}));
    Frames(1);
    EXPECT_EQ(ActiveList_Last()->i_id, int32_t(copy));  // filed by its copied depth
}
