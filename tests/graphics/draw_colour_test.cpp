// Draw colour and alpha: the stored byte, the colour word and the helpers.
#include "graphics/draw_colour.h"

#include <gtest/gtest.h>

TEST(DrawColour, AlphaIsClampedAndTruncatedIntoTheColourWord)
{
    // Values are clamped to 0..1, then scaled by 255 and truncated: 0.5 gives 127.5, stored as
    // 127.
    struct Case { float in; uint32_t byte; } cases[] = {{0.5f, 127}, {2.0f, 255}, {-1.0f, 0}, {1.0f, 255}, {0.0f, 0}};
    for (const Case& c : cases) {
        GR_SetAlpha(c.in);
        EXPECT_FLOAT_EQ(GR_GetAlpha(), float(c.byte) / 255.0f) << c.in;
        EXPECT_EQ(GR_GetColour() >> 24, c.byte) << c.in;
    }
    GR_SetAlpha(0.5f);
    // The 0xAB in the top byte is ignored; the alpha set before, 0x7F, stays in the word.
    GR_SetColour(0xAB123456u);
    EXPECT_EQ(GR_GetColour(), 0x7F123456u);
    GR_SetColourAlpha(0x11, 0x22, 0x33, 1.0f);
    EXPECT_EQ(GR_GetColour(), 0xFF112233u);
    EXPECT_EQ(Colour_WithAlpha(0x12345678u, 0x80), 0x80345678u);
    GR_SetColour(0);
    GR_SetAlpha(1);
}
