// graphics/draw_colour.cpp: the draw colour, alpha and 2D depth.
#include "graphics/draw_colour.h"

float GR_Depth = 0;

namespace {
uint32_t s_colour = 0;
float s_alpha = 1;
}  // namespace

// The draw colour.
uint32_t GR_GetColour() { return s_colour; }
// The draw alpha.
float GR_GetAlpha() { return s_alpha; }
// A new draw colour (24 bits kept).
void GR_SetColour(uint32_t colour) { s_colour = colour & 0xFFFFFF; }
// A new draw alpha.
void GR_SetAlpha(float alpha) { s_alpha = alpha; }

// Clamped and rounded.
uint32_t Colour_AlphaToByte(float alpha)
{
    if (!(alpha > 0))
        return 0;
    if (alpha >= 1)
        return 255;
    return uint32_t(alpha * 255.0f + 0.5f);
}

// Low 24 bits and the byte on top.
uint32_t Colour_WithAlpha(uint32_t colour, uint32_t alphaByte) { return (colour & 0xFFFFFFu) | (alphaByte << 24); }

// Colour and alpha together.
uint32_t GR_GetColourWord() { return Colour_WithAlpha(s_colour, Colour_AlphaToByte(s_alpha)); }
