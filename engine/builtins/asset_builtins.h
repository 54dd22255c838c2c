// builtins/asset_builtins.h: the sprite and background asset builtins.
#pragma once
#include <cstdint>

struct FrameImage;

// Reads a rectangle of a surface as an image, installed by the surfaces area; unset: surface
// captures fail (the new sprite or background stays empty).
extern bool (*g_SurfaceGrab)(int32_t surface, int32_t x, int32_t y, int32_t w, int32_t h, FrameImage* out);

// Registers them (version-2 data adds the sprite speed builtins).
void RegisterSpriteBackgroundBuiltins(bool version2);
