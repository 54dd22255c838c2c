// tests/runner/commands_test.cpp: instance and room commands in a running game (creation and
// destruction events, object changes, room navigation errors, the active list's depth order and
// the sweep), and the views of the current room (following, port scale, render size).
#include "game_support.h"

#include "core/builtin_table.h"
#include "core/pending_room.h"
#include "core/rvalue.h"
#include "object/active_list.h"
#include "object/event.h"
#include "object/instance.h"
#include "runner/commands.h"
#include "runner/display_services.h"
#include "runner/room.h"
#include "runner/room_instances.h"
#include "runner/room_switch.h"
#include "runner/run_state.h"
#include "runner/views.h"

namespace {
// A room without instances.
datafile::Room EmptyRoom(const std::string& name)
{
    // Just the name is set here; tests that need a size, views or instances fill them in on the
    // returned room before adding it.
    datafile::Room r;
    r.name = name;
    return r;
}

// Depths of the active list from the first instance.
std::vector<float> ActiveDepths()
{
    // Walks the i_next links from front to back and keeps repeated depths, so both the order and
    // the number of instances can be compared.
    std::vector<float> d;
    for (CInstance* i = ActiveList_First(); i; i = i->i_next)
        d.push_back(i->i_depth);
    return d;
}
}  // namespace

using CommandTest = GameTest;

TEST_F(CommandTest, CreateRunsPreCreateThenCreateWithTheNewInstance)
{
    const int32_t pre = Code("pre"), create = Code("create");
    w.AddObject(GameObject("obj_a", {{datafile::kEvPreCreate, 0, pre}, {datafile::kEvCreate, 0, create}}));
    w.AddRoom(EmptyRoom("rm"));
    ASSERT_TRUE(StartGame());
    CInstance* i = Command_InstanceCreate(0, 5, 6);
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(Codes(), (std::vector<int32_t>{pre, create}));
    // The second run is the create event. With no other instance involved, the new one is both
    // self and other.
    EXPECT_EQ(Runs()[1].self, i->i_id);
    EXPECT_EQ(Runs()[1].other, i->i_id);
    EXPECT_TRUE(i->i_createdone);
    EXPECT_EQ(Command_InstanceCreate(42, 0, 0), nullptr);  // no such object: reported, nothing made
    EXPECT_EQ(ActiveList_Count(), 1);
}

TEST_F(CommandTest, DestroyRunsItsEventsOnceAndTheSweepDeletes)
{
    const int32_t destroy = Code("destroy"), cleanup = Code("cleanup");
    w.AddObject(GameObject("obj_a", {{datafile::kEvDestroy, 0, destroy}, {datafile::kEvCleanUp, 0, cleanup}}));
    w.AddRoom(EmptyRoom("rm"));
    ASSERT_TRUE(StartGame());
    CInstance* i = Command_InstanceCreate(0, 0, 0);
    // The id is kept because the sweep deletes the instance, after which the pointer must not be
    // used.
    const int32_t id = i->i_id;
    Command_InstanceDestroy(i);
    // The second call must neither run the events again nor count the instance twice among those
    // awaiting removal.
    Command_InstanceDestroy(i);
    EXPECT_EQ(Codes(), (std::vector<int32_t>{destroy, cleanup}));
    EXPECT_EQ(Room_AwaitingRemoval(), 1);
    // Destroying just marks the instance; the sweep within this frame is what takes it off the
    // active list and brings the waiting count back to 0.
    Frames(1);
    EXPECT_EQ(Instance(id), nullptr);
    EXPECT_EQ(ActiveList_Count(), 0);
    EXPECT_EQ(Room_AwaitingRemoval(), 0);
}

TEST_F(CommandTest, ChangeWithEventsAfterDestroySkipsTheDestroyEvents)
{
    const int32_t destroyA = Code("destroy_a"), createB = Code("create_b"), preB = Code("pre_b");
    w.AddObject(GameObject("obj_a", {{datafile::kEvDestroy, 0, destroyA}}));
    w.AddObject(GameObject("obj_b", {{datafile::kEvPreCreate, 0, preB}, {datafile::kEvCreate, 0, createB}}));
    w.AddRoom(EmptyRoom("rm"));
    ASSERT_TRUE(StartGame());
    CInstance* i = Command_InstanceCreate(0, 0, 0);
    // Set by hand to stand for destroy events that have already run. The change then skips
    // destroy_a but still runs the pre-create and create events of the new object.
    i->i_destroydone = 1;
    Command_InstanceChange(i, 1, true);
    EXPECT_EQ(Codes(), (std::vector<int32_t>{preB, createB}));
    EXPECT_EQ(i->i_objindex, 1);
    EXPECT_FALSE(i->i_marked);
}

