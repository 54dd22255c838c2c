// core/crc32.cpp: table-driven CRC-32, eight bytes a step (slicing by eight) over long ranges.
#include "core/crc32.h"

#include <array>
#include <bit>
#include <cstring>

namespace {
using Tables = std::array<std::array<uint32_t, 256>, 8>;

// Table 0 is the classic byte table; table k advances a byte followed by k zero bytes.
constexpr Tables MakeTables()
{
    Tables t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t v = i;
        for (int k = 0; k < 8; ++k)
            v = (v & 1) ? (v >> 1) ^ 0xEDB88320u : v >> 1;
        t[0][i] = v;
    }
    for (int k = 1; k < 8; ++k)
        for (uint32_t i = 0; i < 256; ++i)
            t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    return t;
}

constexpr Tables kTables = MakeTables();
static_assert(kTables[0][1] == 0x77073096u, "CRC-32 table");

static_assert(std::endian::native == std::endian::little, "the eight-byte step reads little-endian words");

// A little-endian 32-bit word at p.
inline uint32_t Load32(const uint8_t* p)
{
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}
}  // namespace

// Nothing to build at run time.
void InitCrc32Table() {}

// Byte-wise CRC update, eight bytes a step where it can.
uint32_t Crc32_Update(uint32_t v, const void* bytes, size_t n)
{
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    for (; n >= 8; n -= 8, p += 8) {
        uint32_t a = Load32(p) ^ v, b = Load32(p + 4);
        v = kTables[7][a & 0xFF] ^ kTables[6][(a >> 8) & 0xFF] ^ kTables[5][(a >> 16) & 0xFF] ^
            kTables[4][a >> 24] ^ kTables[3][b & 0xFF] ^ kTables[2][(b >> 8) & 0xFF] ^
            kTables[1][(b >> 16) & 0xFF] ^ kTables[0][b >> 24];
    }
    for (; n; --n, ++p)
        v = (v >> 8) ^ kTables[0][(v ^ *p) & 0xFF];
    return v;
}

// CRC of a text's bytes.
uint32_t Crc32_Text(const char* text)
{
    return text ? Crc32_Update(0xFFFFFFFFu, text, std::strlen(text)) : 0xFFFFFFFFu;
}

// CRC of a byte range.
uint32_t Crc32_Buffer(const void* bytes, int64_t n)
{
    return n > 0 && bytes ? Crc32_Update(0xFFFFFFFFu, bytes, size_t(n)) : 0xFFFFFFFFu;
}
