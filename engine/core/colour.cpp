// core/colour.cpp: colour packing, RGB <-> HSV in single precision, and colour blending.
#include "core/colour.h"

#include <cmath>

namespace {
// A byte from y: trunc(y + 0.5), then above 254 gives 255 and below 0 gives 0.
int32_t ByteOf(float y)
{
    const float t = std::trunc(y + 0.5f);
    if (!(t >= 0.0f))
        return 0;
    return t > 254.0f ? 255 : int32_t(t);
}

// A channel byte from a fraction 0..1.
int32_t Channel(float x) { return ByteOf(x * 255.0f); }

// Packs three channels.
int32_t Pack(int32_t red, int32_t green, int32_t blue)
{
    return int32_t(uint32_t(red) | uint32_t(green) << 8 | uint32_t(blue) << 16);
}
}  // namespace

int32_t Colour_MakeRGB(int32_t r, int32_t g, int32_t b) { return Pack(r & 255, g & 255, b); }

int32_t Colour_MakeReversed(int32_t a, int32_t b, int32_t c) { return Pack(c & 255, b & 255, a); }

int32_t Colour_FromBytes(const uint8_t* p) { return Pack(p[2], p[1], p[0]); }

// Hue, saturation and value of a colour.
int32_t Colour_RGBToHSV(int32_t colour)
{
    const int32_t r = colour & 255, g = (colour >> 8) & 255, b = (colour >> 16) & 255;
    const float R = float(r) * (1.0f / 255.0f), G = float(g) * (1.0f / 255.0f), B = float(b) * (1.0f / 255.0f);
    const float max = std::fmax(R, std::fmax(G, B)), min = std::fmin(R, std::fmin(G, B));
    const float delta = max - min;
    const float S = max != 0.0f ? delta / max : 0.0f;
    float H = 0.0f;
    if (S != 0.0f) {
        if (R == max)
            H = float(g - b) * (60.0f / 255.0f) / delta;
        else if (G == max)
            H = float(b - r) * (60.0f / 255.0f) / delta + 120.0f;
        else
            H = float(r - g) * (60.0f / 255.0f) / delta + 240.0f;
        if (H < 0.0f)
            H += 360.0f;
    }
    return ByteOf(H * (255.0f / 360.0f)) | Channel(S) << 8 | Channel(max) << 16;
}

// The colour of a hue, saturation and value.
int32_t Colour_HSVToRGB(const uint8_t* hsv)
{
    const float S = float(hsv[1]) / 255.0f, V = float(hsv[2]) / 255.0f;
    if (S == 0.0f)
        return Pack(Channel(V), Channel(V), Channel(V));
    const float f = hsv[0] == 255 ? 0.0f : float(hsv[0]) * 6.0f / 255.0f;
    const int i = int(f);
    const float frac = f - float(i);
    const float p = (1.0f - S) * V, q = (1.0f - frac * S) * V, t = (1.0f - (1.0f - frac) * S) * V;
    float red, green, blue;
    switch (i) {
    case 0: red = V, green = t, blue = p; break;
    case 1: red = q, green = V, blue = p; break;
    case 2: red = p, green = V, blue = t; break;
    case 3: red = p, green = q, blue = V; break;
    case 4: red = t, green = p, blue = V; break;
    default: red = V, green = p, blue = q; break;
    }
    return Pack(Channel(red), Channel(green), Channel(blue));
}

// Blends each byte and keeps its low 8 bits.
int32_t Colour_Merge(int32_t a, int32_t b, float amount)
{
    int32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const float x = float((a >> shift) & 255) * (1.0f - amount) + float((b >> shift) & 255) * amount;
        // Round half to even, then wrap modulo 256 without converting an out-of-range float.
        float m = std::fmod(std::nearbyint(x), 256.0f);
        if (!std::isfinite(m))
            m = 0.0f;
        if (m < 0.0f)
            m += 256.0f;
        out |= (int32_t(m) & 255) << shift;
    }
    return out;
}

uint32_t Colour_Make(int32_t r, int32_t g, int32_t b)
{
    return uint32_t(r & 255) | uint32_t(g & 255) << 8 | uint32_t(b & 255) << 16;
}

// Byte-wise mix, rounded to nearest even.
uint32_t Colour_Lerp(uint32_t a, uint32_t b, float t)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const float x = float((a >> shift) & 255) * (1.0f - t) + float((b >> shift) & 255) * t;
        out |= (uint32_t(std::lrint(x)) & 255) << shift;
    }
    return out;
}
