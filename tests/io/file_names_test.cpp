// File-name pieces and folder creation.
#include "io/file_names.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>

// Checks the helpers that cut a path string into folder, name and extension, that create and
// remove folder trees, and that read environment variables. Splitting is driven by a table of
// literals, the folder test works mostly under a TempDir, and the last test sets its own variables
// through ScopedEnv.
TEST(FileNames, SplitsNamesAtTheLastSeparator)
{
    struct Case {
        const char* name;
        const char* path;
        const char* file;
        const char* ext;
    } cases[] = {
        {"a/b/c.txt", "a/b", "c.txt", ".txt"},
        {"a\\b\\c.txt", "a\\b", "c.txt", ".txt"},
        {"/c.txt", "", "c.txt", ".txt"},
        {"c.txt", "", "c.txt", ".txt"},
        {"a.b/c", "a.b", "c", ".b/c"},
        {"archive.tar.gz", "", "archive.tar.gz", ".gz"},
        {"README", "", "README", ""},
        {"dir/", "dir", "", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(File_GetPath(c.name), c.path) << c.name;
        EXPECT_EQ(File_GetName(c.name), c.file) << c.name;
        // The extension runs from the last dot of the whole string, not of the file name: "a.b/c"
        // gives ".b/c" although the name part is "c".
        EXPECT_EQ(File_GetExtension(c.name), c.ext) << c.name;
        EXPECT_EQ(File_GetDrive(c.name), c.name);
    }
    EXPECT_EQ(File_GetPath(nullptr), "");
}

TEST(FileNames, MakeDirectoriesCreatesEveryMissingFolder)
{
    TempDir tmp;
    EXPECT_TRUE(File_MakeDirectories((tmp.path() + "/x/y/").c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(tmp.path() + "/x/y"));
    EXPECT_TRUE(File_MakeDirectories((tmp.path() + "/x/y").c_str()));  // already there
    EXPECT_FALSE(File_MakeDirectories(""));
    EXPECT_FALSE(File_MakeDirectories(nullptr));
    EXPECT_TRUE(File_MakeDirectories("ab"));  // too short: counts as present
    WriteFileText(tmp.path() + "/file", "x");
    EXPECT_FALSE(File_MakeDirectories((tmp.path() + "/file/sub").c_str()));

    // x still holds y here, so the removal has to take the contents with it.
    File_DirectoryDestroy((tmp.path() + "/x").c_str());
    EXPECT_FALSE(std::filesystem::exists(tmp.path() + "/x"));
}

TEST(FileNames, EnvironmentVariables)
{
    ScopedEnv set("SQ_TEST_VAR", "value");
    ScopedEnv unset("SQ_TEST_UNSET", nullptr);
    EXPECT_EQ(Env_GetVariable("SQ_TEST_VAR").value_or("?"), "value");
    EXPECT_FALSE(Env_GetVariable("SQ_TEST_UNSET").has_value());
}
