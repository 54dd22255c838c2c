// Debugger event tags: texts cut to 511 characters, the array growing past its first 64 with
// every tag kept in order, and the per-period limit reported once; the console capture.
#include "core/debug_tags.h"
#include "support/console_capture.h"

#include <gtest/gtest.h>

#include <string>

TEST(DebugEventTags, RecordCutGrowAndOverflowOnce)
{
    Debug_ClearEventTags();
    Debug_AddEventTag(1, "%s", std::string(600, 'x').c_str());
    ASSERT_EQ(Debug_EventTagCount(), 1);
    EXPECT_EQ(std::string(Debug_EventTag(0)->text), std::string(511, 'x'));
    EXPECT_EQ(Debug_EventTag(0)->kind, 1);
    for (int i = 1; i < 65; ++i)
        Debug_AddEventTag(4, "Free surface (id %i)", i);
    ASSERT_EQ(Debug_EventTagCount(), 65);
    for (int i = 1; i < 65; ++i)
        EXPECT_EQ(std::string(Debug_EventTag(i)->text), "Free surface (id " + std::to_string(i) + ")");
    EXPECT_EQ(Debug_EventTag(65), nullptr);

    ErrorCapture errors;
    for (int i = 65; i < kDebugTagLimit + 2; ++i)
        Debug_AddEventTag(2, "tag %d", i);
    EXPECT_EQ(Debug_EventTagCount(), kDebugTagLimit);
    EXPECT_EQ(errors.count(), 1u);
    EXPECT_TRUE(errors.Contains("Tag name array exceeds max length of 4096 per frame"));
    // A new period takes tags again.
    Debug_ClearEventTags();
    Debug_AddEventTag(2, "Game restarted");
    EXPECT_EQ(Debug_EventTagCount(), 1);
    Debug_ClearEventTags();
}

// The capture keeps whole texts up to 32,766 bytes and drops a text that would pass them; it
// is copied from the output console only while the console-copy switch is on.
TEST(DebugConsoleCapture, KeepsWholeTextsUpToTheLimit)
{
    Debug_ClearCapture();
    Debug_AppendConsole(std::string(32740, 'a').c_str());
    EXPECT_EQ(Debug_CaptureSize(), kDebugCaptureBytes);
    Debug_AppendConsole(std::string(27, 'b').c_str());
    EXPECT_EQ(Debug_CapturedLength(), 32740);
    Debug_AppendConsole(std::string(26, 'c').c_str());
    EXPECT_EQ(Debug_CapturedLength(), 32766);
    EXPECT_EQ(std::string(Debug_CapturedText()).substr(32740), std::string(26, 'c'));
    Debug_ClearCapture();
    EXPECT_STREQ(Debug_CapturedText(), "");

    TConsole console(false);
    console.Output("not copied %d\n", 1);
    g_DebugConsoleCopy = true;
    console.Output("copied %d\n", 2);
    g_DebugConsoleCopy = false;
    EXPECT_STREQ(Debug_CapturedText(), "copied 2\n");
    Debug_ClearCapture();
}
