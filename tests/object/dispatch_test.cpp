// tests/object/dispatch_test.cpp: per-event object lists, dispatch passes, handler lookup along
// parents, the room-change filter, the nesting limit and event names.
#include "core/error.h"
#include "core/stack_trace.h"
#include "core/pending_room.h"
#include "object/active_list.h"
#include "object/code.h"
#include "object/event.h"
#include "object/game_object.h"
#include "object/instance.h"
#include "object/object_lists.h"
#include "support/object_world.h"

#include <gtest/gtest.h>

using datafile::ObjectEvent;

namespace {
// Codes of the test world: one per handler.
enum { kParentStep = 1, kOwnStep = 2, kAlarm = 3, kCollision = 4, kUser = 5, kCleanUp = 6 };

// Ids of the runs of a code entry.
std::vector<int32_t> SelvesOf(const ObjectWorld& w, int32_t code)
{
    std::vector<int32_t> ids;
    for (const CodeRun& r : w.runs())
        if (r.code == code)
            ids.push_back(r.self);
    return ids;
}
}  // namespace

// A child without a step runs its parent's step once per pass, with event_object the parent;
// objects are dispatched in ascending index, so the lower index steps first.
TEST(Dispatch, InheritedStepRunsOncePerPassInAscendingObjectOrder)
{
    ObjectWorld w;
    ASSERT_TRUE(w.Load({TestObject("parent", {{EV_STEP, 0, kParentStep}}), TestObject("child", {}, 0),
                        TestObject("other", {{EV_STEP, 0, kOwnStep}})}));
    const ObjectList* list = Object_Lists_Get(EV_STEP, 0);
    ASSERT_EQ(list->count, 3);
    EXPECT_EQ(std::vector<int32_t>(list->objects, list->objects + 3), (std::vector<int32_t>{0, 1, 2}));

    CInstance* other = Instance_Create(2, 0, 0);
    CInstance* child = Instance_Create(1, 0, 0);
    CInstance* parent = Instance_Create(0, 0, 0);
    Object_Lists_Dispatch(EV_STEP, 0);
    const std::vector<CodeRun> expected = {
        {kParentStep, parent->i_id, parent->i_id, EV_STEP, 0, 0},
        {kParentStep, child->i_id, child->i_id, EV_STEP, 0, 0},
        {kOwnStep, other->i_id, other->i_id, EV_STEP, 0, 2},
    };
    EXPECT_EQ(w.runs(), expected);
}

// An instance created during a pass is not stepped in that pass, but in the next one.
TEST(Dispatch, InstanceCreatedDuringPassIsSkipped)
{
    ObjectWorld w;
    ASSERT_TRUE(w.Load({TestObject("spawner", {{EV_STEP, 0, kOwnStep}})}));
    CInstance* first = Instance_Create(0, 0, 0);
    int32_t made = 0;
    w.OnCode(kOwnStep, [&](QXObjectBase*, QXObjectBase*) {
        if (made++ == 0)
            Instance_Create(0, 0, 0);
    });
    Object_Lists_Dispatch(EV_STEP, 0);
    EXPECT_EQ(SelvesOf(w, kOwnStep), (std::vector<int32_t>{first->i_id}));
    w.ClearRuns();
    Object_Lists_Dispatch(EV_STEP, 0);
    EXPECT_EQ(SelvesOf(w, kOwnStep).size(), 2u);
}

// Marked and deactivated instances are skipped by a pass.
TEST(Dispatch, MarkedAndDeactivatedInstancesAreSkipped)
{
    ObjectWorld w;
    ASSERT_TRUE(w.Load({TestObject("a", {{EV_STEP, 0, kOwnStep}})}));
    CInstance* live = Instance_Create(0, 0, 0);
    Instance_Create(0, 0, 0)->i_marked = 1;
    CInstance::SetDeactivated(Instance_Create(0, 0, 0), true);
    Object_Lists_Dispatch(EV_STEP, 0);
    EXPECT_EQ(SelvesOf(w, kOwnStep), (std::vector<int32_t>{live->i_id}));
}

