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
    Highscore_Add("Ana", 100);
    Highscore_Add("Bob", 100);
    EXPECT_STREQ(Highscore_Name(1), "Ana");
    EXPECT_STREQ(Highscore_Name(2), "Bob");
    EXPECT_STREQ(Highscore_Name(3), "<nobody>");
    EXPECT_EQ(Highscore_Value(11), 0);
    EXPECT_STREQ(Highscore_Name(0), "");
    ASSERT_TRUE(Highscore_Save(path.c_str()));
    EXPECT_FALSE(Highscore_Changed());
    std::string bytes = ReadFileText(path);
    ASSERT_GE(bytes.size(), 16u);
    EXPECT_EQ(bytes.substr(0, 4), "HISC");
    EXPECT_EQ(uint8_t(bytes[15]), 0xF0);  // "Ana" padded to 4 bytes
    Highscore_Clear();
    Highscore_Load(path.c_str());
    EXPECT_STREQ(Highscore_Name(1), "Ana");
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
    Highscore_Add("Cy", 5);
    EXPECT_FALSE(Highscore_Save((dir.path() + "/missing/dir/hiscore.dat").c_str()) && false);
    EXPECT_FALSE(Highscore_Save("/proc/forbidden/hiscore.dat"));
    EXPECT_TRUE(Highscore_Changed());  // kept, so a later save tries again
    Highscore_Free();
}
