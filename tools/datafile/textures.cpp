// datafile/textures.cpp: the texture-page entries (TPAG, eleven int16 each) and the texture
// pages (TXTR: flags, the version-2 extra word, and the PNG data behind the entry table).
#include "datafile/emit.h"

namespace datafile {

// Writes TPAG: offsets, then each 22-byte entry (each starting on a 4-byte boundary).
bool Textures_EmitEntries(Plan& plan, Blob& blob) {
    const auto& entries = plan.w.page_entries;
    plan.page_entry_labels = Emit_PointerList(blob, std::vector<bool>(entries.size(), true));
    for (size_t i = 0; i < entries.size(); ++i) {
        const TexturePageEntry& e = entries[i];
        const int16_t target_w = e.target_width.value_or(e.width);
        const int16_t target_h = e.target_height.value_or(e.height);
        blob.Align(4);
        blob.Mark(plan.page_entry_labels[i]);
        for (int16_t v : {e.x, e.y, e.width, e.height, e.x_offset, e.y_offset, target_w, target_h,
                          e.frame_width.value_or(target_w), e.frame_height.value_or(target_h),
                          e.page})
            blob.I16(v);
    }
    return true;
}

// Writes TXTR: offsets, the entries ({flags, data} or {flags, extra, data} with version-2
// data), then every page's data in entry order, each starting on a 4-byte boundary.
bool Textures_EmitPages(Plan& plan, Blob& blob) {
    const auto& pages = plan.w.texture_pages;
    std::vector<Blob::Label> entries = Emit_PointerList(blob, std::vector<bool>(pages.size(), true));
    std::vector<Blob::Label> data;
    for (size_t i = 0; i < pages.size(); ++i) {
        blob.Mark(entries[i]);
        blob.U32(pages[i].flags);
        if (plan.v2) blob.U32(pages[i].mips);
        data.push_back(blob.NewLabel());
        blob.Ref(data.back());
    }
    for (size_t i = 0; i < pages.size(); ++i) {
        blob.Align(4);
        blob.Mark(data[i]);
        blob.Bytes(pages[i].data);
    }
    return true;
}

}  // namespace datafile
