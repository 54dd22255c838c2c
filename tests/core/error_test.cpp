// The runtime error reporter: report forms, call stack, suppression, windows, headless,
// continue mode and the error window's text layout.
#include "core/console.h"
#include "core/constant_table.h"
#include "core/error.h"
#include "core/event_state.h"
#include "core/pending_room.h"
#include "core/stack_trace.h"
#include "support/console_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// The hooks are plain functions without a context argument, so what they see lands in these
// file-level variables. SetUp empties them, and the tests compare them with the reporter's own
// state after a report.
std::vector<std::string> s_windows;
int s_prepared, s_inputCleared, s_debuggerBreaks;
bool s_debugger;

void RecordWindow(const char*, const char* text) { s_windows.push_back(text); }
void CountPrepare() { ++s_prepared; }
void CountClear() { ++s_inputCleared; }
bool DebuggerConnected() { return s_debugger; }
void DebuggerBreak(const char*) { ++s_debuggerBreaks; }
// Knows one event only. The null it gives for other types and numbers is what turns into
// "<undefined>" in the report header.
const char* EventName(int type, int number) { return type == 0 && number == 0 ? "Create Event" : nullptr; }
const char* ObjectName(int index) { return index == 4 ? "obj_player" : nullptr; }
const char* TimelineName(int index) { return index == 2 ? "tl_intro" : nullptr; }

// The two rulers of a report: a '#' line stands above the header and below the message, and a '-'
// line follows before the call stack, even when the stack is empty.
const std::string kHashes(92, '#'), kDashes(92, '-');

// Saves the reporter's global settings, swaps in the recorders and starts each test from one
// baseline: headless, nothing suppressed, no pending room, an empty call stack. Tests change only
// the switches they are about, and TearDown puts the saved settings back.
class ErrorReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The values fill Flags by position. All of them are bool, so an order that differs from
        // the struct would compile and then restore the wrong settings in TearDown.
        flags_ = {Error_GetReportsSuppressed(), Error_GetOccurred(), Error_GetCodeErrorFlag(), Error_GetContinueMode(),
                  Error_GetGameChangePending(), Error_GetErrorsFatal(), Error_GetErrorWindows(), Error_GetHeadless()};
        event_ = g_CurrentEvent;
        stack_ = g_StackTraceHead;
        saved_ = g_ErrorConsole;
        console_.Clear();
        g_ErrorConsole = &console_;
        s_windows.clear();
        s_prepared = s_inputCleared = s_debuggerBreaks = 0;
        s_debugger = false;
        Error_SetWindowHook(RecordWindow);
        Error_SetPrepareDialogHook(CountPrepare);
        Error_SetClearInputHook(CountClear);
        Error_SetDebuggerHooks(DebuggerConnected, DebuggerBreak);
        Error_SetEventNameHook(EventName);
        Error_SetObjectNameHook(ObjectName);
        Error_SetTimelineNameHook(TimelineName);
        Error_SetReportsSuppressed(false);
        Error_SetOccurred(false);
        Error_SetCodeErrorFlag(false);
        Error_SetContinueMode(false);
        Error_SetGameChangePending(false);
        Error_SetErrorsFatal(false);
        Error_SetErrorWindows(true);
        Error_SetHeadless(true);
        Run_SetPendingRoom(kPendingNone);
        // Type 0 and number 0 give "Create Event", and index 4 gives "obj_player" through the name
        // hooks, so a report from the baseline has a fully named header.
        g_CurrentEvent = {0, 0, 4, 0};
        g_StackTraceHead = nullptr;
    }
    void TearDown() override
    {
        // The recorder is a member of the fixture, so the global must stop pointing at it before
        // the fixture is destroyed.
        g_ErrorConsole = saved_;
        Error_SetPrepareDialogHook(nullptr);
        Error_SetClearInputHook(nullptr);
        Error_SetWindowHook(nullptr);
        Error_SetDebuggerHooks(nullptr, nullptr);
        Error_SetEventNameHook(nullptr);
        Error_SetObjectNameHook(nullptr);
        Error_SetTimelineNameHook(nullptr);
        // SetUp does not touch this hook. Clearing it here keeps the interpreted source position
        // of one test out of the reports of the next.
        Error_SetSourcePositionHook(nullptr);
        Error_SetReportsSuppressed(flags_.suppressed);
        Error_SetOccurred(flags_.occurred);
        Error_SetCodeErrorFlag(flags_.codeError);
        Error_SetContinueMode(flags_.continueMode);
        Error_SetGameChangePending(flags_.gameChange);
        Error_SetErrorsFatal(flags_.fatal);
        Error_SetErrorWindows(flags_.windows);
        Error_SetHeadless(flags_.headless);
        g_CurrentEvent = event_;
        g_StackTraceHead = stack_;
        Run_SetPendingRoom(kPendingNone);
    }
    ConsoleRecorder console_;
    tagIConsole* saved_ = nullptr;
    // The reporter's settings as the test found them.
    struct Flags {
        bool suppressed, occurred, codeError, continueMode, gameChange, fatal, windows, headless;
    } flags_{};
    EventState event_{};
    StackFrame* stack_ = nullptr;
};
}  // namespace

