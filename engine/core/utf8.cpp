// core/utf8.cpp: UTF-8 decoding, encoding, counting, comparing and searching.
#include "core/utf8.h"

// Walks zero-terminated UTF-8 text one character at a time and builds counting, comparing and
// searching on that step. UTF8_Decode advances the caller's cursor and yields a 16-bit code.
// Called on the terminator it would step past it, so loops test for the zero first and the
// comparisons go through NextCode, which stays there. Encoding runs separately through
// UTF8_EncodeCodePoint, which writes no terminator.
uint16_t UTF8_Decode(const char** cursor)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(*cursor);
    unsigned lead = p[0];
    if (lead < 0x80) {
        *cursor += 1;
        return uint16_t(lead);
    }
    // Bit 5 of the lead picks the form: E2 82 AC takes two trailing bytes and gives 0x2000 + 0x80
    // + 0x2C = 0x20AC.
    int trail = (lead & 0x20) ? 2 : 1;
    unsigned code = trail == 2 ? (lead & 0x0F) : (lead & 0x1F);
    int used = 1;
    for (int k = 0; k < trail; ++k) {
        unsigned b = p[used];
        // The zero supplies six empty bits but is not consumed, so the cursor ends on the
        // terminator and the caller's loop still stops.
        if (b == 0)  // malformed: the text ends inside the character
            b = 0x80;
        else
            ++used;
        code = (code << 6) | (b & 0x3F);
    }
    *cursor += used;
    return uint16_t(code);
}

void UTF8_Encode(char** cursor, uint16_t code)
{
    *cursor += UTF8_EncodeCodePoint(code, *cursor);
}

// Each trailing byte carries six bits under the 0x80 mark, and the lead holds the rest: 0x1F600
// becomes F0 9F 98 80. The caller provides room for the bytes its code needs.
int UTF8_EncodeCodePoint(uint32_t cp, char out[4])
{
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | ((cp >> 18) & 0x07));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

int32_t UTF8_Length(const char* text)
{
    if (!text)
        return 0;
    int32_t n = 0;
    while (*text) {
        UTF8_Decode(&text);
        ++n;
    }
    return n;
}

namespace {
// The next code of a text, staying on its terminator once reached.
uint16_t NextCode(const char** cursor)
{
    // A shorter text keeps giving 0 here, so it differs from any nonzero code in the longer one.
    if (**cursor == '\0')
        return 0;
    return UTF8_Decode(cursor);
}
}  // namespace

int32_t UTF8_CompareN(const char* a, const char* b, int32_t n)
{
    if (!a)
        a = "";
    if (!b)
        b = "";
    for (int32_t i = 0; i < n; ++i) {
        uint16_t ca = NextCode(&a);
        uint16_t cb = NextCode(&b);
        if (ca != cb)
            return int32_t(ca) - int32_t(cb);
        if (ca == 0)
            return 0;
    }
    return 0;
}

uint16_t UTF8_ToLower(uint16_t c)
{
    if (c >= 'A' && c <= 'Z')
        return uint16_t(c + 32);
    if (c < 0xC0)
        return c;
    // Capitals here lie 32 below their small letters: 0xC9 becomes 0xE9.
    if (c <= 0xDE)
        return c == 0xD7 ? c : uint16_t(c + 32);  // Latin-1 capitals, not the multiplication sign
    if (c >= 0x100 && c <= 0x137)
        return uint16_t(c | 1);  // pairs capital/small, capital even
    // The parity flips in these ranges, so setting the low bit would leave the capitals unchanged:
    // 0x139 must become 0x13A.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c & 1) ? uint16_t(c + 1) : c;  // pairs with the capital odd
    if (c >= 0x14A && c <= 0x177)
        return uint16_t(c | 1);
    if (c == 0x178)
        return 0xFF;
    // 0x3A2 is an unassigned gap among the Greek capitals and stays as it is.
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2)
        return uint16_t(c + 32);  // Greek
    if (c >= 0x400 && c <= 0x40F)
        return uint16_t(c + 80);  // Cyrillic with diacritics
    if (c >= 0x410 && c <= 0x42F)
        return uint16_t(c + 32);  // basic Cyrillic
    return c;
}

int32_t UTF8_CompareNoCase(const char* a, const char* b)
{
    if (!a)
        a = "";
    if (!b)
        b = "";
    for (;;) {
        uint16_t ca = NextCode(&a);
        uint16_t cb = NextCode(&b);
        // Lower-casing decides only whether the characters match; the result uses the original
        // codes, so "B" against "a" gives 66 - 97 = -31.
        if (UTF8_ToLower(ca) != UTF8_ToLower(cb))
            return int32_t(ca) - int32_t(cb);
        if (ca == 0)
            return 0;
    }
}

const char* UTF8_FindString(const char* haystack, const char* needle)
{
    if (!haystack || !needle)
        return nullptr;
    int32_t n = UTF8_Length(needle);
    for (const char* p = haystack;;) {
        // Comparing before the end test lets an empty needle match at once, even in an empty
        // haystack. Stepping by whole characters keeps matches on character starts.
        if (UTF8_CompareN(p, needle, n) == 0)
            return p;
        if (*p == '\0')
            return nullptr;
        UTF8_Decode(&p);
    }
}

const char* UTF8_FindLastOf(const char* text, uint16_t c1, uint16_t c2)
{
    if (!text)
        return nullptr;
    const char* last = nullptr;
    while (*text) {
        // The start is saved first because decoding moves text past the character.
        const char* at = text;
        uint16_t c = UTF8_Decode(&text);
        if (c == c1 || c == c2)
            last = at;
    }
    return last;
}
