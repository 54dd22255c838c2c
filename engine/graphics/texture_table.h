// graphics/texture_table.h: texture ids and texture-page drawing, the API sprites, backgrounds,
// fonts, particles and surfaces draw through.
//
// A texture id (int32, -1 none) indexes the texture table; each slot holds a Texture record
// (graphics/texture.h), the size of the image it holds (the used size, which may be smaller
// than the GL texture after power-of-two rounding) and the texel size of its GL texture. Every
// texture page of the game data is one id. An image on a page is a texture-page entry
// (QXTPageEntry, 22 bytes, the TPAG layout) whose last field is its page's texture id.
//
// Drawing adds textured quads to the one vertex batch (format 24, graphics/vertex_batch.h): the
// GR_Texture_* family draws whole textures by id, the GR_TPE_* family page entries. Colours are
// engine colours 0xBBGGRR; alpha runs 0..1; angles are radians, positive counter-clockwise on
// the y-down screen. Every draw answers false (and queues nothing) for an invalid id or entry.
//
//     int32_t page = GR_Texture_CreateFromPixels(64, 64, rgba, 64 * 64 * 4);
//     QXTPageEntry e{0, 0, 32, 32, 0, 0, 32, 32, 32, 32, int16_t(page)};
//     GR_TPE_DrawAt(10, 20, &e);                                      // as stored
//     GR_TPE_DrawExt(&e, 0xFFFFFF, 16, 16, 100, 100, 2, 2, 0.5f, 1);  // origin, scale, angle
//     GR_TPE_DrawTiled(&e, true, false, 0x0000FF, 0, 0, 0, 0, 1, 1, 1); // a red row of tiles
#pragma once
#include <cstdint>

struct Texture;
class CBitmap32;

// One image on a texture page (eleven int16, the TPAG record).
struct QXTPageEntry {
    int16_t x, y;                     // left and top of the image on its page
    int16_t width, height;            // its size on the page
    int16_t xOffset, yOffset;         // where it starts inside the untrimmed frame
    int16_t targetWidth, targetHeight;  // the size it is drawn at
    int16_t frameWidth, frameHeight;  // the untrimmed frame (the tiling step)
    int16_t texture;                  // texture id of the page
};
static_assert(sizeof(QXTPageEntry) == 22, "the TPAG record");

// One table slot.
struct TextureEntry {
    Texture* texture = nullptr;
    int16_t usedWidth = 0, usedHeight = 0;
    float texelWidth = 1, texelHeight = 1;
    bool inUse = false;
};

// ---- The table ----
// The number of texture ids filled since the process started (textures made, of any kind).
int64_t GR_Texture_MadeCount();
// A texture of width x height (a render target with framebuffer and depth buffer when asked);
// kind 1 and 2 record the special surface formats. The id, or -1.
int32_t GR_Texture_Create(int32_t width, int32_t height, bool renderTarget, int32_t depthFlags, int32_t kind);
// A texture page over an encoded blob (PNG, "RAW ", PVR) that stays owned by the caller.
int32_t GR_Texture_CreateFromPage(const uint8_t* blob, int32_t size, bool ignored, bool scalable);
// RGBA pixels (byteCount = width x height x 4, uploaded at once), else an encoded blob.
int32_t GR_Texture_CreateFromPixels(int32_t width, int32_t height, const uint8_t* pixels, int32_t byteCount);
// RGBA pixels of width x height that stay the caller's and must outlive the texture (no copy of
// them is made where the device takes their sides), uploaded at once.
int32_t GR_Texture_CreateOverPixels(int32_t width, int32_t height, uint8_t* pixels);
// The pixels of a 32-bit bitmap; -1 for null.
int32_t GR_Texture_CreateFromBitmap(const CBitmap32* bitmap);
// An alpha image made white with that alpha (fonts).
int32_t GR_Texture_CreateFromAlpha8(int32_t width, int32_t height, const uint8_t* alpha);
// A slot for an existing record.
int32_t GR_Texture_AddExisting(Texture* texture, int32_t width, int32_t height);
void GR_Texture_Free(int32_t id);
bool GR_Texture_Exists(int32_t id);
Texture* GR_Texture_GetTexture(int32_t id);
// The slot (null for an invalid or free id).
const TextureEntry* GR_Texture_GetEntry(int32_t id);
// Number of slots (texture ids are below it).
int32_t GR_Texture_Count();
// The fraction of the GL texture the image covers (1 for an invalid id).
float GR_Texture_GetWidth(int32_t id);
float GR_Texture_GetHeight(int32_t id);
void GR_Texture_Preload(int32_t id);
void GR_Texture_SetPriority(int32_t id);
// Releases GL textures (all of them when forced, else those not uploaded from kept pixels).
void GR_Texture_FlushAll(bool forced);
// Empties the table without freeing records (graphics start).
void GR_Texture_ResetAll();
// Frees every texture and the table (shut-down); surfaces go with them.
void GR_Texture_FreeAllTextures();
// Corner ids in vertex colours (shader_enable_corner_id).
extern bool g_CornerIds;

