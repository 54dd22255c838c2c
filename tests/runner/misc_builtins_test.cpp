// Dates, debug output, alarms, the game speed and external library calls, in a running game.
#include "game_support.h"
#include "library_folder.h"

#include "core/console.h"
#include "core/debug_tags.h"
#include "core/stack_trace.h"
#include "io/save_area.h"
#include "object/instance.h"
#include "runner/commands.h"
#include "runner/external_functions.h"
#include "support/builtin_calls.h"
#include "support/console_capture.h"
#include "support/test_values.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

namespace {
// Each test runs inside a started game with one room and one object, and calls builtins by their
// script names. The date timezone and the defined external functions outlive a test, so the
// fixture puts both back. GoogleTest builds a new fixture for every test, so captured errors never
// carry over.
class MiscBuiltins : public GameTest, public BuiltinCaller {
protected:
    void SetUp() override
    {
        // The base set-up comes first, and the room and object must be added before StartGame. If
        // the game fails to start, the assert leaves here and the test body is skipped, but
        // TearDown still runs.
        GameTest::SetUp();
        datafile::Room r;
        r.name = "rm";
        w.AddRoom(r);
        w.AddObject(GameObject("obj_a", {}));
        ASSERT_TRUE(StartGame());
        // 1 selects UTC, so the expected day and hour values don't depend on the machine's own
        // zone.
        Call("date_set_timezone", 1);
    }
    void TearDown() override
    {
        Call("date_set_timezone", 0);
        ExternalFunction_Reset();
        GameTest::TearDown();
    }
    // A UTC date value from components.
    double Utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
    {
        // Gives UTC only while the timezone set in SetUp is in force; a test that changes it must
        // do so after its last use of this helper.
        return Num("date_create_datetime", y, mo, d, h, mi, s);
    }
    // Constructed before SetUp runs, so it also holds errors raised while the game starts.
    ErrorCapture errors_;
};
}  // namespace

