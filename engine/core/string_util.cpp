// core/string_util.cpp: text helpers of the value module and IntToText.
#include "core/string_util.h"

#include "core/mem.h"

#include <algorithm>
#include <cstring>

// Wraps the memory manager for text blocks, builds joined and copied texts, converts integers to
// digits and rewrites '#' line breaks in place. String_Concat and String_Duplicate return new
// blocks that the caller releases with Code_Free, while IntToText and Text_HashToNewline work in
// the caller's own buffer. The newer-format switch is shared by all calls of Text_HashToNewline
// and has to be set before texts are converted.
void* Code_Alloc(size_t n) { return MemAlloc(n, __FILE__, __LINE__, false); }

void* Code_Realloc(void* block, size_t n) { return MemRealloc(block, n, __FILE__, __LINE__); }

void Code_Free(void* block) { MemFree(block); }

int String_HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

char* String_Concat(const char* a, const char* b)
{
    if (!a && !b)
        return nullptr;
    // A null side counts as length 0, and the length checks below then keep its null pointer away
    // from memcpy.
    size_t la = a ? std::strlen(a) : 0;
    size_t lb = b ? std::strlen(b) : 0;
    char* text = static_cast<char*>(Code_Alloc(la + lb + 1));
    if (!text)
        return nullptr;
    if (la)
        std::memcpy(text, a, la);
    if (lb)
        std::memcpy(text + la, b, lb);
    text[la + lb] = '\0';
    return text;
}

char* String_Duplicate(const char* text)
{
    if (!text)
        return nullptr;
    size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(MemAlloc(n, "string copy", __LINE__, false));
    if (copy)
        std::memcpy(copy, text, n);
    return copy;
}

size_t String_LengthBounded(const char* text, size_t n)
{
    if (!text)
        return 0;
    // The search stops after n bytes, so text needs no terminator when at least n bytes are
    // readable.
    const void* zero = std::memchr(text, 0, n);
    return zero ? size_t(static_cast<const char*>(zero) - text) : n;
}

char* IntToText(int32_t value, char* buffer, int base)
{
    // Digits for remainders -35..35, so the most negative value needs no negation.
    static const char kDigits[] = "zyxwvutsrqponmlkjihgfedcba9876543210123456789abcdefghijklmnopqrstuvwxyz";
    // Digits come out lowest first and the sign last, then the reversal puts them in order. For
    // -10 in base 10 the remainders 0 and -1 pick indexes 35 and 34, giving "01-" and finally
    // "-10".
    char* p = buffer;
    if (base >= 2 && base <= 36) {
        int32_t n = value;
        do {
            int32_t quotient = n / base;
            *p++ = kDigits[35 + (n - quotient * base)];
            n = quotient;
        } while (n != 0);
        if (value < 0)
            *p++ = '-';
    }
    *p = '\0';
    std::reverse(buffer, p);
    return buffer;
}

namespace {
bool s_newerFormat = false;
}  // namespace

// The newer-format switch of Text_HashToNewline.
void Text_SetNewerFormat(bool newer) { s_newerFormat = newer; }

// '#' to CR and "\#" to '#', in place.
int32_t Text_HashToNewline(char* text)
{
    if (!text)
        return 0;
    int32_t characters = 0;
    char* w = text;
    bool afterBackslash = false;
    for (const char* r = text; *r; ++r) {
        const unsigned char c = static_cast<unsigned char>(*r);
        if ((c & 0xC0) != 0x80)  // a lead byte starts a character
            ++characters;
        // Newer-format texts are only counted; nothing is written to them.
        if (s_newerFormat)
            continue;
        if (c == '#') {
            // The backslash has already been written, so w[-1] is that backslash and '#' replaces
            // it. "a#b\#c" becomes a, CR, b, #, c, and the result is 6, the characters read rather
            // than those left.
            if (afterBackslash)
                w[-1] = '#';
            else
                *w++ = '\r';
            afterBackslash = false;
        } else {
            *w++ = static_cast<char>(c);
            afterBackslash = c == '\\';
        }
    }
    if (!s_newerFormat)
        *w = '\0';
    return characters;
}
