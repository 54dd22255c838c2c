// datafile/png.cpp: the PNG encoder (signature, IHDR, one IDAT, IEND; CRC and deflate from
// zlib) and the solid and checker test images.
#include "datafile/png.h"

#include <zlib.h>

#include <string>

namespace datafile {

namespace {

// Appends a big-endian u32.
void PutBE32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Appends one chunk: length, type, data, CRC of type and data.
void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    PutBE32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, out.data() + start, static_cast<uInt>(out.size() - start));
    PutBE32(out, static_cast<uint32_t>(crc));
}

// Splits 0xRRGGBBAA into bytes at `p`.
void PutPixel(uint8_t* p, uint32_t rgba) {
    p[0] = static_cast<uint8_t>(rgba >> 24);
    p[1] = static_cast<uint8_t>(rgba >> 16);
    p[2] = static_cast<uint8_t>(rgba >> 8);
    p[3] = static_cast<uint8_t>(rgba);
}

}  // namespace

// Encodes RGBA pixels; missing pixels (a short vector) are transparent black.
std::vector<uint8_t> Png_Encode(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba, int level) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    PutBE32(ihdr, width);
    PutBE32(ihdr, height);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
    PutChunk(out, "IHDR", ihdr);

    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> raw;
    raw.reserve((row + 1) * height);
    for (uint32_t y = 0; y < height; ++y) {
        raw.push_back(0);  // filter type none
        for (size_t x = 0; x < row; ++x) {
            const size_t i = y * row + x;
            raw.push_back(i < rgba.size() ? rgba[i] : 0);
        }
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> idat(size);
    compress2(idat.data(), &size, raw.data(), static_cast<uLong>(raw.size()), level);
    idat.resize(size);
    PutChunk(out, "IDAT", idat);
    PutChunk(out, "IEND", {});
    return out;
}

// One colour everywhere.
std::vector<uint8_t> Png_Solid(uint32_t width, uint32_t height, uint32_t rgba) {
    return Png_Checker(width, height, 0, rgba, rgba);
}

// Alternating squares of two colours (a cell of 0 gives colour a everywhere).
std::vector<uint8_t> Png_Checker(uint32_t width, uint32_t height, uint32_t cell, uint32_t a,
                                 uint32_t b) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const bool odd = cell > 0 && ((x / cell + y / cell) & 1);
            PutPixel(&pixels[(static_cast<size_t>(y) * width + x) * 4], odd ? b : a);
        }
    return Png_Encode(width, height, pixels);
}

}  // namespace datafile
