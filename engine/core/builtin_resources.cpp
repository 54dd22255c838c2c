// core/builtin_resources.cpp: the built-in resource table: fifteen "RAW " images (an unused
// one, the fourteen particle shapes), the debug text's 256 x 128 glyph sheet, an unused PNG and
// the splash PNG, each of the size the engine's users expect; and the lookups into a table.
#include "core/builtin_resources.h"

#include "core/debug_glyphs.h"
#include "core/png_encode.h"

#include <zlib.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {
const uint8_t* s_table = nullptr;
int64_t s_total = 0;

// Little-endian and big-endian word writers.
void PutLE(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}
void PutBE(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        out.push_back(uint8_t(v >> (8 * i)));
}

uint32_t GetLE(const uint8_t* p) { return uint32_t(p[0]) | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

// The alpha (0..1) of particle shape `shape` at texel (x, y) of a 64 x 64 image.
double ShapeAlpha(int shape, int x, int y)
{
    const double dx = (x + 0.5 - 32) / 32, dy = (y + 0.5 - 32) / 32;
    const double r = std::sqrt(dx * dx + dy * dy), a = std::atan2(dy, dx);
    const double noise = 0.5 + 0.5 * std::sin(x * 12.9898 + y * 78.233) * std::cos(x * 3.7 - y * 5.1);
    switch (shape) {
    case 0: return (std::abs(dx) < 0.1 && std::abs(dy) < 0.1) ? 1 : 0;         // pixel
    case 1: return r < 0.95 ? 1 : 0;                                              // disk
    case 2: return (std::abs(dx) < 0.9 && std::abs(dy) < 0.9) ? 1 : 0;           // square
    case 3: return std::abs(dy) < 0.08 ? 1 : 0;                                   // line
    case 4: return r < 0.95 * (0.45 + 0.55 * std::pow(std::abs(std::cos(2.5 * a)), 3)) ? 1 : 0;  // star
    case 5: return std::abs(r - 0.85) < 0.08 ? 1 : 0;                            // circle
    case 6: return std::abs(r - 0.7) < 0.22 ? 1 : 0;                             // ring
    case 7: return r < 1 ? std::sqrt(1 - r * r) : 0;                              // sphere
    case 8: return r < 1 ? std::pow(1 - r, 3) : 0;                                // flare
    case 9: return r < 1 ? std::pow(1 - r, 2) * std::pow(std::abs(std::cos(2 * a)), 8) : 0;  // spark
    case 10: return r < 1 ? (1 - r) * (0.4 + 0.6 * noise) : 0;                   // explosion
    case 11: return r < 1 ? (1 - r * r) * (0.6 + 0.4 * noise) : 0;              // cloud
    case 12: return r < 1 ? 0.6 * (1 - r) * (0.5 + 0.5 * noise) : 0;            // smoke
    default: return (r < 1 && (std::abs(dx) < 0.06 || std::abs(dy) < 0.06 || std::abs(std::abs(dx) - std::abs(dy)) < 0.08)) ? 1 : 0;  // snow
    }
}

// A "RAW " image {magic, width, height, format 0} with pixels from fill(x, y) as 0xAABBGGRR.
template <typename Fill>
std::vector<uint8_t> RawImage(uint32_t w, uint32_t h, Fill fill)
{
    std::vector<uint8_t> out = {'R', 'A', 'W', ' '};
    PutLE(out, w);
    PutLE(out, h);
    PutLE(out, 0);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            PutLE(out, fill(int(x), int(y)));
    return out;
}

// A white particle shape.
std::vector<uint8_t> ShapeImage(int shape)
{
    return RawImage(64, 64, [shape](int x, int y) {
        const double a = std::fmin(1.0, std::fmax(0.0, ShapeAlpha(shape, x, y)));
        return uint32_t(std::lround(a * 255)) << 24 | 0xFFFFFFu;
    });
}

// The glyph sheet: 16 x 8 cells of 16 x 16 texels for character codes 0 to 127; a printable
// character's 5 x 7 bitmap is drawn at twice its size from texel (2, 1) of its cell, white on clear.
std::vector<uint8_t> GlyphSheet()
{
    return RawImage(256, 128, [](int x, int y) {
        const int code = (y / 16) * 16 + x / 16, cx = x % 16 - 2, cy = y % 16 - 1;
        const bool set = cx >= 0 && cy >= 0 && DebugGlyphs_Texel(code, cx / 2, cy / 2);
        return set ? 0xFFFFFFFFu : 0u;
    });
}

// An RGB PNG of w x h from fill(x, y) as 0xRRGGBB, padded with a private chunk to exactly size
// bytes (decoders pass over it).
template <typename Fill>
std::vector<uint8_t> PngImage(uint32_t w, uint32_t h, size_t size, Fill fill)
{
    std::vector<uint8_t> raw;
    for (uint32_t y = 0; y < h; ++y) {
        raw.push_back(0);  // no filter
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t c = fill(int(x), int(y));
            raw.insert(raw.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
        }
    }
    std::vector<uint8_t> packed(compressBound(uLong(raw.size())));
    uLongf packedSize = uLongf(packed.size());
    compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 9);
    packed.resize(packedSize);
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    PutBE(ihdr, w);
    PutBE(ihdr, h);
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    Png_PutChunk(out, "IHDR", ihdr);
    Png_PutChunk(out, "IDAT", packed);
    const size_t rest = out.size() + 12 + 12;  // the padding chunk's frame and IEND
    Png_PutChunk(out, "sqPd", std::vector<uint8_t>(size > rest ? size - rest : 0, 0));
    Png_PutChunk(out, "IEND", {});
    return out;
}

