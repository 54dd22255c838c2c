// tests/core/string_util_test.cpp: text helpers, IntToText and the UTF-8 helpers.
#include "core/string_util.h"
#include "core/utf8.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>

namespace {

TEST(StringUtil, IntToTextInEveryBase)
{
    struct Case {
        int32_t value;
        int base;
        // Bases 1 and 37 lie just outside the accepted 2 to 36 and give an empty text. The sign is
        // written in every base, so -10 in base 2 is "-1010", not a two's complement pattern.
        const char* text;
    } cases[] = {
        {255, 16, "ff"},       {-10, 2, "-1010"},  {5, 1, ""},         {5, 37, ""},
        {0, 10, "0"},          {35, 36, "z"},      {-35, 36, "-z"},    {INT32_MIN, 10, "-2147483648"},
        {INT32_MAX, 2, "1111111111111111111111111111111"},             {INT32_MIN, 2, "-10000000000000000000000000000000"},
    };
    for (const Case& c : cases) {
        // The longest result, INT32_MIN in base 2, needs a sign, 32 digits and the terminator: 34
        // bytes.
        char buffer[34];
        EXPECT_STREQ(IntToText(c.value, buffer, c.base), c.text) << c.value << " base " << c.base;
    }
}

TEST(StringUtil, ConcatDuplicateAndBoundedLength)
{
    EXPECT_EQ(String_Concat(nullptr, nullptr), nullptr);
    char* one = String_Concat(nullptr, "b");
    char* two = String_Concat("a", "bc");
    EXPECT_STREQ(one, "b");
    EXPECT_STREQ(two, "abc");
    Code_Free(one);
    Code_Free(two);

    EXPECT_EQ(String_Duplicate(nullptr), nullptr);
    char* copy = String_Duplicate("copy");
    EXPECT_STREQ(copy, "copy");
    Code_Free(copy);

    // The zero at index 2 ends the count before the bound of 4 does; with a bound of 1 the count
    // stops before any terminator is met.
    const char text[] = {'a', 'b', '\0', 'c'};
    EXPECT_EQ(String_LengthBounded(text, 4), 2u);
    EXPECT_EQ(String_LengthBounded(text, 1), 1u);
    EXPECT_EQ(String_LengthBounded(nullptr, 5), 0u);
}

TEST(Utf8, EncodeDecodeRoundTripForEachLength)
{
    // 0x7FF and 0x800 sit on either side of the step from two bytes to three; 0xFFFF is the
    // largest code a uint16_t holds.
    for (uint16_t code : {uint16_t(0x41), uint16_t(0xE9), uint16_t(0x7FF), uint16_t(0x800), uint16_t(0x20AC), uint16_t(0xFFFF)}) {
        char buffer[4] = {};
        char* w = buffer;
        UTF8_Encode(&w, code);
        size_t expected = code < 0x80 ? 1 : code < 0x800 ? 2 : 3;
        EXPECT_EQ(size_t(w - buffer), expected);
        const char* r = buffer;
        EXPECT_EQ(UTF8_Decode(&r), code);
        EXPECT_EQ(r, w);
    }
}

TEST(Utf8, MalformedTextNeverReadsPastItsEnd)
{
    // A three-byte lead byte right before the terminator, in a block of exactly that size.
    std::unique_ptr<char[]> text(new char[2]{'\xE2', '\0'});
    const char* r = text.get();
    // The lead byte promises two more bytes, but the decoder may step over the lead alone. Going
    // further would skip the terminator and send callers that loop until it out of the block.
    UTF8_Decode(&r);
    EXPECT_EQ(r, text.get() + 1);
    EXPECT_EQ(UTF8_Length(text.get()), 1);
    EXPECT_EQ(UTF8_FindString(text.get(), "x"), nullptr);
}

TEST(Utf8, LengthCompareAndSearch)
{
    // The literal is split because the hex escape would otherwise take the letter a as another
    // digit.
    const char* ea = "\xC3\xA9" "a";  // e acute, a
    EXPECT_EQ(UTF8_Length(ea), 2);
    EXPECT_EQ(UTF8_Length(nullptr), 0);

    EXPECT_EQ(UTF8_CompareN("abc", "abd", 2), 0);
    EXPECT_EQ(UTF8_CompareN("abc", "abd", 3), 'c' - 'd');
    EXPECT_EQ(UTF8_CompareN("ab", "ab", 5), 0);  // both end together before n
    EXPECT_EQ(UTF8_CompareN("ab", "abc", 5), -'c');
    // Decoded codes are compared, not bytes: 0xE9 - 0x65 is 132.
    EXPECT_EQ(UTF8_CompareN("\xC3\xA9", "e", 1), 0xE9 - 'e');

    EXPECT_EQ(UTF8_CompareNoCase("HeLLo", "hello"), 0);
    EXPECT_EQ(UTF8_CompareNoCase("\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9"), 0);  // ETE with accents
    EXPECT_EQ(UTF8_CompareNoCase("\xC3\x91", "\xC3\xB1"), 0);                    // N tilde
    EXPECT_EQ(UTF8_CompareNoCase("Ab", "Ac"), 'b' - 'c');
    // Case is folded only to test for equality. The result here is 66 - 97 = -31, though folded
    // letters would give +1.
    EXPECT_EQ(UTF8_CompareNoCase("B", "a"), 'B' - 'a');  // the codes as they stand

    const char* hay = "caf\xC3\xA9 au lait";
    EXPECT_EQ(UTF8_FindString(hay, "\xC3\xA9 a"), hay + 3);
    // Matches are byte positions: the accented letter takes two bytes, so the ninth character
    // starts at byte 9.
    EXPECT_EQ(UTF8_FindString(hay, "lait"), hay + 9);
    EXPECT_EQ(UTF8_FindString(hay, "tea"), nullptr);
    EXPECT_EQ(UTF8_FindString(hay, ""), hay);

    const char* path = "a/b\\c\xC3\xA9/d";
    EXPECT_EQ(UTF8_FindLastOf(path, '/', '\\'), path + 7);
    EXPECT_EQ(UTF8_FindLastOf(path, 0xE9, 0xE9), path + 5);
    EXPECT_EQ(UTF8_FindLastOf("abc", '/', '\\'), nullptr);
}

}  // namespace

// The legacy '#' breaks, in place: '#' to CR, "\#" to '#'; newer-format data left alone.
TEST(StringUtil, HashToNewlineInPlace)
{
    const struct {
        const char* in;
        const char* out;
        // Counts the characters of the input, not of the result: "100\#1" has 6 and shrinks to 5.
        int32_t characters;
    } cases[] = {
        {"Hello#World", "Hello\rWorld", 11},
        {"100\\#1", "100#1", 6},
        {"a\\##b", "a#\rb", 5},
        {"\\\\#", "\\#", 3},
        {"Jos\xC3\xA9#", "Jos\xC3\xA9\r", 5},
        {"", "", 0},
    };
    for (const auto& c : cases) {
        std::string text = c.in;
        EXPECT_EQ(Text_HashToNewline(text.data()), c.characters) << c.in;
        // Compared as C strings, since an in-place shrink moves the terminator but not the
        // std::string's size.
        EXPECT_STREQ(text.c_str(), c.out) << c.in;
    }
    EXPECT_EQ(Text_HashToNewline(nullptr), 0);
    Text_SetNewerFormat(true);
    std::string kept = "a#b\\#";
    EXPECT_EQ(Text_HashToNewline(kept.data()), 5);
    EXPECT_EQ(kept, "a#b\\#");
    // The setting outlives the call, so it is put back for later tests.
    Text_SetNewerFormat(false);
}
