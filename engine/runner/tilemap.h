// runner/tilemap.h: tilemap cells and tile data: the tile datum's bits (index, mirror, flip,
// rotate), the global tile mask, sizing and resizing a tilemap's cell block, setting and
// reading cells by cell or by pixel, and the tile set a map names.
#pragma once
#include "runner/layer.h"

#include <cstdint>

struct CBackground;

constexpr uint32_t kTileIndexMask = 0x7FFFF;
constexpr uint32_t kTileMirror = 0x10000000;
constexpr uint32_t kTileFlip = 0x20000000;
constexpr uint32_t kTileRotate = 0x40000000;
// The datum's bits above the index.
constexpr uint32_t kTileFlagBits = 0xFFF80000;
// The most cells one tilemap may hold (its cell block stays below 2 GiB).
constexpr int64_t kTilemapMaxCells = 0x1FFFFFFF;

// What a cell operation found.
enum TilemapStatus {
    TILEMAP_OK,
    TILEMAP_OUTSIDE,      // the cell or point lies outside the map
    TILEMAP_NO_CELLS,     // the map has no cell block
    TILEMAP_NO_TILESET,   // the map's tile set does not exist
    TILEMAP_BAD_INDEX,    // the datum's index is not below the tile set's tile count
};

// The global tile mask a game starts with (every bit but the sign), and the mask now.
constexpr uint32_t kTilemapGlobalMaskDefault = 0x7FFFFFFF;
uint32_t Tilemap_GetGlobalMask();
void Tilemap_SetGlobalMask(uint32_t mask);
// The tile set of a map (a background), or null when it does not exist.
CBackground* Tilemap_TileSet(const CLayerTilemapElement* map);
CBackground* Tilemap_TileSetByIndex(int32_t tileSet);
// Whether width x height is a size a tilemap may have (neither negative, the product in range).
bool Tilemap_SizeAllowed(int64_t width, int64_t height);
// Gives a map a zeroed cell block of width x height (none for an empty size); false, with the
// map unchanged, for a size that is not allowed.
bool Tilemap_Allocate(CLayerTilemapElement* map, int32_t width, int32_t height);
// Resizes keeping the overlapping cells; each side becomes at least 1. False, with the map
// unchanged, for a size that is not allowed.
bool Tilemap_Resize(CLayerTilemapElement* map, int32_t width, int32_t height);
// Stores a datum in cell (cx, cy) after checking its masked index against the tile set's
// tile count (when the tile set exists).
TilemapStatus Tilemap_SetCell(CLayerTilemapElement* map, int32_t cx, int32_t cy, uint32_t data);
// The datum of cell (cx, cy).
TilemapStatus Tilemap_GetCell(const CLayerTilemapElement* map, int32_t cx, int32_t cy, uint32_t* data);
// The cell under a room point (the map's layer position added); the map must lie on a layer.
TilemapStatus Tilemap_CellAtPixel(const CLayerTilemapElement* map, float x, float y, int32_t* cx, int32_t* cy);
// Whether the masked index of a datum is not below the tile set's tile count.
bool Tilemap_IndexInTileSet(const CLayerTilemapElement* map, const CBackground* tileSet, uint32_t data);
// Sets every cell to the datum.
void Tilemap_Clear(CLayerTilemapElement* map, uint32_t data);

// Tilemap and tile drawing for draw_tilemap and draw_tile, installed by room drawing (the
// tilemap and tile set drawing it does for layers). Until installed, those builtins say on the
// output console that nothing was drawn.
struct TilemapDrawHooks {
    // Draws a tilemap with its top-left corner at (x, y), at a depth, outside any layer.
    void (*drawTilemap)(CLayerTilemapElement* map, float x, float y, float depth);
    // Draws one tile (its datum, animation frame) of a tile set at (x, y), at a depth.
    void (*drawTile)(int32_t tileSet, uint32_t data, int32_t frame, float x, float y, float depth);
};
extern TilemapDrawHooks g_TilemapDrawHooks;
