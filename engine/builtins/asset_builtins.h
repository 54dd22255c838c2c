// builtins/asset_builtins.h: the sprite and background asset builtins.
#pragma once

// Registers them (version-2 data adds the sprite speed builtins).
void RegisterSpriteBackgroundBuiltins(bool version2);