TEST_F(CommandTest, ActiveListKeepsDepthOrderAndQueueOrderAmongEquals)
{
    w.AddObject(GameObject("obj_a", {}));
    w.AddRoom(EmptyRoom("rm"));
    ASSERT_TRUE(StartGame());
    CInstance* a = Command_InstanceCreate(0, 0, 0);
    CInstance* b = Command_InstanceCreate(0, 0, 0);
    CInstance* c = Command_InstanceCreate(0, 0, 0);
    Command_InstanceCreateDepth(0, -10, 0, 0);
    Command_InstanceCreateDepth(0, 100, 0, 0);
    EXPECT_EQ(ActiveDepths(), (std::vector<float>{-10, 0, 0, 0, 100}));
    // The new instance at -10 goes to the front, so a, the oldest of the three at depth 0, comes
    // second and c stands just before the one at 100.
    EXPECT_EQ(ActiveList_First()->i_next, a);
    EXPECT_EQ(ActiveList_Last()->i_prev, c);
    // Two instances moved to the same depth in one phase stand behind those there, in queue order.
    c->i_depth = 100;
    // Queued in the reverse of their creation order, c before a, so the result shows that the
    // queue decides. The list ends up as -10, b, the earlier 100, c, a.
    InstanceQueue_Add(Frame_DepthChangeQueue(), c);
    a->i_depth = 100;
    InstanceQueue_Add(Frame_DepthChangeQueue(), a);
    Frame_ApplyDeferredChanges();
    EXPECT_EQ(ActiveList_Last(), a);
    EXPECT_EQ(ActiveList_Last()->i_prev, c);
    EXPECT_EQ(ActiveList_First()->i_next, b);
}

TEST_F(CommandTest, RoomNavigationPastTheEndsIsFatal)
{
    w.AddRoom(EmptyRoom("rm_a"));
    w.AddRoom(EmptyRoom("rm_b"));
    ASSERT_TRUE(StartGame());
    // The game starts in the first room, so there is no previous one and the pending room becomes
    // the abort value.
    Command_RoomGotoPrevious();
    EXPECT_EQ(Run_GetPendingRoom(), kPendingAbort);
    // Clears the abort, so that the next command is judged on its own and the frame below can
    // switch rooms.
    Run_SetPendingRoom(kPendingNone);
    Command_RoomGotoNext();
    // The command just records the target; the current room changes when the frame runs.
    EXPECT_EQ(Run_GetPendingRoom(), 1);
    Frames(1);
    EXPECT_EQ(Run_RoomIndex(), 1);
    Command_RoomGotoNext();
    EXPECT_EQ(Run_GetPendingRoom(), kPendingAbort);
}

TEST_F(CommandTest, TwoRoomCommandsInOneStepTheLaterWins)
{
    const int32_t step = Code("step");
    w.AddObject(GameObject("obj_a", {{datafile::kEvStep, 0, step}}));
    datafile::Room first = EmptyRoom("rm_a");
    datafile::RoomInstance inst;
    // Placed in the room data, so the instance exists from the start and its step event runs in
    // the first frame.
    inst.object = 0;
    first.instances = {inst};
    w.AddRoom(first);
    w.AddRoom(EmptyRoom("rm_b"));
    w.AddRoom(EmptyRoom("rm_c"));
    // Both commands run inside one event, before a switch can happen, so the second target
    // replaces the first and room 1 is never the result.
    TestCode_On(step, [](QXObjectBase*, QXObjectBase*) {
        Command_RoomGoto(1);
        Command_RoomGoto(2);
    });
    ASSERT_TRUE(StartGame());
    Frames(1);
    EXPECT_EQ(Run_RoomIndex(), 2);
}

TEST_F(CommandTest, BuiltinsAreRegisteredAndCallTheCommands)
{
    w.AddObject(GameObject("obj_a", {}));
    w.AddRoom(EmptyRoom("rm"));
    ASSERT_TRUE(StartGame());
    int32_t index = -1;
    ASSERT_TRUE(find_function("instance_create_depth", &index));
    RValue args[4];
    // The arguments are x, y, depth and object, so the 7 at position 2 is the depth checked below.
    for (int k = 0; k < 4; k++)
        rvalue_set_real(&args[k], k == 2 ? 7.0 : 0.0);
    RValue* argv[4] = {&args[0], &args[1], &args[2], &args[3]};
    RValue result{};
    rvalue_set_undefined(&result);
    Call_BuiltinFunction(nullptr, nullptr, &result, 4, index, argv);
    // The builtin returns the instance id as a real, which is turned back into an integer to look
    // the instance up.
    CInstance* made = Instance(int32_t(result.val));
    ASSERT_NE(made, nullptr);
    EXPECT_FLOAT_EQ(made->i_depth, 7.f);
    ASSERT_TRUE(find_function("game_end", &index));
    Call_BuiltinFunction(nullptr, nullptr, &result, 0, index, nullptr);
    EXPECT_EQ(Run_GetPendingRoom(), kPendingEndGame);
    // Without this the value left by the builtin call would satisfy the last check, whatever the
    // typed entry did.
    Run_SetPendingRoom(kPendingNone);
    game_end_native();  // the typed entry of compiled code
    EXPECT_EQ(Run_GetPendingRoom(), kPendingEndGame);
}

