// tests/runner/frame_test.cpp: the event phases inside frames of a loaded game (alarms,
// animation, outside room, timelines, motion) and the main tick's pacing.
#include "game_support.h"

#include "core/refarray.h"
#include "core/rvalue.h"
#include "object/builtin_vars.h"
#include "object/instance.h"
#include "runner/commands.h"
#include "runner/instance_builtins.h"
#include "runner/frame.h"
#include "runner/main_tick.h"
#include "runner/room.h"
#include "runner/room_switch.h"

#include <algorithm>

namespace {
// How many times a code ran.
int32_t Count(const std::vector<int32_t>& codes, int32_t code)
{
    return int32_t(std::count(codes.begin(), codes.end(), code));
}

// A room holding one instance (id 100001) of object 0.
datafile::Room OneInstanceRoom(int32_t speed = 30, int32_t width = 640)
{
    // Room height and the instance's position are not set here and keep the defaults of the data
    // structures; a test that depends on the position sets it in the create event.
    datafile::Room r;
    r.name = "rm";
    r.speed = speed;
    r.width = width;
    datafile::RoomInstance i;
    i.object = 0;
    i.id = 100001;
    r.instances.push_back(i);
    return r;
}

// OneInstanceRoom with a second instance (id 100002) of another object.
datafile::Room TwoInstanceRoom(int32_t secondObject)
{
    // The second instance goes after the first in the room's list. With 100001 and 100002 taken,
    // instances that a test creates during play count on from 100003.
    datafile::Room r = OneInstanceRoom();
    datafile::RoomInstance i;
    i.object = secondObject;
    i.id = 100002;
    r.instances.push_back(i);
    return r;
}

// The instance of a code run's self.
CInstance* FrameSelf(QXObjectBase* self) { return static_cast<CInstance*>(self); }
}  // namespace

// An alarm counts down once a frame and fires on reaching 0, then rests at -1. Alarm 0 set to 1
// therefore fires in the first frame and not again in the next three. Alarm 1 set to 0 drops to -1
// without an event, so 0 does not mean "fire now".
TEST_F(GameTest, AlarmOneFiresInTheNextAlarmPhaseAndZeroNever)
{
    const int32_t create = Code("create"), alarm0 = Code("alarm0"), alarm1 = Code("alarm1");
    w.AddObject(GameObject("obj_a", {{datafile::kEvCreate, 0, create},
                                     {datafile::kEvAlarm, 0, alarm0},
                                     {datafile::kEvAlarm, 1, alarm1}}));
    w.AddRoom(OneInstanceRoom());
    // Handlers have to be installed before StartGame, because the create events already run inside
    // it.
    TestCode_On(create, [](QXObjectBase* self, QXObjectBase*) {
        CInstance::SetAlarm(FrameSelf(self), 0, 1);
        CInstance::SetAlarm(FrameSelf(self), 1, 0);
    });
    ASSERT_TRUE(StartGame());
    Frames(1);
    EXPECT_EQ(Count(Codes(), alarm0), 1);
    EXPECT_EQ(Count(Codes(), alarm1), 0);
    EXPECT_EQ(CInstance::GetAlarm(Instance(100001), 1), -1);
    Frames(3);
    EXPECT_EQ(Count(Codes(), alarm0), 1);
    EXPECT_EQ(Count(Codes(), alarm1), 0);
    EXPECT_EQ(CInstance::GetAlarm(Instance(100001), 0), -1);
}

// The object has no sprite, so there is no frame count to compare the image index with, and every
// advance counts as reaching the end: three frames give three events.
TEST_F(GameTest, AnimationEndWithoutFramesFiresEveryFrame)
{
    const int32_t end = Code("animation_end");
    w.AddObject(GameObject("obj_a", {{datafile::kEvOther, 7, end}}));
    w.AddRoom(OneInstanceRoom());
    ASSERT_TRUE(StartGame());
    Frames(3);
    EXPECT_EQ(Count(Codes(), end), 3);
}

