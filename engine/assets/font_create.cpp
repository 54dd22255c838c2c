// assets/font_create.cpp: fonts made at run time: from font files (font_add), from the frames
// of a sprite (font_add_sprite and its _ext form), and the replacing and deleting of table
// slots, with the sprite-font constructor.
#include "assets/font.h"

#include "assets/sprite.h"
#include "core/utf8.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {
// UTF-8 text of consecutive characters, one per frame: codes from the code page or first + i.
std::string SpriteCharacters(int32_t sprite, int32_t first, bool codePage)
{
    const CSprite* s = Sprite_Get(sprite);
    std::string out;
    if (!s || !Sprite_Exists(sprite))
        return out;
    for (int32_t i = 0; i < s->numFrames; ++i) {
        char buf[4];
        char* p = buf;
        UTF8_Encode(&p, codePage ? Font_CodePage(first + i) : uint16_t(first + i));
        out.append(buf, p);
    }
    return out;
}
}  // namespace

// A sprite font: glyph i draws frame i for character i of the text.
CFontCL* CFontCL_NewFromSprite(int32_t sprite, const char* characters, bool proportional, int32_t separation)
{
    CFontCL* f = CFontCL_New();
    CSprite* s = Sprite_Exists(sprite) ? Sprite_Get(sprite) : nullptr;
    if (!s)
        return f;
    f->spriteIndex = sprite;
    const int32_t n = UTF8_Length(characters);
    std::vector<uint16_t> codes;
    bool hasSpace = false;
    for (const char* p = characters; int32_t(codes.size()) < n;) {
        codes.push_back(UTF8_Decode(&p));
        hasSpace = hasSpace || codes.back() == 32;
    }
    int32_t c = std::min(n, s->numFrames);
    const bool addedSpace = !hasSpace;
    if (addedSpace) {
        codes.resize(size_t(c));
        codes.push_back(32);
        ++c;
    }
    f->glyphCount = c;
    f->ownsGlyphs = true;
    f->ownedGlyphs.assign(size_t(c), FontGlyph{});
    f->glyphs = new FontGlyph*[size_t(c)];
    int32_t widest = -999;
    for (int32_t i = 0; i < c; ++i) {
        FontGlyph& g = f->ownedGlyphs[size_t(i)];
        g.character = codes[size_t(i)];
        g.w = int16_t(i);
        g.h = int16_t(s->height);
        if (proportional) {
            int32_t left = 0, right = s->width;
            if (i < s->numFrames) {
                const QXTPageEntry* e = size_t(i) < s->pageEntries.size() ? s->pageEntries[size_t(i)] : nullptr;
                if (e && s->type != SPRITE_VECTOR) {
                    left = e->xOffset;
                    right = e->xOffset + e->width;
                } else {
                    const tagQXRECT r = CSprite_GetFrameBounds(s, i);
                    left = r.left;
                    right = r.right;
                }
            }
            g.shift = int16_t(right - left + separation);
            g.offset = int16_t(-left);
        } else {
            g.shift = int16_t(s->width + separation);
        }
        if (g.character != 32)
            widest = std::max(widest, int32_t(g.shift));
        f->glyphs[i] = &g;
    }
    if (addedSpace)
        f->ownedGlyphs[size_t(c - 1)].shift = int16_t(widest);
    f->lineHeight = s->height;
    std::stable_sort(f->glyphs, f->glyphs + c,
                     [](const FontGlyph* a, const FontGlyph* b) { return a->character < b->character; });
    f->first = c > 0 ? f->glyphs[0]->character : 32;
    f->last = f->first + c;
    return f;
}

// A new slot with a font from a file.
int32_t Font_Add(const char* file, int32_t size, bool bold, bool italic, int32_t first, int32_t last)
{
    return Font_AddSlot(CFontCL_NewFromFile(file, size, bold, italic, first, last));
}

// A new slot with a sprite font over code-page entries first, first + 1, ...
int32_t Font_AddSprite(int32_t sprite, int32_t first, bool proportional, int32_t separation)
{
    const std::string chars = SpriteCharacters(sprite, first, true);
    return Font_AddSlot(CFontCL_NewFromSprite(sprite, chars.c_str(), proportional, separation));
}

// A new slot with a sprite font for the given characters.
int32_t Font_AddSpriteExt(int32_t sprite, const char* characters, bool proportional, int32_t separation)
{
    return Font_AddSlot(CFontCL_NewFromSprite(sprite, characters ? characters : "", proportional, separation));
}

// Replaces a slot's font with one from a file.
bool Font_Replace(int32_t index, const char* file, int32_t size, bool bold, bool italic, int32_t first, int32_t last)
{
    if (index < 0 || index >= Font_Count())
        return false;
    return Font_SetSlot(index, CFontCL_NewFromFile(file, size, bold, italic, first, last));
}

// Replaces a slot's font with a sprite font of the codes first, first + 1, ...
bool Font_ReplaceSprite(int32_t index, int32_t sprite, int32_t first, bool proportional, int32_t separation)
{
    if (index < 0 || index >= Font_Count())
        return false;
    const std::string chars = SpriteCharacters(sprite, first, false);
    return Font_SetSlot(index, CFontCL_NewFromSprite(sprite, chars.c_str(), proportional, separation));
}

// Replaces a slot's font with a sprite font for the given characters.
bool Font_ReplaceSpriteExt(int32_t index, int32_t sprite, const char* characters, bool proportional,
                           int32_t separation)
{
    if (index < 0 || index >= Font_Count())
        return false;
    return Font_SetSlot(index, CFontCL_NewFromSprite(sprite, characters ? characters : "", proportional, separation));
}