// A collision event defined for the other object's ancestor fires for its children.
TEST(Dispatch, CollisionWithOthersAncestorFires)
{
    ObjectWorld w;
    ASSERT_TRUE(w.Load({TestObject("wall"), TestObject("brick", {}, 0),
                        TestObject("ball", {{EV_COLLISION, 0, kCollision}})}));
    int32_t owner = -9;
    EXPECT_NE(FindEventHandler(2, EV_COLLISION, 1, &owner), nullptr);
    EXPECT_EQ(owner, 2);
    CInstance* ball = Instance_Create(2, 0, 0);
    CInstance* brick = Instance_Create(1, 0, 0);
    PerformEventOnInstance(ball, brick, EV_COLLISION, 1);
    ASSERT_EQ(w.runs().size(), 1u);
    EXPECT_EQ(w.runs()[0], (CodeRun{kCollision, ball->i_id, brick->i_id, EV_COLLISION, 1, 2}));
    // Pairs: the ball with the wall and with the brick (through the wall).
    int32_t pairs = 0;
    const CollisionPair* list = Object_Lists_Pairs(&pairs);
    ASSERT_EQ(pairs, 2);
    EXPECT_EQ(list[1].first, 2);
    EXPECT_EQ(list[1].second, 1);
}

// While a room change is pending only create, destroy, alarm, other and pre-create events run,
// and only for persistent instances or in a persistent room.
TEST(Dispatch, PendingRoomChangeFilter)
{
    struct Case {
        int32_t type, subtype;
        bool persistentInstance, persistentRoom, runs;
    };
    const Case cases[] = {
        {EV_STEP, 0, true, true, false},     {EV_ALARM, 0, true, false, true},
        {EV_ALARM, 0, false, false, false},  {EV_ALARM, 0, false, true, true},
        {EV_OTHER, 10, true, false, true},   {EV_DRAW, 0, true, true, false},
        {EV_CREATE, 0, false, true, true},   {EV_PRE_CREATE, 0, true, false, true},
        {EV_KEYPRESS, 65, true, true, false}};
    for (const Case& c : cases) {
        ObjectWorld w;
        ASSERT_TRUE(w.Load({TestObject("o", {{c.type, c.subtype, kUser}})}));
        CInstance* i = Instance_Create(0, 0, 0);
        i->i_persistent = c.persistentInstance;
        ActiveList_SetRoom(true, c.persistentRoom);
        Run_SetPendingRoom(3);
        PerformEventOnInstance(i, i, c.type, c.subtype);
        EXPECT_EQ(w.runs().size(), c.runs ? 1u : 0u) << "type " << c.type;
        Run_SetPendingRoom(-1);
        ActiveList_SetRoom(true, false);
    }
}

// Clean-up events are skipped while the code error flag is set.
TEST(Dispatch, CleanUpSkippedAfterCodeError)
{
    ObjectWorld w;
    ASSERT_TRUE(w.Load({TestObject("o", {{EV_CLEANUP, 0, kCleanUp}})}));
    CInstance* i = Instance_Create(0, 0, 0);
    Error_SetCodeErrorFlag(true);
    PerformEventOnInstance(i, i, EV_CLEANUP, 0);
    EXPECT_TRUE(w.runs().empty());
    Error_SetCodeErrorFlag(false);
    PerformEventOnInstance(i, i, EV_CLEANUP, 0);
    EXPECT_EQ(w.runs().size(), 1u);
}

