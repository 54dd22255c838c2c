// graphics/texture_value.h: what a texture argument of the legacy 3D calls and vertex_submit
// names: -1 for none, a texture id of the texture table, or a texture-page entry the engine
// handed out (found by address among the registered entries, never read before it is found).
// Any other value is refused.
#pragma once
#include <cstdint>

struct Texture;
struct QXTPageEntry;

// A resolved texture value.
struct GRTextureRef {
    int32_t id = -1;                       // texture id, -1 for none
    Texture* texture = nullptr;            // the id's texture record, null for none
    const QXTPageEntry* entry = nullptr;   // set for a page entry
};

// Resolves a texture value; false (out left as none) when it is neither -1, a live texture id
// nor a registered page entry.
bool TextureValue_Resolve(int64_t value, GRTextureRef* out);
