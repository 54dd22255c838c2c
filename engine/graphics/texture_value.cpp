// graphics/texture_value.cpp: texture values to texture records.
#include "graphics/texture_value.h"

#include "graphics/texture_stage.h"

namespace {
PageEntryDescribe s_describe = nullptr;
}

// The texture-page table's recogniser.
void PageEntry_InstallHook(PageEntryDescribe describe) { s_describe = describe; }

// An id of the table.
bool GR_Texture_Exists(int64_t value)
{
    return value >= 0 && value < 0x4000 && value < Texture_Count() && Texture_Get(int32_t(value)) != nullptr;
}

// -1, an id, or an entry the hook recognises.
bool TextureValue_Resolve(int64_t value, GRTextureRef* out)
{
    *out = GRTextureRef{};
    if (value == -1)
        return true;
    if (GR_Texture_Exists(value)) {
        out->id = int32_t(value);
        out->texture = Texture_Get(out->id);
        return true;
    }
    GRPageEntryInfo info;
    if (value > 0x4000 && s_describe && s_describe(reinterpret_cast<const void*>(uintptr_t(value)), &info)) {
        out->isEntry = true;
        out->entry = info;
        out->id = info.texture;
        out->texture = Texture_Get(info.texture);
        return true;
    }
    return false;
}