// With four frames the index -0.5 wraps to -0.5 + 4 = 3.5, and the wrap itself raises animation
// end. In the second frame 3.5 is in range, so the count stays at 1.
TEST_F(GameTest, NegativeImageIndexWrapsToTheLastFramesWithAnimationEnd)
{
    datafile::Sprite four;
    four.name = "spr_four";
    four.frames = {-1, -1, -1, -1};
    w.AddSprite(four);
    const int32_t create = Code("create"), end = Code("animation_end");
    datafile::Object o = GameObject("obj_a", {{datafile::kEvCreate, 0, create}, {datafile::kEvOther, 7, end}});
    o.sprite = 0;
    w.AddObject(o);
    w.AddRoom(OneInstanceRoom());
    TestCode_On(create, [](QXObjectBase* self, QXObjectBase*) {
        // Speed 0 keeps the index from advancing, so the wrap is the only thing that can change
        // it.
        FrameSelf(self)->i_imagespeed = 0;
        FrameSelf(self)->i_imageindex = -0.5f;
    });
    ASSERT_TRUE(StartGame());
    Frames(1);
    EXPECT_FLOAT_EQ(Instance(100001)->i_imageindex, 3.5f);
    EXPECT_EQ(Count(Codes(), end), 1);
    Frames(1);
    EXPECT_EQ(Count(Codes(), end), 1);
}

// The instance starts at 630 and moves 20 a frame: 650, 670, 690, 710, 730. It is past the width
// of 640 in all five frames, yet the outside event comes only on the change from inside to
// outside. Five boundary events also show that the test runs after the motion of the same frame;
// before it, the first frame would still see 630 and the count would be 4.
TEST_F(GameTest, OutsideRoomFiresOnceOnLeaving)
{
    const int32_t create = Code("create"), outside = Code("outside"), boundary = Code("boundary");
    w.AddObject(GameObject("obj_a", {{datafile::kEvCreate, 0, create},
                                     {datafile::kEvOther, 0, outside},
                                     {datafile::kEvOther, 1, boundary}}));
    w.AddRoom(OneInstanceRoom(30, 640));
    TestCode_On(create, [](QXObjectBase* self, QXObjectBase*) {
        CInstance::SetPosition(FrameSelf(self), 630, 100);
        CInstance::SetHSpeed(FrameSelf(self), 20);
    });
    ASSERT_TRUE(StartGame());
    Frames(5);
    EXPECT_FLOAT_EQ(Instance(100001)->i_x, 730.f);
    EXPECT_EQ(Count(Codes(), outside), 1);
    EXPECT_EQ(Count(Codes(), boundary), 5);  // every frame while beyond the edge (no shape: x only)
}

// Friction is taken off the speed before the position moves, so speed 3 never moves the instance
// by 3: x goes 100, 102, 103, 103. The speed stops at 0 and does not turn negative.
TEST_F(GameTest, FrictionAndGravityMoveEveryStep)
{
    const int32_t create = Code("create");
    w.AddObject(GameObject("obj_a", {{datafile::kEvCreate, 0, create}}));
    w.AddRoom(OneInstanceRoom());
    TestCode_On(create, [](QXObjectBase* self, QXObjectBase*) {
        CInstance* i = FrameSelf(self);
        CInstance::SetPosition(i, 100, 100);
        CInstance::SetSpeed(i, 3);  // direction 0: to the right
        i->i_friction = 1;
    });
    ASSERT_TRUE(StartGame());
    Frames(4);
    CInstance* i = Instance(100001);
    EXPECT_FLOAT_EQ(i->i_x, 100.f + 2 + 1);  // speeds 2, 1, then rest
    EXPECT_FLOAT_EQ(i->i_speed, 0.f);
    // The previous position is taken before the motion, so it equals x only because the instance
    // was already at rest when the fourth frame began.
    EXPECT_FLOAT_EQ(i->i_xprevious, i->i_x);
}

// The motion phase passes over the instances while none can move: each way of starting
// motion after frames at rest moves the instance in the step it was started.
struct MotionStart {
    // Becomes the suffix of the generated test's name, so it may hold only letters, digits and
    // underscores and must differ between the cases.
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*start)(CInstance*);
    // The expected shift in the first moving frame, with y growing downwards.
    float dx, dy;
};

class MotionAfterRestTest : public GameTest, public ::testing::WithParamInterface<MotionStart> {};

