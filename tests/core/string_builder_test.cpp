// tests/core/string_builder_test.cpp: appending integers grows the builder only when the digits
// leave no room, to half again its capacity.
#include "core/string_builder.h"

#include <gtest/gtest.h>

TEST(StringBuilder, AppendIntGrowth)
{
    StringBuilder b;
    StringBuilder_AppendInt(&b, -42);
    EXPECT_STREQ(b.Text(), "-42");
    EXPECT_EQ(b.m_capacity, 6);  // (3 + 1) * 3 / 2
    EXPECT_EQ(b.m_length, 3);

    StringBuilder_AppendInt(&b, 7);  // 1 < 6 - 3 - 1: fits
    EXPECT_EQ(b.m_capacity, 6);
    EXPECT_STREQ(b.Text(), "-427");
    StringBuilder_AppendInt(&b, 7);  // 1 >= 6 - 4 - 1: grows to 6 * 3 / 2
    EXPECT_EQ(b.m_capacity, 9);
    EXPECT_EQ(b.m_length, 5);
    EXPECT_STREQ(b.Text(), "-4277");

    StringBuilder big;
    StringBuilder_AppendInt(&big, -2147483647 - 1);
    EXPECT_STREQ(big.Text(), "-2147483648");
    EXPECT_EQ(big.m_capacity, 18);
    StringBuilder_AppendInt(&big, 1234567890);  // 10 >= 18 - 11 - 1: half again 18
    EXPECT_EQ(big.m_capacity, 27);
    EXPECT_STREQ(big.Text(), "-21474836481234567890");
}
