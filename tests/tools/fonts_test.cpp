// tests/tools/fonts_test.cpp: the writer's FONT chunk (record, glyphs, code page) and fonts
// rasterised from DejaVu at build time, through the library and the JSON description.
#include <gtest/gtest.h>

#include "datafile/dump.h"
#include "expect.h"
#include "sqdata/description.h"

using namespace datafile;

namespace {

TEST(DataFileFonts, RecordGlyphsAndCodePage) {
    Writer w;
    w.chunk_order = {"FONT"};
    Font f;
    f.name = std::nullopt;
    f.face = std::nullopt;
    f.size = 10;
    f.bold = true;
    f.first = 32;
    f.charset = 1;
    f.antialias = 1;
    f.last = 90;
    f.glyphs.push_back({65, 1, 2, 3, 4, 5, -6, {{66, -1}}});
    w.AddFont(std::nullopt);
    w.AddFont(f);
    w.code_page[200] = 0x25AF;
    Built b = BuildFile(w);
    ASSERT_TRUE(b.ok) << b.error;
    // Payload at 16: count 2, offsets 0 and 28; the record (44 bytes + one glyph offset) at 28,
    // its glyph at 76: 16 bytes and one kerning pair; the code page last.
    Le e = Le().us({2, 0, 28, 0, 0, 10, 1, 0, 32 | (1u << 16) | (2u << 24), 90, 0}).f(1).f(1).us({1, 76});
    e.h(65).h(1).h(2).h(3).h(4).h(5).h(-6).h(1).h(66).h(-1);
    for (int i = 0; i < 256; ++i) e.h(static_cast<int16_t>(i == 200 ? 0x25AF : i));
    EXPECT_EQ(e.v, Payload(b, "FONT"));
}

TEST(DataFileFonts, RasterisedFromDejaVuThroughTheDescription) {
    Writer w;
    std::string error;
    ASSERT_TRUE(sqdata::Description_Parse(R"({
      "texture_pages": [{"solid": {"width": 4, "height": 4}}],
      "texture_entries": [{"width": 4, "height": 4}],
      "fonts": [{"name": "fnt_main", "file": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "size": 12,
                 "first": 32, "last": 126, "extra": [9647]},
                {"name": "fnt_mono", "file": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "size": 8,
                 "first": 65, "last": 70, "antialias": false, "face": "Mono"}]
    })", ".", w, error)) << error;
    ASSERT_EQ(2u, w.fonts.size());
    const Font& f = *w.fonts[0];
    EXPECT_EQ("DejaVu Sans", *f.face);
    EXPECT_EQ(1, f.page_entry);  // after the explicit entry
    ASSERT_EQ(96u, f.glyphs.size());  // 32..126 and U+25AF
    EXPECT_EQ(0x25AF, f.glyphs.back().character);
    const FontGlyph& space = f.glyphs[0];
    EXPECT_EQ(0, space.w);
    EXPECT_GT(space.shift, 0);
    const FontGlyph& m = f.glyphs['M' - 32];
    EXPECT_GT(m.w, 0);
    EXPECT_EQ(m.h, f.glyphs['g' - 32].h);  // every drawn glyph spans the line
    EXPECT_GE(m.shift, m.w);
    EXPECT_EQ("Mono", *w.fonts[1]->face);
    EXPECT_EQ(0, w.fonts[1]->antialias);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(w.Build(bytes, error)) << error;
    const std::string dump = DataFile_Dump(bytes);
    EXPECT_NE(std::string::npos, dump.find("[0] \"fnt_main\", face \"DejaVu Sans\" size 12 bold 0 italic 0 chars 32..126"))
        << dump;
}

TEST(DataFileFonts, MissingFontFileNamesIt) {
    Writer w;
    FontSource src;
    src.file = "/nonexistent/x.ttf";
    std::string error;
    EXPECT_EQ(-1, w.AddFontFromFile(src, error));
    EXPECT_NE(std::string::npos, error.find("/nonexistent/x.ttf"));
    Writer d;
    std::string derror;
    EXPECT_FALSE(sqdata::Description_Parse(R"({"fonts": [{"file": "/nonexistent/y.ttf"}]})", ".", d, derror));
    EXPECT_NE(std::string::npos, derror.find("fonts[0].file")) << derror;
}

}  // namespace
