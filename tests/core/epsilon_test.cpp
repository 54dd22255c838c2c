// tests/core/epsilon_test.cpp: the math epsilon's setter rules.
#include "core/epsilon.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Feeds the setter a chain of values on one global, so a refused one (-1, NaN, 1.0) shows the 1e-5
// kept from before, while 0 reads back as 1e-11.
TEST(MathEpsilon, SetterIgnoresBadValuesAndNeverSetsZero)
{
    double saved = g_MathEpsilon;
    EXPECT_EQ(math_get_epsilon(), 1e-10);
    struct Case {
        double set, expected;
    } cases[] = {{1e-5, 1e-5}, {-1.0, 1e-5}, {std::nan(""), 1e-5}, {1.0, 1e-5}, {0.0, 1e-11}, {0.5, 0.5}};
    for (const Case& c : cases) {
        math_set_epsilon(c.set);
        EXPECT_EQ(math_get_epsilon(), c.expected) << c.set;
    }
    g_MathEpsilon = saved;
}

}  // namespace