TEST_P(MotionAfterRestTest, MovesInTheStepItStarts)
{
    // The step handler reaches these without a capture because they are static. They outlive one
    // parameter's run, so both are set again before each game starts; a step count left over from
    // the case before would never equal 4 at the right time.
    static void (*s_start)(CInstance*);
    static int s_steps;
    s_start = GetParam().start;
    s_steps = 0;
    const int32_t step = Code("step");
    w.AddObject(GameObject("obj_a", {{datafile::kEvStep, 0, step}}));
    w.AddRoom(OneInstanceRoom());
    TestCode_On(step, [](QXObjectBase* self, QXObjectBase*) {
        // Steps 1 to 3 leave the instance at rest, so the motion phase has had frames with nothing
        // to move before the fourth step starts the motion.
        if (++s_steps == 4)
            s_start(FrameSelf(self));
    });
    ASSERT_TRUE(StartGame());
    Frames(3);
    CInstance* i = Instance(100001);
    const float x = i->i_x, y = i->i_y;
    Frames(1);
    // The step event comes before the motion phase, so the shift must already show in this same
    // frame. A start that the motion phase did not notice would leave x and y where they were.
    EXPECT_NEAR(i->i_x, x + GetParam().dx, 1e-4);  // motion along an angle rounds in single precision
    EXPECT_NEAR(i->i_y, y + GetParam().dy, 1e-4);
    Frames(1);  // and goes on moving
    // Each case moves along one axis only, so the sum of x and y changes whichever axis it is. Had
    // the instance stopped after one move, both sides would be equal up to rounding.
    EXPECT_NE(i->i_x + i->i_y, x + y + GetParam().dx + GetParam().dy);
}

namespace {
// Writes a number to a builtin variable of an instance, as a script's assignment does.
void WriteVariable(CInstance* i, const char* name, double d)
{
    // The name is looked up on each call and the result is passed on unchecked, so callers must
    // give the exact name of a builtin variable. ARRAY_INDEX_WHOLE addresses the variable itself
    // and not an array element.
    RValue v{};
    rvalue_set_real(&v, d);
    Variable_SetSelf(i, BuiltinName_Find(name), ARRAY_INDEX_WHOLE, &v);
}
}  // namespace

// Angles run counterclockwise while y grows downwards, so direction 270 with speed 2 gives (0, 2)
// and motion_add of 5 at 180 gives (-5, 0). The gravity case sets no direction: gravity pulls down
// by default, and as it is added to the speed before the move, the first shift is already 2.
INSTANTIATE_TEST_SUITE_P(
    Frames, MotionAfterRestTest,
    ::testing::Values(MotionStart{"hspeed", [](CInstance* i) { CInstance::SetHSpeed(i, 3); }, 3, 0},
                      MotionStart{"speed",
                                  [](CInstance* i) {
                                      // The direction is written while the speed is still 0. It
                                      // must be kept although nothing moves yet, or the speed
                                      // written next would move the instance to the right instead
                                      // of down.
                                      WriteVariable(i, "direction", 270);
                                      WriteVariable(i, "speed", 2);
                                  },
                                  0, 2},
                      MotionStart{"motion_add", [](CInstance* i) { CInstance::AddMotion(i, 180, 5); }, -5, 0},
                      MotionStart{"gravity", [](CInstance* i) { WriteVariable(i, "gravity", 2); }, 0, 2}),
    [](const ::testing::TestParamInfo<MotionStart>& info) { return std::string(info.param.name); });

// A moving instance deactivated while nothing else moves keeps moving once re-activated.
TEST_F(GameTest, ReactivatedInstanceMovesAgainAfterFramesAtRest)
{
    // Static so that the handler can count without a capture, and set to 0 here so that each run
    // of the test starts at step 1.
    static int s_steps;
    s_steps = 0;
    const int32_t create = Code("create"), step = Code("step");
    w.AddObject(GameObject("obj_a", {{datafile::kEvCreate, 0, create}}));
    w.AddObject(GameObject("obj_switch", {{datafile::kEvStep, 0, step}}));
    w.AddRoom(TwoInstanceRoom(1));
    TestCode_On(create, [](QXObjectBase* self, QXObjectBase*) { CInstance::SetHSpeed(FrameSelf(self), 2); });
    TestCode_On(step, [](QXObjectBase*, QXObjectBase*) {
        // The switch is a second instance because a deactivated one gets no step event and could
        // not wake itself. The flag of Instance_SetActivation reads the other way round from its
        // name: true deactivates, false activates again.
        CInstance* mover = InstanceIdMap_Find(100001);
        if (++s_steps == 2)
            Instance_SetActivation(mover, true);
        else if (s_steps == 5)
            Instance_SetActivation(mover, false);
    });
    ASSERT_TRUE(StartGame());
    Frames(1);
    CInstance* i = InstanceIdMap_Find(100001);
    const float x = i->i_x;
    Frames(3);  // deactivated in the second, at rest through the third and fourth
    // The step runs before the motion phase, so the deactivation in the second step already
    // suppresses that frame's move.
    EXPECT_FLOAT_EQ(i->i_x, x);
    Frames(1);  // re-activated in the fifth step, moved in its motion phase
    // Only one step of 2 is added: the three frames spent deactivated are not made up for, but the
    // horizontal speed itself is kept.
    EXPECT_FLOAT_EQ(i->i_x, x + 2);
}

