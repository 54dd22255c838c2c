// JSON text: the exact written form and the strict reader, over the shared JSON suite.
#include "ds/json_text.h"
#include "support/shared_testdata.h"
#include "support/temp_dir.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <json-c/json.h>

// The written form of a json-c value parsed from text.
static std::string Rewrite(const char* text)
{
    // The text is parsed by json-c itself and not by the strict reader, so the cases using this
    // helper test the writer alone. The parse hands over a reference, which the put below gives
    // back once the text is copied out.
    json_object* v = json_tokener_parse(text);
    std::string out;
    JsonText_Write(v, out);
    json_object_put(v);
    return out;
}

TEST(JsonText, WritesTheExactForm)
{
    // Containers keep a space inside each bracket, even when empty. Doubles show at least six
    // decimals, and 0.1234567 keeps its seventh. 9007199254740993 is 2^53 + 1, which no double
    // holds, so it comes out right only if integers are written as integers.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"{\"a\":1.0}", "{ \"a\": 1.000000 }"},
        {"{\"a\":1.0,\"b\":[1.0,2.5]}", "{ \"a\": 1.000000, \"b\": [ 1.000000, 2.500000 ] }"},
        {"{}", "{ }"},
        {"[]", "[ ]"},
        {"[true,false,null,7]", "[ true, false, null, 7 ]"},
        {"[\"a/b\\\"c\\\\\"]", "[ \"a\\/b\\\"c\\\\\" ]"},
        {"[\"\\b\\t\\n\\r\\f\\u0001\\u001f\"]", "[ \"\\b\\t\\n\\r\\u000c\\u0001\\u001f\" ]"},
        {"[\"caf\xC3\xA9\"]", "[ \"caf\xC3\xA9\" ]"},
        {"[0.1234567, 0.1, 1e300, -2.5e-8]", "[ 0.1234567, 0.100000, 1e+300, -2.5e-08 ]"},
        {"[9007199254740993, -5000000000]", "[ 9007199254740993, -5000000000 ]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rewrite(c.in), c.out) << c.in;

    // JSON has no spelling for NaN, so null stands in for it.
    std::string nan;
    JsonText_WriteDouble(std::nan(""), nan);
    EXPECT_EQ(nan, "null");
    // Every double comes back as itself.
    for (double d : {0.1, 1.0 / 3.0, 123456.789012345, 1e-300, 4503599627370497.0, -0.0}) {
        std::string s;
        JsonText_WriteDouble(d, s);
        EXPECT_EQ(std::strtod(s.c_str(), nullptr), d) << s;
    }
}

TEST(JsonText, StrictReaderRefusesWhatIsNotJson)
{
    // The last refused strings are bad UTF-8: C0 AF is an overlong slash and ED A0 80 encodes a
    // surrogate. The one with a tab holds the raw control character, which JSON allows only as an
    // escape.
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"{\"a\": [1, 2.5e3, -0, true, null, \"x\"]}", true}, {" 42 ", true}, {"\"\\u00e9\"", true},
        {"[1,]", false}, {"{'a':1}", false}, {"[01]", false}, {"[.5]", false}, {"[1.]", false},
        {"[NaN]", false}, {"[\"tab\there\"]", false}, {"[1] x", false}, {"", false},
        {"[\"\xC0\xAF\"]", false}, {"[\"\xED\xA0\x80\"]", false}, {"{\"a\" 1}", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JsonText_IsValid(c.text, std::strlen(c.text)), c.valid) << c.text;

    // The brackets balance, so depth is the only reason to refuse this text. One level less, just
    // below, must parse to a value.
    std::string deep(JSON_MAX_DEPTH + 1, '[');
    deep += std::string(JSON_MAX_DEPTH + 1, ']');
    EXPECT_FALSE(JsonText_IsValid(deep.data(), deep.size()));
    std::string ok(JSON_MAX_DEPTH, '[');
    ok += std::string(JSON_MAX_DEPTH, ']');
    json_object* v = JsonText_Parse(ok.data(), ok.size());
    EXPECT_NE(v, nullptr);
    json_object_put(v);
}

TEST(JsonText, SharedParsingSuite)
{
    std::string missing;
    // An empty path means the shared suite is not there, and the test is skipped with the reason
    // given in missing.
    std::filesystem::path dir = SharedTestData_Path("json-test-suite/test_parsing", &missing);
    if (dir.empty())
        GTEST_SKIP() << missing;
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::string file = entry.path().filename().string();
        std::string text = ReadFileText(entry.path().string());
        bool valid = JsonText_IsValid(text.data(), text.size());
        json_object* v = JsonText_Parse(text.data(), text.size());  // never crashes or hangs
        // The first letter of the file name sets the expectation: y must be accepted and n
        // refused. Files with another letter only have to get through both calls.
        if (file[0] == 'y') {
            EXPECT_TRUE(valid) << file;
            // json-c represents a JSON null as a null pointer, so a valid file without a value
            // must hold null as its first token, after whitespace.
            size_t first = text.find_first_not_of(" \t\r\n");
            if (!v) {  // only a lone null has no value
                EXPECT_EQ(text.substr(first, 4), "null") << file;
            }
        } else if (file[0] == 'n') {
            EXPECT_FALSE(valid) << file;
            EXPECT_EQ(v, nullptr) << file;
        }
        json_object_put(v);
        ++checked;
    }
    // Guards against a nearly empty directory, where the loop would pass without testing much.
    EXPECT_GT(checked, 300);
}