// Builds the engine's table.
std::vector<uint8_t> BuildTable()
{
    std::vector<std::vector<uint8_t>> blobs;
    blobs.push_back(RawImage(64, 64, [](int, int) { return 0xFFFFFFFFu; }));
    for (int shape = 0; shape < 14; ++shape)
        blobs.push_back(ShapeImage(shape));
    blobs.push_back(GlyphSheet());
    blobs.push_back(PngImage(32, 32, 3018, [](int x, int y) { return uint32_t((x * 8) << 16 | (y * 8) << 8 | 0x80); }));
    blobs.push_back(PngImage(640, 480, 112826, [](int x, int y) {
        const int r = 20 + y * 60 / 480, g = 90 + y * 120 / 480, b = 200 - x * 40 / 640;
        const double dx = (x - 320) / 120.0, dy = (y - 240) / 120.0;
        const bool orb = dx * dx + dy * dy < 1;
        return orb ? 0x40E070u : uint32_t(r << 16 | g << 8 | b);
    }));
    std::vector<uint8_t> table;
    PutLE(table, uint32_t(blobs.size()));
    uint32_t offset = 4 + 8 * uint32_t(blobs.size());
    for (const auto& b : blobs) {
        PutLE(table, uint32_t(b.size()));
        PutLE(table, offset);
        offset += uint32_t(b.size());
    }
    for (const auto& b : blobs)
        table.insert(table.end(), b.begin(), b.end());
    return table;
}
}  // namespace

// Built on first use; lives as long as the process.
const uint8_t* Resources_BuiltinTable()
{
    static const std::vector<uint8_t> table = BuildTable();
    return table.data();
}

// Registers a table.
void Resources_SetTable(const uint8_t* table)
{
    s_table = table;
    s_total = 0;
    const int32_t n = table ? int32_t(GetLE(table)) : 0;
    for (int32_t i = 0; i < n; ++i)
        s_total += int32_t(GetLE(table + 4 + 8 * i));
}

const uint8_t* Resources_GetData(int32_t n)
{
    if (!s_table || n < 0 || n >= int32_t(GetLE(s_table)))
        return nullptr;
    return s_table + GetLE(s_table + 8 + 8 * n);
}

int32_t Resources_GetSize(int32_t n)
{
    if (!s_table || n < 0 || n >= int32_t(GetLE(s_table)))
        return 0;
    return int32_t(GetLE(s_table + 4 + 8 * n));
}

int64_t Resources_TotalSize() { return s_total; }
