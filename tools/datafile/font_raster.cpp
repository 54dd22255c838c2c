// datafile/font_raster.cpp: build-time font rasterising. A font file is opened with FreeType at
// the point size (96 dpi); every character of the range (and the extra ones) that the face maps
// is rendered and packed in rows onto one texture page of white pixels whose alpha is the
// glyph's coverage. Each glyph rectangle spans the whole line height from the line's top.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>

#include "datafile/png.h"
#include "datafile/writer.h"

namespace datafile {

namespace {

constexpr int32_t kPad = 2;        // gap between glyphs on the page
constexpr int32_t kMaxPage = 4096;

// 26.6 fixed point rounded up to whole pixels.
int32_t Ceil26(long v) { return static_cast<int32_t>((v + 63) >> 6); }

// One rendered glyph before packing.
struct Rendered {
    FontGlyph glyph;
    int32_t rows = 0, width = 0, top = 0;  // bitmap size, first line row inside the rectangle
    std::vector<uint8_t> alpha;
};

// Owns the FreeType library and face for one call.
struct Face {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    ~Face() {
        if (face) FT_Done_Face(face);
        if (lib) FT_Done_FreeType(lib);
    }
};

// Copies a rendered bitmap (mono or grey) into width x rows alpha bytes.
std::vector<uint8_t> BitmapAlpha(const FT_Bitmap& bm) {
    std::vector<uint8_t> out(size_t(bm.width) * bm.rows);
    for (unsigned r = 0; r < bm.rows; ++r) {
        const unsigned char* row = bm.buffer + static_cast<long>(r) * bm.pitch;
        for (unsigned c = 0; c < bm.width; ++c) {
            uint8_t a = 0;
            if (bm.pixel_mode == FT_PIXEL_MODE_MONO) a = (row[c >> 3] & (0x80 >> (c & 7))) ? 255 : 0;
            else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) a = row[c];
            out[size_t(r) * bm.width + c] = a;
        }
    }
    return out;
}

// Packs the glyphs in rows onto the narrowest power-of-two page that holds them; false when
// even the largest page is too small.
bool Pack(std::vector<Rendered>& glyphs, int32_t lineHeight, int32_t& pageW, int32_t& pageH) {
    for (pageW = 64; pageW <= kMaxPage; pageW *= 2) {
        int32_t x = kPad, y = kPad;
        bool fits = true;
        for (Rendered& r : glyphs) {
            if (r.glyph.w == 0) {
                r.glyph.x = r.glyph.y = 0;
                continue;
            }
            if (x + r.glyph.w + kPad > pageW) {
                x = kPad;
                y += lineHeight + kPad;
            }
            if (x + r.glyph.w + kPad > pageW) fits = false;
            r.glyph.x = static_cast<int16_t>(x);
            r.glyph.y = static_cast<int16_t>(y);
            x += r.glyph.w + kPad;
        }
        const int32_t used = y + lineHeight + kPad;
        if (!fits || used > pageW) continue;
        pageH = 1;
        while (pageH < used) pageH *= 2;
        return true;
    }
    return false;
}

}  // namespace

// Rasterises the font file, adds its page, page entry and font record.
int32_t Writer::AddFontFromFile(const FontSource& src, std::string& error) {
    const std::string what = "font file " + src.file;
    Face f;
    if (FT_Init_FreeType(&f.lib) != 0) {
        error = what + ": FreeType could not be initialised";
        return -1;
    }
    if (FT_New_Face(f.lib, src.file.c_str(), 0, &f.face) != 0) {
        error = what + ": FreeType cannot open it";
        return -1;
    }
    if (src.size <= 0 || FT_Set_Char_Size(f.face, 0, FT_F26Dot6(src.size) * 64, 96, 96) != 0 ||
        FT_Select_Charmap(f.face, FT_ENCODING_UNICODE) != 0) {
        error = what + ": no Unicode character map at size " + std::to_string(src.size);
        return -1;
    }
    const FT_Size_Metrics& m = f.face->size->metrics;
    const int32_t lineHeight = Ceil26(m.height);
    const int32_t ascender = Ceil26(m.ascender);
    std::vector<uint32_t> chars;
    for (int32_t c = std::max(src.first, 0); c <= std::min(src.last, 0xFFFF); ++c) chars.push_back(uint32_t(c));
    for (uint32_t c : src.extra)
        if (c <= 0xFFFF) chars.push_back(c);
    std::sort(chars.begin(), chars.end());
    chars.erase(std::unique(chars.begin(), chars.end()), chars.end());

    std::vector<Rendered> glyphs;
    for (uint32_t c : chars) {
        const FT_UInt index = FT_Get_Char_Index(f.face, c);
        if (index == 0 && c != 32) continue;  // the face lacks it
        if (FT_Load_Glyph(f.face, index, FT_LOAD_DEFAULT) != 0 ||
            FT_Render_Glyph(f.face->glyph, src.antialias ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0)
            continue;
        const FT_GlyphSlot slot = f.face->glyph;
        Rendered r;
        r.glyph.character = static_cast<uint16_t>(c);
        r.glyph.shift = static_cast<int16_t>(Ceil26(slot->advance.x));
        r.glyph.offset = static_cast<int16_t>(slot->bitmap_left);
        r.width = static_cast<int32_t>(slot->bitmap.width);
        r.rows = static_cast<int32_t>(slot->bitmap.rows);
        r.top = ascender - slot->bitmap_top;
        r.alpha = BitmapAlpha(slot->bitmap);
        r.glyph.w = static_cast<int16_t>(r.rows > 0 ? r.width : 0);
        r.glyph.h = static_cast<int16_t>(r.glyph.w > 0 ? lineHeight : 0);
        glyphs.push_back(std::move(r));
    }
    int32_t pageW = 0, pageH = 0;
    if (!Pack(glyphs, lineHeight, pageW, pageH)) {
        error = what + ": the glyphs do not fit on a " + std::to_string(kMaxPage) + "-pixel page";
        return -1;
    }
    std::vector<uint8_t> rgba(size_t(pageW) * pageH * 4, 0);
    for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
    for (const Rendered& r : glyphs)
        for (int32_t row = 0; row < r.rows; ++row) {
            const int32_t y = r.top + row;  // rows above the line's top or below its bottom are dropped
            if (y < 0 || y >= lineHeight || r.glyph.w == 0) continue;
            for (int32_t col = 0; col < r.width; ++col)
                rgba[(size_t(r.glyph.y + y) * pageW + r.glyph.x + col) * 4 + 3] = r.alpha[size_t(row) * r.width + col];
        }
    TexturePage page;
    page.data = Png_Encode(uint32_t(pageW), uint32_t(pageH), rgba);
    TexturePageEntry entry;
    entry.width = static_cast<int16_t>(pageW);
    entry.height = static_cast<int16_t>(pageH);
    entry.page = static_cast<int16_t>(AddTexturePage(std::move(page)));
    Font font;
    font.name = src.name;
    font.face = src.face ? src.face : Text(f.face->family_name ? f.face->family_name : "");
    font.size = src.size;
    font.bold = src.bold;
    font.italic = src.italic;
    font.first = static_cast<uint16_t>(std::max(src.first, 0));
    font.last = src.last;
    font.antialias = src.antialias ? 3 : 0;
    font.page_entry = AddPageEntry(entry);
    for (Rendered& r : glyphs) font.glyphs.push_back(std::move(r.glyph));
    return AddFont(std::move(font));
}

}  // namespace datafile
