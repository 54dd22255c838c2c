// tests/script/date_json_test.cpp: Date objects (construction, Date.UTC, Date.parse, Date.now,
// toISOString) and JSON.parse and JSON.stringify.
#include "js_library_fixture.h"

#include "support/shared_testdata.h"

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

namespace {
// Calls the script library's date and JSON functions as a script would and compares the printed
// texts, numbers and thrown errors. Dates are constructed and then printed, and the parse rows
// take their expected numbers from the UTC function, which is first checked against known values.
// JSON texts are turned into script values, written back and parsed again, and a directory of
// sample files is run through the parser when it is present. Each failure is read as one text
// holding the error's name and message.
double TimeOf(QXObjectBase* date)
{
    RValue t;
    JS_GetOwnProperty(date, &t, "[[PrimitiveValue]]");
    // A missing time value gives -1, which keeps it apart from a time value of 0.
    return rvalue_kind(&t) == VALUE_NUMBER ? t.val : -1;
}
}  // namespace

// new Date(components) printed through toISOString.
TEST_F(JSLibraryTest, DateComponentsAndISOText)
{
    // A single number is a time value in milliseconds; two or more are year, month, day, hour,
    // minute, second and millisecond. Months count from 0 and overflow into the year: 12 in 2000
    // is January 2001, and -1 is December 1999. Hour 25 likewise becomes 01:00 on the next day.
    // Year 99 means 1999.
    const struct {
        std::vector<double> args;
        const char* expected;
    } kRows[] = {
        {{2000, 0, 1}, "2000-01-01T00:00:00.000Z"},
        {{99, 11, 31}, "1999-12-31T00:00:00.000Z"},
        {{2000, 12, 1}, "2001-01-01T00:00:00.000Z"},
        {{2000, 1, 29}, "2000-02-29T00:00:00.000Z"},
        {{1900, 1, 29}, "1900-03-01T00:00:00.000Z"},  // 1900 is not a leap year
        {{2000, -1, 1}, "1999-12-01T00:00:00.000Z"},
        {{2024, 1, 29, 23, 59, 59, 999}, "2024-02-29T23:59:59.999Z"},
        {{2020, 0, 1, 25}, "2020-01-02T01:00:00.000Z"},
        {{1969, 11, 31, 23, 59, 59, 999}, "1969-12-31T23:59:59.999Z"},
        {{-86400000.0}, "1969-12-31T00:00:00.000Z"},
        {{951782400123.0}, "2000-02-29T00:00:00.123Z"},
        {{1600, 1, 29}, "1600-02-29T00:00:00.000Z"},
    };
    for (const auto& row : kRows) {
        std::vector<RValue> args;
        for (double d : row.args)
            args.push_back(N(d));
        RValue date = New("Date", args);
        ASSERT_EQ(rvalue_kind(&date), VALUE_OBJECT);
        EXPECT_TRUE(JS_HasClass(date.pObj, "Date"));
        EXPECT_EQ(date.pObj->prototype, Proto("Date"));
        EXPECT_EQ(Str(Proto("Date", "toISOString", date.pObj)), row.expected) << row.args[0];
    }
    // A text argument is parsed, and its offset is subtracted: 10:20 at +02:00 prints as 08:20
    // UTC.
    EXPECT_EQ(Str(Proto("Date", "toISOString", New("Date", {S("2020-05-17T10:20:30.123+02:00")}).pObj)),
              "2020-05-17T08:20:30.123Z");
    EXPECT_EQ(Number(G("Date"), "length"), 7);
}

