// assets/font_freetype.cpp: fonts made from font files through FreeType. The face is read whole
// into memory and kept open; every character of its Unicode map is measured once into a glyph
// record, and a glyph's pixels are rendered on first use into the least recently used cell of
// the font's cache texture.
#include "assets/font.h"

#include "core/console.h"
#include "core/mem.h"
#include "graphics/graphics_device.h"
#include "graphics/texture.h"
#include "graphics/texture_table.h"
#include "graphics/vertex_batch.h"
#include "io/whole_file.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {
FT_Library s_library = nullptr;
// The cache texture's edge when the device does not say (no window): the image decoders' limit.
constexpr int32_t kGlyphCacheMaxEdge = 16384;

// 26.6 fixed point rounded up to whole pixels.
int32_t Ceil26(FT_Pos v) { return int32_t((v + 63) >> 6); }
// The same without narrowing (a hostile face's metrics may not fit 32 bits).
int64_t Ceil26Wide(FT_Pos v) { return v > (INT64_MAX >> 1) ? INT64_MAX >> 7 : int64_t((v + 63) >> 6); }

// Whether a loaded glyph's extent (with the line's ascender) lies within the largest texture:
// a bigger glyph is neither measured nor rendered.
bool GlyphFits(const FT_Glyph_Metrics& gm, const FT_Size_Metrics& m)
{
    const int64_t limit = GlyphCache_MaxTextureSize();
    const int64_t w = Ceil26Wide(gm.width), h = Ceil26Wide(gm.height);
    const int64_t tall = Ceil26Wide(gm.height + m.ascender - gm.horiBearingY);
    const int64_t shift = Ceil26Wide(gm.horiAdvance), offset = Ceil26Wide(gm.horiBearingX);
    auto within = [limit](int64_t v) { return v >= -limit && v <= limit; };
    return w >= 0 && w <= limit && h >= 0 && h <= limit && within(tall) && within(shift) && within(offset);
}

// Reports a FreeType error of a step.
void Report(FT_Error e, const char* what, const char* name)
{
    g_OutputConsole->Output("FreeType :: error = %08x(%d) :: %s%s\n", unsigned(e), int(e), what, name ? name : "");
}

// The font file into the font: save area first, then the bundle; false (reported) when neither.
bool ReadFontFile(CFontCL* f, const char* file)
{
    int length = 0;
    void* data = nullptr;
    if (SaveFileExists(file))
        data = ReadSaveFile(file, &length);
    else if (BundleFileExists(file))
        data = ReadBundleFile(file, &length);
    if (!data) {
        g_OutputConsole->Output("FreeType :: unable to find font file %s\n", file);
        return false;
    }
    f->fileData = static_cast<uint8_t*>(data);
    f->fileSize = length;
    return true;
}

