// io/base64.cpp: Base64 encoding and decoding.
#include "io/base64.h"

#include <cstdint>
#include <cstring>

namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The 6-bit value of an alphabet character, or -1.
int Base64_Value(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}
}  // namespace

// Three bytes give four characters; a short last group is padded with '='.
void Base64Encode(const void* bytes, size_t n, char* out)
{
    const unsigned char* in = static_cast<const unsigned char*>(bytes);
    char* o = out;
    for (size_t i = 0; i < n; i += 3) {
        size_t left = n - i;
        uint32_t v = uint32_t(in[i]) << 16;
        if (left > 1)
            v |= uint32_t(in[i + 1]) << 8;
        if (left > 2)
            v |= in[i + 2];
        *o++ = kAlphabet[(v >> 18) & 63];
        *o++ = kAlphabet[(v >> 12) & 63];
        *o++ = left > 1 ? kAlphabet[(v >> 6) & 63] : '=';
        *o++ = left > 2 ? kAlphabet[v & 63] : '=';
    }
    *o = 0;
}

// Groups of four characters; a stop inside a group of k >= 2 characters gives k - 1 bytes.
size_t Base64Decode(const char* text, size_t length, size_t capacity, void* out, bool terminate,
                    Base64Others others)
{
    unsigned char* o = static_cast<unsigned char*>(out);
    size_t stored = 0;
    // Stores one decoded byte when the capacity allows.
    auto put = [&](unsigned char b) {
        if (stored + 1 < capacity)
            o[stored++] = b;
    };
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : "");
    const unsigned char* end = text ? p + length : p;
    // The value of the next character kept, or -1 at the end (or, with Stop, at the first
    // character outside the alphabet).
    auto next = [&]() -> int {
        while (p < end) {
            int v = Base64_Value(*p++);
            if (v >= 0)
                return v;
            if (others == Base64Others::Stop) {
                end = p;
                break;
            }
        }
        return -1;
    };
    for (;;) {
        int v[4];
        int k = 0;
        while (k < 4 && (v[k] = next()) >= 0)
            ++k;
        for (int i = k; i < 4; ++i)
            v[i] = 0;
        uint32_t w = uint32_t(v[0]) << 18 | uint32_t(v[1]) << 12 | uint32_t(v[2]) << 6 | uint32_t(v[3]);
        int produced = k == 4 ? 3 : (k >= 2 ? k - 1 : 0);
        for (int i = 0; i < produced; ++i)
            put(static_cast<unsigned char>(w >> (16 - 8 * i)));
        if (k < 4)
            break;
    }
    if (terminate && stored < capacity)
        o[stored] = 0;
    return stored;
}

// The zero-terminated form: it stops at the first character outside the alphabet anyway.
size_t Base64Decode(const char* text, size_t capacity, void* out, bool terminate)
{
    return Base64Decode(text, text ? std::strlen(text) : 0, capacity, out, terminate, Base64Others::Stop);
}
