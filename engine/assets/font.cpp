// assets/font.cpp: the font record (clearing, the FONT record reader, the debug font, glyph
// look-up with its U+25AF fallback, measuring, textures) and the font table with the FONT chunk
// reader and the code-page table.
#include "assets/font.h"

#include "core/console.h"
#include "core/mem.h"
#include "graphics/perf.h"
#include "graphics/texture_table.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
struct FontTable {
    std::vector<CFontCL*> fonts;
    std::vector<char*> names;
    int32_t capacity = 0;
};
FontTable s_table;
const uint8_t* s_codePage = nullptr;  // 256 little-endian u16 in the game data

uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
float F32(const uint8_t* p)
{
    const uint32_t bits = U32(p);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}
char* Dup(const char* text) { return text ? strdup(text) : nullptr; }

// Binary search of the sorted glyph pointers for a character.
int32_t FindIndex(const CFontCL* f, uint16_t ch)
{
    int32_t lo = 0, hi = f->glyphCount - 1;
    while (lo <= hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        const uint16_t c = f->glyphs[mid]->character;
        if (c == ch)
            return mid;
        if (c > ch)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return -1;
}
}  // namespace

int32_t g_FontDynamicTextureSize = 1024;
bool g_FontAddAntiAlias = true;

// A default font.
CFontCL* CFontCL_New()
{
    auto* f = new CFontCL;
    CFontCL_Clear(f);
    return f;
}

// The debug font over its glyph table and texture.
CFontCL* CFontCL_NewDebug(const uint8_t* table, int32_t first, int32_t last, int32_t textureId)
{
    CFontCL* f = CFontCL_New();
    f->name = Dup("debug");
    f->size = 10;
    f->antiAlias = 3;
    f->first = first;
    f->last = last;
    f->ownsGlyphs = true;
    f->glyphCount = last - first + 1;
    f->ownedGlyphs.assign(size_t(f->glyphCount), FontGlyph{});
    f->glyphs = new FontGlyph*[size_t(f->glyphCount)];
    for (int32_t i = 0; i < f->glyphCount; ++i) {
        FontGlyph& g = f->ownedGlyphs[size_t(i)];
        const uint8_t* r = table + 4 * i;
        g = FontGlyph{uint16_t(first + i), r[0], r[1], r[2], r[3], r[2], 0, 0};
        f->glyphs[i] = &g;
        if (g.h > f->lineHeight)
            f->lineHeight = g.h;
    }
    static QXTPageEntry entry;
    entry = QXTPageEntry{0, 0, 256, 128, 0, 0, 256, 128, 256, 128, int16_t(textureId)};
    f->pageEntry = &entry;
    return f;
}

// Clears the font; the destructor's cells go too.
void CFontCL_Delete(CFontCL* f)
{
    if (!f)
        return;
    CFontCL_Clear(f);
    delete f;
}

// Back to the cleared state (charset, anti-aliasing, texture size and page entry stay).
void CFontCL_Clear(CFontCL* f)
{
    std::free(f->name);
    f->name = nullptr;
    f->scaleX = f->scaleY = 1.0f;
    f->size = 12;
    f->bold = f->italic = false;
    f->first = 32;
    f->last = 128;
    f->spriteIndex = -1;
    if (f->glyphCache.face) {
        FontFreeType_DoneFace(f->glyphCache.face);
        f->glyphCache.face = nullptr;
    }
    MemFree(f->fileData);
    f->fileData = nullptr;
    f->fileSize = 0;
    f->ownedGlyphs.clear();
    f->ownsGlyphs = false;
    delete[] f->glyphs;
    f->glyphs = nullptr;
    f->glyphCount = 0;
    delete[] f->cacheCells;
    f->cacheCells = nullptr;
    f->cellStore.clear();
    f->glyphCache = GlyphCache{};
    CFontCL_FreeTexture(f);
    f->keptBitmap.clear();
    f->lineHeight = 0;
}