// toISOString of a date that holds no valid time value throws RangeError instead of printing
// the fields of NaN; a this without a time value throws too.
TEST_F(JSLibraryTest, DateInvalidISOText)
{
    // Four ways to an invalid time: a NaN component, a day far out of range, infinity, and 1e17,
    // which lies beyond the 8.64e15 milliseconds that ECMAScript allows on either side of 1970.
    for (RValue date : {New("Date", {N(JS_NaN()), N(0)}), New("Date", {N(2000), N(0), N(1e20)}),
                        New("Date", {N(std::numeric_limits<double>::infinity())}), New("Date", {N(1e17)})}) {
        // Construction itself succeeds with such arguments; the error comes only when the date is
        // printed.
        ASSERT_EQ(rvalue_kind(&date), VALUE_OBJECT);
        RValue text = Proto("Date", "toISOString", date.pObj);
        EXPECT_EQ(rvalue_kind(&text), VALUE_UNDEFINED) << Str(text);
        EXPECT_EQ(Thrown(), "RangeError: Invalid time value");
    }
    // An object without any time value gets another message than a date whose time is invalid.
    // Date.prototype counts as such an object too.
    Proto("Date", "toISOString", Plain());
    EXPECT_EQ(Thrown(), "RangeError: NoMessage");
    Proto("Date", "toISOString", Proto("Date"));
    EXPECT_EQ(Thrown(), "RangeError: NoMessage");
}

// Date.UTC, Date.parse and Date.now; the other methods are unimplemented.
TEST_F(JSLibraryTest, DateFunctions)
{
    const auto utc = [&](std::vector<double> c) {
        std::vector<RValue> args;
        for (double d : c)
            args.push_back(N(d));
        return Num(On("Date", "UTC", args));
    };
    EXPECT_EQ(utc({1970, 0, 1}), 0);
    // From 28 February to 1 March 2000 is two days, since 2000 is a leap year.
    EXPECT_EQ(utc({2000, 2, 1}) - utc({2000, 1, 28}), 2 * 86400000.0);
    // With no arguments the date falls back to 1 January 1900.
    EXPECT_EQ(utc({}), utc({1900, 0, 1}));
    EXPECT_TRUE(std::isnan(utc({2000, JS_NaN()})));
    // A positive offset is subtracted and a negative one added: 10:20 at -05:30 is 15:50 UTC.
    // Parts left out take their lowest value, so "2020" is 1 January at midnight. Text that cannot
    // be read gives 0, not NaN, which is also the time value of 1 January 1970.
    const struct {
        const char* text;
        double expected;
    } kRows[] = {
        {"2020-05-17T10:20:30.123+02:00", utc({2020, 4, 17, 8, 20, 30, 123})},
        {"2020-05-17T10:20:30.123-05:30", utc({2020, 4, 17, 15, 50, 30, 123})},
        {"2020-05-17T10:20:30.123Z", utc({2020, 4, 17, 10, 20, 30, 123})},
        {"2020-05-17T10:20:30+02:00", utc({2020, 4, 17, 10, 20, 30})},  // no milliseconds: no offset read
        {"2020", utc({2020, 0, 1})},
        {"2020-07", utc({2020, 6, 1})},
        {"2020-07-04T12", utc({2020, 6, 4, 12})},
        {"20x0-01-01", 0},
        {"", 0},
        {"\xC3\xA9" "2020", 0},
    };
    for (const auto& row : kRows)
        EXPECT_EQ(Num(On("Date", "parse", {S(row.text)})), row.expected) << row.text;
    EXPECT_EQ(Num(On("Date", "parse")), 0);
    const double now = Num(On("Date", "now"));
    // The clock delivers whole seconds, expressed in milliseconds.
    EXPECT_EQ(std::fmod(now, 1000), 0);
    // 1.5e12 milliseconds is in the year 2017; a count of seconds returned by mistake would be
    // about a thousand times too small.
    EXPECT_GT(now, 1.5e12);
    EXPECT_EQ(std::fmod(TimeOf(New("Date").pObj), 1000), 0);

    Proto("Date", "getTime", New("Date").pObj);
    EXPECT_EQ(Thrown(), "ReferenceError: unimplemented function");
    // Called as a function: the Date's ToString, whose toString is unimplemented.
    Keep(Call(g_JS.global, "Date", g_JS.global, {N(0)}));
    EXPECT_EQ(Thrown(), "ReferenceError: unimplemented function");
    // A pending exception at construction gives the time value 0.
    g_JSException.raised = true;
    EXPECT_EQ(TimeOf(New("Date", {N(2000), N(5)}).pObj), 0);
    // The flag was raised by hand with no thrown value behind it, so it is lowered by hand as
    // well.
    g_JSException.raised = false;
}

