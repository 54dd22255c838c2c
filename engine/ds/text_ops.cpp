// ds/text_ops.cpp: the text operations behind the string builtins.
#include "ds/text_ops.h"

#include "ds/utf8_text.h"

#include <cstdio>
#include <cwctype>
#include <locale.h>

namespace {

// Byte offset of the character with 1-based index (index 1 or less: 0).
size_t ByteOffsetOfIndex(std::string_view s, int index)
{
    // Index 3 means skipping two characters. Indices of 1 or less are caught before the cast,
    // because a negative number would become a huge size_t.
    return index <= 1 ? 0 : Utf8_Offset(s, static_cast<size_t>(index) - 1);
}

// True when needle's characters all match the characters of hay from byte pos (by code point).
bool MatchesAt(std::string_view hay, size_t pos, std::string_view needle)
{
    // Utf8_Decode moves the position it is given, so pos and q advance together by one character
    // for each comparison, even where the byte lengths differ.
    size_t q = 0;
    while (q < needle.size()) {
        if (pos >= hay.size())
            return false;
        if (Utf8_Decode(hay, pos) != Utf8_Decode(needle, q))
            return false;
    }
    return true;
}

// Searches for needle from byte from (a character start), stepping by characters.
struct Finder {
    std::string_view hay, needle;
    bool fast;  // both well-formed: byte search finds exactly the character matches

    // Stores views only, so both texts must outlive the Finder. Checking the two texts once here
    // settles which search each later call uses.
    Finder(std::string_view h, std::string_view n)
        : hay(h), needle(n), fast(Utf8_IsWellFormed(h) && Utf8_IsWellFormed(n)) {}

    size_t Find(size_t from) const
    {
        // The needle must not be empty: it would match at from with no length, and the loop in
        // Text_Replace would not advance. Callers turn an empty needle away first.
        if (fast)
            return hay.find(needle, from);
        for (size_t pos = from; pos < hay.size();
             pos += static_cast<size_t>(Utf8_SeqLength(static_cast<unsigned char>(hay[pos]))))
            if (MatchesAt(hay, pos, needle))
                return pos;
        return std::string_view::npos;
    }
    // Byte offset just after the match that starts at pos.
    size_t MatchEnd(size_t pos) const
    {
        if (fast)
            return pos + needle.size();
        // In malformed text, equal characters may take a different number of bytes in hay than in
        // needle, so the end is found by decoding as many characters of hay as needle has.
        size_t q = 0;
        while (q < needle.size()) {
            Utf8_Decode(needle, q);
            Utf8_Decode(hay, pos);
        }
        return pos;
    }
};

// The user's character classes for case mapping; C.UTF-8 when the user's locale knows no
// letters beyond ASCII. Made once.
locale_t CaseLocale()
{
    // A local static is initialised once, even with several threads calling. The locale is kept
    // for the whole run and not freed.
    static locale_t loc = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
        // 0xE9 is a small e with acute accent, whose capital is 0xC9; getting 0xE9 back shows that
        // the locale has no such mapping.
        if (l && towupper_l(0xE9, l) == 0xE9) {  // a plain C locale maps nothing beyond ASCII
            freelocale(l);
            l = static_cast<locale_t>(0);
        }
        // Reached both when the user's locale could not be opened and when it was dropped above.
        // This second attempt may fail too, so the answer can be null and Text_ChangeCase tests
        // for it.
        if (!l)
            l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        return l;
    }();
    return loc;
}

} // namespace

std::string Text_Copy(std::string_view s, int index, int count)
{
    // Tested before count is cast to size_t, where a negative number would ask for a huge length.
    if (count <= 0)
        return {};
    size_t start = ByteOffsetOfIndex(s, index);
    if (start >= s.size())
        return {};
    // Turns a number of characters into a number of bytes, measured from start. Copying 3
    // characters from index 2 of "hello" has start 1 and len 3, which gives "ell".
    size_t len = Utf8_Offset(s.substr(start), static_cast<size_t>(count));
    std::string out;
    Utf8_AppendNormalised(out, s.substr(start, len));
    return out;
}

std::string Text_CharAt(std::string_view s, int index)
{
    size_t pos = ByteOffsetOfIndex(s, index);
    if (pos >= s.size())
        return {};
    std::string out;
    Utf8_Append(out, Utf8_Decode(s, pos));
    return out;
}

int64_t Text_OrdAt(std::string_view s, int index)
{
    // Here -1 means there is no character, which keeps it apart from a real code point of 0.
    size_t pos = ByteOffsetOfIndex(s, index);
    if (pos >= s.size())
        return -1;
    return Utf8_Decode(s, pos);
}

