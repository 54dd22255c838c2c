// assets/sprite_draw.h: drawing sprite frames and backgrounds: frame wrapping, culling against
// the visible room rectangle, and the hand-over to the texture-page drawing (packed frames) or
// the whole-texture drawing (frames made at run time). Angles in degrees, alphas 0..1,
// colours engine colours.
#pragma once
#include <cstdint>

struct CSprite;
struct CBackground;

// Set while frames are drawn without culling against the visible room rectangle (the cursor).
extern bool g_SpriteCullingOff;

void CSprite_Draw(CSprite* s, int32_t frame, float x, float y);
void CSprite_DrawExt(CSprite* s, int32_t frame, uint32_t colour, float x, float y, float xscale, float yscale,
                     float angle, float alpha);
void CSprite_DrawPos(CSprite* s, int32_t frame, uint32_t colour, float x1, float y1, float x2, float y2, float x3,
                     float y3, float x4, float y4, float alpha);
void CSprite_DrawStretched(CSprite* s, int32_t frame, uint32_t colour, float x, float y, float width, float height,
                           float alpha);
void CSprite_DrawPart(CSprite* s, int32_t frame, uint32_t colour, float left, float top, float width, float height,
                      float x, float y, float xscale, float yscale, float alpha);
void CSprite_DrawGeneral(CSprite* s, int32_t frame, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float left,
                         float top, float width, float height, float x, float y, float xscale, float yscale,
                         float angle, float alpha);
void CSprite_DrawTiled(CSprite* s, int32_t frame, bool tileX, bool tileY, uint32_t colour, float x, float y,
                       float xscale, float yscale, float viewX, float viewY, float viewW, float viewH, float alpha);

// Backgrounds: the whole image with its origin at its top-left corner; the draw result.
bool CBackground_Draw(CBackground* b, float x, float y);
bool CBackground_DrawExt(CBackground* b, uint32_t colour, float x, float y, float xscale, float yscale, float angle,
                         float alpha);
bool CBackground_DrawStretched(CBackground* b, uint32_t colour, float x, float y, float width, float height,
                               float alpha);
bool CBackground_DrawPart(CBackground* b, uint32_t colour, float left, float top, float width, float height, float x,
                          float y, float xscale, float yscale, float alpha);
bool CBackground_DrawGeneral(CBackground* b, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float left,
                             float top, float width, float height, float x, float y, float xscale, float yscale,
                             float angle, float alpha);
bool CBackground_DrawTiled(CBackground* b, bool tileX, bool tileY, uint32_t colour, float x, float y, float xscale,
                           float yscale, float viewX, float viewY, float viewW, float viewH, float alpha);