// The walk before the step (made over an array copy of the active list while no object handles
// animation end) takes every active instance once a frame through creations, destructions,
// object and depth changes, deactivations and re-activations made in the frames between.
TEST_F(GameTest, WalkBeforeTheStepTakesEachActiveInstanceOnceAFrame)
{
    // The handler runs after the walk of its own frame, so what it changes in step n first shows
    // in the walk of frame n + 1. None of the three objects handles animation end, which the walk
    // over the array copy requires.
    static int s_steps;
    s_steps = 0;
    const int32_t step = Code("step");
    w.AddObject(GameObject("obj_a", {}));
    w.AddObject(GameObject("obj_b", {}));
    w.AddObject(GameObject("obj_control", {{datafile::kEvStep, 0, step}}));
    w.AddRoom(TwoInstanceRoom(2));
    TestCode_On(step, [](QXObjectBase*, QXObjectBase*) {
        ++s_steps;
        if (s_steps == 2) {
            for (int k = 0; k < 3; k++)  // 100003 to 100005
                Command_InstanceCreate(0, float(k), 0);
        } else if (s_steps == 3) {
            // The third step mixes the kinds of change in one frame: 100003 leaves the list,
            // 100004 changes its object, 100005 changes its depth and place, and 100001 is
            // deactivated. A copy of the list that was not renewed would show up as a missed or
            // doubled walk.
            Command_InstanceDestroy(InstanceIdMap_Find(100003));
            Command_InstanceChange(InstanceIdMap_Find(100004), 1, false);
            WriteVariable(InstanceIdMap_Find(100005), "depth", -10);
            CInstance::SetPosition(InstanceIdMap_Find(100005), 50, 60);
            Instance_SetActivation(InstanceIdMap_Find(100001), true);
        } else if (s_steps == 5) {
            Instance_SetActivation(InstanceIdMap_Find(100001), false);
            Command_InstanceCreate(0, 0, 0);  // 100006
        }
    });
    ASSERT_TRUE(StartGame());
    // Without a sprite the image index counts the walks that took the instance.
    const std::vector<int32_t> ids = {100001, 100002, 100004, 100005, 100006};
    Frames(3);
    std::vector<float> before;
    // 100006 does not exist yet and counts as 0, so the difference taken later is its whole image
    // index.
    for (int32_t id : ids)
        before.push_back(Instance(id) ? Instance(id)->i_imageindex : 0.f);
    // 100001 was deactivated in the third step, after that frame's walk, so it still has 3. 100005
    // was created in the second step and has been taken only in frame 3.
    EXPECT_FLOAT_EQ(before[0], 3);
    EXPECT_FLOAT_EQ(before[1], 3);
    EXPECT_FLOAT_EQ(before[3], 1);
    Frames(3);
    // Over frames 4 to 6: 100001 came back in step 5 and is taken in frame 6 only; 100002, 100004
    // and 100005 are taken in all three; 100006, created in step 5, is taken once.
    const std::vector<float> walks = {1, 3, 3, 3, 1};  // 100001 deactivated in frames 4 and 5
    for (size_t k = 0; k < ids.size(); k++) {
        CInstance* i = Instance(ids[k]);
        ASSERT_NE(i, nullptr) << ids[k];
        EXPECT_FLOAT_EQ(i->i_imageindex - before[k], walks[k]) << ids[k];
    }
    EXPECT_EQ(Instance(100003), nullptr);
    EXPECT_EQ(Instance(100004)->i_objindex, 1);
    // The walk also copies the position to the previous position. 100005 was created at (2, 0) and
    // moved to (50, 60) in step 3, so these values show that later walks reached it after its
    // depth changed.
    EXPECT_FLOAT_EQ(Instance(100005)->i_xprevious, 50);
    EXPECT_FLOAT_EQ(Instance(100005)->i_yprevious, 60);
}

