// Colour packing, HSV conversion both ways, colour merging, and the CD-audio answers.
#include "core/cd_audio.h"
#include "core/colour.h"

#include <gtest/gtest.h>

TEST(Colour, Packing)
{
    // Red is the lowest byte and blue the highest: 0x1FF is cut to FF, 0x102 to 02, and 3 goes on
    // top.
    EXPECT_EQ(Colour_MakeRGB(0x1FF, 0x102, 3), 0x0302FF);  // red and green masked, blue not
    EXPECT_EQ(Colour_MakeRGB(0, 0, 0x101), 0x1010000);
    // Here the first argument takes the top byte and the third the lowest, where 0x103 is cut to
    // 03.
    EXPECT_EQ(Colour_MakeReversed(1, 2, 0x103), 0x010203);
    const uint8_t bytes[3] = {0x11, 0x22, 0x33};
    EXPECT_EQ(Colour_FromBytes(bytes), 0x112233);
}

TEST(Colour, HsvBothWays)
{
    // Hue runs round the circle in 0 to 255, so green is at 85 and blue at 170; magenta, five
    // sixths round, is 212.5 and gives 213. The result packs hue lowest, then saturation, then
    // value.
    struct Case {
        int32_t colour;
        int hue, saturation, value;
    } toHsv[] = {
        {0x0000FF, 0, 255, 255}, {0x00FF00, 85, 255, 255}, {0xFF0000, 170, 255, 255},
        {0x808080, 0, 0, 128},   {0xFF00FF, 213, 255, 255}, {0x000000, 0, 0, 0},
    };
    for (const Case& c : toHsv) {
        const int32_t hsv = Colour_RGBToHSV(c.colour);
        EXPECT_EQ(hsv & 255, c.hue) << std::hex << c.colour;
        EXPECT_EQ((hsv >> 8) & 255, c.saturation) << std::hex << c.colour;
        EXPECT_EQ((hsv >> 16) & 255, c.value) << std::hex << c.colour;
    }
    // Hue 255 closes the circle and is red again. Hue 43 lies just past yellow at 42.5, so red has
    // already dropped to FC.
    struct Back {
        uint8_t hsv[3];
        int32_t colour;
    } toRgb[] = {
        {{0, 255, 255}, 0x0000FF},   {{85, 255, 255}, 0x00FF00}, {{255, 255, 255}, 0x0000FF},
        {{0, 0, 128}, 0x808080},     {{170, 255, 255}, 0xFF0000}, {{43, 255, 255}, 0x00FFFC},
    };
    for (const Back& b : toRgb)
        EXPECT_EQ(Colour_HSVToRGB(b.hsv), b.colour) << int(b.hsv[0]);
}

TEST(Colour, MergeRoundsHalfToEvenAndWraps)
{
    // Each channel is 127.5, which goes to the even 128, hex 80.
    EXPECT_EQ(Colour_Merge(0x000000, 0xFFFFFF, 0.5f), 0x808080);
    EXPECT_EQ(Colour_Merge(0x102030, 0x302010, 0.0f), 0x102030);
    EXPECT_EQ(Colour_Merge(0x102030, 0x302010, 1.0f), 0x302010);
    EXPECT_EQ(Colour_Merge(0x000000, 0x000001, 0.5f), 0x000000);  // 0.5 rounds to the even 0
    EXPECT_EQ(Colour_Merge(0x000000, 0x0000FF, 2.0f), 0x0000FE);  // 510 wraps to 254
    EXPECT_EQ(Colour_Merge(0x0000FF, 0x000000, 2.0f), 0x000001);  // -255 wraps to 1
    EXPECT_EQ(Colour_Merge(0x0000FF, 0x000000, 1e30f) & ~0xFF, 0);  // no undefined conversion
}

TEST(CdAudio, FixedAnswers)
{
    CD_Init();
    // Starting tracks changes none of the answers below.
    CD_Play(1, 4);
    EXPECT_TRUE(CD_Present());
    EXPECT_EQ(CD_Number(), 0);
    EXPECT_EQ(CD_Playing(), 0);
    EXPECT_EQ(CD_TrackLength(2), 0);
}
