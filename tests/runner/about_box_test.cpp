// tests/runner/about_box_test.cpp: the About box's text from the options file's "Mac" section
// (display name, version numbers, copyright) and the header, with their defaults; the section's
// bound on images loaded at run time.
#include "graphics/image_codecs.h"
#include "io/ini_file.h"
#include "runner/game_file.h"
#include "runner/header.h"
#include "runner/runner_app.h"

#include "support/console_capture.h"

#include <gtest/gtest.h>

#include <string>


// Without options: the header's name, version 1.0.0 and the engine's notice; with them, the
// options' name, "major.minor.build" and copyright.
TEST(AboutBox, NameVersionAndNotice)
{
    const GameIniSettings savedIni = g_GameIni;
    const char* savedName = g_GameHeader.displayName;
    g_GameIni = GameIniSettings{};
    g_GameHeader.displayName = "Header Name";
    EXPECT_EQ(Runner_AboutText(), "Header Name\nVersion 1.0.0\nMade with the Tavo Games runner.");
    g_GameHeader.displayName = nullptr;
    EXPECT_STREQ(Runner_GameName(), "Game");

    const char* text = "[Mac]\nDisplayName=Spory Quon\nMajorVersion=2\nMinorVersion=7\nBuildVersion=41\n"
                       "Copyright=(c) Tavo Games\n";
    IniFile ini;
    ASSERT_TRUE(ini.LoadFromText(text));
    GameData_ReadOptionsIni(ini);
    EXPECT_EQ(Runner_AboutText(), "Spory Quon\nVersion 2.7.41\n(c) Tavo Games");
    g_GameIni = savedIni;
    g_GameHeader.displayName = savedName;
}

// MaxImagePixels is read as a 64-bit whole number (read as an int, 4294967296 and 2147483648
// became a 1-pixel bound without a word): one outside 1 .. 2^28 is taken as its nearest end and
// text that is no whole number keeps the bound, each said with the bound used.
TEST(OptionsIni, MaxImagePixelsOutOfRangeKeepsAStatedBound)
{
    const GameIniSettings savedIni = g_GameIni;
    const struct {
        const char* value;
        int64_t kept;
        const char* said;  // null: nothing said
    } cases[] = {
        {"1048576", 1 << 20, nullptr},
        {"268435456", kImageMaxPixels, nullptr},
        {"1", 1, nullptr},
        {"4294967296", kImageMaxPixels, "4294967296 is outside 1 .. 268435456: 268435456 pixels are used"},
        {"2147483648", kImageMaxPixels, "2147483648 is outside 1 .. 268435456: 268435456 pixels are used"},
        {"99999999999999999999", kImageMaxPixels, "99999999999999999999 is outside 1 .. 268435456: 268435456"},
        {"0", 1, "0 is outside 1 .. 268435456: 1 pixels are used"},
        {"-5", 1, "-5 is outside"},
        {"1e9", kImageDefaultMaxPixels, "\"1e9\" is no whole number: the bound stays 67108864 pixels"},
        {"abc", kImageDefaultMaxPixels, "\"abc\" is no whole number: the bound stays 67108864 pixels"},
    };
    for (const auto& c : cases) {
        Image_SetMaxPixels(kImageDefaultMaxPixels);
        IniFile ini;
        ASSERT_TRUE(ini.LoadFromText((std::string("[Mac]\nMaxImagePixels=") + c.value + "\n").c_str()));
        OutputCapture out;
        GameData_ReadOptionsIni(ini);
        EXPECT_EQ(Image_MaxPixels(), c.kept) << c.value;
        if (c.said)
            EXPECT_TRUE(out.Contains(std::string("MaxImagePixels: ") + c.said)) << out.Text();
        else
            EXPECT_EQ(out.Text(), "") << c.value;
    }
    Image_SetMaxPixels(kImageDefaultMaxPixels);
    g_GameIni = savedIni;
}
