// tests/runner/about_box_test.cpp: the About box's text from the options file's "Mac" section
// (display name, version numbers, copyright) and the header, with their defaults.
#include "io/ini_file.h"
#include "runner/game_file.h"
#include "runner/header.h"
#include "runner/runner_app.h"

#include <gtest/gtest.h>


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