// JSON.parse: the mapping to script values.
TEST_F(JSLibraryTest, JSONParseValues)
{
    RValue array = On("JSON", "parse", {S("[1,2,3]")});
    ASSERT_EQ(rvalue_kind(&array), VALUE_OBJECT);
    EXPECT_TRUE(JS_HasClass(array.pObj, "Array"));
    EXPECT_EQ(Elements(array.pObj), (std::vector<std::string>{"1", "2", "3"}));
    // The spaces around the object must be accepted, and 4294967297 is 2^32 + 1, which would come
    // back as 1 if it passed through 32 bits.
    RValue object = On("JSON", "parse", {S(" {\"a\": true, \"b\": [null, \"x\", {\"c\": 4294967297}], \"d\": -0.5} ")});
    ASSERT_EQ(rvalue_kind(&object), VALUE_OBJECT);
    EXPECT_TRUE(JS_HasClass(object.pObj, "Object"));
    RValue a;
    JS_GetOwnProperty(object.pObj, &a, "a");
    // A JSON true arrives as the number 1, not as a boolean.
    EXPECT_EQ(rvalue_kind(&a), VALUE_NUMBER);
    EXPECT_EQ(a.val, 1);
    // Flags 7 make the member enumerable, which JSON.stringify needs in order to list it.
    EXPECT_EQ(a.flags, 7u);
    EXPECT_EQ(Number(object.pObj, "d"), -0.5);
    RValue b;
    JS_GetPropertyValue(object.pObj, &b, "b");
    ASSERT_EQ(rvalue_kind(&b), VALUE_OBJECT);
    // A null becomes undefined, inside an array as well as at the top level.
    EXPECT_EQ(Elements(b.pObj), (std::vector<std::string>{"undefined", "x", "[object Object]"}));
    RValue inner;
    JS_GetPropertyValue(b.pObj, &inner, "2");
    EXPECT_EQ(Number(inner.pObj, "c"), 4294967297.0);
    EXPECT_EQ(KindOf(On("JSON", "parse", {S("null")})), VALUE_UNDEFINED);
    EXPECT_EQ(Str(On("JSON", "parse", {S("\"h\\u00e9\"")})), "h\xC3\xA9");
    EXPECT_EQ(Num(On("JSON", "parse", {S("12")})), 12);
    EXPECT_EQ(Num(On("JSON", "parse", {N(7)})), 7);  // the argument goes through ToString
}

// JSON.parse's errors.
TEST_F(JSLibraryTest, JSONParseErrors)
{
    // There are two messages: one when no complete value can be read, the other when text follows
    // a complete value. The position counts from 0, so in "[1] x" the x is at 4.
    const struct {
        const char* text;
        const char* error;
    } kRows[] = {
        {"", "SyntaxError: JSON.parse - error parsing input data"},
        {"{\"a\":", "SyntaxError: JSON.parse - error parsing input data"},
        {"[1,]", "SyntaxError: JSON.parse - error parsing input data"},
        {"'a'", "SyntaxError: JSON.parse - error parsing input data"},
        {"tru", "SyntaxError: JSON.parse - error parsing input data"},
        {"1 2", "SyntaxError: JSON.parse - unexpected non-whitespace character at pos 2 of input"},
        {"[1] x", "SyntaxError: JSON.parse - unexpected non-whitespace character at pos 4 of input"},
        {"{}{", "SyntaxError: JSON.parse - unexpected non-whitespace character at pos 2 of input"},
    };
    for (const auto& row : kRows) {
        RValue r = On("JSON", "parse", {S(row.text)});
        EXPECT_EQ(rvalue_kind(&r), VALUE_UNDEFINED) << row.text;
        EXPECT_EQ(Thrown(), row.error) << row.text;
    }
    // Deep nesting has to end in the ordinary parse error and not exhaust the stack.
    std::string deep(600, '[');
    On("JSON", "parse", {S(deep.c_str())});
    EXPECT_EQ(Thrown(), "SyntaxError: JSON.parse - error parsing input data");
}

