// tests/runner/highscore_test.cpp: the high-score table and its file.
#include "runner/highscore.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

TEST(Highscore, AddOrderAndFileRoundTrip)
{
    TempDir dir;
    const std::string path = dir.file("hiscore.dat");
    Highscore_Clear();
    Highscore_Add("nobody wins", 0);
    EXPECT_FALSE(Highscore_Changed());
    Highscore_Add("Alice", 100);
    Highscore_Add("Bob", 100);
    EXPECT_STREQ(Highscore_Name(1), "Alice");
    EXPECT_STREQ(Highscore_Name(2), "Bob");
    EXPECT_STREQ(Highscore_Name(3), "<nobody>");
    EXPECT_EQ(Highscore_Value(11), 0);
    EXPECT_STREQ(Highscore_Name(0), "");
    ASSERT_TRUE(Highscore_Save(path.c_str()));
    EXPECT_FALSE(Highscore_Changed());
    std::string bytes = ReadFileText(path);
    ASSERT_GE(bytes.size(), 24u);
    EXPECT_EQ(bytes.substr(0, 4), "HISC");
    EXPECT_EQ(bytes.substr(12, 5), "Alice");
    EXPECT_EQ(bytes.substr(17, 3), "\xF0\xF0\xF0");  // padded to a multiple of 4
    Highscore_Clear();
    Highscore_Load(path.c_str());
    EXPECT_STREQ(Highscore_Name(1), "Alice");
    EXPECT_EQ(Highscore_Value(2), 100);
    Highscore_Free();
}

TEST(Highscore, ShortGarbledAndUnwritableFiles)
{
    TempDir dir;
    const std::string path = dir.file("hiscore.dat");
    Highscore_Clear();
    WriteFileText(path, std::string("HISC\xFF\x00\x00\x00", 8));  // shorter than its length
    Highscore_Load(path.c_str());
    EXPECT_STREQ(Highscore_Name(1), "<nobody>");
    WriteFileText(path, std::string("HISC\x10\x00\x00\x00\x2C\x01\x00\x00\x00\x00\x00\x00", 16));  // L = 300
    Highscore_Load(path.c_str());
    EXPECT_STREQ(Highscore_Name(1), "<nobody>");
    // Clearing resets the names without marking the table changed.
    Highscore_Add("Cy", 5);
    ASSERT_TRUE(Highscore_Save(path.c_str()));
    Highscore_Clear();
    EXPECT_FALSE(Highscore_Changed());
    // A file that cannot be written keeps the changed flag, so a later save tries again, and
    // the old file stays as it was.
    Highscore_Add("Dee", 7);
    EXPECT_FALSE(Highscore_Save("/proc/forbidden/hiscore.dat"));
    EXPECT_TRUE(Highscore_Changed());
    Highscore_Load(path.c_str());
    EXPECT_STREQ(Highscore_Name(1), "Cy");
    Highscore_Free();
}
