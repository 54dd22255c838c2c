// tests/script/fuzz_entry_test.cpp: the script runtime's text fuzz entry over generated inputs:
// cut and malformed UTF-8 of every length, number texts with signs, exponents, hexadecimal
// prefixes and white space; regular-expression syntax of every kind, broken or not; JSON texts
// with the runtime running.
#include "fuzz_script_text.h"
#include "js_fixture.h"
#include "object/object_base.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

TEST(FuzzEntry, ScriptTexts)
{
    std::mt19937 rng(56);
    const std::vector<std::string> pieces = {"0x", "0X", "-", "+", ".", "e", "E", "Infinity", "inf", "nan", "1", "9",
                                             "00", " ", "\t", "\xC2\xA0", "\xE2\x80\xA8", "\xE3\x80\x80", "\xF0\x9F\x98\x80",
                                             "\xC3", "\xE2\x82", "\xF0\x9F", "\x80", "\xFF", "\xED\xA0\x80", "\xC0\x80", "A",
                                             "f", "1e308", "1e-400", "5e-324", "123456789012345678901234567890"};
    for (int n = 0; n < 20000; n++) {
        std::string text;
        const int count = int(rng() % 6);
        for (int k = 0; k < count; k++) {
            if (rng() % 5 == 0)
                text += char(rng() % 256);
            else
                text += pieces[rng() % pieces.size()];
        }
        FuzzScriptText_Run(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    }
    SUCCEED();
}

// The text entry over pattern syntax: groups, classes, escapes, quantifiers and backreferences
// in any order (most do not compile; those that do are searched in themselves).
TEST(FuzzEntry, ScriptPatterns)
{
    std::mt19937 rng(58);
    const std::vector<std::string> pieces = {"(", ")", "[", "]", "[^", "\\", "\\]", "\\u00", "\\x4", "\\1", "\\b",
                                             "\\d", "*", "+", "?", "{2,", "{1}", "|", "^", "$", ".", "(?:", "(?=",
                                             "(?!", "a", "b", "\xC3\xA9", "\xF0\x9F\x98\x80", "\xFF", "-", ":]", "[:alpha:"};
    for (int n = 0; n < 5000; n++) {
        std::string text;
        const int count = int(rng() % 8);
        for (int k = 0; k < count; k++)
            text += pieces[rng() % pieces.size()];
        FuzzScriptText_Run(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    }
    SUCCEED();
}

// JSON.parse reads outside text: pieces of JSON, broken and whole, with the runtime running.
class FuzzEntryJSON : public JSGlobalTest {};
TEST_F(FuzzEntryJSON, ParseTexts)
{
    std::mt19937 rng(58);
    const std::vector<std::string> pieces = {"{", "}", "[", "]", ",", ":", "\"a\"", "\"\\u00e9\"", "\"\\ud83d\"", "1",
                                             "-0.5e3", "1e999", "true", "false", "null", " ", "\n", "'", "\"", "\\",
                                             "\xC3", "\xF0\x9F\x98\x80", "NaN", "0x1F", "[[[[", "]]]]", "{\"k\":"};
    // A first input collects what the tests run before this one left unreferenced, so the count
    // each input is held to is the runtime's own.
    FuzzScriptText_Run(reinterpret_cast<const uint8_t*>("0"), 1);
    for (int n = 0; n < 1000; n++) {
        std::string text;
        const int count = int(rng() % 8);
        for (int k = 0; k < count; k++) {
            if (rng() % 7 == 0)
                text += char(1 + rng() % 255);
            else
                text += pieces[rng() % pieces.size()];
        }
        const int32_t before = ObjectBase_RegisteredCount();
        FuzzScriptText_Run(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        // Nothing of the input stays (left registered, each input's objects slowed the fuzzer
        // to 28 inputs a second as its leak checker scanned them all).
        ASSERT_EQ(ObjectBase_RegisteredCount(), before) << text;
    }
}
