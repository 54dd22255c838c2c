// tests/core/vblank_wait_test.cpp: the vertical-blank count driven by the clock and the refresh
// rate, and the wait for a number of blanks, on a fake clock whose sleeps and reads advance it.
#include "core/clock.h"
#include "core/vblank_wait.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
int64_t s_now = 0;
int64_t s_perRead = 0;  // each read of the clock moves it on by this much (a spin takes time)
std::vector<int64_t> s_sleeps;

int64_t Now()
{
    s_now += s_perRead;
    return s_now;
}
void Sleep(int64_t micros)
{
    s_sleeps.push_back(micros);
    s_now += micros;
}

class VBlankTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        s_now = 1000000;
        s_perRead = 0;
        s_sleeps.clear();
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

TEST_F(VBlankTest, WaitSleepsAllButTheLastBlankThenSpins)
{
    s_perRead = 100;
    WaitForVsyncCount(3);
    // Three blanks outstanding: sleep two of them less 2 ms, then spin to the third.
    ASSERT_EQ(s_sleeps.size(), 1u);
    EXPECT_EQ(s_sleeps[0], 2 * 20000 - 2000);
    EXPECT_EQ(VBlank_Count(), 3u);
    EXPECT_LT(s_now - 1000000, 3 * 20000 + 1000);

    // One blank: never sleeps, spins to the next blank.
    s_sleeps.clear();
    WaitForVsyncCount(1);
    EXPECT_TRUE(s_sleeps.empty());
    EXPECT_GE(VBlank_Count(), 4u);
}

TEST_F(VBlankTest, NothingToWait)
{
    // Frames 0: returns at once and takes over the count.
    s_now += 5 * 20000;
    WaitForVsyncCount(0);
    EXPECT_TRUE(s_sleeps.empty());
    // The previous frame took longer than the target interval: nothing is waited.
    s_now += 4 * 20000;
    const int64_t before = s_now;
    WaitForVsyncCount(2);
    EXPECT_TRUE(s_sleeps.empty());
    EXPECT_EQ(s_now, before);
}

TEST_F(VBlankTest, AStillCountGivesUpAfter100Seconds)
{
    VBlank_SetRate(0);
    s_perRead = 1000000;  // a second a read: the spin ends after 100 of them
    WaitForVsyncCount(2);
    EXPECT_TRUE(s_sleeps.empty());  // no rate, no sleep
    EXPECT_GE(s_now - 1000000, 100000000);
    EXPECT_LT(s_now - 1000000, 110000000);
}
