// core/png_encode.h: a PNG file image of RGBA pixels (8 bits a channel, rows top-down), as the
// screen and surface savers write it.
#pragma once
#include <cstdint>
#include <vector>

// Appends a PNG chunk: length, tag, data and the CRC of tag and data.
void Png_PutChunk(std::vector<uint8_t>& out, const char* tag, const std::vector<uint8_t>& data);
// The bytes of a PNG file of width x height RGBA pixels; empty when a size is not above 0 or
// compression fails.
std::vector<uint8_t> Png_EncodeRGBA(const uint8_t* rgba, int32_t width, int32_t height);
