// assets/font.h: fonts. A CFontCL is a set of glyphs (rectangles on a texture-page entry, on a
// texture of its own, or frames of a sprite) with the metrics that place them along a line.
// Fonts come from the FONT chunk, from a font file rasterised through FreeType (glyphs rendered
// on first use into a least-recently-used cache texture), from a sprite's frames, or are the
// built-in debug font. The font table addresses every font but the debug font by index.
#pragma once
#include "graphics/texture_table.h"

#include <cstdint>
#include <vector>

struct Texture;

// A glyph (16 bytes, then kerningCount {i16 preceding character, i16 amount} pairs); the same
// layout in the game data (used in place) and for glyphs built at run time.
struct FontGlyph {
    uint16_t character;
    int16_t x, y;      // top-left of the rectangle; both -1 for a FreeType glyph not in the cache
    int16_t w, h;      // size; a sprite font keeps the frame in w and the sprite height in h
    int16_t shift;     // advance to the next pen position
    int16_t offset;    // pen to the rectangle's left edge
    uint16_t kerningCount;
};
static_assert(sizeof(FontGlyph) == 16, "the glyph record");

// One cell of a glyph cache texture.
struct GlyphCell {
    GlyphCell* next = nullptr;
    GlyphCell* prev = nullptr;
    FontGlyph* glyph = nullptr;
    int32_t x = 0, y = 0;
    int32_t stamp = -1;  // display frame of the last use
};

// The glyph cache of a FreeType font: cells on one texture, most recently used first.
struct GlyphCache {
    GlyphCell* head = nullptr;
    GlyphCell* tail = nullptr;
    Texture* texture = nullptr;
    int32_t textureId = -1;
    int32_t cellCount = 0;
    void* face = nullptr;  // the FreeType face (null for fonts not made from a file)
    int32_t cellWidth = 0, cellHeight = 0;
    int32_t textureWidth = 0, textureHeight = 0;
    int32_t padX = 2, padY = 2;
    int32_t ascender = 0;  // the size's ascender in whole pixels (rows start below it)
};

struct CFontCL {
    char* name = nullptr;
    int32_t size = 0;
    bool bold = false, italic = false;
    int32_t charset = 0;
    int32_t antiAlias = 0;
    int32_t first = 0, last = 0;
    int32_t spriteIndex = -1;
    int32_t textureWidth = 0, textureHeight = 0;
    int32_t lineHeight = 0;
    std::vector<uint8_t> keptBitmap;
    int32_t textureId = -1;
    QXTPageEntry* pageEntry = nullptr;
    int32_t glyphCount = 0;
    FontGlyph** glyphs = nullptr;
    float scaleX = 1.0f, scaleY = 1.0f;
    uint8_t* fileData = nullptr;
    int32_t fileSize = 0;
    GlyphCache glyphCache;
    GlyphCell** cacheCells = nullptr;
    std::vector<GlyphCell> cellStore;              // the cache's cells
    std::vector<FontGlyph> ownedGlyphs;            // glyphs built at run time
    bool ownsGlyphs = false;
};

// ---- The record ----
// Every field zeroed, no sprite, no texture, scales 1, then cleared.
CFontCL* CFontCL_New();
// The built-in debug font over its texture: the glyph table holds 4-byte {x, y, w, h} records
// for characters first..last.
CFontCL* CFontCL_NewDebug(const uint8_t* glyphTable, int32_t first, int32_t last, int32_t textureId);
// Clear, then the cache cells released and the record freed.
void CFontCL_Delete(CFontCL* f);
// Name, style defaults, file data, face with its glyphs, glyph arrays, texture, kept bitmap.
void CFontCL_Clear(CFontCL* f);
// Fills a new font from a FONT record of the image (true).
bool CFontCL_LoadFromChunk(CFontCL* f, uint8_t* image, uint32_t record);
// The glyph of a character, else of U+25AF, else null; FreeType glyphs are placed in the cache.
FontGlyph* CFontCL_GetGlyph(CFontCL* f, uint16_t ch);
int32_t CFontCL_GetCharShift(CFontCL* f, uint16_t ch);
// Sum of the advances up to the terminating 0 (no scale); 0 for null.
int32_t CFontCL_GetLineWidth(CFontCL* f, const uint16_t* text);
// The texture handle: the page entry's address when set, else the texture id.
int64_t CFontCL_GetTexture(const CFontCL* f, bool* isEntry);
// Builds the texture from the kept alpha bitmap (fonts that keep one).
void CFontCL_InitTexture(CFontCL* f);
void CFontCL_FreeTexture(CFontCL* f);