int Text_ByteAt(std::string_view s, int index)
{
    if (s.empty())
        return 0;
    // Clamped at both ends: in "abc", index 0 reads the first byte, 97, and index 9 reads the
    // last, 99.
    size_t i = index <= 1 ? 0 : static_cast<size_t>(index) - 1;
    if (i >= s.size())
        i = s.size() - 1;
    // Through unsigned char, so bytes from 128 up come out as 128 to 255 and not as negative
    // numbers.
    return static_cast<unsigned char>(s[i]);
}

bool Text_SetByteAt(std::string& s, int index, int value)
{
    if (index < 1 || static_cast<size_t>(index) > s.size())
        return false;
    s[static_cast<size_t>(index) - 1] = static_cast<char>(value & 0xFF);
    // Strings are measured up to their first zero byte, so the text is really cut there. Setting
    // byte 3 of "abcd" to 256 has low bits 0 and leaves "ab".
    if ((value & 0xFF) == 0)
        s.resize(static_cast<size_t>(index) - 1);
    return true;
}

std::string Text_Delete(std::string_view s, int index, int count)
{
    std::string out;
    // An index below 1 is mapped to the end, so the test below handles it like one past the end
    // and removes nothing. This differs from Text_Copy, where such an index means the first
    // character.
    size_t start = index < 1 ? s.size() : Utf8_Offset(s, static_cast<size_t>(index) - 1);
    if (count <= 0 || start >= s.size()) {
        Utf8_AppendNormalised(out, s);
        return out;
    }
    // Removing 2 characters from index 3 of "abcdef" gives start 2 and end 4, so "ab" and "ef" are
    // joined.
    size_t end = start + Utf8_Offset(s.substr(start), static_cast<size_t>(count));
    Utf8_AppendNormalised(out, s.substr(0, start));
    Utf8_AppendNormalised(out, s.substr(end));
    return out;
}

std::string Text_Insert(std::string_view sub, std::string_view s, int index)
{
    // Inserting "X" at index 2 of "abc" gives byte offset 1 and the result "aXbc".
    size_t at = ByteOffsetOfIndex(s, index);
    std::string out;
    out.reserve(s.size() + sub.size());
    Utf8_AppendNormalised(out, s.substr(0, at));
    Utf8_AppendNormalised(out, sub);
    Utf8_AppendNormalised(out, s.substr(at));
    return out;
}

std::string Text_ChangeCase(std::string_view s, bool upper)
{
    std::string out;
    out.reserve(s.size());
    locale_t loc = CaseLocale();
    for (size_t pos = 0; pos < s.size();) {
        uint32_t cp = Utf8_Decode(s, pos);
        // ASCII letters are shifted by 32 without asking the locale, so script results for them do
        // not vary with the user's language; a Turkish locale, for one, maps i to a dotted
        // capital.
        if (cp < 128) {
            if (upper && cp >= 'a' && cp <= 'z')
                cp -= 32;
            else if (!upper && cp >= 'A' && cp <= 'Z')
                cp += 32;
        } else if (loc) {
            // A character is mapped only if the locale puts it in the opposite case; others pass
            // through. One code point goes out for each one read, so the character count stays the
            // same although the byte length may change.
            wint_t w = static_cast<wint_t>(cp);
            cp = static_cast<uint32_t>(upper ? (iswlower_l(w, loc) ? towupper_l(w, loc) : w)
                                             : (iswupper_l(w, loc) ? towlower_l(w, loc) : w));
        }
        Utf8_Append(out, cp);
    }
    return out;
}

std::string Text_Repeat(std::string_view s, int count)
{
    std::string out;
    if (count <= 0 || s.empty() || s.size() > Text_MaxBytes / static_cast<size_t>(count))
        return out;
    out.reserve(s.size() * static_cast<size_t>(count));
    // The bytes are appended as they are, without the re-encoding that copy, delete and insert
    // apply.
    for (int i = 0; i < count; ++i)
        out.append(s);
    return out;
}

