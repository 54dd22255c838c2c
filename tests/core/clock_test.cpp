// Clock: the margin sleep through a fake time source (no timed waits), and timing records.
#include "core/clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {
// A fake wall clock: every reading advances it by kSpinStep (so a spin ends), every sleep by
// the time slept (or sets it back when setBack is on).
constexpr int64_t kSpinStep = 100;
int64_t s_fakeNow = 0;
bool s_setBack = false;
std::vector<int64_t> s_sleeps;

int64_t FakeNow()
{
    int64_t t = s_fakeNow;
    s_fakeNow += kSpinStep;
    return t;
}

void FakeSleep(int64_t us)
{
    s_sleeps.push_back(us);
    s_fakeNow += s_setBack ? -1000000 : us;
}

class ClockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        s_fakeNow = 5000000;
        s_setBack = false;
        s_sleeps.clear();
        Time_SetSource(FakeNow, FakeSleep);
        Time_ResetBase();
        Time_SetSleepMargin(10);
    }
    void TearDown() override
    {
        Time_SetSource(nullptr, nullptr);
        Time_SetSleepMargin(10);
    }
};
}  // namespace

TEST_F(ClockTest, SleepGivesAllButTheMarginToTheSystem)
{
    EXPECT_EQ(Time_GetStartTime(), 5000000);
    struct Case {
        int marginMs;
        int64_t request;
        std::vector<int64_t> sleeps;
        int64_t waited;  // at least this long
    } cases[] = {
        {10, 0, {}, 0},
        {10, -5, {}, 0},
        {10, 8000, {}, 8000},               // below the margin: spins it all
        {10, 10000, {}, 10000},             // equal to the margin: still no system sleep
        {10, 25000, {15000}, 25000},        // sleeps 15 ms, spins 10
        {10, 5000000, {2990000}, 3000000},  // cut to 3 s
        {0, 25000, {25000}, 25000},
        {-3, 4000, {4000}, 4000},           // a negative margin counts as 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        s_sleeps.clear();
        Time_SetSleepMargin(c.marginMs);
        int64_t start = Time_Now();
        Time_Sleep(c.request);
        int64_t waited = Time_Now() - start;
        EXPECT_EQ(s_sleeps, c.sleeps);
        EXPECT_GE(waited, c.waited);
        EXPECT_LE(waited, c.waited + 3 * kSpinStep);
    }
    EXPECT_EQ(Time_GetSleepMargin(), 0);
}

TEST_F(ClockTest, PacedWaitSleepsToTheDeadlineLessItsSpin)
{
    struct Case {
        int marginMs;  // -1: none asked for
        int64_t ahead;
        int64_t spin;
        bool sleeps;
    } cases[] = {
        {-1, 0, 100, false},       // the deadline is now
        {-1, -500, 100, false},    // passed
        {-1, 150, 100, false},     // within the spin: spun
        {-1, 25000, 100, true},    // the default spin
        {10, 25000, 10000, true},  // a margin asked for is spun
        {0, 25000, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ahead);
        s_sleeps.clear();
        if (c.marginMs < 0)
            Time_ResetSleepMargin();
        else
            Time_SetSleepMargin(c.marginMs);
        EXPECT_EQ(Time_PacingSpin(), c.spin);
        const int64_t before = Time_Now();
        const int64_t deadline = before + c.ahead;
        Time_SleepUntil(deadline);
        const int64_t end = Time_Now();
        if (c.sleeps) {
            ASSERT_EQ(s_sleeps.size(), 1u);
            EXPECT_EQ(s_sleeps[0], c.ahead - kSpinStep - c.spin);  // the wait's first reading took a step
        } else {
            EXPECT_TRUE(s_sleeps.empty());
        }
        EXPECT_GE(end, deadline);
        EXPECT_LE(end, std::max(deadline, before) + 4 * kSpinStep);
    }
    EXPECT_EQ(Time_GetSleepMargin(), 0);
    Time_ResetSleepMargin();
    EXPECT_EQ(Time_GetSleepMargin(), 10);  // the default still reads 10
    s_sleeps.clear();
    Time_SleepUntil(Time_Now() + 5000000);  // cut to 3 s
    ASSERT_EQ(s_sleeps.size(), 1u);
    EXPECT_EQ(s_sleeps[0], 3000000 - 100);
}

TEST_F(ClockTest, SpinEndsWhenTheClockIsSetBack)
{
    s_setBack = true;
    Time_Sleep(50000);
    EXPECT_EQ(s_sleeps, std::vector<int64_t>{40000});
    Timing_Wait(20000);  // the main tick's name for the same wait
    EXPECT_EQ(s_sleeps.size(), 2u);
    Time_SleepUntil(Time_Now() + 50000);  // the paced wait ends too
    EXPECT_EQ(s_sleeps.size(), 3u);
}

TEST_F(ClockTest, FixedRateRecordsAdvanceInWholeMicroseconds)
{
    TimingRecord t;
    Timing_SetFrameRate(&t, 60);
    int64_t startLast = t.last;
    EXPECT_EQ(t.elapsed, 0);
    for (int i = 0; i < 60; ++i)
        Timing_Update(&t);
    EXPECT_EQ(t.period, 16666);
    EXPECT_EQ(t.elapsed, 999960);
    EXPECT_EQ(t.last, startLast + 999960);
    EXPECT_DOUBLE_EQ(Timing_GetFrameRate(&t), 60.0);

    t.paused = true;
    Timing_Update(&t);
    EXPECT_EQ(t.elapsed, 999960);  // paused: not counted
    Timing_SetFrameRate(&t, 30);   // restarts the totals
    EXPECT_EQ(t.elapsed, 0);
    EXPECT_FALSE(t.paused);
    EXPECT_GT(t.last, 0);
}

TEST_F(ClockTest, MeasuredRecordsReportTheRealRate)
{
    TimingRecord t;
    Timing_SetFrameRate(&t, 0);
    EXPECT_EQ(t.last, 0);
    EXPECT_DOUBLE_EQ(Timing_GetFrameRate(&t), 30.0);  // nothing known yet
    Timing_Update(&t);
    for (int i = 0; i < 3; ++i) {
        s_fakeNow += 20000 - kSpinStep;  // the reading itself adds one step
        Timing_Update(&t);
        EXPECT_EQ(t.period, 20000);
    }
    EXPECT_DOUBLE_EQ(Timing_GetFrameRate(&t), 50.0);
}

TEST(Clock, RealClockRunsForward)
{
    Time_ResetBase();
    int64_t a = Time_Now();
    Time_Sleep(1000);
    EXPECT_GE(Time_Now() - a, 1000);
    a = Time_Now();
    Time_SleepUntil(a + 2000);  // the absolute sleep on the monotonic clock
    EXPECT_GE(Time_Now() - a, 2000);
}
