// core/sha1.h: SHA-1 (FIPS 180-1, RFC 3174), streamed through a context or in one call, and as
// hex text. Input after the result, or past 2^64 bits, marks the context corrupted.
#pragma once
#include <cstddef>
#include <cstdint>

struct Sha1Context {
    uint32_t state[5];      // the digest words H0..H4
    uint32_t lengthLow;     // message length in bits, low word
    uint32_t lengthHigh;    // and high word
    int blockIndex;         // bytes in the block so far
    uint8_t block[64];      // the block being filled
    bool computed;          // the result has been taken (padded)
    bool corrupted;         // input came too late or the length overflowed
};

// Starts a digest.
void Sha1_Reset(Sha1Context* c);
// Adds length bytes; ignored (and marks the context corrupted) once computed or corrupted.
void Sha1_Input(Sha1Context* c, const void* bytes, size_t length);
// Pads once and leaves the digest in state; false for a corrupted context.
bool Sha1_Result(Sha1Context* c);
// The digest words as 40 lower-case hex digits and a terminating zero.
void Sha1_DigestHex(const Sha1Context* c, char out[41]);
// SHA-1 of n bytes as hex text.
void Sha1_HexText(const void* bytes, size_t n, char out[41]);