// Opens the face, measures every character and makes the cache.
void CreateFromFile(CFontCL* f)
{
    if (!ReadFontFile(f, f->name))
        return;
    FT_Face face = nullptr;
    if (const FT_Error e = FT_New_Memory_Face(s_library, f->fileData, f->fileSize, 0, &face)) {
        Report(e, "Unable to open font file ", f->name);
        return;
    }
    f->glyphCache.face = face;
    if (const FT_Error e = FT_Set_Char_Size(face, 0, FT_F26Dot6(f->size) * 64, 96, 96)) {
        Report(e, "Unable to set font pixel size", nullptr);
        return;
    }
    // A cell of the cache holds the widest advance and a line: beyond the largest texture the
    // font gets no glyphs (a hostile file's metrics would ask for gigabytes).
    const int64_t limit = GlyphCache_MaxTextureSize();
    const int64_t cellW = Ceil26Wide(face->size->metrics.max_advance) + 4;
    const int64_t cellH = Ceil26Wide(face->size->metrics.height) + 4;
    if (cellW > limit || cellH > limit) {
        g_OutputConsole->Output("FreeType :: glyphs of %lld x %lld pixels do not fit a texture of %lld in %s\n",
                                static_cast<long long>(cellW), static_cast<long long>(cellH),
                                static_cast<long long>(limit), f->name);
        return;
    }
    if (const FT_Error e = FT_Select_Charmap(face, FT_ENCODING_UNICODE)) {
        Report(e, "Unable to select unicode font character map", nullptr);
        return;
    }
    FT_UInt index = 0;
    int32_t count = 0;
    for (FT_ULong c = FT_Get_First_Char(face, &index); index != 0; c = FT_Get_Next_Char(face, c, &index))
        ++count;
    f->glyphCount = count + 1;
    f->ownsGlyphs = true;
    f->ownedGlyphs.assign(size_t(f->glyphCount), FontGlyph{});
    f->glyphs = new FontGlyph*[size_t(f->glyphCount)];
    const FT_Size_Metrics& m = face->size->metrics;
    const int32_t ascender = Ceil26(m.ascender);
    // Glyph 0: a space every font has.
    FontGlyph& space = f->ownedGlyphs[0];
    space.character = 32;
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, 32), FT_LOAD_DEFAULT) == 0 && GlyphFits(face->glyph->metrics, m))
        space.shift = int16_t(Ceil26(face->glyph->advance.x));
    f->glyphs[0] = &space;
    int32_t n = 1;
    for (FT_ULong c = FT_Get_First_Char(face, &index); index != 0 && n < f->glyphCount;
         c = FT_Get_Next_Char(face, c, &index)) {
        FontGlyph& g = f->ownedGlyphs[size_t(n)];
        g.character = uint16_t(c);
        g.x = g.y = -1;
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0 && GlyphFits(face->glyph->metrics, m)) {
            const FT_Glyph_Metrics& gm = face->glyph->metrics;
            g.w = int16_t(Ceil26(gm.width));
            g.h = int16_t(Ceil26(gm.height + m.ascender - gm.horiBearingY));
            g.shift = int16_t(Ceil26(face->glyph->advance.x));
            g.offset = int16_t(Ceil26(gm.horiBearingX));
        }
        f->glyphs[n++] = &g;
    }
    f->glyphCount = n;
    std::stable_sort(f->glyphs, f->glyphs + n,
                     [](const FontGlyph* a, const FontGlyph* b) { return a->character < b->character; });
    f->lineHeight = Ceil26(m.height);
    // Cache size: about four times the cells the font needs, halving from the dynamic size.
    const int32_t cw = Ceil26(m.max_advance) + 4, ch = f->lineHeight + 4;
    const int32_t wanted = std::min(f->glyphCount, (f->last > f->first ? f->last - f->first : f->glyphCount) + 1);
    const int32_t s = GlyphCache_TextureSize(cw, ch, wanted, g_FontDynamicTextureSize);
    GlyphCache_Init(&f->glyphCache, s, s, face, wanted, f->cellStore);
    f->glyphCache.ascender = ascender;
    f->cacheCells = new GlyphCell*[size_t(f->glyphCount)]();
    f->textureId = f->glyphCache.textureId;
}
}  // namespace

// The FreeType library, once.
int32_t FontFreeType_Init()
{
    if (s_library)
        return 0;
    return int32_t(FT_Init_FreeType(&s_library));
}

// Closes a face.
void FontFreeType_DoneFace(void* face) { FT_Done_Face(static_cast<FT_Face>(face)); }

// A font from a font file.
CFontCL* CFontCL_NewFromFile(const char* file, int32_t size, bool bold, bool italic, int32_t first, int32_t last)
{
    CFontCL* f = CFontCL_New();
    f->name = strdup(file ? file : "");
    f->size = size;
    f->bold = bold;
    f->italic = italic;
    f->first = std::max(first, 0);
    f->last = std::min(last, 255);
    f->charset = 0;
    f->antiAlias = g_FontAddAntiAlias ? 3 : 0;
    if (FontFreeType_Init() == 0)
        CreateFromFile(f);
    if (f->textureId == -1)
        f->textureId = GR_Texture_CreateFromAlpha8(0, 0, nullptr);
    return f;
}

// The device's largest texture edge, else 16384.
int32_t GlyphCache_MaxTextureSize()
{
    const int32_t device = g_GRDevice.caps.maxTextureSize;
    return device > 0 ? std::min(device, kGlyphCacheMaxEdge) : kGlyphCacheMaxEdge;
}

// Halves the starting size while it holds more than four times the wanted cells; never below
// one cell with its gaps, whatever size scripts set, and never above the largest texture.
int32_t GlyphCache_TextureSize(int32_t cw, int32_t ch, int32_t wanted, int32_t start)
{
    const int32_t least = std::max(cw, ch);
    int32_t s = std::min(std::max(start, least), GlyphCache_MaxTextureSize());
    while (s / 2 >= least && int64_t(s) * s / (int64_t(cw) * ch) > 4 * int64_t(wanted))
        s >>= 1;
    return s;
}

// Cells of cellW x cellH with 2-pixel gaps inside a 2-pixel border: at most wanted, at least 1.
int32_t GlyphCache_CellCount(int32_t w, int32_t h, int32_t cellW, int32_t cellH, int32_t wanted)
{
    const int32_t across = std::max((w - 4) / (cellW + 2), 0), down = std::max((h - 4) / (cellH + 2), 0);
    return std::max(std::min(across * down, wanted), 1);
}

