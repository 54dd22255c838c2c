// graphics/image_pvrtc.cpp: the software PVRTC decoder.
#include "graphics/image_pvrtc.h"

#include <vector>

namespace {
// A block colour expanded to 8 bits a channel.
struct Colour {
    int32_t r = 0, g = 0, b = 0, a = 0;
};

// Texel sizes of a block.
constexpr int32_t kBlockHeight = 4;
int32_t BlockWidth(bool twoBit) { return twoBit ? 8 : 4; }

// Smallest power of two not below v, at least 2 (the format's smallest grid side).
uint32_t GridSide(uint32_t v)
{
    uint32_t p = 2;
    while (p < v)
        p *= 2;
    return p;
}

// Block grid of an image.
void Grid(int32_t width, int32_t height, bool twoBit, uint32_t* bw, uint32_t* bh)
{
    const int32_t w = BlockWidth(twoBit);
    *bw = GridSide(uint32_t((width + w - 1) / w));
    *bh = GridSide(uint32_t((height + kBlockHeight - 1) / kBlockHeight));
}

// Bit replication to 8 bits.
int32_t From5(uint32_t c) { return int32_t((c << 3) | (c >> 2)); }
int32_t From4(uint32_t c) { return int32_t((c << 4) | c); }
// Widening of 4-bit and 3-bit fields to 5 bits.
uint32_t Widen4(uint32_t c) { return (c << 1) | (c >> 3); }
uint32_t Widen3(uint32_t c) { return (c << 2) | (c >> 1); }

// Colour A: bits 1-15 of the colour word (bit 15 opaque; one bit less of blue than B).
Colour ColourA(uint32_t word)
{
    if (word & 0x8000u)
        return Colour{From5((word >> 10) & 31), From5((word >> 5) & 31), From5(Widen4((word >> 1) & 15)), 255};
    return Colour{From5(Widen4((word >> 8) & 15)), From5(Widen4((word >> 4) & 15)), From5(Widen3((word >> 1) & 7)),
                  From4(((word >> 12) & 7) << 1)};
}

// Colour B: bits 16-31 of the colour word (bit 31 opaque).
Colour ColourB(uint32_t word)
{
    const uint32_t c = word >> 16;
    if (c & 0x8000u)
        return Colour{From5((c >> 10) & 31), From5((c >> 5) & 31), From5(c & 31), 255};
    return Colour{From5(Widen4((c >> 8) & 15)), From5(Widen4((c >> 4) & 15)), From5(Widen4(c & 15)),
                  From4(((c >> 12) & 7) << 1)};
}

// Position of block (x, y) in the data: the bits of y and x interleaved (y in the lower bit of
// each pair) over the smaller side, the rest of the longer side's coordinate above them.
uint32_t Morton(uint32_t x, uint32_t y, uint32_t bw, uint32_t bh)
{
    const uint32_t shorter = bw < bh ? bw : bh;
    uint32_t index = 0, shift = 0;
    for (uint32_t bit = 1; bit < shorter; bit <<= 1, ++shift) {
        if (y & bit)
            index |= 1u << (2 * shift);
        if (x & bit)
            index |= 1u << (2 * shift + 1);
    }
    return index | ((bw > bh ? x : y) >> shift) << (2 * shift);
}

uint32_t Word(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// Floor division and its remainder for a possibly negative position.
int32_t FloorDiv(int32_t v, int32_t d) { return v >= 0 ? v / d : -((-v + d - 1) / d); }

constexpr int8_t kWeights[4] = {0, 3, 5, 8};  // eighths of colour B
constexpr int8_t kPunchWeights[4] = {0, 4, 4, 8};
constexpr int8_t kInterpolated = -1;
}  // namespace

// Bytes a compressed image takes.
size_t PVRTC_DataSize(int32_t width, int32_t height, bool twoBit)
{
    if (width <= 0 || height <= 0)
        return 0;
    uint32_t bw, bh;
    Grid(width, height, twoBit, &bw, &bh);
    return size_t(bw) * bh * 8;
}

// Decodes the blocks, then every texel of the padded grid, then copies the image out.
bool DecodePVRTC(const uint8_t* data, bool twoBit, int32_t width, int32_t height, uint8_t* rgba)
{
    if (!data || !rgba || width <= 0 || height <= 0)
        return false;
    uint32_t bw, bh;
    Grid(width, height, twoBit, &bw, &bh);
    const int32_t tw = BlockWidth(twoBit);
    const int32_t pw = int32_t(bw) * tw, ph = int32_t(bh) * kBlockHeight;
    std::vector<Colour> colourA(size_t(bw) * bh), colourB(size_t(bw) * bh);
    std::vector<int8_t> weight(size_t(pw) * size_t(ph));
    std::vector<uint8_t> punch(size_t(pw) * size_t(ph)), across(size_t(pw) * size_t(ph));

    // Colours and modulation weights, block by block (-1: taken from the neighbours later).
    for (uint32_t by = 0; by < bh; ++by)
        for (uint32_t bx = 0; bx < bw; ++bx) {
            const uint8_t* block = data + size_t(Morton(bx, by, bw, bh)) * 8;
            const uint32_t modulation = Word(block), colours = Word(block + 4);
            const bool mode = (colours & 1) != 0;
            colourA[by * bw + bx] = ColourA(colours);
            colourB[by * bw + bx] = ColourB(colours);
            // Which neighbours fill the texels the 2-bit interpolated mode leaves out:
            // 0 all four, 1 above and below, 2 left and right.
            const uint8_t kind = !(modulation & 1) ? 0 : (modulation & (1u << 20)) ? 1 : 2;
            for (int32_t ty = 0; ty < kBlockHeight; ++ty)
                for (int32_t tx = 0; tx < tw; ++tx) {
                    const size_t at = size_t(int32_t(by) * kBlockHeight + ty) * size_t(pw) + size_t(int32_t(bx) * tw + tx);
                    if (!twoBit) {
                        const uint32_t v = (modulation >> (2 * (ty * 4 + tx))) & 3;
                        weight[at] = mode ? kPunchWeights[v] : kWeights[v];
                        punch[at] = mode && v == 2;
                    } else if (!mode) {
                        weight[at] = ((modulation >> (ty * 8 + tx)) & 1) ? 8 : 0;
                    } else if (((tx ^ ty) & 1) == 0) {
                        weight[at] = kWeights[(modulation >> (2 * (ty * 4 + tx / 2))) & 3];
                    } else {
                        weight[at] = kInterpolated;
                        across[at] = kind;
                    }
                }
        }
    // The left-out texels of the 2-bit interpolated mode (their neighbours are all stored).
    for (int32_t y = 0; y < ph; ++y)
        for (int32_t x = 0; x < pw; ++x) {
            const size_t at = size_t(y) * size_t(pw) + size_t(x);
            if (weight[at] != kInterpolated)
                continue;
            auto w = [&](int32_t nx, int32_t ny) {
                return int32_t(weight[size_t((ny + ph) % ph) * size_t(pw) + size_t((nx + pw) % pw)]);
            };
            const int32_t l = w(x - 1, y), r = w(x + 1, y), u = w(x, y - 1), d = w(x, y + 1);
            weight[at] = int8_t(across[at] == 0 ? (l + r + u + d + 2) / 4 : across[at] == 1 ? (u + d + 1) / 2 : (l + r + 1) / 2);
        }
    // Each texel: A and B upscaled from the four nearest block centres, blended by its weight.
    const int32_t total = tw * kBlockHeight;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const int32_t px = x - tw / 2, py = y - kBlockHeight / 2;
            const int32_t bx0 = FloorDiv(px, tw), by0 = FloorDiv(py, kBlockHeight);
            const int32_t fx = px - bx0 * tw, fy = py - by0 * kBlockHeight;
            const int32_t x0 = (bx0 + int32_t(bw)) % int32_t(bw), x1 = (x0 + 1) % int32_t(bw);
            const int32_t y0 = (by0 + int32_t(bh)) % int32_t(bh), y1 = (y0 + 1) % int32_t(bh);
            const int32_t w00 = (tw - fx) * (kBlockHeight - fy), w10 = fx * (kBlockHeight - fy);
            const int32_t w01 = (tw - fx) * fy, w11 = fx * fy;
            const size_t i00 = size_t(y0) * bw + size_t(x0), i10 = size_t(y0) * bw + size_t(x1);
            const size_t i01 = size_t(y1) * bw + size_t(x0), i11 = size_t(y1) * bw + size_t(x1);
            auto upscale = [&](const std::vector<Colour>& c, int32_t Colour::*channel) {
                return (c[i00].*channel * w00 + c[i10].*channel * w10 + c[i01].*channel * w01 + c[i11].*channel * w11 +
                        total / 2) /
                       total;
            };
            const size_t at = size_t(y) * size_t(pw) + size_t(x);
            const int32_t m = weight[at];
            uint8_t* out = rgba + (size_t(y) * size_t(width) + size_t(x)) * 4;
            int32_t Colour::*channels[4] = {&Colour::r, &Colour::g, &Colour::b, &Colour::a};
            for (int c = 0; c < 4; ++c)
                out[c] = uint8_t((upscale(colourA, channels[c]) * (8 - m) + upscale(colourB, channels[c]) * m + 4) / 8);
            if (punch[at])
                out[3] = 0;
        }
    return true;
}
