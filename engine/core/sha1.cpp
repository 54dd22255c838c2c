// core/sha1.cpp: SHA-1 after the RFC 3174 sample steps.
#include "core/sha1.h"

#include <cstdio>
#include <cstring>

namespace {
// Rotates x left by n bits.
inline uint32_t Rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// The 80 steps over the full block.
void ProcessBlock(Sha1Context* c)
{
    static const uint32_t kK[4] = {0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xCA62C1D6};
    uint32_t w[80];
    for (int t = 0; t < 16; ++t)
        w[t] = uint32_t(c->block[t * 4]) << 24 | uint32_t(c->block[t * 4 + 1]) << 16 |
               uint32_t(c->block[t * 4 + 2]) << 8 | uint32_t(c->block[t * 4 + 3]);
    for (int t = 16; t < 80; ++t)
        w[t] = Rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
    uint32_t a = c->state[0], b = c->state[1], cc = c->state[2], d = c->state[3], e = c->state[4];
    for (int t = 0; t < 80; ++t) {
        uint32_t f;
        if (t < 20)
            f = (b & cc) | (~b & d);
        else if (t < 40 || t >= 60)
            f = b ^ cc ^ d;
        else
            f = (b & cc) | (b & d) | (cc & d);
        uint32_t temp = Rotl(a, 5) + f + e + w[t] + kK[t / 20];
        e = d;
        d = cc;
        cc = Rotl(b, 30);
        b = a;
        a = temp;
    }
    c->state[0] += a;
    c->state[1] += b;
    c->state[2] += cc;
    c->state[3] += d;
    c->state[4] += e;
    c->blockIndex = 0;
}

// Pads with 0x80 and zeros to 56 bytes (spilling into a second block when needed), then the length.
void PadMessage(Sha1Context* c)
{
    c->block[c->blockIndex++] = 0x80;
    if (c->blockIndex > 56) {
        std::memset(c->block + c->blockIndex, 0, 64 - c->blockIndex);
        ProcessBlock(c);
    }
    std::memset(c->block + c->blockIndex, 0, 56 - c->blockIndex);
    for (int i = 0; i < 4; ++i) {
        c->block[56 + i] = uint8_t(c->lengthHigh >> (24 - 8 * i));
        c->block[60 + i] = uint8_t(c->lengthLow >> (24 - 8 * i));
    }
    ProcessBlock(c);
}
}  // namespace

// The standard initial words, empty length, flags clear.
void Sha1_Reset(Sha1Context* c)
{
    std::memset(c, 0, sizeof *c);
    c->state[0] = 0x67452301;
    c->state[1] = 0xEFCDAB89;
    c->state[2] = 0x98BADCFE;
    c->state[3] = 0x10325476;
    c->state[4] = 0xC3D2E1F0;
}

// Appends bytes, processing each full block; counts the length in bits.
void Sha1_Input(Sha1Context* c, const void* bytes, size_t length)
{
    if (length == 0)
        return;
    if (c->computed || c->corrupted) {
        c->corrupted = true;
        return;
    }
    const uint8_t* in = static_cast<const uint8_t*>(bytes);
    while (length-- && !c->corrupted) {
        c->block[c->blockIndex++] = *in++;
        c->lengthLow += 8;
        if (c->lengthLow == 0 && ++c->lengthHigh == 0)
            c->corrupted = true;
        if (c->blockIndex == 64)
            ProcessBlock(c);
    }
}

// Pads the first time it is asked; answers whether the digest is sound.
bool Sha1_Result(Sha1Context* c)
{
    if (c->corrupted)
        return false;
    if (!c->computed) {
        PadMessage(c);
        std::memset(c->block, 0, sizeof c->block);
        c->lengthLow = c->lengthHigh = 0;
        c->computed = true;
    }
    return true;
}

// "%08x" for each digest word.
void Sha1_DigestHex(const Sha1Context* c, char out[41])
{
    for (int i = 0; i < 5; ++i)
        std::snprintf(out + 8 * i, 9, "%08x", c->state[i]);
}

// Reset, one input, result, hex.
void Sha1_HexText(const void* bytes, size_t n, char out[41])
{
    Sha1Context c;
    Sha1_Reset(&c);
    Sha1_Input(&c, bytes, n);
    Sha1_Result(&c);
    Sha1_DigestHex(&c, out);
}
