// Save-area location and creation.
#include "platform/paths.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

// Checks how the save folder's path is chosen from the environment, then that the folder is really
// created there. An absolute XDG_DATA_HOME wins; an unset, empty or relative one falls back to
// HOME, and with neither the path is empty. Trailing slashes collapse into one.
TEST(PlatformPaths, SaveAreaFollowsXdgThenHome)
{
    struct Case {
        const char* xdg;
        const char* home;
        std::string want;
    } cases[] = {
        {"/data", "/home/u", "/data/com.tavogames.sporyquon/"},
        {"/data//", "/home/u", "/data/com.tavogames.sporyquon/"},
        {nullptr, "/home/u", "/home/u/.local/share/com.tavogames.sporyquon/"},
        {"relative/dir", "/home/u", "/home/u/.local/share/com.tavogames.sporyquon/"},
        {"", "/home/u", "/home/u/.local/share/com.tavogames.sporyquon/"},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(Platform_SaveAreaPath(), c.want) << (c.xdg ? c.xdg : "(unset)");
    }
}

TEST(PlatformPaths, EnsureSaveAreaCreatesPrivateFolder)
{
    TempDir tmp;
    // Neither "a" nor "b" exists yet, so the missing parents must be created too.
    ScopedEnv xdg("XDG_DATA_HOME", (tmp.path() + "/a/b").c_str());
    ASSERT_TRUE(Platform_EnsureSaveArea());
    struct stat st;
    ASSERT_EQ(stat(Platform_SaveAreaPath().c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The mask keeps only the permission bits; 0700 gives access to the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(Platform_EnsureSaveArea());  // already there

    WriteFileText(tmp.path() + "/file", "x");
    ScopedEnv xdg2("XDG_DATA_HOME", (tmp.path() + "/file").c_str());
    EXPECT_FALSE(Platform_EnsureSaveArea());  // a file stands in the way
}
