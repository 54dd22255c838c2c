// graphics/draw_colour.cpp: the draw colour, alpha and 2D depth.
#include "graphics/draw_colour.h"

float GR_Depth = 0;

namespace {
uint32_t s_colour = 0xFF000000u;  // colour word, alpha byte on top
uint32_t s_alpha = 255;           // byte
}  // namespace

// The colour word.
uint32_t GR_GetColour() { return s_colour; }

// The low 24 bits with the current alpha byte.
void GR_SetColour(uint32_t colour) { s_colour = Colour_WithAlpha(colour, s_alpha); }

// The byte as 0..1.
float GR_GetAlpha() { return float(s_alpha) * 0.003921569f; }

// Stored as a byte, also in the colour word.
void GR_SetAlpha(float alpha)
{
    s_alpha = Colour_AlphaToByte(alpha);
    s_colour = Colour_SetAlphaByte(s_colour, s_alpha);
}

uint32_t GR_GetAlphaByte() { return s_alpha; }

void GR_SetColourWord(uint32_t colour) { s_colour = colour; }

// Byte-reversed colour with alpha.
void GR_SetColourAlpha(int32_t a, int32_t b, int32_t c, float alpha)
{
    GR_SetAlpha(alpha);
    s_colour = Colour_MakeReversedAlpha(a, b, c, s_alpha);
}

// Clamped to 0..1, truncated.
uint32_t Colour_AlphaToByte(float alpha)
{
    if (!(alpha > 0))
        return 0;
    if (alpha >= 1)
        return 255;
    return uint32_t(alpha * 255.0f);
}

// Low 24 bits and the byte on top.
uint32_t Colour_WithAlpha(uint32_t colour, uint32_t alphaByte) { return (colour & 0xFFFFFFu) | (alphaByte << 24); }
uint32_t Colour_SetAlphaByte(uint32_t colour, uint32_t alphaByte) { return Colour_WithAlpha(colour, alphaByte); }

// The first argument lands in the blue byte.
uint32_t Colour_MakeReversedAlpha(int32_t a, int32_t b, int32_t c, uint32_t alphaByte)
{
    return (uint32_t(a & 255) << 16) | (uint32_t(b & 255) << 8) | uint32_t(c & 255) | (alphaByte << 24);
}
