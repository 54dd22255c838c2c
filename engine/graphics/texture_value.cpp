// graphics/texture_value.cpp: texture values to texture records.
#include "graphics/texture_value.h"

#include "graphics/texture_table.h"

// -1, an id of the table, or a registered page entry.
bool TextureValue_Resolve(int64_t value, GRTextureRef* out)
{
    *out = GRTextureRef{};
    if (value == -1)
        return true;
    if (value >= 0 && value <= 0x4000 && GR_Texture_Exists(int32_t(value))) {
        out->id = int32_t(value);
        out->texture = GR_Texture_GetTexture(out->id);
        return true;
    }
    if (value > 0x4000) {
        if (const QXTPageEntry* e = TPE_Find(reinterpret_cast<const void*>(uintptr_t(value)))) {
            out->entry = e;
            out->id = e->texture;
            out->texture = GR_Texture_GetTexture(e->texture);
            return true;
        }
    }
    return false;
}
