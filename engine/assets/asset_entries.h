// assets/asset_entries.h: the texture-page entries that assets hand to scripts as texture
// values, and the check that a script's pointer value is one of them.
#pragma once

struct QXTPageEntry;

// The entry at that address when a sprite or background holds it; null for any other value.
const QXTPageEntry* AssetEntry_Find(const void* address);