// The cache texture (white, alpha 0) and its cells in rows from (2, 2).
void GlyphCache_Init(GlyphCache* c, int32_t width, int32_t height, void* face, int32_t wanted,
                     std::vector<GlyphCell>& store)
{
    const FT_Size_Metrics& m = static_cast<FT_Face>(face)->size->metrics;
    c->face = face;
    c->padX = c->padY = 2;
    c->cellWidth = std::max(Ceil26(m.max_advance), 1);
    c->cellHeight = std::max(Ceil26(m.height), 1);
    c->textureWidth = width;
    c->textureHeight = height;
    c->cellCount = GlyphCache_CellCount(width, height, c->cellWidth, c->cellHeight, wanted);
    c->textureId = GR_Texture_Create(width, height, false, 0, 4);
    c->texture = GR_Texture_GetTexture(c->textureId);
    if (c->texture && c->texture->pixels)
        for (int64_t i = 0; i < int64_t(c->texture->width) * c->texture->height; ++i)
            std::memcpy(c->texture->pixels + 4 * i, "\xFF\xFF\xFF\x00", 4);
    store.assign(size_t(c->cellCount), GlyphCell{});
    int32_t x = 2, y = 2;
    for (int32_t i = 0; i < c->cellCount; ++i) {
        GlyphCell& cell = store[size_t(i)];
        cell.x = x;
        cell.y = y;
        cell.prev = i > 0 ? &store[size_t(i - 1)] : nullptr;
        cell.next = i + 1 < c->cellCount ? &store[size_t(i + 1)] : nullptr;
        x += c->cellWidth + c->padX;
        if (x > width - c->cellWidth) {
            x = c->padX;
            y += c->cellHeight + c->padY;
        }
    }
    c->head = &store.front();
    c->tail = &store.back();
}

// Renders a glyph into the least recently used cell.
GlyphCell* GlyphCache_Place(GlyphCache* c, FontGlyph* glyph, int32_t frame, bool antiAliased)
{
    GlyphCell* cell = c->tail;
    if (!cell)
        return nullptr;
    if (cell != c->head) {  // to the front
        c->tail = cell->prev;
        c->tail->next = nullptr;
        cell->prev = nullptr;
        cell->next = c->head;
        c->head->prev = cell;
        c->head = cell;
    }
    if (cell->glyph) {
        if (cell->stamp == frame)
            VertexBatch_Flush();  // vertices queued this frame still sample the cell
        cell->glyph->x = cell->glyph->y = -1;
    }
    cell->glyph = glyph;
    glyph->x = int16_t(cell->x);
    glyph->y = int16_t(cell->y);
    Texture* t = c->texture;
    if (!t || !t->pixels)
        return cell;
    // Only the cell's rectangle, clipped to the texture, is ever written.
    const int32_t cw = std::min(c->cellWidth, t->width - cell->x), chh = std::min(c->cellHeight, t->height - cell->y);
    for (int32_t row = 0; row < chh; ++row)
        for (int32_t col = 0; col < cw; ++col)
            std::memcpy(t->pixels + 4 * (int64_t(cell->y + row) * t->width + cell->x + col), "\xFF\xFF\xFF\x00", 4);
    auto face = static_cast<FT_Face>(c->face);
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, glyph->character), FT_LOAD_DEFAULT) == 0 &&
        GlyphFits(face->glyph->metrics, face->size->metrics) &&
        FT_Render_Glyph(face->glyph, antiAliased ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) == 0 &&
        face->glyph->bitmap.rows > 0) {
        const FT_Bitmap& bm = face->glyph->bitmap;
        const int32_t yo = std::max(0, Ceil26(face->size->metrics.ascender - face->glyph->metrics.horiBearingY));
        for (int32_t r = 0; r < int32_t(bm.rows) && yo + r < chh; ++r) {
            const unsigned char* src = bm.buffer + int64_t(r) * bm.pitch;
            uint8_t* dst = t->pixels + 4 * (int64_t(cell->y + yo + r) * t->width + cell->x);
            for (int32_t col = 0; col < int32_t(bm.width) && col < cw; ++col) {
                int a;
                switch (bm.pixel_mode) {
                case FT_PIXEL_MODE_MONO: a = (src[col >> 3] & (0x80 >> (col & 7))) ? 255 : 0; break;
                case FT_PIXEL_MODE_GRAY:
                case FT_PIXEL_MODE_LCD:
                case FT_PIXEL_MODE_LCD_V: a = src[col]; break;
                case FT_PIXEL_MODE_GRAY2: a = ((src[col >> 2] >> (6 - 2 * (col & 3))) & 3) * 63; break;
                case FT_PIXEL_MODE_GRAY4: a = ((src[col >> 1] >> (4 - 4 * (col & 1))) & 15) * 7; break;
                default: continue;
                }
                dst[4 * col + 3] = uint8_t(a);
            }
        }
    }
    Texture_UpdateRegion(t, cell->x, cell->y, cw, chh);
    return cell;
}
