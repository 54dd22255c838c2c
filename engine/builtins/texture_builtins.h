// builtins/texture_builtins.h: the texture and surface builtins (texture facts, sampling
// switches, the global texture scale and corner ids; creating, targeting, drawing, reading,
// saving and copying surfaces).
#pragma once
#include <cstdint>

void RegisterTextureBuiltins();
void RegisterSurfaceBuiltins();
// Whether a texture of width x height made from a builtin's numbers fits the device (both sides
// from 1 to Texture_LargestSide); when not, the builtin's runtime error "<builtin>() - a <what>
// of W x H is larger than the device allows (N a side)", or "... has a side of no pixels", not
// fatal.
bool Builtin_SidesFit(const char* builtin, const char* what, int32_t width, int32_t height);
// The depth flag of surface_depth_disable (true at start).
bool Surface_DepthEnabled();
// The typed direct entry of surface_set_target for compiled code: true when the surface is now
// the target.
bool surface_set_target_native(int32_t id);

struct QXObjectBase;
// What the texture builtins need of the asset tables (installed by sprites, backgrounds and
// fonts; a null entry: no such asset exists). Each answers false when no asset has the index,
// else sets the texture value: a page entry's address or a texture id (-1 for none).
struct TextureAssetHooks {
    // The frame's texture (a negative frame: the calling instance's image index); kind 0 for a
    // bitmap sprite, 1 vector, 2 skeleton.
    bool (*spriteTexture)(int32_t sprite, int32_t frame, QXObjectBase* self, const void** value, int32_t* kind);
    bool (*backgroundTexture)(int32_t background, const void** value);
    bool (*fontTexture)(int32_t font, const void** value);
};
void TextureBuiltins_SetAssetHooks(const TextureAssetHooks* hooks);
