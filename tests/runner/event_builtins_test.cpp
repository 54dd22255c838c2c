// Event builtins in a running game: inherited handlers through a grandparent, user events past
// the sixteen named ones, another object's handler on the caller, and the nesting limit.
#include "game_support.h"

#include "object/instance.h"
#include "runner/commands.h"
#include "support/builtin_calls.h"
#include "support/console_capture.h"

#include <gtest/gtest.h>

namespace {
using datafile::kEvOther;

class EventBuiltins : public GameTest {
protected:
    // A room without instances.
    void AddRoom()
    {
        datafile::Room r;
        r.name = "rm";
        w.AddRoom(r);
    }
    // Lives as long as the fixture, so a report made at any point in the test body can still be
    // checked at its end.
    ErrorCapture errors_;
};
}  // namespace

TEST_F(EventBuiltins, InheritedClimbsPastAParentWithoutTheHandlerEveryTime)
{
    const int32_t grand = Code("grand_user0"), child = Code("child_user0");
    w.AddObject(GameObject("obj_grand", {{kEvOther, 10, grand}}));
    datafile::Object parent = GameObject("obj_parent", {});
    // Parents are given by object index, so the order of the AddObject calls matters: obj_grand is
    // 0, obj_parent 1 and obj_child 2.
    parent.parent = 0;
    w.AddObject(parent);
    datafile::Object kid = GameObject("obj_child", {{kEvOther, 10, child}});
    kid.parent = 1;
    w.AddObject(kid);
    AddRoom();
    ASSERT_TRUE(StartGame());
    CInstance* i = Command_InstanceCreate(2, 0, 0);
    // The second call checks that the first put the current event back. If obj_grand stayed the
    // current event object, the next search would start above it and the last grand entry would be
    // missing.
    TestCode_On(child, [](QXObjectBase* self, QXObjectBase* other) {
        Builtin_CallAs(self, other, "event_inherited", {});
        Builtin_CallAs(self, other, "event_inherited", {});
    });
    // User event 0 is number 10 of the other events, the number both handlers are registered
    // under.
    Builtin_CallAs(i, i, "event_user", {0});
    EXPECT_EQ(Codes(), (std::vector<int32_t>{child, grand, grand}));
    EXPECT_EQ(Runs()[1].eventObject, 0);  // the grandparent's handler runs as the current event
    EXPECT_EQ(Runs()[1].self, i->i_id);
}

TEST_F(EventBuiltins, UserEventsAreNotRangeCheckedAndOtherObjectsRunOnTheCaller)
{
    const int32_t other30 = Code("other30"), step = Code("step_b");
    w.AddObject(GameObject("obj_a", {{kEvOther, 30, other30}}));
    w.AddObject(GameObject("obj_b", {{datafile::kEvStep, 0, step}}));
    AddRoom();
    ASSERT_TRUE(StartGame());
    CInstance* i = Command_InstanceCreate(0, 0, 0);
    // 10 + 20 gives event number 30, which obj_a handles.
    Builtin_CallAs(i, i, "event_user", {20});
    // The instance is an obj_a, which has no step handler, so a step run can only come from obj_b,
    // index 1.
    Builtin_CallAs(i, i, "event_perform_object", {1, 3, 0});
    Builtin_CallAs(i, i, "event_perform_object", {9, 3, 0});  // no such object: nothing
    ASSERT_EQ(Codes(), (std::vector<int32_t>{other30, step}));
    EXPECT_EQ(Runs()[0].eventNumber, 30);
    EXPECT_EQ(Runs()[1].self, i->i_id);
    EXPECT_EQ(Runs()[1].eventObject, 1);
}

TEST_F(EventBuiltins, TheThirtyThirdNestedPerformIsTheRecursionError)
{
    const int32_t step = Code("step");
    w.AddObject(GameObject("obj_a", {{datafile::kEvStep, 0, step}}));
    AddRoom();
    ASSERT_TRUE(StartGame());
    CInstance* i = Command_InstanceCreate(0, 0, 0);
    // The handler performs its own event again, so only the nesting limit ends the chain.
    TestCode_On(step, [](QXObjectBase* self, QXObjectBase*) { Builtin_CallAs(self, self, "event_perform", {3, 0}); });
    Builtin_CallAs(i, i, "event_perform", {3, 0});
    // The outer call is level 1 and its handler starts level 2; the handler at level 32 runs, but
    // its own perform is refused.
    EXPECT_EQ(Codes().size(), 32u);
    EXPECT_TRUE(errors_.Contains("PerformEvent recursion depth failure - check for infinite loops, check objects for parenting"));
}
