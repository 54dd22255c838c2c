// ds/utf8_text.cpp: UTF-8 reading and writing for the text builtins.
#include "ds/utf8_text.h"

#include "core/utf8.h"

#include <cstring>

// Measures, decodes, encodes and checks UTF-8, taking a character's length from its first byte
// alone, so that counting, seeking and decoding agree on where characters start even in malformed
// text. A stray continuation byte such as 0x80 therefore counts as the start of a two-byte
// character. Only the well-formedness check looks at the bytes that follow, and the normalising
// append uses it to choose between a plain copy and a decode and re-encode loop.
int Utf8_SeqLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return (lead & 0x20) ? 3 : 2;
}

uint32_t Utf8_Decode(std::string_view s, size_t& pos)
{
    // pos must be below the size of s, since the first byte is read without a check.
    unsigned char b0 = static_cast<unsigned char>(s[pos]);
    int n = Utf8_SeqLength(b0);
    // Continuation bytes that lie past the end read as 0, and the walk stops at the end.
    auto at = [&](size_t k) -> uint32_t {
        return pos + k < s.size() ? static_cast<unsigned char>(s[pos + k]) & 0x3F : 0;
    };
    uint32_t cp;
    switch (n) {
    case 1: cp = b0; break;
    case 2: cp = ((b0 & 0x1Fu) << 6) | at(1); break;
    // For example E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC.
    case 3: cp = ((b0 & 0x0Fu) << 12) | (at(1) << 6) | at(2); break;
    default: cp = ((b0 & 0x07u) << 18) | (at(1) << 12) | (at(2) << 6) | at(3); break;
    }
    pos += static_cast<size_t>(n);
    if (pos > s.size())
        pos = s.size();
    return cp;
}

int Utf8_Encode(uint32_t cp, char out[4])
{
    // Four bytes can decode to as much as 0x1FFFFF; 0x110041, for one, is written as 0x41.
    if (cp > 0x10FFFF)
        cp &= 0xFFFF;
    return UTF8_EncodeCodePoint(cp, out);
}

void Utf8_Append(std::string& out, uint32_t cp)
{
    char buf[4];
    out.append(buf, static_cast<size_t>(Utf8_Encode(cp, buf)));
}

size_t Utf8_Length(std::string_view s)
{
    size_t n = 0;
    for (size_t pos = 0; pos < s.size(); ++n)
        pos += static_cast<size_t>(Utf8_SeqLength(static_cast<unsigned char>(s[pos])));
    return n;
}

size_t Utf8_Offset(std::string_view s, size_t chars)
{
    size_t pos = 0;
    for (; chars > 0 && pos < s.size(); --chars)
        pos += static_cast<size_t>(Utf8_SeqLength(static_cast<unsigned char>(s[pos])));
    // A cut-short last character can carry pos beyond the end.
    return pos < s.size() ? pos : s.size();
}

bool Utf8_IsWellFormed(std::string_view s)
{
    static const uint32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
    for (size_t pos = 0; pos < s.size();) {
        // Plain ASCII eight bytes at a time.
        uint64_t word;
        if (pos + 8 <= s.size() && (std::memcpy(&word, s.data() + pos, 8), (word & 0x8080808080808080ull) == 0)) {
            pos += 8;
            continue;
        }
        unsigned char b0 = static_cast<unsigned char>(s[pos]);
        if (b0 < 0x80) {
            ++pos;
            continue;
        }
        int n = Utf8_SeqLength(b0);
        // Rejects what the length rule lets through: stray continuation bytes, and 0xF8 to 0xFF,
        // which count as three.
        if ((b0 & 0xC0) == 0x80 || (n == 3 && (b0 & 0xF0) != 0xE0) || pos + n > s.size())
            return false;
        for (int k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[pos + k]) & 0xC0) != 0x80)
                return false;
        size_t p = pos;
        uint32_t cp = Utf8_Decode(s, p);
        // Catches overlong forms: C0 80 decodes to 0, below the two-byte minimum of 0x80.
        if (cp < minimum[n] || cp > 0x10FFFF)
            return false;
        pos = p;
    }
    return true;
}

void Utf8_AppendNormalised(std::string& out, std::string_view s)
{
    if (Utf8_IsWellFormed(s)) {
        out.append(s);
        return;
    }
    // A cut-short E2 82 decodes as 0x2080 and comes out as three bytes, so the output can outgrow
    // s.
    for (size_t pos = 0; pos < s.size();)
        Utf8_Append(out, Utf8_Decode(s, pos));
}
