// graphics/texture_value.h: what a texture argument of the legacy 3D calls and vertex_submit
// names: -1 for none, a texture id of the texture table, or a texture-page entry that the
// engine handed out. Page entries are owned by the texture-page table, which installs the hook
// that recognises them; a value that is none of these is refused and never dereferenced.
#pragma once
#include <cstdint>

struct GRTexture;

// Where a texture-page entry puts its image on its page.
struct GRPageEntryInfo {
    int32_t x = 0, y = 0;                       // the image's corner on the page
    int32_t targetWidth = 0, targetHeight = 0;  // its size there
    int32_t texture = -1;                       // the page's texture id
};

// Installed by the texture-page table: true, with the entry's placement, when entry is a live
// entry the engine handed out (compared by address only, never read otherwise).
using PageEntryDescribe = bool (*)(const void* entry, GRPageEntryInfo* out);
void PageEntry_InstallHook(PageEntryDescribe describe);

// A resolved texture value.
struct GRTextureRef {
    int32_t id = -1;               // texture id, -1 for none
    GRTexture* texture = nullptr;  // the id's texture record, null for none
    bool isEntry = false;          // a page entry: entry below holds its placement
    GRPageEntryInfo entry;
};

// Resolves a texture value; false (out left as none) when it is neither -1, a live texture id
// nor a page entry the engine handed out.
bool TextureValue_Resolve(int64_t value, GRTextureRef* out);
// True when value names a live texture id (ids are below 0x4000 and never pointers).
bool GR_Texture_Exists(int64_t value);