// JSON.stringify: enumerable properties only, Arrays as arrays, nesting, cycles end in null.
TEST_F(JSLibraryTest, JSONStringify)
{
    QXObjectBase* o = Plain();
    RValue one = N(1);
    one.flags = 7;
    JS_DefineOwnProperty(o, "a", &one, false);
    // Flags 6 lack the enumerable bit, so "hidden" must be missing from the text. Changing the
    // variable does not affect "a", which was defined with 7.
    one.flags = 6;
    JS_DefineOwnProperty(o, "hidden", &one, false);
    EXPECT_EQ(Str(On("JSON", "stringify", {Obj(o)})), "{ \"a\": 1.000000 }");
    // Builds a cycle: the list holds holder, and holder's "self" is the list. Writing goes list,
    // holder, self, and the second meeting with the list is written as null.
    QXObjectBase* holder = Plain();
    RValue list = Obj(Array({N(1), S("x"), Obj(holder)}));
    list.flags = 7;
    JS_DefineOwnProperty(holder, "self", &list, false);
    EXPECT_EQ(Str(On("JSON", "stringify", {list})), "[ 1.000000, \"x\", { \"self\": null } ]");
    EXPECT_EQ(Str(On("JSON", "stringify", {S("q\"")})), "\"q\\\"\"");
    EXPECT_EQ(Str(On("JSON", "stringify")), "null");

    // What parse gives, stringify writes back, and parse reads again.
    RValue parsed = On("JSON", "parse", {S("{\"k\": [1.5, \"t\", {\"z\": false}]}")});
    const std::string text = Str(On("JSON", "stringify", {parsed}));
    // Numbers are written with six decimals, and false comes out as 0.000000 because parse had
    // already made it a number. The first pass changes the text; a second parse and write must
    // leave it as it is.
    EXPECT_EQ(text, "{ \"k\": [ 1.500000, \"t\", { \"z\": 0.000000 } ] }");
    EXPECT_EQ(Str(On("JSON", "stringify", {On("JSON", "parse", {S(text.c_str())})})), text);
}

// The shared JSON suite: y_ texts parse, n_ texts throw SyntaxError, none crash.
TEST_F(JSLibraryTest, JSONParseSharedSuite)
{
    std::string missing;
    std::filesystem::path dir = SharedTestData_Path("json-test-suite/test_parsing", &missing);
    if (dir.empty())
        GTEST_SKIP() << missing;
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string file = entry.path().filename().string();
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        const std::string text = bytes.str();
        if (text.find('\0') != std::string::npos)
            continue;  // a script string ends at its first zero byte
        RValue r = On("JSON", "parse", {S(text.c_str())});
        // Read straight after the parse, so that the error belongs to this file.
        const std::string error = Thrown();
        if (file[0] == 'y') {
            EXPECT_EQ(error, "") << file;
        } else if (file[0] == 'n') {
            // Searching backwards from position 0 finds the prefix only at the very start, so
            // either of the two parse messages is accepted.
            EXPECT_EQ(error.rfind("SyntaxError: JSON.parse - ", 0), 0u) << file << " gave kind " << rvalue_kind(&r);
        }
        // Files that begin with another letter are counted too, but have only to return from the
        // parser.
        checked++;
    }
    // Keeps the test from passing when the directory exists but holds few or no usable files.
    EXPECT_GT(checked, 100);
}
