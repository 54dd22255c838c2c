// graphics/texture_page_draw.h: textures made from pixels in memory, and the drawing of whole
// textures and of texture-page entries as textured quads into the vertex batch: plain, scaled
// and rotated, a part, a part with four corner colours, four free corners, and tiled. Texture
// ids are those of the texture table (graphics/texture_stage.h); colours are engine colours,
// alphas 0..1, angles in radians. Every operation returns false for an invalid texture or
// entry and queues nothing then.
#pragma once
#include <cstdint>

struct QXTPageEntry;

// A texture of width x height pixels (0xAABBGGRR, rows from the top), uploaded now when the
// device is ready; its id.
int32_t GR_Texture_CreateFromPixels(int32_t width, int32_t height, const uint32_t* pixels);
// Frees a texture made here (other ids are left alone).
void GR_Texture_Free(int32_t id);
bool GR_Texture_Exists(int32_t id);

bool GR_Texture_Draw(int32_t id, float x, float y);
bool GR_Texture_DrawExt(int32_t id, uint32_t colour, float xo, float yo, float x, float y, float xscale, float yscale,
                        float angle, float alpha);
bool GR_Texture_DrawPart(int32_t id, uint32_t colour, float left, float top, float w, float h, float x, float y,
                         float xscale, float yscale, float angle, float alpha);
bool GR_Texture_DrawGeneral(int32_t id, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float left, float top,
                            float w, float h, float x, float y, float xscale, float yscale, float angle, float alpha);
bool GR_Texture_DrawTiled(int32_t id, bool tileX, bool tileY, uint32_t colour, float xo, float yo, float x, float y,
                          float xscale, float yscale, float areaLeft, float areaTop, float areaWidth,
                          float areaHeight, float alpha);

bool GR_TPE_DrawAt(float x, float y, QXTPageEntry* entry);
bool GR_TPE_Draw(const QXTPageEntry* entry, uint32_t colour, float x1, float y1, float x2, float y2, float x3,
                 float y3, float x4, float y4, float alpha);
bool GR_TPE_DrawExt(QXTPageEntry* entry, uint32_t colour, float xo, float yo, float x, float y, float xscale,
                    float yscale, float angle, float alpha);
bool GR_TPE_DrawPart(const QXTPageEntry* entry, uint32_t colour, float left, float top, float w, float h, float x,
                     float y, float xscale, float yscale, float angle, float alpha);
bool GR_TPE_DrawGeneral(const QXTPageEntry* entry, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float left,
                        float top, float w, float h, float x, float y, float xscale, float yscale, float angle,
                        float alpha);
bool GR_TPE_DrawTiled(const QXTPageEntry* entry, bool tileX, bool tileY, uint32_t colour, float xo, float yo, float x,
                      float y, float xscale, float yscale, float alpha);
// When set (newer data with a camera that is not plain 2D), page-entry tiling is switched off.
extern bool (*g_TPE_TilingOff)();
