// tests/core/vblank_wait_test.cpp: the vertical-blank count driven by the clock and the refresh
// rate, and the wait for a number of blanks, on a fake clock whose sleeps and reads advance it.
#include "core/clock.h"
#include "core/vblank_wait.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
int64_t s_now = 0;
int64_t s_perRead = 0;  // each read of the clock moves it on by this much (a spin takes time)
std::vector<int64_t> s_blankSleeps;

int64_t Now()
{
    s_now += s_perRead;
    return s_now;
}
void Sleep(int64_t micros)
{
    s_blankSleeps.push_back(micros);
    s_now += micros;
}

class VBlankTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        s_now = 1000000;
        s_perRead = 0;
        s_blankSleeps.clear();
        Time_SetSource(Now, Sleep);
        Time_SetSleepMargin(0);
        VBlank_Reset();
        VBlank_SetRate(50);  // 20,000 µs a blank
    }
    void TearDown() override
    {
        VBlank_Reset();
        Time_SetSource(nullptr, nullptr);
        Time_SetSleepMargin(10);
    }
};
}  // namespace

TEST_F(VBlankTest, CountFollowsTheClockAndTheRate)
{
    EXPECT_EQ(VBlank_Count(), 0u);
    s_now += 59999;
    EXPECT_EQ(VBlank_Count(), 2u);
    VBlank_SetRate(100);  // the count goes on from where it is
    s_now += 10000;
    EXPECT_EQ(VBlank_Count(), 3u);
    VBlank_SetRate(0);  // unknown: it stands still
    s_now += 1000000;
    EXPECT_EQ(VBlank_Count(), 3u);
    EXPECT_EQ(VBlank_Rate(), 0.0f);
}

TEST_F(VBlankTest, WaitSleepsToTheTargetBlank)
{
    // Three blanks outstanding: one sleep up to the third blank's time, nothing left to spin.
    WaitForVsyncCount(3);
    ASSERT_EQ(s_blankSleeps.size(), 1u);
    EXPECT_EQ(s_blankSleeps[0], 3 * 20000);
    EXPECT_EQ(VBlank_Count(), 3u);
    EXPECT_EQ(s_now - 1000000, 3 * 20000);

    // One blank, 5 ms into the blank interval: the sleep ends at the next blank, not before.
    s_blankSleeps.clear();
    s_now += 5000;
    WaitForVsyncCount(1);
    ASSERT_EQ(s_blankSleeps.size(), 1u);
    EXPECT_EQ(s_blankSleeps[0], 15000);
    EXPECT_EQ(VBlank_Count(), 4u);

    // A clock whose reads take time: still released at the blank, a read or so late at most.
    s_perRead = 100;
    WaitForVsyncCount(2);
    EXPECT_EQ(VBlank_Count(), 6u);
    EXPECT_LT(s_now - 1000000, 6 * 20000 + 1000);

    // A rate that is no whole number of microseconds a blank: the count is reached all the same.
    s_perRead = 0;
    VBlank_SetRate(59.94);
    WaitForVsyncCount(7);
    EXPECT_EQ(VBlank_Count(), 13u);
}

TEST_F(VBlankTest, NothingToWait)
{
    // Frames 0: returns at once and takes over the count.
    s_now += 5 * 20000;
    WaitForVsyncCount(0);
    EXPECT_TRUE(s_blankSleeps.empty());
    // The previous frame took longer than the target interval: nothing is waited.
    s_now += 4 * 20000;
    const int64_t before = s_now;
    WaitForVsyncCount(2);
    EXPECT_TRUE(s_blankSleeps.empty());
    EXPECT_EQ(s_now, before);
}

TEST_F(VBlankTest, AStillCountGivesUpAfter100Seconds)
{
    VBlank_SetRate(0);
    s_perRead = 1000000;  // a second a read: the spin ends after 100 of them
    WaitForVsyncCount(2);
    EXPECT_TRUE(s_blankSleeps.empty());  // no rate, no sleep
    EXPECT_GE(s_now - 1000000, 100000000);
    EXPECT_LT(s_now - 1000000, 110000000);
}

// The clock set back (a relaunched game takes the clock's base again, so its readings start near
// 0): the count goes on from where it stood and a wait of one blank lasts one blank, where it
// spun until the clock came back to where it had been (a game relaunched after ten minutes
// stood still for them, a hundred seconds a frame).
TEST_F(VBlankTest, AClockSetBackWaitsOneBlankAFrame)
{
    WaitForVsyncCount(3);
    s_now = 600000000;  // ten minutes on
    WaitForVsyncCount(1);
    s_now = 5000;  // the new base: readings from 0 again
    s_blankSleeps.clear();
    s_perRead = 1000;  // a spin ends, if slowly
    for (int frame = 0; frame < 3; frame++) {
        const int64_t before = s_now;
        WaitForVsyncCount(1);
        EXPECT_LT(s_now - before, 2 * 20000) << frame;  // a blank, and the reads of the spin
    }
}
