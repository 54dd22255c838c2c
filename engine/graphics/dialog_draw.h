// graphics/dialog_draw.h: the plain drawing the engine's own windows (the in-window message
// dialog and panels) use over the vertex batch in window pixels: filled and outlined
// rectangles, a texture stretched over a rectangle, and texts in a small built-in 5 x 7 font
// (ASCII; other characters show as '?'), so they need no font of the game's.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Texture;

// Colours are 0xAABBGGRR.
void DialogDraw_FillRect(float x1, float y1, float x2, float y2, uint32_t colour);
void DialogDraw_OutlineRect(float x1, float y1, float x2, float y2, uint32_t colour);
// The texture's part (0, 0)..(u, v) stretched over the rectangle.
void DialogDraw_Texture(Texture* texture, float x1, float y1, float x2, float y2, float u = 1, float v = 1);
// A character cell is 6 x 8 pixels at scale 1.
float DialogDraw_TextWidth(const char* text, float scale);
void DialogDraw_Text(float x, float y, const char* text, uint32_t colour, float scale);
// The text broken into lines (at blanks where it can, at '\n' always) no wider than width.
std::vector<std::string> DialogDraw_Wrap(const char* text, float width, float scale);
// The lines centred on centreX, the first line's top at top, lineHeight apart.
void DialogDraw_TextCentred(float centreX, float top, float width, const char* text, uint32_t colour, float scale,
                            float lineHeight);
