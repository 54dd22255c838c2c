// core/md5.h: MD5 (RFC 1321), streamed through a context or in one call, and as hex text.
#pragma once
#include <cstddef>
#include <cstdint>

struct Md5Context {
    uint32_t count[2];   // message length in bits, low word first
    uint32_t state[4];   // A, B, C, D
    uint8_t buffer[64];  // the input block being filled
    uint8_t digest[16];  // filled by Md5_Final
};

// Starts a digest.
void Md5_Init(Md5Context* c);
// Adds length bytes.
void Md5_Update(Md5Context* c, const void* bytes, size_t length);
// Pads, appends the bit length and leaves the 16 digest bytes in c->digest.
void Md5_Final(Md5Context* c);
// The finished digest as 32 lower-case hex digits and a terminating zero.
void Md5_DigestHex(const Md5Context* c, char out[33]);
// MD5 of n bytes as hex text.
void Md5_HexText(const void* bytes, size_t n, char out[33]);