// ---- Whole textures ----
bool GR_Texture_Draw(int32_t id, float x, float y);
bool GR_Texture_DrawStretched(int32_t id, uint32_t colour, float x, float y, float w, float h, float alpha);
bool GR_Texture_DrawExt(int32_t id, uint32_t colour, float xorigin, float yorigin, float x, float y, float xscale,
                        float yscale, float angle, float alpha);
bool GR_Texture_DrawPart(int32_t id, uint32_t colour, float left, float top, float w, float h, float x, float y,
                         float xscale, float yscale, float angle, float alpha);
bool GR_Texture_DrawGeneral(int32_t id, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float left, float top,
                            float w, float h, float x, float y, float xscale, float yscale, float angle, float alpha);
bool GR_Texture_DrawTiled(int32_t id, bool tilex, bool tiley, uint32_t colour, float xorigin, float yorigin, float x,
                          float y, float xscale, float yscale, float areaLeft, float areaTop, float areaWidth,
                          float areaHeight, float alpha);
// A quad with free corners (top-left, top-right, bottom-right, bottom-left) and full colours
// 0xAABBGGRR, over the texture rectangle given in texture coordinates.
bool GR_Texture_DrawQuad(Texture* texture, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float x1, float y1,
                         float x2, float y2, float x3, float y3, float x4, float y4, float u1, float v1, float u2,
                         float v2);

// ---- Page entries ----
bool GR_TPE_DrawAt(float x, float y, QXTPageEntry* entry);
bool GR_TPE_Draw(const QXTPageEntry* entry, uint32_t colour, float x1, float y1, float x2, float y2, float x3, float y3,
                 float x4, float y4, float alpha);
bool GR_TPE_DrawExt(QXTPageEntry* entry, uint32_t colour, float xorigin, float yorigin, float x, float y, float xscale,
                    float yscale, float angle, float alpha);
bool GR_TPE_DrawPart(const QXTPageEntry* entry, uint32_t colour, float left, float top, float w, float h, float x,
                     float y, float xscale, float yscale, float angle, float alpha);
bool GR_TPE_DrawGeneral(const QXTPageEntry* entry, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float left,
                        float top, float w, float h, float x, float y, float xscale, float yscale, float angle,
                        float alpha);
// Set by the camera side: true while tiling is off (a 3D camera of version-2 data is active).
extern bool (*g_TPE_TilingOff)();
bool GR_TPE_DrawTiled(QXTPageEntry* entry, bool tilex, bool tiley, uint32_t colour, float xorigin, float yorigin,
                      float x, float y, float xscale, float yscale, float alpha);

// ---- Texture values as scripts hold them ----
// A value names a texture id, or a page entry by its address. Page entries of the game data and
// of run-time assets register the ranges they live in, so a script value is only ever taken for
// an entry that exists.
void TPE_RegisterRange(const QXTPageEntry* first, int32_t count);
void TPE_UnregisterRange(const QXTPageEntry* first);
void TPE_ClearRanges();
// The entry an address names, or null when it lies in no registered range.
const QXTPageEntry* TPE_Find(const void* address);

// ---- Embedded images (EMBI) ----
struct EmbeddedImage {
    const char* name;
    const QXTPageEntry* entry;
};
// Reads the EMBI payload (version 1: count, {name offset, entry offset} pairs, absolute offsets
// resolved against image); false for another version. Offsets outside the image are none.
bool EmbeddedImages_Load(const uint8_t* image, uint32_t imageSize, const uint8_t* payload, uint32_t payloadSize);
// The first image whose name equals (or, with substring, contains) the text; null otherwise.
const EmbeddedImage* EmbeddedImages_Find(const char* name, bool substring);
