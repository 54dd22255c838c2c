// tests/ds/string_test.cpp: the string builtins over UTF-8: lengths, code points, cutting at
// character positions, searching, replacing, counting, case, formatting and the byte builtins.
#include "ds_fixture.h"

namespace {

using Strings = DsTest;

const char* const kHello = "h\xC3\xA9llo";          // 'héllo'
const char* const kEuro = "\xE2\x82\xAC";            // U+20AC
const char* const kEmoji = "\xF0\x9F\x98\x80";       // U+1F600, four bytes
// Three characters in six bytes: b is character 3 but byte 6, so a builtin that counts bytes gives
// a different answer.
const std::string kMixed = std::string("a") + kEmoji + "b";

TEST_F(Strings, Utf8Characters)
{
    // Past the end string_ord_at gives -1, whereas ord of an empty string gives 0. The number 12.5
    // is first turned into the text 12.50, hence a length of 5.
    struct Case {
        const char* name;
        double got, want;
    } cases[] = {
        {"length of héllo", Num("string_length", kHello), 5},
        {"bytes of héllo", Num("string_byte_length", kHello), 6},
        {"ord of the euro sign", Num("ord", kEuro), 8364},
        {"ord of empty", Num("ord", ""), 0},
        {"four-byte character is one", Num("string_length", kMixed), 3},
        {"its code point", Num("string_ord_at", kMixed, 2), 0x1F600},
        {"the character after it", Num("string_ord_at", kMixed, 3), 'b'},
        {"ord_at past the end", Num("string_ord_at", "hello", 6), -1},
        {"length of a number's text", Num("string_length", 12.5), 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.name;
    EXPECT_EQ(Str("chr", 65), "A");
    EXPECT_EQ(Str("chr", 233), "\xC3\xA9");
    EXPECT_EQ(Str("chr", 8364), kEuro);
    EXPECT_EQ(Str("chr", 0x1F600), kEmoji);
    // Code point 0 gives an empty string, not one holding a zero byte.
    EXPECT_EQ(Str("chr", 0), "");
    // ansi_char yields the single byte E9, while chr above encodes the same number as two bytes of
    // UTF-8.
    EXPECT_EQ(Str("ansi_char", 233), "\xE9");
    EXPECT_EQ(Str("string_char_at", kMixed, 2), kEmoji);
    EXPECT_EQ(Str("string_upper", kHello), "H\xC3\x89LLO");
    EXPECT_EQ(Str("string_lower", "ABC\xC3\x89"), "abc\xC3\xA9");
}

TEST_F(Strings, CuttingAtPositions)
{
    // Positions count characters from 1. Copy and char_at treat 0 as 1, but delete at 0 removes
    // nothing. Counts that run past the end are cut: copying 10 from position 4 of hello gives lo.
    // Insert puts the text before the character at the position, or at the end when the position
    // lies beyond it.
    struct Case {
        const char* name;
        std::string got, want;
    } cases[] = {
        {"copy from 0", Str("string_copy", "hello", 0, 2), "he"},
        {"copy from 1", Str("string_copy", "hello", 1, 2), "he"},
        {"copy running past the end", Str("string_copy", "hello", 4, 10), "lo"},
        {"copy past the end", Str("string_copy", "hello", 9, 2), ""},
        {"copy keeps a four-byte character whole", Str("string_copy", kMixed, 2, 1), kEmoji},
        {"char_at 0", Str("string_char_at", "hello", 0), "h"},
        {"char_at past the end", Str("string_char_at", "hello", 6), ""},
        {"delete at 0", Str("string_delete", "hello", 0, 2), "hello"},
        {"delete at 2", Str("string_delete", "hello", 2, 2), "hlo"},
        {"delete running past the end", Str("string_delete", "hello", 4, 10), "hel"},
        {"delete a four-byte character", Str("string_delete", kMixed, 2, 1), "ab"},
        {"insert at 0", Str("string_insert", "XY", "abc", 0), "XYabc"},
        {"insert at 2", Str("string_insert", "XY", "abc", 2), "aXYbc"},
        {"insert past the end", Str("string_insert", "XY", "abc", 9), "abcXY"},
        {"insert after a four-byte character", Str("string_insert", "-", kMixed, 3), std::string("a") + kEmoji + "-b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.name;
}

TEST_F(Strings, SearchReplaceAndCount)
{
    EXPECT_EQ(Num("string_pos", "lo", "hello"), 4);
    EXPECT_EQ(Num("string_pos", "", "abc"), 0);
    EXPECT_EQ(Num("string_pos", "x", "abc"), 0);
    EXPECT_EQ(Num("string_pos", "b", kMixed), 3);
    // Replaced text is not searched again, so three letters become six instead of growing without
    // end.
    EXPECT_EQ(Str("string_replace_all", "aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(Str("string_replace", "a.b.c", ".", "-"), "a-b.c");
    EXPECT_EQ(Str("string_replace_all", kMixed, kEmoji, ":)"), "a:)b");
    EXPECT_EQ(Str("string_replace_all", "", "a", "b"), "");
    // An empty search text matches nothing here and the string comes back unchanged.
    EXPECT_EQ(Str("string_replace_all", "abc", "", "x"), "abc");
    // Matches may overlap: aa starts at positions 1, 2 and 3 of aaaa.
    EXPECT_EQ(Num("string_count", "aa", "aaaa"), 3);
    // An empty search text is counted once per character, though string_pos above does not find
    // it.
    EXPECT_EQ(Num("string_count", "", "abc"), 3);
    EXPECT_EQ(Num("string_count", "a", ""), 0);
    EXPECT_EQ(Num("string_count", "\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9\xC3\xA9"), 2);  // 'éé' in 'ééé'
}

TEST_F(Strings, Format)
{
    // The field is as wide as the two numbers added together, point included: 5 + 2 is 7, so 3.14
    // gets three spaces in front.
    EXPECT_EQ(Str("string_format", 3.14159, 5, 2), "   3.14");
    // A result longer than its field is not cut, and the sign stays.
    EXPECT_EQ(Str("string_format", -3.14159, 0, 2), "-3.14");
    EXPECT_EQ(Str("string_format", 42, 3, 0), " 42");
    // Negative width and decimals act as 0.
    EXPECT_EQ(Str("string_format", 1, -5, -1), "1");
    EXPECT_EQ(Str("string_format", "as is", 9, 9), "as is");
    EXPECT_EQ(Str("string_format", 1e20, 0, 2), "100000000000000000000.00");
    // Wider than any fixed buffer: written in full, never past its end.
    std::string wide = Str("string_format", 1e300, 400, 300);
    // The field is 400 + 300 = 700 characters. 1e300 is a whole number, so the last 301 are the
    // point and 300 zeros.
    EXPECT_EQ(wide.size(), 700u);
    EXPECT_EQ(wide.substr(wide.size() - 301), "." + std::string(300, '0'));
}

TEST_F(Strings, BytesFiltersAndHashes)
{
    // An index past the end reads the last byte, here c, which is 99.
    EXPECT_EQ(Num("string_byte_at", "abc", 10), 99);
    EXPECT_EQ(Num("string_byte_at", "", 1), 0);
    EXPECT_EQ(Str("string_set_byte_at", "abc", 2, 65), "aAc");
    // Writing a zero byte ends the text at that place, so only the a before it remains.
    EXPECT_EQ(Str("string_set_byte_at", "abc", 2, 0), "a");
    ErrorCapture errors;
    // Unlike reading, writing past the end changes nothing and reports an error.
    EXPECT_EQ(Str("string_set_byte_at", "abc", 4, 65), "abc");
    EXPECT_TRUE(errors.Contains("string_set_byte_at : index beyond end of string"));
    // The filters keep ASCII only: both bytes of the accented letter are dropped.
    EXPECT_EQ(Str("string_letters", "a1\xC3\xA9-B"), "aB");
    EXPECT_EQ(Str("string_digits", "a1\xC3\xA9-2"), "12");
    EXPECT_EQ(Str("string_lettersdigits", "x-9"), "x9");
    EXPECT_EQ(Str("string_repeat", "ab", 3), "ababab");
    EXPECT_EQ(Str("string_repeat", "ab", 0), "");
    EXPECT_EQ(Str("string_hash_to_newline", "a#b"), "a\r\nb");
    // A hash after a backslash is not turned into a line break, and the backslash stays in the
    // text.
    EXPECT_EQ(Str("string_hash_to_newline", "a\\#b"), "a\\#b");
    EXPECT_EQ(Str("string_hash_to_newline", 5), "5");
}

} // namespace