// One timeline run: where it starts, how far it goes each frame, and what it must have performed
// and reached after the given number of frames. The moments lie at 0, 5 and 10 in every case.
struct TimelineCase {
    const char* name;
    float position, speed;
    bool loop;
    int frames;
    std::vector<int32_t> moments;  // the moment times performed, in order
    float finalPosition;
};

class TimelineTest : public GameTest, public ::testing::WithParamInterface<TimelineCase> {};

// A frame performs the moments from the old position, included, up to the new one, excluded. Going
// from 0 to 1 performs 0, and 5 is performed only by the move from 5 to 6. Backwards it is the
// same: 10 to 7 performs 10, and 7 to 4 performs 5.
TEST_P(TimelineTest, PerformsTheMomentsPassed)
{
    const TimelineCase& c = GetParam();
    const int32_t create = Code("create");
    const int32_t m0 = Code("moment0"), m5 = Code("moment5"), m10 = Code("moment10");
    w.AddObject(GameObject("obj_a", {{datafile::kEvCreate, 0, create}}));
    datafile::Timeline t;
    t.name = "tl";
    t.moments = {{0, m0}, {5, m5}, {10, m10}};
    w.AddTimeline(t);
    w.AddRoom(OneInstanceRoom());
    TestCode_On(create, [&c](QXObjectBase* self, QXObjectBase*) {
        CInstance* i = FrameSelf(self);
        i->i_timelineindex = 0;
        i->i_timelinerunning = 1;
        i->i_timelineposition = c.position;
        i->i_timelinespeed = c.speed;
        i->i_timelineloop = c.loop;
    });
    ASSERT_TRUE(StartGame());
    // Drops the create event's run. Otherwise it would be among the runs below and fail the check
    // of the event type.
    ClearRuns();
    Frames(c.frames);
    std::vector<int32_t> times;
    for (const CodeRun& r : Runs()) {
        EXPECT_EQ(r.eventType, 100000);
        EXPECT_EQ(r.eventObject, 0);
        // A moment's run carries its time as the event number, so the list shows both which
        // moments were performed and in which order.
        times.push_back(r.eventNumber);
    }
    EXPECT_EQ(times, c.moments);
    EXPECT_FLOAT_EQ(Instance(100001)->i_timelineposition, c.finalPosition);
}

// A loop does not carry the overshoot over. From 9 at speed 2 the position passes the last moment
// and becomes 0, not 1; backwards, 1 - 3 = -2 performs the moment at 0 and the position becomes
// 10.
INSTANTIATE_TEST_SUITE_P(
    Timelines, TimelineTest,
    ::testing::Values(TimelineCase{"ForwardFirstStep", 0, 1, false, 1, {0}, 1},
                      TimelineCase{"ForwardToSix", 0, 1, false, 6, {0, 5}, 6},
                      TimelineCase{"BackwardByThree", 10, -3, false, 3, {10, 5}, 1},
                      TimelineCase{"BackwardLoops", 10, -3, true, 4, {10, 5, 0}, 10},
                      TimelineCase{"ForwardLoops", 9, 2, true, 1, {10}, 0}),
    [](const ::testing::TestParamInfo<TimelineCase>& info) { return std::string(info.param.name); });

// The moment runs while the timeline phase is advancing the position. The phase must notice that
// the code changed it and not write its own result over the 42, even though 42 lies past the only
// moment.
TEST_F(GameTest, MomentThatSetsThePositionKeepsIt)
{
    const int32_t create = Code("create"), m0 = Code("moment0");
    w.AddObject(GameObject("obj_a", {{datafile::kEvCreate, 0, create}}));
    datafile::Timeline t;
    t.name = "tl";
    t.moments = {{0, m0}};
    w.AddTimeline(t);
    w.AddRoom(OneInstanceRoom());
    TestCode_On(create, [](QXObjectBase* self, QXObjectBase*) {
        FrameSelf(self)->i_timelineindex = 0;
        FrameSelf(self)->i_timelinerunning = 1;
    });
    TestCode_On(m0, [](QXObjectBase* self, QXObjectBase*) { FrameSelf(self)->i_timelineposition = 42; });
    ASSERT_TRUE(StartGame());
    Frames(1);
    EXPECT_FLOAT_EQ(Instance(100001)->i_timelineposition, 42.f);
}

