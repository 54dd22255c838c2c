// runner/legacy_tiles.cpp: the legacy tile array of a room and its tile-layer operations.
#include "runner/legacy_tiles.h"

#include "core/mem.h"
#include "runner/room.h"
#include "runner/room_table.h"

#include <algorithm>

namespace {
// Keeps the tiles for which keep is true, in order; frees the array when none remain.
template <class Keep>
void Filter(CRoom* room, Keep keep)
{
    int32_t kept = 0;
    for (int32_t k = 0; k < room->tileCount; k++)
        if (keep(room->tiles[k]))
            room->tiles[kept++] = room->tiles[k];
    room->tileCount = kept;
    if (kept == 0) {
        MemFree(room->tiles);
        room->tiles = nullptr;
        room->tileCapacity = 0;
    }
}
}  // namespace

// Appends a tile, growing the array to count + 10.
int32_t Room_TileAdd(CRoom* room, const CRoomTile& tile)
{
    if (room->tileCount >= room->tileCapacity) {
        room->tileCapacity = room->tileCount + 10;
        room->tiles = static_cast<CRoomTile*>(MEM_REALLOC(room->tiles, sizeof(CRoomTile) * size_t(room->tileCapacity)));
    }
    const int32_t index = room->tileCount++;
    room->tiles[index] = tile;
    room->tiles[index].id = Room_GetLastTileId() + 1;
    Room_SetLastTileId(room->tiles[index].id);
    room->lastTileIndex = index;
    return index;
}

// Index by id through the last-search index.
int32_t Room_TileIndexById(CRoom* room, int32_t id)
{
    const int32_t last = room->lastTileIndex;
    if (last >= 0 && last < room->tileCount && room->tiles[last].id == id)
        return last;
    for (int32_t k = 0; k < room->tileCount; k++)
        if (room->tiles[k].id == id) {
            room->lastTileIndex = k;
            return k;
        }
    return -1;
}

// Removes one tile.
void Room_TileDelete(CRoom* room, int32_t index)
{
    if (index < 0 || index >= room->tileCount)
        return;
    int32_t k = 0;
    Filter(room, [&k, index](const CRoomTile&) { return k++ != index; });
}

// Stable sort by descending depth.
void Room_SortLegacyTiles(CRoom* room)
{
    bool sorted = true;
    for (int32_t k = 1; k < room->tileCount && sorted; k++)
        sorted = !(room->tiles[k].depth > room->tiles[k - 1].depth);
    if (sorted)
        return;
    for (int32_t k = 1; k < room->tileCount; k++) {
        const CRoomTile t = room->tiles[k];
        int32_t j = k - 1;
        while (j >= 0 && room->tiles[j].depth < t.depth) {
            room->tiles[j + 1] = room->tiles[j];
            j--;
        }
        room->tiles[j + 1] = t;
    }
}

// Hides every tile of a depth.
void Room_TileLayerHide(CRoom* room, float depth)
{
    for (int32_t k = 0; k < room->tileCount; k++)
        if (room->tiles[k].depth == depth)
            room->tiles[k].visible = false;
}

// Shows every tile of a depth.
void Room_TileLayerShow(CRoom* room, float depth)
{
    for (int32_t k = 0; k < room->tileCount; k++)
        if (room->tiles[k].depth == depth)
            room->tiles[k].visible = true;
}

// Removes every tile of a depth.
void Room_TileLayerDelete(CRoom* room, float depth)
{
    Filter(room, [depth](const CRoomTile& t) { return t.depth != depth; });
}

// Moves every tile of a depth.
void Room_TileLayerShift(CRoom* room, float depth, float dx, float dy)
{
    for (int32_t k = 0; k < room->tileCount; k++)
        if (room->tiles[k].depth == depth) {
            room->tiles[k].x += dx;
            room->tiles[k].y += dy;
        }
}

// Rectangle test with ordered corners.
bool Room_TileContains(const CRoomTile& t, float x, float y)
{
    const float x2 = t.x + float(t.width) * t.xscale, y2 = t.y + float(t.height) * t.yscale;
    return std::min(t.x, x2) <= x && x < std::max(t.x, x2) && std::min(t.y, y2) <= y && y < std::max(t.y, y2);
}

// The containing tile of a depth nearest by centre.
int32_t Room_TileLayerFind(CRoom* room, float depth, float x, float y)
{
    int32_t best = -1;
    float bestDistance = 0;
    for (int32_t k = 0; k < room->tileCount; k++) {
        const CRoomTile& t = room->tiles[k];
        if (t.depth != depth || !Room_TileContains(t, x, y))
            continue;
        const float cx = t.x + float(t.width) * t.xscale / 2 - x, cy = t.y + float(t.height) * t.yscale / 2 - y;
        const float d = cx * cx + cy * cy;
        if (best < 0 || d < bestDistance) {
            best = k;
            bestDistance = d;
        }
    }
    return best;
}

// Removes the tiles of a depth that contain a point.
void Room_TileLayerDeleteAt(CRoom* room, float depth, float x, float y)
{
    Filter(room, [&](const CRoomTile& t) { return !(t.depth == depth && Room_TileContains(t, x, y)); });
}

// Gives every tile of a depth a new depth.
void Room_TileLayerDepth(CRoom* room, float depth, float newDepth)
{
    for (int32_t k = 0; k < room->tileCount; k++)
        if (room->tiles[k].depth == depth)
            room->tiles[k].depth = newDepth;
}