std::string Text_Filter(std::string_view s, bool letters, bool digits)
{
    std::string out;
    for (size_t pos = 0; pos < s.size();) {
        uint32_t cp = Utf8_Decode(s, pos);
        // Only ASCII ranges count, so accented letters are dropped. From "Ab-12", letters alone
        // gives "Ab" and both flags give "Ab12".
        bool isLetter = (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z');
        bool isDigit = cp >= '0' && cp <= '9';
        if ((letters && isLetter) || (digits && isDigit))
            out.push_back(static_cast<char>(cp));
    }
    return out;
}

std::string Text_Replace(std::string_view s, std::string_view sub, std::string_view with, bool all)
{
    std::string out;
    if (s.empty())
        return out;
    // Must come before the search, because an empty sub would match everywhere without moving
    // forward.
    if (sub.empty()) {
        Utf8_AppendNormalised(out, s);
        return out;
    }
    std::string replacement;
    Utf8_AppendNormalised(replacement, with);
    Finder finder(s, sub);
    // Pieces of well-formed text are copied as they are; others are re-encoded.
    auto copy = [&](std::string_view piece) {
        if (finder.fast)
            out.append(piece);
        else
            Utf8_AppendNormalised(out, piece);
    };
    size_t rest = 0;
    while (rest < s.size()) {
        size_t at = finder.Find(rest);
        // Adds up the output so far, the gap before the match, the replacement and all of s from
        // the match on. Counting that whole tail means that, for well-formed text, the remainder
        // still fits when the loop stops here.
        if (at == std::string_view::npos || out.size() + (at - rest) + replacement.size() + (s.size() - at) > Text_MaxBytes)
            break;
        copy(s.substr(rest, at - rest));
        out.append(replacement);
        // The search goes on in s, not in out. Replacing every "aa" in "aaa" with "a" matches
        // once, resumes at byte 2 and gives "aa".
        rest = finder.MatchEnd(at);
        if (!all)
            break;
    }
    copy(s.substr(rest));
    return out;
}

int Text_Count(std::string_view sub, std::string_view s)
{
    if (s.empty())
        return 0;
    // This answer is in bytes, not characters.
    if (sub.empty())
        return static_cast<int>(s.size());
    Finder finder(s, sub);
    int n = 0;
    for (size_t at = finder.Find(0); at != std::string_view::npos;) {
        // Counting "aa" in "aaa" finds byte 0, then byte 1, and answers 2, where Text_Replace
        // would replace only one.
        ++n;
        // Resume at the next character, so overlapping occurrences count and a match is never
        // looked for inside a character.
        size_t next = at + static_cast<size_t>(Utf8_SeqLength(static_cast<unsigned char>(s[at])));
        // A sequence cut off at the end of malformed text can carry next beyond the last byte.
        if (next >= s.size())
            break;
        at = finder.Find(next);
    }
    return n;
}

int Text_Pos(std::string_view sub, std::string_view s)
{
    if (sub.empty() || s.empty())
        return 0;
    size_t at = Finder(s, sub).Find(0);
    if (at == std::string_view::npos)
        return 0;
    // The match is a byte offset, so the characters before it are counted. With one two-byte
    // character before the match, at is 2, the count is 1 and the answer is 2.
    return static_cast<int>(Utf8_Length(s.substr(0, at))) + 1;
}

std::string Text_StringHashToNewline(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    bool escaped = false;
    for (size_t pos = 0; pos < s.size();) {
        uint32_t cp = Utf8_Decode(s, pos);
        // The backslash stays in the output and protects the character after it. A second
        // backslash keeps escaped set, so a '#' after two of them is also left alone.
        if (cp == '\\') {
            out.push_back('\\');
            escaped = true;
        } else if (cp == '#' && !escaped) {
            out.append("\r\n");
        } else {
            Utf8_Append(out, cp);
            escaped = false;
        }
    }
    return out;
}

std::string Text_Format(double x, int total, int decimals)
{
    // Negative values must be raised to 0 before they reach printf, which reads a negative width
    // as left alignment and a negative precision as the default of 6 digits.
    int t = total < 0 ? 0 : (total > Text_FormatLimit ? Text_FormatLimit : total);
    int d = decimals < 0 ? 0 : (decimals > Text_FormatLimit ? Text_FormatLimit : decimals);
    // The point is not counted in the width: 3.14159 with total 5 and decimals 2 has width 7,
    // giving three spaces and "3.14".
    int w = t + d;
    // The first call only measures. The buffer then needs one byte more for the terminator, which
    // the final resize takes off again.
    int n = std::snprintf(nullptr, 0, "%*.*f", w, d, x);
    if (n <= 0)
        return {};
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), "%*.*f", w, d, x);
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string Text_Chr(int64_t cp)
{
    uint32_t c = static_cast<uint32_t>(cp);
    std::string out;
    // Appends nothing when the code is 0, or when a code above 0x10FFFF has its low 16 bits all 0,
    // such as 0x120000; the text then stays empty instead of holding a zero byte.
    if ((c > 0x10FFFF ? (c & 0xFFFF) : c) != 0)
        Utf8_Append(out, c);
    return out;
}

int64_t Text_Ord(std::string_view s)
{
    // Only a starting position for Utf8_Decode, which moves it; the new value is not needed.
    size_t pos = 0;
    return s.empty() ? 0 : Utf8_Decode(s, pos);
}