TEST_F(MiscBuiltins, DatesMadeAndTakenApartInUtc)
{
    const double epoch = Utc(1970, 1, 1);
    // Dates are counted in days, with 1 January 1970 as day 25569, and a made value carries an
    // extra half second (0.5 / 86400 of a day).
    EXPECT_DOUBLE_EQ(epoch, 25569 + 0.5 / 86400);
    EXPECT_EQ(Num("date_get_year", epoch), 1970);
    EXPECT_EQ(Num("date_get_month", epoch), 1);
    EXPECT_EQ(Num("date_get_day", epoch), 1);
    const double noon = Num("date_create_time", 12, 0, 0);
    // A bare time sits on day 1, not day 0: noon is 1 + 0.5 plus the half second. date_time_of
    // drops the whole day and keeps the rest.
    EXPECT_NEAR(noon, 1.5 + 0.5 / 86400, 1e-9);
    EXPECT_NEAR(Num("date_time_of", noon), 0.5 + 0.5 / 86400, 1e-9);
    // One second before 1970 is a valid instant, and years before 1900 are kept.
    const double before = Utc(1969, 12, 31, 23, 59, 59);
    // This instant is -1 as a time_t, which is also what mktime returns on failure, so a
    // conversion that trusts that value alone would report an error here.
    EXPECT_FALSE(errors_.Contains("invalid date conversion"));
    // One second back and the half second forward leave the value half a second short of 25569.
    EXPECT_LT(before, 25569);
    EXPECT_EQ(Num("date_get_year", before), 1969);
    EXPECT_EQ(Num("date_get_second", before), 59);
    EXPECT_EQ(Num("date_get_year", Utc(1800, 6, 1)), 1800);
    EXPECT_EQ(Num("date_get_year", Num("date_create_date", 1800, 6, 1)), 1800);
    // The validity check is stricter than creation: 1969 is refused here although a 1969 date was
    // just made and read back.
    EXPECT_EQ(Num("date_valid_date", 1969, 12, 31), 0);
    EXPECT_EQ(Num("date_valid_date", 2024, 2, 29), 1);
    EXPECT_EQ(Num("date_valid_datetime", 2023, 2, 28, -1, 0, 0), 0);
    struct Case {
        const char* name;
        double value;
        double expected;
    };
    // Weeks are the one-based day of the year divided by 7, rounded down: 6 / 7 gives 0 and 7 / 7
    // gives 1. Hours and minutes of the year count from 0, and weekday 0 is Sunday. 2100 is no
    // leap year, while 2000, divisible by 400, is one.
    const Case cases[] = {
        {"date_get_week", Utc(2023, 1, 6), 0},
        {"date_get_week", Utc(2023, 1, 7), 1},
        {"date_get_hour_of_year", Utc(2023, 1, 1, 0, 30), 0},
        {"date_get_minute_of_year", Utc(2023, 1, 1, 0, 30), 30},
        {"date_get_day_of_year", Utc(2023, 1, 1), 1},
        {"date_get_day_of_year", Utc(2024, 12, 31), 366},
        {"date_get_weekday", Utc(2023, 1, 1), 0},
        {"date_days_in_month", Utc(2024, 2, 3), 29},
        {"date_days_in_year", Utc(2100, 1, 1), 365},
        {"date_leap_year", Utc(2000, 1, 1), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Num(c.name, c.value), c.expected) << c.name;
    // 31 January plus a month: the platform's normalisation of 31 February.
    const double march = Num("date_inc_month", Utc(2023, 1, 31), 1);
    // February 2023 has 28 days, so its 31st lands on 3 March; in 2024, with 29 days, the same
    // step gives 2 March.
    EXPECT_EQ(Num("date_get_month", march), 3);
    EXPECT_EQ(Num("date_get_day", march), 3);
    EXPECT_EQ(Num("date_get_day", Num("date_inc_month", Utc(2024, 1, 31), 1)), 2);
    EXPECT_EQ(Num("date_get_day", Num("date_inc_week", Utc(2024, 1, 31), 1)), 7);
    EXPECT_EQ(Num("date_compare_date", Utc(2023, 5, 5, 1), Utc(2023, 5, 5, 23)), 0);
    // Only the time of day counts: 01:00 is before 23:00 although its date is three years later.
    // date_compare_date does the reverse and ignores the hours.
    EXPECT_EQ(Num("date_compare_time", Utc(2023, 5, 5, 1), Utc(2020, 5, 5, 23)), -1);
    EXPECT_DOUBLE_EQ(Num("date_hour_span", Utc(2023, 5, 5, 1), Utc(2023, 5, 5, 4)), 3);
    Call("date_set_timezone", 5);
    // The setting reads back as 1 after being given 5, so the number passed in is not kept as it
    // is.
    EXPECT_EQ(Num("date_get_timezone"), 1);
}

TEST_F(MiscBuiltins, DateTextsLeaveTheProcessLocaleAlone)
{
    // A null locale only queries the current one. The result is copied because a later setlocale
    // call may overwrite the returned string.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    const std::string text = Str("date_datetime_string", Utc(2023, 5, 5, 13, 4, 5));
    EXPECT_NE(text.find("2023"), std::string::npos) << text;
    EXPECT_FALSE(Str("date_time_string", Utc(2023, 5, 5, 13, 4, 5)).empty());
    EXPECT_EQ(std::string(std::setlocale(LC_ALL, nullptr)), before);
    EXPECT_EQ(Str("date_date_string", 1e300), "invalid time");
}

TEST_F(MiscBuiltins, DebugMessagesInConsolePieces)
{
    OutputCapture out;
    Call("show_debug_message", 5);
    Call("show_debug_message", 2.5);
    Call("show_debug_message", nullptr);
    Call("show_debug_message", std::string(2500, 'a'));
    // Three short messages take one piece each. The long one is 2500 letters plus a newline, 2501
    // characters, split as 1023 + 1023 + 455, so only its last piece ends in a newline.
    ASSERT_EQ(out.lines().size(), 6u);
    EXPECT_EQ(out.lines()[0], "5\n");
    EXPECT_EQ(out.lines()[1], "2.50\n");
    EXPECT_EQ(out.lines()[2], "undefined\n");
    EXPECT_EQ(out.lines()[3].size(), 1023u);
    EXPECT_EQ(out.lines()[4].size(), 1023u);
    EXPECT_EQ(out.lines()[5], std::string(454, 'a') + "\n");
    Call("debug_event", "DumpMe");
    EXPECT_TRUE(errors_.Contains("Total memory used"));
}

// A script's text is a tag's text, never its format.
TEST_F(MiscBuiltins, DebugTextsAreTaggedLiterally)
{
    Debug_ClearEventTags();
    Debug_SetEventTagsOn(true);
    Call("debug_event", "%s%n%d");
    Call("show_debug_message", "%x%n%s");
    // Tagging stops before the checks, and the tags already recorded stay readable until they are
    // cleared.
    Debug_SetEventTagsOn(false);
    ASSERT_EQ(Debug_EventTagCount(), 2);
    EXPECT_STREQ(Debug_EventTag(0)->text, "%s%n%d");
    EXPECT_STREQ(Debug_EventTag(1)->text, "%x%n%s");
    EXPECT_EQ(Debug_EventTag(1)->kind, 1);
    Debug_ClearEventTags();
}

// The frames below the innermost, "name:line+1" where the line is known, then a 0.
TEST_F(MiscBuiltins, CallstackListsTheCallers)
{
    ScopedStackFrame outer("gml_Script_outer", 4);
    ScopedStackFrame middle("gml_Script_middle");
    ScopedStackFrame inner("gml_Script_inner", 9);
    Val stack = Call("debug_get_callstack");
    ASSERT_EQ(rvalue_kind(&stack.v), VALUE_ARRAY);
    ASSERT_EQ(stack.v.pArr->rows[0].length, 3);
    const RValue* cells = stack.v.pArr->rows[0].cells;
    EXPECT_EQ(StringOf(&cells[0]), "gml_Script_middle");
    EXPECT_EQ(StringOf(&cells[1]), "gml_Script_outer:5");
    EXPECT_EQ(cells[2].val, 0);
}

// A chain of three frames: the caller at line 9 gives "A:10", the one without a line "B", then
// the number 0; without frames the array is [0].
TEST_F(MiscBuiltins, CallstackOfThreeFramesAndOfNone)
{
    {
        ScopedStackFrame b("B");
        ScopedStackFrame a("A", 9);
        ScopedStackFrame running("C", 3);
        Val stack = Call("debug_get_callstack");
        ASSERT_EQ(stack.v.pArr->row_count, 1);
        ASSERT_EQ(stack.v.pArr->rows[0].length, 3);
        const RValue* cells = stack.v.pArr->rows[0].cells;
        EXPECT_EQ(StringOf(&cells[0]), "A:10");
        EXPECT_EQ(StringOf(&cells[1]), "B");
        EXPECT_EQ(rvalue_kind(&cells[2]), VALUE_NUMBER);
        EXPECT_EQ(cells[2].val, 0);
        // The array's owner is the very value that holds it, not a temporary from the call.
        EXPECT_EQ(stack.v.pArr->owner, &stack.v);
    }
    StackFrame* saved = g_StackTraceHead;
    g_StackTraceHead = nullptr;
    Val none = Call("debug_get_callstack");
    // The head is restored before the assert, since a failing assert leaves the test at once and
    // would keep the game's stack trace empty for the tear-down.
    g_StackTraceHead = saved;
    ASSERT_EQ(none.v.pArr->rows[0].length, 1);
    EXPECT_EQ(none.v.pArr->rows[0].cells[0].val, 0);
}

TEST_F(MiscBuiltins, AlarmsSpeedAndStubs)
{
    CInstance* i = Command_InstanceCreate(0, 0, 0);
    Builtin_CallAs(i, i, "alarm_set", {3, 40});
    // Index 12 is out of range: the set has no effect and the get answers -1, while alarm 3 keeps
    // its 40.
    Builtin_CallAs(i, i, "alarm_set", {12, 40});
    EXPECT_EQ(Builtin_Number(Builtin_CallAs(i, i, "alarm_get", {3})), 40);
    EXPECT_EQ(Builtin_Number(Builtin_CallAs(i, i, "alarm_get", {12})), -1);
    Call("game_set_speed", 30, 0);
    EXPECT_EQ(Num("game_get_speed", 0), 30);
    // Type 1 is microseconds per step: 1000000 / 30 = 33333.33.
    EXPECT_NEAR(Num("game_get_speed", 1), 33333.33, 0.01);
    Call("game_set_speed", 0, 1);
    // A step time of 0 reads back as 0 in both units, so neither conversion divides by it.
    EXPECT_EQ(Num("game_get_speed", 0), 0);
    EXPECT_EQ(Num("game_get_speed", 1), 0);
    Call("game_set_speed", -1, 0);
    EXPECT_TRUE(errors_.Contains("game_set_speed() - game time can't run backwards"));
    const Val clip = Call("clipboard_get_text");
    EXPECT_EQ(rvalue_kind(&clip.v), VALUE_UNDEFINED);
}

TEST_F(MiscBuiltins, ExternalDefineArgumentLimits)
{
    struct Case {
        std::vector<BuiltinArg> args;
        const char* message;
    };
    // Seventeen types follow the count of 17, so the list is well formed and only the limit of 16
    // can refuse it.
    std::vector<BuiltinArg> seventeen = {"lib.so", "f", 0, 0, 17};
    for (int k = 0; k < 17; k++)
        seventeen.push_back(0);
    // In order: a count of 1 with no type after it, no count at all, too many arguments, and five
    // arguments whose third has type 1, a string.
    const Case cases[] = {
        {{"lib.so", "f", 0, 0, 1}, "Wrong number of arguments to external_define()"},
        {{"lib.so", "f", 0, 0}, "Wrong number of arguments to external_define()"},
        {seventeen, "DLL functions can have at most 16 arguments"},
        {{"lib.so", "f", 0, 0, 5, 0, 0, 1, 0, 0}, "DLL functions with more than 4 arguments cannot have string arguments"},
    };
    for (const Case& c : cases) {
        // The first two cases expect the same message, so without clearing, the second could pass
        // on the first one's report.
        errors_.Clear();
        EXPECT_EQ(Builtin_Number(Builtin_Call("external_define", c.args)), -1);
        EXPECT_TRUE(errors_.Contains(c.message)) << c.message;
    }
}

// The front ends over the test library: definitions by argument list and by fixed count, calls
// by list and by fixed count, a refused definition reported, external_free.
TEST_F(MiscBuiltins, ExternalFunctionsDefinedCalledAndFreed)
{
    LibraryFolder folder;
    folder.Add("external_test.so");
    const double add = Num("external_define", "external_test.so", "f_RR", 0, 0, 2, 0, 0);
    const double lengthPlus = Num("external_define2", "external_test.so", "f_TR", 1, 0, 0);
    const double greet = Num("external_define1", "external_test.so", "g_T", 1, 1);
    std::vector<BuiltinArg> define16 = {"external_test.so", "sum16", 0, 0, 16};
    for (int k = 0; k < 16; k++)
        define16.push_back(0);
    const double weighted = Builtin_Number(Builtin_Call("external_define", define16));
    ASSERT_GE(add, 0);
    // The result fits 2 + 10 * 3.5, so swapped arguments would show as a different number.
    EXPECT_EQ(Num("external_call", add, 2, 3.5), 37);
    EXPECT_EQ(Num("external_call2", lengthPlus, "abcd", 1), 14);
    EXPECT_EQ(Str("external_call1", greet, "you"), "t3");
    std::vector<BuiltinArg> call16 = {weighted};
    for (int k = 0; k < 16; k++)
        call16.push_back(1);
    // With every argument 1, the result 136 equals 1 + 2 + ... + 16, so a dropped argument would
    // change it.
    EXPECT_EQ(Builtin_Number(Builtin_Call("external_call", call16)), 136);
    EXPECT_EQ(Num("external_call", add, 2), 0);  // wrong count
    // An unknown id gives -1 through external_call but 0 through the fixed-count external_call0.
    EXPECT_EQ(Num("external_call", -1), -1);
    EXPECT_EQ(Num("external_call0", -1), 0);
    // Not a plain name, a missing symbol: refused with the report.
    EXPECT_EQ(Num("external_define", "../external/external_test.so", "f_RR", 0, 0, 2, 0, 0), -1);
    EXPECT_EQ(Num("external_define", "external_test.so", "no_such_symbol", 0, 0, 0), -1);
    EXPECT_TRUE(errors_.Contains("Error defining an external function."));
    Call("external_free", "external_test.so");
    // Freeing goes by library name and ends the ids defined from it: the call that gave 37 now
    // gives 0.
    EXPECT_EQ(Num("external_call", add, 2, 3.5), 0);
}
