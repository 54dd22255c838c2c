// core/png_encode.cpp: PNG writing: signature, IHDR, one zlib-compressed IDAT, IEND.
#include "core/png_encode.h"

#include <zlib.h>

#include <cstring>

namespace {
// Appends a big-endian 32-bit word.
void PutBE(std::vector<uint8_t>& out, uint32_t v)
{
    // The shifts run 24, 16, 8, 0, so 640 (0x280) is appended as 00 00 02 80.
    for (int i = 3; i >= 0; --i)
        out.push_back(uint8_t(v >> (8 * i)));
}
}  // namespace

// Appends a chunk.
void Png_PutChunk(std::vector<uint8_t>& out, const char* tag, const std::vector<uint8_t>& data)
{
    PutBE(out, uint32_t(data.size()));
    // Marks the spot after the length word, because the CRC covers the tag and data but not the
    // length.
    const size_t start = out.size();
    out.insert(out.end(), tag, tag + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBE(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

// The PNG image.
std::vector<uint8_t> Png_EncodeRGBA(const uint8_t* rgba, int32_t width, int32_t height)
{
    // The width cap of 4194304 holds a row to 2^24 bytes; a null pointer also gives the empty
    // result.
    if (!rgba || width <= 0 || height <= 0 || width > (1 << 24) / 4 || height > (1 << 24))
        return {};
    const size_t row = size_t(width) * 4;
    std::vector<uint8_t> raw;
    // Each row takes one extra byte for its filter type: 2 x 2 pixels need (8 + 1) * 2 = 18 bytes.
    raw.reserve((row + 1) * size_t(height));
    for (int32_t y = 0; y < height; y++) {
        raw.push_back(0);  // filter: none
        raw.insert(raw.end(), rgba + row * size_t(y), rgba + row * size_t(y + 1));
    }
    // Worst-case size going in; compress2 overwrites it with the real size, to which the buffer is
    // then cut.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 6) != Z_OK)
        return {};
    packed.resize(packedSize);
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBE(header, uint32_t(width));
    PutBE(header, uint32_t(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter set, no interlace
    Png_PutChunk(out, "IHDR", header);
    Png_PutChunk(out, "IDAT", packed);
    Png_PutChunk(out, "IEND", {});
    return out;
}
