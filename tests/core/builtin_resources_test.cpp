// tests/core/builtin_resources_test.cpp: the built-in resource table: sizes, image headers and
// lookups outside the table.
#include "core/builtin_resources.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(BuiltinResources, SizesHeadersAndBounds)
{
    Resources_SetTable(Resources_BuiltinTable());
    EXPECT_EQ(Resources_TotalSize(), kBuiltinResourceTotal);
    for (int32_t n = 0; n < 15; ++n) {
        ASSERT_EQ(Resources_GetSize(n), 16400) << n;
        const uint8_t* raw = Resources_GetData(n);
        EXPECT_EQ(std::memcmp(raw, "RAW ", 4), 0) << n;
        EXPECT_EQ(raw[4], 64);  // width
        EXPECT_EQ(raw[8], 64);  // height
        EXPECT_EQ(raw[12], 0);  // 32-bit pixels
    }
    EXPECT_EQ(Resources_GetSize(kResourceGlyphSheet), 131088);
    EXPECT_EQ(Resources_GetSize(16), 3018);
    EXPECT_EQ(Resources_GetSize(kResourceSplash), 112826);
    const uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_EQ(std::memcmp(Resources_GetData(kResourceSplash), png, 8), 0);
    EXPECT_EQ(std::memcmp(Resources_GetData(kResourceSplash) + 112826 - 8, "IEND", 4), 0);
    EXPECT_EQ(Resources_GetSize(kBuiltinResourceCount), 0);
    EXPECT_EQ(Resources_GetData(kBuiltinResourceCount), nullptr);
    EXPECT_EQ(Resources_GetData(-1), nullptr);
    // The disk shape is opaque at its centre and clear in its corner.
    const uint8_t* disk = Resources_GetData(kResourceFirstShape + 1);
    EXPECT_EQ(disk[16 + (32 * 64 + 32) * 4 + 3], 255);
    EXPECT_EQ(disk[16 + 3], 0);
}
