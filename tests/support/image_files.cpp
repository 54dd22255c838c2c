// tests/support/image_files.cpp: decoder test images made in memory.
#include "support/image_files.h"

#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <cstdlib>
#include <gif_lib.h>
#include <jpeglib.h>
#include <zlib.h>

// Encoded through libjpeg into memory.
std::vector<uint8_t> MakeJpeg(int w, int h, int components, uint8_t v)
{
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = components;
    c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(size_t(w) * size_t(components), v);
    while (c.next_scanline < c.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::vector<uint8_t> bytes(out, out + size);
    free(out);
    return bytes;
}

// Encoded through giflib into memory.
std::vector<uint8_t> MakeGif(int w, int h, const std::vector<std::vector<uint8_t>>& frames, int transparent,
                             bool interlaced)
{
    static std::vector<uint8_t> s_out;
    s_out.clear();
    int error = 0;
    GifFileType* g = EGifOpen(nullptr,
                              [](GifFileType*, const GifByteType* data, int n) {
                                  s_out.insert(s_out.end(), data, data + n);
                                  return n;
                              },
                              &error);
    GifColorType colours[8];
    for (int i = 0; i < 8; i++)
        colours[i] = GifColorType{GifByteType(i * 30), GifByteType(i * 20), GifByteType(i * 10)};
    ColorMapObject* map = GifMakeMapObject(8, colours);
    EGifPutScreenDesc(g, w, h, 3, 0, map);
    static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    for (const auto& f : frames) {
        GraphicsControlBlock gcb{0, false, 0, transparent};
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        EGifPutExtension(g, GRAPHICS_EXT_FUNC_CODE, 4, ext);
        EGifPutImageDesc(g, 0, 0, w, h, interlaced, nullptr);
        for (int pass = 0; pass < (interlaced ? 4 : 1); pass++)
            for (int y = interlaced ? kStart[pass] : 0; y < h; y += interlaced ? kStep[pass] : 1)
                EGifPutLine(g, const_cast<GifPixelType*>(f.data() + y * w), w);
    }
    GifFreeMapObject(map);
    EGifCloseFile(g, &error);
    return s_out;
}

// Written byte by byte: one LZW code run (clear, pixel 0, end) with 3-bit codes.
std::vector<uint8_t> HostileGif()
{
    return {'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0, 0,  // screen, 2-colour table
            0, 0, 0, 255, 255, 255,                                           // the table
            ',', 0, 0, 0, 0, 1, 0, 1, 0, 0,                                     // a 1 x 1 frame at (0, 0)
            2, 2, 0x44, 0x01, 0,                                                // clear, pixel 0, end
            ';'};
}

// The SOF0 frame header's height and width replaced.
std::vector<uint8_t> HostileJpeg()
{
    std::vector<uint8_t> j = MakeJpeg(8, 8, 1, 128);
    for (size_t i = 2; i + 9 < j.size(); i++)
        if (j[i] == 0xFF && j[i + 1] == 0xC0) {  // SOF0: length, precision, height, width
            j[i + 5] = j[i + 7] = 0xFF;            // 65500, libjpeg's largest side
            j[i + 6] = j[i + 8] = 0xDC;
            break;
        }
    return j;
}

namespace {
// A big-endian word.
void Put32(std::vector<uint8_t>& b, uint32_t v)
{
    for (int k = 3; k >= 0; k--)
        b.push_back(uint8_t(v >> (8 * k)));
}
// A chunk whose length field says length (the data need not be that long), with its CRC.
void Chunk(std::vector<uint8_t>& b, const char* tag, const std::vector<uint8_t>& data, uint32_t length)
{
    Put32(b, length);
    const size_t start = b.size();
    b.insert(b.end(), tag, tag + 4);
    b.insert(b.end(), data.begin(), data.end());
    Put32(b, uint32_t(crc32(0, b.data() + start, uInt(b.size() - start))));
}
}  // namespace

// Signature, IHDR and the long-claimed tEXt chunk; nothing after it.
std::vector<uint8_t> HostilePng()
{
    std::vector<uint8_t> b = {137, 80, 78, 71, 13, 10, 26, 10};
    std::vector<uint8_t> header;
    Put32(header, 1);
    Put32(header, 1);
    header.insert(header.end(), {8, 6, 0, 0, 0});
    Chunk(b, "IHDR", header, 13);
    Chunk(b, "tEXt", std::vector<uint8_t>(200, 'a'), 0x7CE66C00u);
    return b;
}

// HostileGif's bytes with another canvas.
std::vector<uint8_t> DeclaringGif(uint16_t w, uint16_t h)
{
    std::vector<uint8_t> g = HostileGif();
    g[6] = uint8_t(w), g[7] = uint8_t(w >> 8), g[8] = uint8_t(h), g[9] = uint8_t(h >> 8);
    return g;
}

// HostileJpeg's patch with another size.
std::vector<uint8_t> DeclaringJpeg(uint16_t w, uint16_t h)
{
    std::vector<uint8_t> j = MakeJpeg(8, 8, 1, 128);
    for (size_t i = 2; i + 9 < j.size(); i++)
        if (j[i] == 0xFF && j[i + 1] == 0xC0) {  // SOF0: length, precision, height, width
            j[i + 5] = uint8_t(h >> 8), j[i + 6] = uint8_t(h);
            j[i + 7] = uint8_t(w >> 8), j[i + 8] = uint8_t(w);
            break;
        }
    return j;
}

// Signature, IHDR (8-bit RGBA), an IDAT of a zlib header and nothing more, and IEND.
std::vector<uint8_t> DeclaringPng(uint32_t w, uint32_t h)
{
    std::vector<uint8_t> b = {137, 80, 78, 71, 13, 10, 26, 10};
    std::vector<uint8_t> header;
    Put32(header, w);
    Put32(header, h);
    header.insert(header.end(), {8, 6, 0, 0, 0});
    Chunk(b, "IHDR", header, 13);
    Chunk(b, "IDAT", {0x78, 0x9C}, 2);
    Chunk(b, "IEND", {}, 0);
    return b;
}
