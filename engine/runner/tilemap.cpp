// runner/tilemap.cpp: tilemap cells: the global mask, sizing, resizing, and cell access by
// cell and by pixel.
#include "runner/tilemap.h"

#include "assets/background.h"
#include "core/mem.h"

#include <cmath>
#include <cstring>

namespace {
uint32_t s_globalMask = kTilemapGlobalMaskDefault;

// The number of cells of a size known to be allowed.
size_t CellCount(int32_t width, int32_t height) { return size_t(width) * size_t(height); }
}  // namespace

// The global tile mask.
uint32_t Tilemap_GetGlobalMask() { return s_globalMask; }

// Sets the global tile mask.
void Tilemap_SetGlobalMask(uint32_t mask) { s_globalMask = mask; }

// A tile set by background index.
CBackground* Tilemap_TileSetByIndex(int32_t tileSet)
{
    return Background_Exists(tileSet) ? Background_Get(tileSet) : nullptr;
}

// The tile set a map names.
CBackground* Tilemap_TileSet(const CLayerTilemapElement* map) { return Tilemap_TileSetByIndex(map->tileSet); }

// Neither side negative and the cell block within the limit.
bool Tilemap_SizeAllowed(int64_t width, int64_t height)
{
    return width >= 0 && height >= 0 && width <= kTilemapMaxCells && height <= kTilemapMaxCells &&
           width * height <= kTilemapMaxCells;
}

// A new zeroed cell block (the old one freed when the map owns it).
bool Tilemap_Allocate(CLayerTilemapElement* map, int32_t width, int32_t height)
{
    if (!Tilemap_SizeAllowed(width, height))
        return false;
    if (map->ownsCells)
        MemFree(map->cells);
    const size_t n = CellCount(width, height);
    map->cells = n ? static_cast<uint32_t*>(MEM_CALLOC(n * 4)) : nullptr;
    map->ownsCells = map->cells != nullptr;
    map->width = width;
    map->height = height;
    return true;
}

// Copies the overlapping rows and columns into a new block of at least 1 x 1.
bool Tilemap_Resize(CLayerTilemapElement* map, int32_t width, int32_t height)
{
    if (width == map->width && height == map->height)
        return true;
    if (!Tilemap_SizeAllowed(width, height))
        return false;
    width = width < 1 ? 1 : width;
    height = height < 1 ? 1 : height;
    auto* cells = static_cast<uint32_t*>(MEM_CALLOC(CellCount(width, height) * 4));
    if (map->cells) {
        const int32_t columns = width < map->width ? width : map->width;
        const int32_t rows = height < map->height ? height : map->height;
        for (int32_t row = 0; row < rows; row++)
            std::memcpy(cells + size_t(row) * size_t(width), map->cells + size_t(row) * size_t(map->width),
                        size_t(columns) * 4);
    }
    if (map->ownsCells)
        MemFree(map->cells);
    map->cells = cells;
    map->ownsCells = true;
    map->width = width;
    map->height = height;
    return true;
}

// The masked index against the tile count.
bool Tilemap_IndexInTileSet(const CLayerTilemapElement* map, const CBackground* tileSet, uint32_t data)
{
    const uint32_t index = s_globalMask & map->tileMask & data & kTileIndexMask;
    return int64_t(index) < int64_t(tileSet->tileCount);
}

// Stores the whole datum (unmasked) once the cell and its index check out.
TilemapStatus Tilemap_SetCell(CLayerTilemapElement* map, int32_t cx, int32_t cy, uint32_t data)
{
    if (!map->cells)
        return TILEMAP_NO_CELLS;
    if (cx < 0 || cy < 0 || cx >= map->width || cy >= map->height)
        return TILEMAP_OUTSIDE;
    if (const CBackground* tileSet = Tilemap_TileSet(map))
        if (!Tilemap_IndexInTileSet(map, tileSet, data))
            return TILEMAP_BAD_INDEX;
    map->cells[size_t(cy) * size_t(map->width) + size_t(cx)] = data;
    return TILEMAP_OK;
}

// Reads one cell.
TilemapStatus Tilemap_GetCell(const CLayerTilemapElement* map, int32_t cx, int32_t cy, uint32_t* data)
{
    if (!map->cells)
        return TILEMAP_NO_CELLS;
    if (cx < 0 || cy < 0 || cx >= map->width || cy >= map->height)
        return TILEMAP_OUTSIDE;
    *data = map->cells[size_t(cy) * size_t(map->width) + size_t(cx)];
    return TILEMAP_OK;
}

// The cell under a point: the right and bottom edges lie outside.
TilemapStatus Tilemap_CellAtPixel(const CLayerTilemapElement* map, float x, float y, int32_t* cx, int32_t* cy)
{
    if (!map->cells)
        return TILEMAP_NO_CELLS;
    const CBackground* tileSet = Tilemap_TileSet(map);
    if (!tileSet)
        return TILEMAP_NO_TILESET;
    const float layerX = map->layer ? map->layer->x : 0, layerY = map->layer ? map->layer->y : 0;
    const float px = x - map->x - layerX, py = y - map->y - layerY;
    const float tw = float(tileSet->tileWidth), th = float(tileSet->tileHeight);
    if (!(px >= 0 && py >= 0 && px < tw * float(map->width) && py < th * float(map->height)))
        return TILEMAP_OUTSIDE;
    // Rounding of px * (1 / tw) can reach the width itself: the last column is the limit.
    const double col = std::floor(double(px * (1.0f / tw))), row = std::floor(double(py * (1.0f / th)));
    *cx = col < 0 ? 0 : col > double(map->width - 1) ? map->width - 1 : int32_t(col);
    *cy = row < 0 ? 0 : row > double(map->height - 1) ? map->height - 1 : int32_t(row);
    return TILEMAP_OK;
}

// Every cell becomes the datum.
void Tilemap_Clear(CLayerTilemapElement* map, uint32_t data)
{
    if (!map->cells)
        return;
    const size_t n = CellCount(map->width, map->height);
    for (size_t k = 0; k < n; k++)
        map->cells[k] = data;
}

TilemapDrawHooks g_TilemapDrawHooks = {nullptr, nullptr};
