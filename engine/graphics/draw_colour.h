// graphics/draw_colour.h: the draw colour and alpha that untinted drawing takes, the colour-word
// helpers, and the 2D drawing depth. A colour word holds red in bits 0-7, green 8-15, blue 16-23
// and alpha 24-31; scripts give 24-bit colours and the draw alpha goes on top.
#pragma once
#include <cstdint>

// The draw colour word: the 24-bit colour with the draw alpha byte on top (opaque black at start).
uint32_t GR_GetColour();
// Sets the 24-bit draw colour (the alpha byte is kept).
void GR_SetColour(uint32_t colour);
// The draw alpha as 0..1 (the stored byte / 255; 1 at start).
float GR_GetAlpha();
// Sets the draw alpha from 0..1; the draw colour's top byte follows.
void GR_SetAlpha(float alpha);
// The draw alpha byte 0..255.
uint32_t GR_GetAlphaByte();
// Sets the whole colour word ("@@DrawColour" of the options); the alpha byte kept apart stays.
void GR_SetColourWord(uint32_t colour);
// Sets alpha as GR_SetAlpha and the colour from bytes a (blue), b (green), c (red).
void GR_SetColourAlpha(int32_t a, int32_t b, int32_t c, float alpha);
// An alpha of 0..1 as a byte (clamped, truncated: 0.5 gives 127).
uint32_t Colour_AlphaToByte(float alpha);
// A 24-bit colour with an alpha byte on top.
uint32_t Colour_WithAlpha(uint32_t colour, uint32_t alphaByte);
uint32_t Colour_SetAlphaByte(uint32_t colour, uint32_t alphaByte);
// (a & 255) << 16 | (b & 255) << 8 | (c & 255) | alpha << 24.
uint32_t Colour_MakeReversedAlpha(int32_t a, int32_t b, int32_t c, uint32_t alphaByte);

// The z every vertex of flat (2D) drawing takes (GR_D3D_SetDepth sets it).
extern float GR_Depth;
