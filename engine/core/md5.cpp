// core/md5.cpp: MD5 after the RFC 1321 reference steps.
#include "core/md5.h"

#include <cstdio>
#include <cstring>

namespace {
// Indexed by the step number in Transform, so the order of the entries is part of the algorithm.
constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
// Row is the round, column the step modulo 4: step 17 rotates by kShift[1][1], which is 9.
constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// Rotates x left by n bits.
inline uint32_t Rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// The four rounds over one 64-byte block.
void Transform(uint32_t state[4], const uint8_t block[64])
{
    uint32_t x[16];
    // Words are built byte by byte, low byte first, so the result does not depend on the host's
    // byte order or the block's alignment.
    for (int i = 0; i < 16; ++i)
        x[i] = uint32_t(block[i * 4]) | uint32_t(block[i * 4 + 1]) << 8 | uint32_t(block[i * 4 + 2]) << 16 |
               uint32_t(block[i * 4 + 3]) << 24;
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        int round = i / 16;
        uint32_t f;
        int g;
        switch (round) {
        case 0: f = (b & c) | (~b & d); g = i; break;
        // The multipliers 5, 3 and 7 are odd, so each round reads all 16 words once; here steps
        // 16, 17 and 18 read words 1, 6 and 11.
        case 1: f = (b & d) | (c & ~d); g = (5 * i + 1) % 16; break;
        case 2: f = b ^ c ^ d; g = (3 * i + 5) % 16; break;
        default: f = c ^ (b | ~d); g = (7 * i) % 16; break;
        }
        // The old d is held back because d is overwritten next; a must change last, since the new
        // b still reads it.
        uint32_t t = d;
        d = c;
        c = b;
        b = b + Rotl(a + f + kSine[i] + x[g], kShift[round][i % 4]);
        a = t;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}
}  // namespace

// The RFC's initial chaining values.
void Md5_Init(Md5Context* c)
{
    std::memset(c, 0, sizeof *c);
    c->state[0] = 0x67452301;
    c->state[1] = 0xefcdab89;
    c->state[2] = 0x98badcfe;
    c->state[3] = 0x10325476;
}

// Fills the block, transforming each full one.
void Md5_Update(Md5Context* c, const void* bytes, size_t length)
{
    const uint8_t* in = static_cast<const uint8_t*>(bytes);
    // The count is in bits, so this is the fill of the buffer in bytes (440 bits give 55). It must
    // be read before the count is advanced.
    size_t index = (c->count[0] >> 3) & 0x3F;
    uint64_t bits = (uint64_t(c->count[1]) << 32 | c->count[0]) + uint64_t(length) * 8;
    c->count[0] = uint32_t(bits);
    c->count[1] = uint32_t(bits >> 32);
    while (length > 0) {
        size_t take = 64 - index < length ? 64 - index : length;
        std::memcpy(c->buffer + index, in, take);
        index += take;
        in += take;
        length -= take;
        if (index == 64) {
            // A full block is consumed at once, so between calls the buffer holds at most 63
            // bytes.
            Transform(c->state, c->buffer);
            index = 0;
        }
    }
}

// Pads with 0x80 and zeros to 56 mod 64, appends the bit count, stores the digest.
void Md5_Final(Md5Context* c)
{
    uint8_t bits[8];
    // The length is saved first, low byte first, because the padding below goes through Md5_Update
    // and advances the count.
    for (int i = 0; i < 8; ++i)
        bits[i] = uint8_t(c->count[i / 4] >> (8 * (i % 4)));
    static const uint8_t kPad[64] = {0x80};
    size_t index = (c->count[0] >> 3) & 0x3F;
    // With 55 bytes pending one pad byte is added, with 56 a whole 64, the most kPad holds. The 8
    // length bytes then complete the last block.
    Md5_Update(c, kPad, index < 56 ? 56 - index : 120 - index);
    Md5_Update(c, bits, 8);
    for (int i = 0; i < 16; ++i)
        c->digest[i] = uint8_t(c->state[i / 4] >> (8 * (i % 4)));
}

// "%02x" for each digest byte.
void Md5_DigestHex(const Md5Context* c, char out[33])
{
    // Each call also writes a terminator that the next pair overwrites; the last one lands in
    // out[32].
    for (int i = 0; i < 16; ++i)
        std::snprintf(out + 2 * i, 3, "%02x", c->digest[i]);
}

// Init, one update, final, hex.
void Md5_HexText(const void* bytes, size_t n, char out[33])
{
    Md5Context c;
    Md5_Init(&c);
    Md5_Update(&c, bytes, n);
    Md5_Final(&c);
    Md5_DigestHex(&c, out);
}
