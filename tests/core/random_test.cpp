// Random generator: the fixed start state (seed 0), reproducible seeding, ranges, Random_Int(0).
#include "core/random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// The next n outputs.
std::vector<uint32_t> Draw(int n)
{
    std::vector<uint32_t> out;
    for (int i = 0; i < n; ++i)
        out.push_back(well512_next());
    return out;
}
}  // namespace

// The first outputs of WELL512a from the words 38, 162, 567, ... 2886 (seed 0), computed apart.
const std::vector<uint32_t> kSeedZero = {3473694700u, 3873705934u, 1301109006u, 3997463045u, 2359719656u};

TEST(Random, UnseededStartEqualsSeedZero)
{
    // A process that never seeds starts from the seed-0 state (each test runs in its own process
    // under CTest; when run together an earlier test may have drawn already).
    if (Random_GetSeed() == 0) {
        EXPECT_EQ(Draw(5), kSeedZero);
    }
    Random_SetSeed(0);
    EXPECT_EQ(Random_GetSeed(), 0);
    EXPECT_EQ(Draw(5), kSeedZero);
}

TEST(Random, SameSeedSameSequence)
{
    struct Case {
        int32_t seed;
        std::vector<uint32_t> first;  // empty: only compared run against run
    } cases[] = {{-7, {3674175478u, 3002433363u, 1169070135u}}, {12345, {}}, {INT32_MIN, {}}, {INT32_MAX, {}}};
    for (const Case& c : cases) {
        Random_SetSeed(c.seed);
        EXPECT_EQ(Random_GetSeed(), c.seed);
        std::vector<uint32_t> a = Draw(100);
        Random_SetSeed(c.seed);
        EXPECT_EQ(Draw(100), a);
        if (!c.first.empty()) {
            EXPECT_EQ(std::vector<uint32_t>(a.begin(), a.begin() + 3), c.first);
        }
    }
}

TEST(Random, RangesAndZero)
{
    Random_SetSeed(99);
    for (int i = 0; i < 10000; ++i) {
        double r = Random_Real(1);
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        double s = Random_Real(-4);
        ASSERT_LE(s, 0.0);
        ASSERT_GT(s, -4.0);
        int32_t k = Random_Int(-5);
        ASSERT_GE(k, 0);
        ASSERT_LE(k, 4);
        ASSERT_GE(Random_Int(INT32_MIN), 0);  // |INT32_MIN| taken without overflow
    }
    EXPECT_EQ(Random_Int(0), 0);  // no division by zero
    Random_SetSeed(5);
    std::vector<uint32_t> a = Draw(3);
    Random_SetSeed(5);
    EXPECT_EQ(Random_Int(0), 0);  // and no draw is used up
    EXPECT_EQ(Draw(3), a);
    Random_SetUseOldVersion(true);
    EXPECT_TRUE(Random_GetUseOldVersion());
    Random_SetUseOldVersion(false);
}