// ---- pacing

struct PacingCase {
    const char* name;
    int32_t speed;
    // Display refresh rate in hertz.
    double refresh;
    int32_t vsync;
    // Whether the buffer swap really blocks. If not, the budget has to cover the whole wait, even
    // where the swap interval would fit the speed.
    bool swapWaits;
    // Microseconds of the frame already used up, which are taken off the budget.
    int64_t elapsed;
    // Microseconds left to sleep, never below 0; 0 also where the swap does the waiting.
    int64_t budget;
    int32_t swapInterval;
};

class PacingTest : public ::testing::TestWithParam<PacingCase> {};

TEST_P(PacingTest, ChoosesSwapIntervalOrSleep)
{
    const PacingCase& c = GetParam();
    const FramePacing p = Pacing_Compute(c.speed, true, c.elapsed, true, 0, c.vsync, c.refresh, 0, c.swapWaits);
    EXPECT_EQ(p.budget, c.budget);
    EXPECT_EQ(p.swapInterval, c.swapInterval);
}

// At 60 Hz, speed 30 fits two refreshes: interval 2 and no sleep; a larger vsync setting of 3 wins
// over the 2. At 144 Hz, 144 / 30 = 4.8 is no whole multiple, so the tick sleeps 1000000 / 30 =
// 33333. Time used is subtracted: 33333 - 1000 = 32333, while 33333 - 50000 is cut to 0.
INSTANTIATE_TEST_SUITE_P(
    Pacing, PacingTest,
    ::testing::Values(PacingCase{"Sixty_On60Hz", 60, 60.0, 1, true, 0, 0, 1},
                      PacingCase{"Thirty_On60Hz", 30, 60.0, 1, true, 0, 0, 2},
                      PacingCase{"Thirty_On60HzVsync3", 30, 60.0, 3, true, 0, 0, 3},
                      PacingCase{"Thirty_On144Hz", 30, 144.0, 1, true, 0, 33333, 1},
                      PacingCase{"LateFrameWaitsNothing", 30, 144.0, 1, true, 50000, 0, 1},
                      PacingCase{"OneFramePerSecond", 1, 144.0, 1, true, 0, 1000000, 1},
                      // Nothing swaps with a wait: the tick sleeps the budget out.
                      PacingCase{"Sixty_On60HzSwapWithoutWait", 60, 60.0, 1, false, 0, 16666, 1},
                      PacingCase{"Thirty_On60HzSwapWithoutWait", 30, 60.0, 1, false, 1000, 32333, 2},
                      // Speed far above the refresh rate: the nearest multiple is 0, no swap waits.
                      PacingCase{"Thousand_On60HzVsyncOff", 1000, 60.0, 0, true, 0, 1000, 0}),
    [](const ::testing::TestParamInfo<PacingCase>& info) { return std::string(info.param.name); });

// With the fourth argument false, the interval passed in, 7, comes back unchanged and the budget
// is the full frame time. The same speed and refresh rate with the limit on give interval 1 and
// budget 0, as in the first case of the table above.
TEST(Pacing, WithoutFrameLimitTheSwapIntervalStays)
{
    const FramePacing p = Pacing_Compute(60, true, 0, false, 0, 1, 60.0, 7, true);
    EXPECT_EQ(p.swapInterval, 7);
    EXPECT_EQ(p.budget, 16666);
}

// With a budget, the deadline is the earlier of last deadline plus frame time and frame start plus
// budget, but not before the frame start. After a wake-up 3 ms late, 100000 + 16666 = 116666 wins
// over 103000 + 16666 = 119666. At speed 30 the schedule would allow 133333, but the budget ends
// at 126666. A budget of 0 gives the frame start itself.
TEST(Pacing, DeadlinesKeepTheScheduleAndCarryALateFrame)
{
    struct Case {
        const char* name;
        // A lastDeadline of 0 means that there was no earlier wait to keep step with.
        int64_t lastDeadline, frameStart, budget, deadline;
        int32_t speed;
    } cases[] = {
        {"first wait: the budget", 0, 5000, 16666, 21666, 60},
        {"woke 3 ms late: made up", 100000, 103000, 16666, 116666, 60},
        {"frame ran past its deadline: no wait, the schedule moves", 100000, 130000, 0, 130000, 60},
        {"deadline passed though the budget is left", 100000, 120000, 10000, 120000, 60},
        {"the budget ends sooner (faster speed)", 100000, 110000, 16666, 126666, 30},
        {"the swap paces: no wait", 100000, 110000, 0, 110000, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Pacing_Deadline(c.lastDeadline, c.speed, c.frameStart, c.budget), c.deadline);
    }
}

