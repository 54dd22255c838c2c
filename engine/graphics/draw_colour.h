// graphics/draw_colour.h: the draw colour (engine colour 0xBBGGRR, opaque black at start), the
// draw alpha (0..1, 1 at start) and the 2D drawing depth that textured and plain 2D drawing
// write into their vertices.
#pragma once
#include <cstdint>

// The draw colour and alpha.
uint32_t GR_GetColour();
float GR_GetAlpha();
void GR_SetColour(uint32_t colour);
void GR_SetAlpha(float alpha);
// The depth 2D vertices are drawn at.
extern float GR_Depth;
// An alpha of 0..1 as a byte (clamped, rounded).
uint32_t Colour_AlphaToByte(float alpha);
// A 24-bit colour with an alpha byte on top.
uint32_t Colour_WithAlpha(uint32_t colour, uint32_t alphaByte);
// The draw colour with the draw alpha byte on top (the colour word of untinted vertices).
uint32_t GR_GetColourWord();
