// script/js_text.cpp: the runtime's text helpers: the Unicode property table (over ICU's
// character database), the white space of ToNumber, the validating UTF-8 decoder and
// C_UTF16String.
#include "core/mem.h"
#include "script/js_convert.h"

#include <unicode/uchar.h>

namespace {
// ICU's general categories (UCharCategory order) in the runtime's numbering.
constexpr int32_t kCategoryOf[U_CHAR_CATEGORY_COUNT] = {
    0,   // unassigned: Cn
    1,   // Lu
    2,   // Ll
    3,   // Lt
    4,   // Lm
    5,   // Lo
    6,   // Mn
    8,   // Me
    7,   // Mc
    9,   // Nd
    10,  // Nl
    11,  // No
    23,  // Zs
    24,  // Zl
    25,  // Zp
    26,  // Cc
    27,  // Cf
    29,  // Co
    28,  // Cs
    13,  // Pd
    14,  // Ps
    15,  // Pe
    12,  // Pc
    18,  // Po
    19,  // Sm
    20,  // Sc
    21,  // Sk
    22,  // So
    16,  // Pi
    17,  // Pf
};
}  // namespace

// The record of a code point; 0x110000 and above read as the first record (Cn, no mappings).
UnicodeProperty Unicode_GetProperty(uint32_t cp)
{
    if (cp >= 0x110000)
        return {0, -1, -1};
    const UChar32 c = UChar32(cp);
    const int32_t type = u_charType(c);
    const UChar32 up = u_toupper(c), low = u_tolower(c);
    return {type >= 0 && type < U_CHAR_CATEGORY_COUNT ? kCategoryOf[type] : 0, up == c ? -1 : int32_t(up),
            low == c ? -1 : int32_t(low)};
}

uint32_t Unicode_ToUpper(uint32_t cp)
{
    const UnicodeProperty p = Unicode_GetProperty(cp);
    return p.upper < 0 ? cp : uint32_t(p.upper);
}

uint32_t Unicode_ToLower(uint32_t cp)
{
    const UnicodeProperty p = Unicode_GetProperty(cp);
    return p.lower < 0 ? cp : uint32_t(p.lower);
}

// 9-13, 32, 160, 8232, and above 160 the categories Mc, Zs, Zl, Zp, Cc, Cf, Cs and Co (by the
// code point's low 16 bits).
bool JS_IsWhiteSpace(uint32_t cp)
{
    cp &= 0xFFFF;
    if ((cp >= 9 && cp <= 13) || cp == 32 || cp == 160 || cp == 8232)
        return true;
    if (cp <= 160)
        return false;
    switch (Unicode_GetProperty(cp).category) {
    case 7: case 23: case 24: case 25: case 26: case 27: case 28: case 29: return true;
    default: return false;
    }
}

// One character of 1 to 4 bytes; malformed input gives U+FFFD and never passes the zero.
uint32_t JS_DecodeUTF8(const char** cursor)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(*cursor);
    const unsigned c = p[0];
    if (c == 0)
        return 0;
    if (c < 0x80) {
        *cursor += 1;
        return c;
    }
    int follow;
    uint32_t cp, least;
    if ((c & 0xE0) == 0xC0) {
        follow = 1, cp = c & 0x1F, least = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        follow = 2, cp = c & 0x0F, least = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        follow = 3, cp = c & 0x07, least = 0x10000;
    } else {
        *cursor += 1;  // a continuation byte or an invalid lead
        return 0xFFFD;
    }
    for (int i = 1; i <= follow; i++) {
        const unsigned b = p[i];
        if ((b & 0xC0) != 0x80) {  // cut short (the zero included): stop before this byte
            *cursor += i;
            return 0xFFFD;
        }
        cp = cp << 6 | (b & 0x3F);
    }
    *cursor += follow + 1;
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0xFFFD;
    return cp;
}

// Two passes: count the units, then write them (pairs above U+FFFF).
C_UTF16String::C_UTF16String(const char* utf8)
{
    const char* p = utf8 ? utf8 : "";
    for (uint32_t cp; (cp = JS_DecodeUTF8(&p)) != 0;)
        count += cp > 0xFFFF ? 2 : 1;
    units = count > 0 ? static_cast<uint16_t*>(MEM_CALLOC(size_t(count) * 2)) : nullptr;
    p = utf8 ? utf8 : "";
    int32_t at = 0;
    for (uint32_t cp; (cp = JS_DecodeUTF8(&p)) != 0;) {
        if (cp < 0x10000) {
            units[at++] = uint16_t(cp);
        } else {
            units[at++] = uint16_t(0xD800 | (((cp - 0x10000) >> 10) & 0x3FF));
            units[at++] = uint16_t(0xDC00 | (cp & 0x3FF));
        }
    }
}

// Frees the units.
C_UTF16String::~C_UTF16String() { MemFree(units); }