// Room-speed pacing of version-1 data through whole ticks.
class RoomSpeedTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // With major version 1 the room's speed paces the game instead of the header's. It is set
        // after the base SetUp and before a test calls StartGame.
        w.header.major_version = 1;
    }
};

TEST_F(RoomSpeedTest, SixtyOnSixtyHertzLeavesTheWaitToASwapThatWaits)
{
    s_swapWaits = true;
    w.AddRoom(OneInstanceRoom(60));
    ASSERT_TRUE(StartGame());
    Frames(3);
    EXPECT_TRUE(s_sleeps.empty());
    ASSERT_EQ(s_frames.size(), 3u);
    EXPECT_EQ(s_frames[2].swapInterval, 1);
}

// The same speed and refresh rate as in the test before, but the swap does not block, so each of
// the 120 ticks has to sleep.
TEST_F(RoomSpeedTest, SixtyOnSixtyHertzSleepsWhenNothingSwapsWithAWait)
{
    w.AddRoom(OneInstanceRoom(60));
    ASSERT_TRUE(StartGame());
    Frames(120);
    ASSERT_EQ(s_sleeps.size(), 120u);
    EXPECT_EQ(s_sleeps[1], 16666);
    // The injected clock starts at 1000000. One frame time is left out of the lower bound, so the
    // first wait may be shorter than the rest.
    EXPECT_GE(s_clock - 1000000, 119 * 16666);  // about two seconds of the injected clock
}

// The first sleep asks for 16666 and wakes at 19666. The next deadline is still 33332, so the
// second sleep asks for only 13666, and so on. Waits counted from each wake-up would add up to
// 180000 of delay after 60 frames instead of 3000.
TEST_F(RoomSpeedTest, LateWakeUpsAreMadeUpByTheNextWait)
{
    s_oversleep = 3000;  // every sleep wakes 3 ms late
    w.AddRoom(OneInstanceRoom(60));
    ASSERT_TRUE(StartGame());
    const int64_t start = s_clock;
    Frames(60);
    ASSERT_EQ(s_sleeps.size(), 60u);
    EXPECT_EQ(s_sleeps[1], 16666 - 3000);
    EXPECT_EQ(s_sleeps[59], 16666 - 3000);
    EXPECT_EQ(s_clock - start, 60 * 16666 + 3000);  // one late wake-up in all, not sixty
}

TEST_F(RoomSpeedTest, ThirtyOn144HertzSleeps)
{
    s_refreshRate = 144.0;
    w.AddRoom(OneInstanceRoom(30));
    ASSERT_TRUE(StartGame());
    Frames(3);
    ASSERT_EQ(s_sleeps.size(), 3u);
    EXPECT_EQ(s_sleeps[1], 33333);  // the clock stood still while the frame ran
    EXPECT_EQ(g_MainLoop.speedTarget, 30);
}

// A speed of 0 would leave no finite frame time. The room's own speed is raised to 1, and so the
// wait becomes a full second.
TEST_F(RoomSpeedTest, RoomSpeedZeroBecomesOne)
{
    s_refreshRate = 144.0;
    w.AddRoom(OneInstanceRoom(0));
    ASSERT_TRUE(StartGame());
    Frames(2);
    EXPECT_EQ(Run_Room()->speed, 1);
    ASSERT_EQ(s_sleeps.size(), 2u);
    EXPECT_EQ(s_sleeps[1], 1000000);
}

TEST_F(GameTest, GameSpeedOfVersionTwoDataPacesTheFrames)
{
    // The two speeds differ on purpose: at 60 Hz the header's 30 gives swap interval 2, while the
    // room's 60 would give 1.
    w.header.game_speed = 30;
    w.AddRoom(OneInstanceRoom(60));
    ASSERT_TRUE(StartGame());
    Frames(2);
    EXPECT_EQ(g_MainLoop.speedTarget, 30);  // the header's speed, not the room's
    EXPECT_EQ(s_frames.back().swapInterval, 2);
}

// ---- one creation stamp per phase

