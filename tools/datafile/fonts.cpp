// datafile/fonts.cpp: the font table (FONT): the slot list, each font record with its glyph
// records, and the 256-entry code-page table that ends the payload.
#include "datafile/emit.h"

namespace datafile {

// Writes FONT: slot offsets, the records (name, face, size, style, first word, last, page
// entry, scales, glyph offsets) with their glyphs, then the code-page table.
bool Fonts_Emit(Plan& plan, Blob& blob) {
    const auto& fonts = plan.w.fonts;
    std::vector<Blob::Label> labels = Emit_Slots(blob, fonts);
    for (size_t i = 0; i < fonts.size(); ++i) {
        if (!fonts[i]) continue;
        const Font& f = *fonts[i];
        if (f.page_entry < -1 || f.page_entry >= static_cast<int32_t>(plan.w.page_entries.size()))
            return plan.Fail(Emit_RecordName("fonts", i, f.name) + ": texture-page entry " +
                             std::to_string(f.page_entry) + " is not in the file");
        blob.Align(4);
        blob.Mark(labels[i]);
        blob.String(f.name);
        blob.String(f.face);
        blob.I32(f.size);
        blob.Bool32(f.bold);
        blob.Bool32(f.italic);
        const uint32_t aa = f.antialias < 0 ? 0u : static_cast<uint32_t>(f.antialias + 1) & 0xFF;
        blob.U32(f.first | (uint32_t(f.charset) << 16) | (aa << 24));
        blob.I32(f.last);
        blob.PageEntryRef(f.page_entry);
        blob.F32(f.scale_x);
        blob.F32(f.scale_y);
        std::vector<Blob::Label> glyphs = Emit_PointerList(blob, std::vector<bool>(f.glyphs.size(), true));
        for (size_t g = 0; g < f.glyphs.size(); ++g) {
            const FontGlyph& glyph = f.glyphs[g];
            blob.Align(4);
            blob.Mark(glyphs[g]);
            blob.U16(glyph.character);
            for (int16_t v : {glyph.x, glyph.y, glyph.w, glyph.h, glyph.shift, glyph.offset}) blob.I16(v);
            blob.U16(static_cast<uint16_t>(glyph.kerning.size()));
            for (const auto& [before, amount] : glyph.kerning) {
                blob.I16(before);
                blob.I16(amount);
            }
        }
    }
    blob.Align(4);
    for (uint16_t c : plan.w.code_page) blob.U16(c);
    return true;
}

}  // namespace datafile
