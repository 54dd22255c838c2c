// graphics/draw_colour.h: the drawing colour and alpha that untinted drawing takes, and the
// colour-word helpers. A colour word holds red in bits 0-7, green 8-15, blue 16-23 and alpha
// 24-31; scripts give 24-bit colours and the drawing alpha goes on top.
#pragma once
#include <cstdint>

// The drawing colour word: the 24-bit drawing colour with the drawing alpha byte on top
// (opaque black at start).
uint32_t GR_GetColour();
// Sets the 24-bit drawing colour (the alpha byte is kept).
void GR_SetColour(uint32_t colour);
// The drawing alpha byte (255 at start).
int32_t GR_GetAlpha();
// Sets the drawing alpha from 0..1.
void GR_SetAlpha(float alpha);
// An alpha of 0..1 as a byte (clamped, rounded).
uint32_t Colour_AlphaToByte(float alpha);
// A 24-bit colour with an alpha byte on top.
uint32_t Colour_WithAlpha(uint32_t colour, uint32_t alphaByte);