// A FONT record: names, size, style, first word, last, page entry, scales and glyphs (in place).
bool CFontCL_LoadFromChunk(CFontCL* f, uint8_t* image, uint32_t e)
{
    CFontCL_Clear(f);
    const uint32_t entry = U32(image + e + 28);
    f->pageEntry = entry ? reinterpret_cast<QXTPageEntry*>(image + entry) : nullptr;
    f->size = int32_t(U32(image + e + 8));
    f->bold = U32(image + e + 12) != 0;
    f->italic = U32(image + e + 16) != 0;
    const uint32_t w = U32(image + e + 20);
    if ((w >> 16) & 255)
        f->charset = int32_t((w >> 16) & 255);
    if (w >> 24)
        f->antiAlias = int32_t(w >> 24) - 1;
    f->first = int32_t(w & 0xFFFF);
    f->last = int32_t(U32(image + e + 24));
    f->textureWidth = f->pageEntry ? f->pageEntry->width : 0;
    f->textureHeight = f->pageEntry ? f->pageEntry->height : 0;
    f->scaleX = F32(image + e + 32);
    f->scaleY = F32(image + e + 36);
    f->glyphCount = int32_t(U32(image + e + 40));
    f->glyphs = new FontGlyph*[size_t(f->glyphCount)];
    for (int32_t i = 0; i < f->glyphCount; ++i) {
        f->glyphs[i] = reinterpret_cast<FontGlyph*>(image + U32(image + e + 44 + 4 * uint32_t(i)));
        if (f->glyphs[i]->h > f->lineHeight)
            f->lineHeight = f->glyphs[i]->h;
    }
    const uint32_t face = U32(image + e + 4);
    f->name = Dup(face ? reinterpret_cast<const char*>(image + face) : "");
    return true;
}

// The glyph of ch, else the U+25AF glyph; FreeType glyphs are rendered into the cache.
FontGlyph* CFontCL_GetGlyph(CFontCL* f, uint16_t ch)
{
    if (!f || f->glyphCount <= 0)
        return nullptr;
    int32_t i = FindIndex(f, ch);
    if (i < 0 && ch != 0x25AF)
        i = FindIndex(f, 0x25AF);
    if (i < 0)
        return nullptr;
    FontGlyph* g = f->glyphs[i];
    if (f->cacheCells) {
        const int32_t frame = GR_Perf_FrameNumber();
        if (g->x == -1 && g->y == -1)
            f->cacheCells[i] = GlyphCache_Place(&f->glyphCache, g, frame, f->antiAlias != 0);
        if (f->cacheCells[i])
            f->cacheCells[i]->stamp = frame;
    }
    return g;
}

// The advance of a character (0 without a glyph).
int32_t CFontCL_GetCharShift(CFontCL* f, uint16_t ch)
{
    const FontGlyph* g = CFontCL_GetGlyph(f, ch);
    return g ? g->shift : 0;
}

// Sum of the advances of a line.
int32_t CFontCL_GetLineWidth(CFontCL* f, const uint16_t* text)
{
    int32_t w = 0;
    for (; text && *text; ++text)
        w += CFontCL_GetCharShift(f, *text);
    return w;
}

// The page entry's address, else the texture id.
int64_t CFontCL_GetTexture(const CFontCL* f, bool* isEntry)
{
    *isEntry = f->pageEntry != nullptr;
    return f->pageEntry ? int64_t(reinterpret_cast<intptr_t>(f->pageEntry)) : f->textureId;
}

// The texture from the kept alpha bitmap.
void CFontCL_InitTexture(CFontCL* f)
{
    if (f->keptBitmap.empty() || f->spriteIndex >= 0 || !f->name || !*f->name)
        return;
    CFontCL_FreeTexture(f);
    f->textureId = GR_Texture_CreateFromAlpha8(f->textureWidth, f->textureHeight, f->keptBitmap.data());
}

// Frees the font's own texture.
void CFontCL_FreeTexture(CFontCL* f)
{
    if (f->textureId >= 0)
        GR_Texture_Free(f->textureId);
    f->textureId = -1;
}

// ---- The table ----

namespace {
// Every font and name freed; the table holds n empty slots and no code page.
void ResetTable(uint32_t n)
{
    for (CFontCL* f : s_table.fonts)
        CFontCL_Delete(f);
    for (char* name : s_table.names)
        std::free(name);
    s_table.fonts.assign(n, nullptr);
    s_table.names.assign(n, nullptr);
    s_table.capacity = int32_t(n);
    s_codePage = nullptr;
}
}  // namespace

// FreeType up, then every font and name freed.
void Font_Init()
{
    if (const int32_t e = FontFreeType_Init())
        g_OutputConsole->Output("Error while initialising FreeType %d\n", e);
    ResetTable(0);
}

