// graphics/draw_colour.cpp: the drawing colour and alpha.
#include "graphics/draw_colour.h"

#include <cmath>

namespace {
uint32_t s_colour = 0;      // 24-bit
uint32_t s_alpha = 255;     // byte
}  // namespace

// Colour with alpha on top.
uint32_t GR_GetColour() { return Colour_WithAlpha(s_colour, s_alpha); }

// The low 24 bits.
void GR_SetColour(uint32_t colour) { s_colour = colour & 0xFFFFFFu; }

// The alpha byte.
int32_t GR_GetAlpha() { return int32_t(s_alpha); }

// From 0..1.
void GR_SetAlpha(float alpha) { s_alpha = Colour_AlphaToByte(alpha); }

// Clamped and rounded.
uint32_t Colour_AlphaToByte(float alpha)
{
    if (!(alpha > 0))
        return 0;
    if (alpha >= 1)
        return 255;
    return uint32_t(std::lrint(alpha * 255.0f));
}

// Low 24 bits and the byte on top.
uint32_t Colour_WithAlpha(uint32_t colour, uint32_t alphaByte) { return (colour & 0xFFFFFFu) | (alphaByte << 24); }