TEST_F(CommandTest, ViewFollowsItsInstanceWithinTheRoom)
{
    w.header.major_version = 1;  // legacy views follow their instance themselves
    w.AddObject(GameObject("obj_a", {}));
    datafile::Room r = EmptyRoom("rm");
    r.width = 1000;
    r.views_enabled = true;
    datafile::RoomView v;
    v.visible = true;
    v.wview = 100;
    v.hview = 100;
    // A border of 60 is more than half the 100 wide view, so the borders overlap and the view
    // centres on the instance: 500.7 less 50 gives 450 in whole pixels.
    v.hborder = 60;
    v.object = 0;
    v.wport = 320;
    v.hport = 240;
    r.views = {v};
    w.AddRoom(r);
    ASSERT_TRUE(StartGame());
    CInstance* i = Command_InstanceCreate(0, 500.7f, 50);
    Room_PrepareViews();
    EXPECT_FLOAT_EQ(Run_Room()->views[0].xview, 450.f);
    CInstance::SetPosition(i, 990, 50);
    // Centring on 990 would ask for 940, but the room is 1000 wide and the view 100, so the target
    // stops at 900. The speed limit then allows a step from 450 to 454.
    Run_Room()->views[0].hspeed = 4;
    Room_PrepareViews();
    EXPECT_FLOAT_EQ(Run_Room()->views[0].xview, 454.f);  // at most 4 a frame toward 900
    int32_t w, h;
    // The render size follows the 320 by 240 port, not the 100 by 100 view.
    Room_RenderSize(Run_Room(), &w, &h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
}

TEST_F(CommandTest, ZeroSizedPortsGiveAFinitePortScale)
{
    datafile::Room r = EmptyRoom("rm");
    r.views_enabled = true;
    datafile::RoomView v;
    v.visible = true;
    // Both port sizes are zero, so a scale found by dividing by them would not be finite; 1 is
    // expected instead.
    v.wport = 0;
    v.hport = 0;
    r.views = {v};
    w.AddRoom(r);
    ASSERT_TRUE(StartGame());
    Room_UpdateApplicationSurface();
    Room_PrepareViews();
    float x, y;
    Room_GetPortScale(&x, &y);
    EXPECT_EQ(x, 1.f);
    EXPECT_EQ(y, 1.f);
    int32_t w, h;
    Room_RenderSize(Run_Room(), &w, &h);
    EXPECT_EQ(w, 8);  // at least 8 by 8
    EXPECT_EQ(h, 8);
}

TEST_F(CommandTest, TwoPortsGiveTheirBoxAndScale)
{
    datafile::Room r = EmptyRoom("rm");
    r.views_enabled = true;
    datafile::RoomView left, right;
    left.visible = right.visible = true;
    left.wport = right.wport = 320;
    left.hport = right.hport = 240;
    // The right port starts where the left one ends, so the box round both is 640 wide and still
    // 240 high.
    right.xport = 320;
    r.views = {left, right};
    w.AddRoom(r);
    ASSERT_TRUE(StartGame());
    int32_t w, h;
    Room_RenderSize(Run_Room(), &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 240);
    // The requested size is taken up by the surface update below, which therefore has to come
    // before the views are prepared. The scale is then 1280 / 640 and 480 / 240, 2 on both axes.
    g_AppSurface.resizeRequested = true;
    g_AppSurface.resizeWidth = 1280;
    g_AppSurface.resizeHeight = 480;
    Room_UpdateApplicationSurface();
    Room_PrepareViews();
    float x, y;
    Room_GetPortScale(&x, &y);
    EXPECT_FLOAT_EQ(x, 2.f);
    EXPECT_FLOAT_EQ(y, 2.f);
    EXPECT_TRUE(Room_ViewPorts()[1].used);
    // The port keeps its own unscaled position; the factor of 2 is reported separately.
    EXPECT_EQ(Room_ViewPorts()[1].xport, 320);
}
