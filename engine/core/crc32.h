// core/crc32.h: the engine's general hash: reflected CRC-32 (polynomial 0xEDB88320) started
// from 0xFFFFFFFF and left without the final complement (the complement of zlib's crc32).
#pragma once
#include <cstddef>
#include <cstdint>

// Start-up hook: the tables are built at compile time, so this only keeps the start-up order.
void InitCrc32Table();
// Continues a CRC v over n bytes: each byte b makes v = (v >> 8) ^ table[(v ^ b) & 0xFF].
uint32_t Crc32_Update(uint32_t v, const void* bytes, size_t n);
// CRC of a zero-terminated text from 0xFFFFFFFF; null gives 0xFFFFFFFF.
uint32_t Crc32_Text(const char* text);
// CRC of n bytes from 0xFFFFFFFF; n <= 0 gives 0xFFFFFFFF.
uint32_t Crc32_Buffer(const void* bytes, int64_t n);