TEST_F(ErrorReport, TimelineMomentWithThreeCallersInnermostFirst)
{
    // For a timeline event the number is the moment and the index is the timeline: 7 gives "step7"
    // and 2 gives "tl_intro".
    g_CurrentEvent = {kEventTypeTimeline, 7, 2, 0};
    // Each frame links itself in for its scope, so the last one declared is the head of the list
    // and is printed first. The middle frame has no line number and prints without the "(line n)"
    // part.
    ScopedStackFrame outer("gml_Script_outer", 3);
    ScopedStackFrame middle("gml_Script_middle");
    ScopedStackFrame inner("gml_Script_inner", 12);
    runtime_error("boom", false);
    std::string want = kHashes + "\nERROR in\naction number 1\nat time step7\nof time line tl_intro:\n\n\nboom\n" +
                       kHashes + "\n" + kDashes +
                       "\ncalled from - gml_Script_inner (line 12)\ncalled from - gml_Script_middle\n"
                       "called from - gml_Script_outer (line 3)\n";
    EXPECT_EQ(Error_GetLastError(), want);
    // Headless and not fatal: only logged and kept; the game goes on and later reports still show.
    EXPECT_EQ(console_.Text(), "ERROR!!! :: " + want + "\n");
    EXPECT_TRUE(Error_GetOccurred());
    EXPECT_EQ(Run_GetPendingRoom(), kPendingNone);
    EXPECT_TRUE(s_windows.empty());
    EXPECT_EQ(s_prepared, 0);
    // Input is cleared even though no dialog was prepared or shown.
    EXPECT_EQ(s_inputCleared, 1);
    runtime_error("again", false);
    EXPECT_NE(std::string(Error_GetLastError()).find("again"), std::string::npos);
}

