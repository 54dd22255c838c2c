// sqdata/describe_fonts.cpp: the description's fonts (rasterised from a font file at build
// time, or given glyph by glyph over a texture-page entry) and the FONT code-page table.
#include <climits>

#include "sqdata/describe.h"

namespace sqdata {

using namespace datafile;

namespace {

// A glyph given by hand: {character, x, y, w, h, shift, offset, kerning: [[before, amount]]}.
FontGlyph ReadGlyph(const Node& n) {
    auto i16 = [&](const char* key) {
        const Node v = n.Get(key);
        return v.IsNull() ? int16_t(0) : static_cast<int16_t>(v.AsInt(INT16_MIN, INT16_MAX));
    };
    FontGlyph g;
    const Node ch = n.Get("character");
    g.character = static_cast<uint16_t>(ch.IsString() && ch.AsString().size() == 1 ? uint8_t(ch.AsString()[0])
                                                                                   : ch.AsInt(0, UINT16_MAX));
    g.x = i16("x");
    g.y = i16("y");
    g.w = i16("w");
    g.h = i16("h");
    g.shift = i16("shift");
    g.offset = i16("offset");
    for (const Node& k : n.Get("kerning").Items()) {
        const std::vector<Node> pair = k.Items();
        if (pair.size() != 2) {
            k.Fail("expected [preceding character, amount]");
            continue;
        }
        g.kerning.emplace_back(static_cast<int16_t>(pair[0].AsInt(INT16_MIN, UINT16_MAX)),
                               static_cast<int16_t>(pair[1].AsInt(INT16_MIN, INT16_MAX)));
    }
    n.Done();
    return g;
}

// A font rasterised from "file" (found like any file the description names).
void ReadFileFont(Context& c, const Node& n) {
    FontSource src;
    src.name = n.Text("name", std::nullopt);
    src.file = Describe_FindFile(c, n.Str("file", ""));
    if (n.Has("face")) src.face = n.Text("face", std::nullopt);
    src.size = n.Int("size", src.size);
    src.bold = n.Bool("bold", false);
    src.italic = n.Bool("italic", false);
    src.first = n.Int("first", src.first);
    src.last = n.Int("last", src.last);
    for (const Node& e : n.Get("extra").Items()) src.extra.push_back(static_cast<uint32_t>(e.AsInt(0, UINT16_MAX)));
    src.antialias = n.Bool("antialias", true);
    n.Done();
    std::string error;
    if (c.w.AddFontFromFile(src, error) < 0) n.Get("file").Fail(error);
}

}  // namespace

// The fonts and the code page (after the texture entries, which hand-made fonts name).
void DescribeFonts_Read(Context& c, const Node& root) {
    for (const Node& n : root.Get("fonts").Items()) {
        if (n.IsNull()) {
            c.w.AddFont(std::nullopt);
            continue;
        }
        if (n.Has("file")) {
            ReadFileFont(c, n);
            continue;
        }
        Font f;
        f.name = n.Text("name", std::nullopt);
        f.face = n.Text("face", f.face);
        f.size = n.Int("size", f.size);
        f.bold = n.Bool("bold", false);
        f.italic = n.Bool("italic", false);
        f.first = static_cast<uint16_t>(n.Get("first").IsNull() ? f.first : n.Get("first").AsInt(0, UINT16_MAX));
        f.charset = static_cast<uint8_t>(n.Get("charset").IsNull() ? 0 : n.Get("charset").AsInt(0, 255));
        f.antialias = n.Int("antialias", f.antialias);
        f.last = n.Int("last", f.last);
        f.page_entry = n.Int("page_entry", -1);
        f.scale_x = n.Float("scale_x", 1.0f);
        f.scale_y = n.Float("scale_y", 1.0f);
        for (const Node& g : n.Get("glyphs").Items()) f.glyphs.push_back(ReadGlyph(g));
        n.Done();
        c.w.AddFont(std::move(f));
    }
    const std::vector<Node> page = root.Get("code_page").Items();
    if (!page.empty() && page.size() != 256) root.Get("code_page").Fail("expected 256 characters");
    for (size_t i = 0; i < page.size() && i < 256; ++i)
        c.w.code_page[i] = static_cast<uint16_t>(page[i].AsInt(0, UINT16_MAX));
}

}  // namespace sqdata