// A user event performing itself stops at the 33rd nesting with the recursion error; the
// counter is balanced afterwards and the current event restored.
TEST(Dispatch, NestingLimit)
{
    ObjectWorld w;
    ASSERT_TRUE(w.Load({TestObject("o", {{EV_OTHER, 10, kUser}})}));
    CInstance* i = Instance_Create(0, 0, 0);
    w.OnCode(kUser, [&](QXObjectBase*, QXObjectBase*) { PerformEvent(i, i, 0, EV_OTHER, 10); });
    g_CurrentEvent.type = 77;
    PerformEvent(i, i, 0, EV_OTHER, 10);
    EXPECT_EQ(w.runs().size(), size_t(kPerformDepthLimit));
    EXPECT_EQ(Event_PerformDepth(), 0);
    EXPECT_EQ(g_CurrentEvent.type, 77);
    EXPECT_NE(std::string(Error_GetLastError()).find(kPerformRecursionText), std::string::npos);
}

// Events with no handler anywhere do nothing; out-of-range types find nothing.
TEST(Dispatch, MissingHandlers)
{
    ObjectWorld w;
    ASSERT_TRUE(w.Load({TestObject("o", {{EV_STEP, 0, kOwnStep}})}));
    CInstance* i = Instance_Create(0, 0, 0);
    PerformEventOnInstance(i, i, EV_DRAW, 0);
    PerformEventOnInstance(nullptr, i, EV_STEP, 0);
    int32_t owner;
    EXPECT_EQ(FindEventHandler(0, 15, 0, &owner), nullptr);
    EXPECT_EQ(Object_Lists_Get(EV_DRAW, 78)->count, 0);
    EXPECT_EQ(Object_Lists_Get(EV_ALARM, 13)->count, 0);
    EXPECT_TRUE(w.runs().empty());
}

// Within a pass each run sees its own event, its code's stack frame and one nesting level, a
// nested event in between is undone, and the pass leaves the outer state as it found it.
TEST(Dispatch, PassKeepsEventFrameAndNestingPerRun)
{
    ObjectWorld w;
    ASSERT_TRUE(w.Load({TestObject("o", {{EV_STEP, 0, kOwnStep}, {EV_OTHER, 10, kUser}})}));
    CInstance* a = Instance_Create(0, 0, 0);
    CInstance* b = Instance_Create(0, 0, 0);
    struct Seen {
        int32_t depth;
        std::string frame;
        bool outermost;
    };
    std::vector<Seen> seen;
    w.OnCode(kOwnStep, [&](QXObjectBase* self, QXObjectBase*) {
        seen.push_back({Event_PerformDepth(), g_StackTraceHead ? g_StackTraceHead->name : "",
                        g_StackTraceHead && !g_StackTraceHead->prev});
        if (self == a)
            PerformEvent(a, a, 0, EV_OTHER, 10);
    });
    g_CurrentEvent.type = 77;
    Object_Lists_Dispatch(EV_STEP, 0);
    const std::vector<CodeRun> expected = {
        {kOwnStep, a->i_id, a->i_id, EV_STEP, 0, 0},
        {kUser, a->i_id, a->i_id, EV_OTHER, 10, 0},
        {kOwnStep, b->i_id, b->i_id, EV_STEP, 0, 0},
    };
    EXPECT_EQ(w.runs(), expected);
    ASSERT_EQ(seen.size(), 2u);
    for (const Seen& s : seen) {
        EXPECT_EQ(s.depth, 1);
        EXPECT_FALSE(s.frame.empty());
        EXPECT_TRUE(s.outermost);
    }
    EXPECT_EQ(Event_PerformDepth(), 0);
    EXPECT_EQ(g_CurrentEvent.type, 77);
    EXPECT_EQ(g_StackTraceHead, nullptr);
    EXPECT_EQ(Code_Current(), nullptr);
}