TEST_F(ErrorReport, HeaderFormsByEventType)
{
    // A null from a name hook prints as "<undefined>", as with type 3 and object 99. The shader
    // header says FATAL whatever the fatal argument is, so the last row expects that word although
    // it passes false.
    struct Case {
        EventState event;
        bool fatal, fragment;
        std::string header;
    } cases[] = {
        {{0, 0, 4, 0}, false, false, "ERROR in\naction number 1\nof Create Event\nfor object obj_player:\n\n\nmsg"},
        {{0, 0, 4, 0}, true, false, "FATAL ERROR in\naction number 1\nof Create Event\nfor object obj_player:\n\n\nmsg"},
        {{3, 1, 99, 0}, false, false, "ERROR in\naction number 1\nof <undefined>\nfor object <undefined>:\n\n\nmsg"},
        {{kEventTypeTimeline, 0, 5, 0}, true, false,
         "FATAL ERROR in\naction number 1\nat time step0\nof time line <undefined>:\n\n\nmsg"},
        {{kEventTypeShader, 0, 0, 0}, true, true, "FATAL ERROR in Fragment Shader compilation\n\nShaderName: sh_glow\n\n\nmsg\n"},
        {{kEventTypeShader, 0, 0, 0}, false, false, "FATAL ERROR in Vertex Shader compilation\n\nShaderName: sh_glow\n\n\nmsg\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        // A fatal row leaves reports suppressed. Without this reset the next row's report would be
        // dropped and the old text compared.
        Error_SetReportsSuppressed(false);
        g_CurrentEvent = c.event;
        // Set for every row, but only the shader rows show the name. The flag picks "Fragment" or
        // "Vertex".
        Error_SetShaderFailure("sh_glow", c.fragment);
        runtime_error("msg", c.fatal);
        EXPECT_EQ(Error_GetLastError(), kHashes + "\n" + c.header + "\n" + kHashes + "\n" + kDashes + "\n");
        // Suppression follows the argument and not the header's wording: the vertex shader row
        // reads FATAL and still leaves later reports enabled.
        EXPECT_EQ(Error_GetReportsSuppressed(), c.fatal);
    }
}

TEST_F(ErrorReport, PercentSignsAreShownUnchanged)
{
    ScopedStackFrame frame("gml_Script_100%_off_%s", 4);
    // The message must be treated as data. If it were used as a format, %d and %s would read
    // arguments that do not exist and %n would write through one.
    runtime_error("50% of %d %s %n", false);
    std::string text = Error_GetLastError();
    EXPECT_NE(text.find("\n\n\n50% of %d %s %n\n"), std::string::npos);
    EXPECT_NE(text.find("called from - gml_Script_100%_off_%s (line 4)\n"), std::string::npos);
    // The text is formatted exactly once: the argument's own "%d" has to survive the steps after
    // the formatting.
    Error_Formatted("%s", "100%d");
    EXPECT_NE(std::string(Error_GetLastError()).find("\n\n\n100%d\n"), std::string::npos);
}

TEST_F(ErrorReport, FormattedIsCutAt1024AndEndsTheGame)
{
    std::string longText(2000, 'a');
    Error_Formatted("%s", longText.c_str());
    std::string text = Error_GetLastError();
    // The three line breaks before the text and the "\n#" after it pin the length from both sides:
    // exactly 1024 of the 2000 characters are kept, and the closing ruler still follows.
    EXPECT_NE(text.find("\n\n\n" + std::string(1024, 'a') + "\n#"), std::string::npos);
    EXPECT_NE(text.find("FATAL ERROR in"), std::string::npos);
    EXPECT_EQ(Run_GetPendingRoom(), kPendingAbort);
    EXPECT_TRUE(Error_GetReportsSuppressed());

    // With another game file pending, the game ends as game_end does.
    Error_SetReportsSuppressed(false);
    // The first error left suppression on and an abort pending, so both are reset around this line
    // to let the second error show its own effect.
    Error_SetGameChangePending(true);
    Run_SetPendingRoom(kPendingNone);
    Error_Formatted("next game %d", 2);
    EXPECT_EQ(Run_GetPendingRoom(), kPendingEndGame);
}

TEST_F(ErrorReport, SecondFatalReportIsSuppressed)
{
    // Windows are allowed here, so that the count of one below shows that the later reports open
    // none.
    Error_SetHeadless(false);
    runtime_error("first", true);
    std::string first = Error_GetLastError();
    // The first fatal report turns suppression on. The three calls from here on use the three ways
    // to report, and none may replace the kept text, open a window or write to the console.
    Error_Formatted("second");
    runtime_error("third", false);
    Error_Show("fourth", true);
    EXPECT_EQ(Error_GetLastError(), first);
    EXPECT_EQ(s_windows.size(), 1u);
    EXPECT_EQ(console_.Text(), "ERROR!!! :: " + first + "\n");
    EXPECT_EQ(Run_GetPendingRoom(), kPendingAbort);  // the formatted error still ends the game
    EXPECT_FALSE(Error_GetDialogAllowContinue());
}

TEST_F(ErrorReport, WindowsDebuggerAndOptionsDecideWhetherTheGameEnds)
{
    // The prepare count tells how far a report got: 0 when headless, 1 with windows off, 2 when a
    // window or the debugger takes over. A connected debugger replaces the window and lets the
    // game go on, while a shown window ends it even for a non-fatal report. The errors-fatal
    // option ends the game without any window.
    struct Case {
        const char* name;
        bool headless, windows, debugger, errorsFatal, fatal;
        int windowsShown, breaks, prepared, pending;
    } cases[] = {
        {"window answers abort", false, true, false, false, false, 1, 0, 2, kPendingAbort},
        {"windows off", false, false, false, false, false, 0, 0, 1, kPendingNone},
        {"headless", true, true, false, false, false, 0, 0, 0, kPendingNone},
        {"debugger continues", false, true, true, false, false, 0, 1, 2, kPendingNone},
        {"errors are fatal", true, false, false, true, false, 0, 0, 0, kPendingAbort},
        {"fatal with window", false, true, false, false, true, 1, 0, 2, kPendingAbort},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fatal row suppresses what follows and leaves its pending room set, so both are reset
        // before each row, as are the recorders.
        Error_SetReportsSuppressed(false);
        Run_SetPendingRoom(kPendingNone);
        s_windows.clear();
        s_debuggerBreaks = s_prepared = 0;
        Error_SetHeadless(c.headless);
        Error_SetErrorWindows(c.windows);
        Error_SetErrorsFatal(c.errorsFatal);
        s_debugger = c.debugger;
        Error_Show("line one\nline two", c.fatal);
        EXPECT_EQ(int(s_windows.size()), c.windowsShown);
        EXPECT_EQ(s_debuggerBreaks, c.breaks);
        EXPECT_EQ(s_prepared, c.prepared);
        EXPECT_EQ(Run_GetPendingRoom(), c.pending);
        EXPECT_STREQ(Error_GetLastError(), "line one\nline two");
    }
    // The list is emptied for each row, so this is the window of the last one. The check for an
    // empty list avoids calling back() on it when that row failed. The window gets laid-out text
    // with \r\n breaks, while the kept text above has its plain \n.
    EXPECT_EQ(s_windows.empty() ? "" : s_windows.back(),
              "\r\n" + std::string(43, '_') + "\r\nline one\r\nline two");
}

// An invalid constant name goes to the modal error window as it stands and is logged; it is
// no runtime error report: nothing is flagged, kept or ended.
TEST_F(ErrorReport, InvalidConstantNameGoesToTheModalWindow)
{
    OutputCapture output;
    Error_SetHeadless(false);
    // A marker: it is still there at the end only if the message bypassed the kept error text.
    Error_SetLastError("earlier");
    EXPECT_FALSE(add_user_constant("  9 lives "));
    ASSERT_EQ(s_windows.size(), 1u);
    // The leading spaces are gone but the trailing one stays, hence two spaces before "is". The
    // text also comes without the underscore line that runtime error windows start with.
    EXPECT_EQ(s_windows[0], "Constant name 9 lives  is not valid.");
    EXPECT_TRUE(output.Contains("Constant name 9 lives  is not valid."));
    EXPECT_FALSE(Error_GetOccurred());
    EXPECT_STREQ(Error_GetLastError(), "earlier");
    EXPECT_EQ(Run_GetPendingRoom(), kPendingNone);
    EXPECT_TRUE(console_.lines().empty());
    // The kept text is not among the settings that TearDown restores, so the marker is removed by
    // hand.
    Error_SetLastError("");
}

TEST_F(ErrorReport, ContinueModeOnlyFlagsFormattedErrors)
{
    Error_SetContinueMode(true);
    // In continue mode a formatted error sets only the code error flag: it is not counted as
    // occurred and does not end the game, although outside this mode the same call is fatal.
    Error_Formatted("type error %d", 1);
    EXPECT_TRUE(Error_GetCodeErrorFlag());
    EXPECT_FALSE(Error_GetOccurred());
    EXPECT_EQ(Run_GetPendingRoom(), kPendingNone);
    Error_Show("shown", false);  // kept and flagged, not written to the console
    EXPECT_STREQ(Error_GetLastError(), "shown");
    EXPECT_TRUE(Error_GetOccurred());
    EXPECT_EQ(console_.Text(), "");
    // Null is accepted and kept as an empty string, so the last error is readable as text
    // afterwards.
    Error_Show(nullptr, false);
    EXPECT_STREQ(Error_GetLastError(), "");
}

namespace {
// Interpreted code at a known source line.
bool InterpretedAt(ErrorSourcePosition* out)
{
    *out = {"cll_Object_obj_door_Step_3", 5, "x = y / 0;"};
    // True says that a position was filled in. The source text in the third field makes the report
    // print the line as well.
    return true;
}

// Interpreted code without debug information.
bool InterpretedNoDebug(ErrorSourcePosition* out)
{
    *out = {"gml_Script_open", 9, nullptr};
    // The null source text is what marks missing debug information; the line number 9 given with
    // it must then not appear in the report.
    return true;
}
}  // namespace

TEST_F(ErrorReport, InterpretedCodeNamesItsSourcePosition)
{
    Error_SetSourcePositionHook(InterpretedAt);
    runtime_error("div", false);
    std::string text = Error_GetLastError();
    EXPECT_NE(text.find("action number 3\n"), std::string::npos);
    EXPECT_NE(text.find("div\n at cll_Object_obj_door_Step_3 (line 5) - x = y / 0;\n#"), std::string::npos);
    Error_SetSourcePositionHook(InterpretedNoDebug);
    runtime_error("div", false);
    text = Error_GetLastError();
    EXPECT_NE(text.find("action number 1\n"), std::string::npos);
    // Without source text the position shrinks to "at" and the name, with no leading space and no
    // line.
    EXPECT_NE(text.find("div\nat gml_Script_open\n#"), std::string::npos);
}

TEST_F(ErrorReport, DialogTextLayout)
{
    const std::string top = "\r\n" + std::string(43, '_') + "\r\n";
    // A line break takes one following \r or \n with it, so "\n\r" and "\n\n" both give a single
    // \r\n. Three \n are therefore one pair and one single, which makes two breaks. A tab becomes
    // a run of spaces, and an empty text still gets the top line.
    struct Case {
        const char* text;
        std::string laidOut;
    } cases[] = {
        {"a\nb", "a\r\nb"},          {"a\r\nb", "a\r\nb"},     {"a\n\rb", "a\r\nb"},
        {"a\n\nb", "a\r\nb"},        {"a\n\n\nb", "a\r\n\r\nb"}, {"\tx", "       x"},
        {"end\n", "end\r\n"},        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(ShowRuntimeErrorDialog(c.text, true));
        EXPECT_EQ(Error_GetDialogText(), top + c.laidOut) << c.text;
        EXPECT_TRUE(Error_GetDialogAllowContinue());
    }
    s_debugger = true;
    // A connected debugger is entered once and the call returns false, where the calls above
    // returned true.
    EXPECT_FALSE(ShowRuntimeErrorDialog("x", false));
    EXPECT_EQ(s_debuggerBreaks, 1);
}
