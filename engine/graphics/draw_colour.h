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