// The FONT chunk: count, record offsets, records; the code page in the last 512 bytes.
bool Font_Load(uint8_t* image, uint32_t imageSize, uint32_t payload, uint32_t length, const char** why)
{
    auto has = [&](uint64_t at, uint64_t n) { return at <= imageSize && n <= imageSize - at; };
    auto text = [&](uint32_t at) { return at == 0 || (has(at, 1) && std::memchr(image + at, 0, imageSize - at)); };
    auto fail = [&](const char* message) {
        *why = message;
        return false;
    };
    if (length < 4 + 512 || !has(payload, length))
        return fail("the font chunk is too short");
    const uint32_t n = U32(image + payload);
    if (uint64_t(n) * 4 > length - 4 - 512)
        return fail("the font count does not fit in the chunk");
    ResetTable(n);
    s_codePage = image + payload + length - 512;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t e = U32(image + payload + 4 + 4 * i);
        if (e == 0)
            continue;
        if (!has(e, 44) || !text(U32(image + e)) || !text(U32(image + e + 4)))
            return fail("a font record lies outside the file");
        const uint32_t entry = U32(image + e + 28);
        if (entry && (!has(entry, 22) || entry % 2))
            return fail("a font's texture-page entry lies outside the file");
        const uint32_t glyphs = U32(image + e + 40);
        if (!has(uint64_t(e) + 44, uint64_t(glyphs) * 4))
            return fail("a font's glyph list runs past the end of the file");
        for (uint32_t g = 0; g < glyphs; ++g) {
            const uint32_t at = U32(image + e + 44 + 4 * g);
            if (at % 2 || !has(at, 16) || !has(uint64_t(at) + 16, uint64_t(image[at + 14] | image[at + 15] << 8) * 4))
                return fail("a glyph record lies outside the file");
        }
        CFontCL* f = CFontCL_New();
        CFontCL_LoadFromChunk(f, image, e);
        s_table.fonts[i] = f;
        const uint32_t name = U32(image + e);
        s_table.names[i] = Dup(name ? reinterpret_cast<const char*>(image + name) : "");
    }
    return true;
}

int32_t Font_Count() { return int32_t(s_table.fonts.size()); }
int32_t Font_Capacity() { return s_table.capacity; }
bool Font_Exists(int32_t i) { return i >= 0 && i < Font_Count() && s_table.fonts[size_t(i)]; }
const char* Font_GetName(int32_t i) { return Font_Exists(i) ? s_table.names[size_t(i)] : "<undefined>"; }
CFontCL* Font_Get(int32_t i) { return i >= 0 && i < Font_Count() ? s_table.fonts[size_t(i)] : nullptr; }

// The lowest index holding a font of that name, -1 when none.
int32_t Font_Find(const char* name)
{
    for (int32_t i = 0; name && i < Font_Count(); ++i)
        if (s_table.fonts[size_t(i)] && s_table.names[size_t(i)] && std::strcmp(s_table.names[size_t(i)], name) == 0)
            return i;
    return -1;
}

// Textures of every font (graphics start-up).
void Font_InitTextures()
{
    for (CFontCL* f : s_table.fonts)
        if (f)
            CFontCL_InitTexture(f);
}

// Game end: the fonts' textures, then the table.
void Font_Free()
{
    for (CFontCL* f : s_table.fonts)
        if (f)
            CFontCL_FreeTexture(f);
    Font_Init();
}

// Code-page entry of a code; entries 256 and above (and a file without FONT) stand for themselves.
uint16_t Font_CodePage(int32_t code)
{
    if (!s_codePage || code < 0 || code > 255)
        return uint16_t(code);
    return uint16_t(s_codePage[2 * code] | s_codePage[2 * code + 1] << 8);
}

// Appends a slot named "__newfont<index>" holding the font; the index.
int32_t Font_AddSlot(CFontCL* f)
{
    if (Font_Count() == s_table.capacity)
        s_table.capacity = Font_Count() + 5;
    s_table.fonts.reserve(size_t(s_table.capacity));
    s_table.fonts.push_back(f);
    const int32_t index = Font_Count() - 1;
    char name[32];
    std::snprintf(name, sizeof name, "__newfont%d", index);
    s_table.names.push_back(Dup(name));
    return index;
}

// Puts a font into an existing slot (the old one deleted); false outside the table.
bool Font_SetSlot(int32_t index, CFontCL* f)
{
    if (index < 0 || index >= Font_Count()) {
        CFontCL_Delete(f);
        return false;
    }
    CFontCL_Delete(s_table.fonts[size_t(index)]);
    s_table.fonts[size_t(index)] = f;
    return true;
}

// Deletes a font; its slot stays, empty.
bool Font_Delete(int32_t index)
{
    if (!Font_Exists(index))
        return false;
    CFontCL_Delete(s_table.fonts[size_t(index)]);
    s_table.fonts[size_t(index)] = nullptr;
    std::free(s_table.names[size_t(index)]);
    s_table.names[size_t(index)] = nullptr;
    return true;
}