TEST_F(GameTest, InstanceMadeInAnAlarmOrOtherEventWaitsForTheNextPhase)
{
    const int32_t create = Code("create"), alarm0 = Code("alarm0"), alarm1 = Code("alarm1"),
                  outside = Code("outside"), boundary = Code("boundary");
    // Object 0 makes object 1 in its alarm 0 and in its outside-room event; object 1 starts
    // with alarm 1 at 1 and outside the room, so the same phase must not count or test it.
    w.AddObject(GameObject("obj_maker", {{datafile::kEvCreate, 0, create},
                                         {datafile::kEvAlarm, 0, alarm0},
                                         {datafile::kEvOther, 0, outside}}));
    w.AddObject(GameObject("obj_made", {{datafile::kEvCreate, 0, create},
                                        {datafile::kEvAlarm, 1, alarm1},
                                        {datafile::kEvOther, 1, boundary}}));
    w.AddRoom(OneInstanceRoom());
    // Both objects share this create code, so it tells them apart by object index: the maker gets
    // alarm 0 and a place left of the room, the made ones get alarm 1.
    TestCode_On(create, [](QXObjectBase* self, QXObjectBase*) {
        CInstance* i = FrameSelf(self);
        if (i->i_objindex == 0) {
            CInstance::SetAlarm(i, 0, 1);
            CInstance::SetPosition(i, -50, 100);
        } else {
            CInstance::SetAlarm(i, 1, 1);
        }
    });
    // This instance stays inside the room at (10, 10), so it can add to the alarm count but not to
    // the boundary count.
    TestCode_On(alarm0, [](QXObjectBase*, QXObjectBase*) { Command_InstanceCreate(1, 10, 10); });
    TestCode_On(outside, [](QXObjectBase*, QXObjectBase*) {
        CInstance::SetPosition(Command_InstanceCreate(1, 0, 0), -50, 100);
    });
    ASSERT_TRUE(StartGame());
    ClearRuns();
    Frames(1);
    EXPECT_EQ(Count(Codes(), alarm0), 1);
    EXPECT_EQ(Count(Codes(), alarm1), 0);    // counted from the next frame on
    EXPECT_EQ(Count(Codes(), boundary), 0);  // tested from the next frame on
    Frames(1);
    // The maker adds nothing in this frame: its alarm 0 is used up, and it was already outside, so
    // no further outside event comes.
    EXPECT_EQ(Count(Codes(), alarm1), 2);    // both made instances
    EXPECT_EQ(Count(Codes(), boundary), 1);  // the one made outside the room
}

TEST_F(GameTest, FirstDeltaTimeCountsFromTheMainLoopsEntry)
{
    w.AddRoom(OneInstanceRoom(60));
    // Set before StartGame so that the clock is already far along when the main loop takes its
    // first time. A delta counted from anything earlier would contain the fifty seconds.
    s_clock = 50000000;  // fifty seconds of loading before the main loop
    ASSERT_TRUE(StartGame());
    Frames(1);
    EXPECT_EQ(Run_DeltaTime(), 16666);  // the first frame's wait, not the load time
}

TEST_F(GameTest, ViewEventsOfVersionTwoDataUseTheViewRectangle)
{
    const int32_t create = Code("create"), outsideView = Code("outside_view");
    // Other event 40 belongs to the first view, which is the only one this room has.
    w.AddObject(GameObject("obj_a", {{datafile::kEvCreate, 0, create}, {datafile::kEvOther, 40, outsideView}}));
    datafile::Room r = OneInstanceRoom();
    r.views_enabled = true;
    datafile::RoomView v;
    v.visible = true;
    // The right edge lies at x 320, between the second frame's 300 and the third frame's 400.
    v.xview = 0, v.yview = 0, v.wview = 320, v.hview = 240;
    r.views.push_back(v);
    w.AddRoom(r);
    TestCode_On(create, [](QXObjectBase* self, QXObjectBase*) {
        CInstance::SetPosition(FrameSelf(self), 100, 100);
        CInstance::SetHSpeed(FrameSelf(self), 100);
    });
    ASSERT_TRUE(StartGame());
    Frames(2);  // x 200, then 300: inside the view
    EXPECT_EQ(Count(Codes(), outsideView), 0);
    Frames(2);  // x 400, then 500: outside it
    // Unlike the outside-room event, which comes once on leaving, this one comes in each frame
    // spent outside the view.
    EXPECT_EQ(Count(Codes(), outsideView), 2);
}
