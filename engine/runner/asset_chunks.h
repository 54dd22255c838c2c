// runner/asset_chunks.h: the sprite and background chunk readers and the asset hooks the
// runner installs, with the tables' reset before a chunk pass and their release at game end.
#pragma once

// SPRT and BGND readers, and the hooks between the asset tables and the other areas.
void AssetChunks_Install();
// Empties the sprite and background tables (before the chunk pass).
void AssetChunks_Reset();
// Frees them (game end).
void AssetChunks_Free();