// Changes during a pass: an instance whose object was changed runs its new object's handler, a
// handler added to the object is found by the instances after it, and an instance removed
// from its object's list by its own handler does not stop the pass.
TEST(Dispatch, PassFollowsChangesMadeDuringIt)
{
    ObjectWorld w;
    ASSERT_TRUE(w.Load({TestObject("parent", {{EV_STEP, 0, kParentStep}}), TestObject("child", {}, 0),
                        TestObject("other", {{EV_STEP, 0, kOwnStep}})}));
    CInstance* first = Instance_Create(1, 0, 0);
    CInstance* changed = Instance_Create(1, 0, 0);
    CInstance* last = Instance_Create(1, 0, 0);
    w.OnCode(kParentStep, [&](QXObjectBase* self, QXObjectBase*) {
        if (self == first) {
            changed->QueueObjectChange(2);
            Object_Get(1)->AddEvent(EV_STEP, 0, kAlarm);
        }
    });
    Object_Lists_Dispatch(EV_STEP, 0);
    EXPECT_EQ(w.runs().size(), 3u);
    EXPECT_EQ(SelvesOf(w, kParentStep), (std::vector<int32_t>{first->i_id}));
    EXPECT_EQ(SelvesOf(w, kOwnStep), (std::vector<int32_t>{changed->i_id}));
    EXPECT_EQ(SelvesOf(w, kAlarm), (std::vector<int32_t>{last->i_id}));

    // Each instance destroys itself at once: every one still runs.
    w.ClearRuns();
    CInstance::ApplyObjectChange(changed);
    w.OnCode(kAlarm, [&](QXObjectBase* self, QXObjectBase*) { Instance_Destroy(static_cast<CInstance*>(self)); });
    Instance_Create(1, 0, 0);
    Object_Lists_Dispatch(EV_STEP, 0);
    EXPECT_EQ(SelvesOf(w, kAlarm).size(), 3u);
    EXPECT_EQ(Object_Get(1)->ownInstances.count, 0);
}

// Display names of events.
TEST(EventNames, Table)
{
    ObjectWorld w;
    ASSERT_TRUE(w.Load({TestObject("obj_wall")}));
    const std::pair<std::pair<int32_t, int32_t>, std::string> cases[] = {
        {{0, 0}, "Create Event"},
        {{2, 4}, "Alarm Event for alarm 4"},
        {{3, 2}, " Step Event2"},
        {{4, 0}, " Step Eventobj_wall"},
        {{5, 65}, "Keyboard Event for A-key Key"},
        {{5, 113}, "Keyboard Event for F2 Key"},
        {{6, 33}, "Mouse Event for Joystick 2 Up"},
        {{6, 40}, "Mouse Event for Joystick 2 Button 5"},
        {{7, 12}, "Other Event: User Defined 2"},
        {{7, 62}, "Async Event: HTTP"},
        {{7, 99}, "Async Event: <unknown>"},
        {{9, 100}, "Key Press Event for Keypad-4 Key"},
        {{10, 13}, "Key Release Event for <Enter> Key"},
        {{12, 0}, "<Unknown Event>"},
    };
    for (const auto& [event, text] : cases)
        EXPECT_EQ(GetEventName(event.first, event.second), text);
    EXPECT_STREQ(GetEventShortName(3, 1), "BeginStep");
}

// A fatal report stops the rest of the run it is made in, not the runs after it in the same
// pass; the stop ends with that run and the pass leaves no code level behind.
TEST(Dispatch, FatalReportStopsOnlyTheRunItIsMadeIn)
{
    ObjectWorld w;
    ASSERT_TRUE(w.Load({TestObject("o", {{EV_OTHER, 10, kUser}})}));
    CInstance* a = Instance_Create(0, 0, 0);
    CInstance* b = Instance_Create(0, 0, 0);
    a->i_persistent = b->i_persistent = 1;  // the game's abort lets their other events through
    std::vector<std::pair<bool, bool>> stopped;  // each run: before and after its own report
    w.OnCode(kUser, [&](QXObjectBase* self, QXObjectBase*) {
        const bool before = Error_GetCodeStopped();
        if (self == a)
            Error_Formatted("%s", "test: a fatal error");
        stopped.push_back({before, Error_GetCodeStopped()});
    });
    Object_Lists_Dispatch(EV_OTHER, 10);
    const std::vector<std::pair<bool, bool>> expected = {{false, true}, {false, false}};
    EXPECT_EQ(stopped, expected);
    EXPECT_FALSE(Error_GetCodeStopped());
    EXPECT_EQ(g_CodeDepth, 0);
}
