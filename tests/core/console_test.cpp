// Console routing by the command-line switches, the 4096-byte file copies and the error-stream
// console's growth.
#include "core/console.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {
struct ConsoleRouting : ::testing::Test {
    // Returns to the default routing, so no slot keeps using a file in a temporary directory that
    // is gone, and the next test starts from known consoles.
    void TearDown() override { Console_Configure(false, nullptr, nullptr); }
};

// Writes one line through each slot and returns what reached standard output.
std::string LogOneLineEach()
{
    testing::internal::CaptureStdout();
    g_OutputConsole->Output("out %s\n", "line");
    g_ErrorConsole->Output("err %d\n", 7);
    g_DebugConsole->Output("dbg %s\n", "line");
    return testing::internal::GetCapturedStdout();
}
}  // namespace

TEST_F(ConsoleRouting, SwitchesDecideWhereEachSlotWrites)
{
    // With no switches, errors and normal output go through the same console object.
    EXPECT_EQ(g_ErrorConsole, g_OutputConsole);
    // The debug file receives the output and error lines, and the output file only the debug
    // lines. Headless silences standard output but leaves both files filling. Debug lines need the
    // debug file switch before they go anywhere.
    struct Case {
        bool headless, debugFile, outputFile;
        std::string stdoutText, debugFileText, outputFileText;
    } cases[] = {
        {false, false, false, "out line\nerr 7\n", "", ""},
        {true, false, false, "", "", ""},
        {false, true, false, "out line\nerr 7\ndbg line\n", "out line\nerr 7\n", ""},
        {false, true, true, "out line\nerr 7\ndbg line\n", "out line\nerr 7\n", "dbg line\n"},
        {true, true, true, "", "out line\nerr 7\n", "dbg line\n"},
        {false, false, true, "out line\nerr 7\n", "", ""},  // -output alone: debug lines are discarded
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.headless << c.debugFile << c.outputFile);
        // A new directory for each case keeps files of an earlier case from being read; a file
        // that was not asked for must read as empty text.
        TempDir dir;
        std::string debugPath = dir.file("debug.log"), outputPath = dir.file("output.log");
        // A null name and an empty name both mean that no file is wanted.
        Console_Configure(c.headless, c.debugFile ? debugPath.c_str() : nullptr,
                          c.outputFile ? outputPath.c_str() : "");
        EXPECT_EQ(LogOneLineEach(), c.stdoutText);
        EXPECT_EQ(ReadFileText(debugPath), c.debugFileText);
        EXPECT_EQ(ReadFileText(outputPath), c.outputFileText);
    }
}

TEST_F(ConsoleRouting, FileCopiesAreCutStandardOutputIsWhole)
{
    TempDir dir;
    std::string path = dir.file("debug.log");
    Console_Configure(false, path.c_str(), nullptr);
    // Longer than the 4096-byte copy, so the file gets 4095 characters and the terminator takes
    // the last byte.
    std::string longText(5000, 'L');
    testing::internal::CaptureStdout();
    g_OutputConsole->Output("%s", longText.c_str());
    g_OutputConsole->Output("%s", "100% sure %d\n");  // data is never a format
    g_OutputConsole->Output(nullptr);
    Console_SpineError("bad %n atlas");
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, longText + "100% sure %d\nSpine Error:bad %n atlas\n");
    EXPECT_EQ(ReadFileText(path), std::string(4095, 'L') + "100% sure %d\nSpine Error:bad %n atlas\n");
}

TEST_F(ConsoleRouting, UnopenableFileIsSkipped)
{
    Console_Configure(false, "/nonexistent-dir/x/debug.log", nullptr);
    // The debug line still appears: naming a debug file turns it on, even when the file cannot be
    // opened.
    EXPECT_EQ(LogOneLineEach(), "out line\nerr 7\ndbg line\n");
}

TEST(ErrStreamConsole, CollectsAndGrowsByNeedPlus1024)
{
    TErrStreamConsole c;
    EXPECT_TRUE(c.IsConsole());
    EXPECT_EQ(c.Capacity(), 102400u);
    EXPECT_STREQ(c.Text(), "");
    std::string chunk(1000, 'c');
    // 102 chunks make 102000 characters, which still fit the first 102400.
    for (int i = 0; i < 102; ++i)
        c.Output("%s", chunk.c_str());
    EXPECT_EQ(c.Length(), 102000u);
    EXPECT_EQ(c.Capacity(), 102400u);
    // The text now needs 102500, so the buffer grows to 500 + 102400 + 1024 = 103924.
    c.Output("%s", std::string(500, 'd').c_str());
    EXPECT_EQ(c.Capacity(), 500u + 102400u + 1024u);
    EXPECT_EQ(c.Length(), 102500u);
    // Starting ten characters before the join checks that the old text survived the growth and the
    // new text follows without a gap.
    EXPECT_EQ(std::string(c.Text()).substr(101990), std::string(10, 'c') + std::string(500, 'd'));

    TErrStreamConsole cut;
    cut.Output("%s", std::string(20000, 'z').c_str());  // formatted messages are cut to the scratch
    EXPECT_EQ(cut.Length(), 16383u);
    cut.Append(std::string(20000, 'w').c_str());  // appended texts are kept whole
    EXPECT_EQ(cut.Length(), 36383u);
}