// ---- FreeType fonts ----
// Settings read when a font is made from a file.
extern bool g_FontAddAntiAlias;        // font_add_enable_aa
extern int32_t g_FontDynamicTextureSize;   // font_set_dynamic_texture_size, font_texture_page_size
// A font made from a font file (save area first, then the bundle).
CFontCL* CFontCL_NewFromFile(const char* file, int32_t size, bool bold, bool italic, int32_t first, int32_t last);
// The cache texture and its cells (wanted: the most cells worth having).
void GlyphCache_Init(GlyphCache* cache, int32_t width, int32_t height, void* face, int32_t wanted,
                     std::vector<GlyphCell>& store);
// The largest cache texture edge: the device's maximum texture size, 16384 while it is unknown.
int32_t GlyphCache_MaxTextureSize();
// The cache texture's edge for cells of cw x ch (gaps included) and the wanted cells, halving
// from start; never above GlyphCache_MaxTextureSize.
int32_t GlyphCache_TextureSize(int32_t cw, int32_t ch, int32_t wanted, int32_t start);
// The cells a w x h texture holds (at most wanted, at least 1).
int32_t GlyphCache_CellCount(int32_t w, int32_t h, int32_t cellW, int32_t cellH, int32_t wanted);
// Renders a glyph into the least recently used cell; the cell.
GlyphCell* GlyphCache_Place(GlyphCache* cache, FontGlyph* glyph, int32_t frame, bool antiAliased);
// The FreeType library (made by Font_Init); its error, 0 when fine.
int32_t FontFreeType_Init();
// Closes a face.
void FontFreeType_DoneFace(void* face);

// ---- Sprite fonts ----
// A font whose glyphs are the frames of sprite s for the UTF-8 characters.
CFontCL* CFontCL_NewFromSprite(int32_t sprite, const char* characters, bool proportional, int32_t separation);

// ---- The table ----
void Font_Init();
// The FONT reader over the mutable game-data image (offsets absolute); false with *why on a
// malformed chunk.
bool Font_Load(uint8_t* image, uint32_t imageSize, uint32_t payload, uint32_t length, const char** why);
int32_t Font_Count();
bool Font_Exists(int32_t index);
const char* Font_GetName(int32_t index);
int32_t Font_Find(const char* name);
CFontCL* Font_Get(int32_t index);
void Font_InitTextures();
void Font_Free();
// The code-page entry of an 8-bit code (code i when no FONT chunk gave a table or i > 255).
uint16_t Font_CodePage(int32_t code);

// ---- Run-time fonts ----
int32_t Font_Add(const char* file, int32_t size, bool bold, bool italic, int32_t first, int32_t last);
int32_t Font_AddSprite(int32_t sprite, int32_t first, bool proportional, int32_t separation);
int32_t Font_AddSpriteExt(int32_t sprite, const char* characters, bool proportional, int32_t separation);
bool Font_Replace(int32_t index, const char* file, int32_t size, bool bold, bool italic, int32_t first, int32_t last);
bool Font_ReplaceSprite(int32_t index, int32_t sprite, int32_t first, bool proportional, int32_t separation);
bool Font_ReplaceSpriteExt(int32_t index, int32_t sprite, const char* characters, bool proportional,
                           int32_t separation);
bool Font_Delete(int32_t index);
// The table's capacity (slots grow by five).
int32_t Font_Capacity();
// Table internals of the creation code: a new slot "__newfont<index>" for the font (its index);
// the font put into an existing slot, the old one deleted (false, the font deleted, outside).
int32_t Font_AddSlot(CFontCL* f);
bool Font_SetSlot(int32_t index, CFontCL* f);
