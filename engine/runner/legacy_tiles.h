// runner/legacy_tiles.h: a room's legacy tiles (rooms without layers): adding, finding and
// deleting tiles, sorting them for drawing, and the tile-layer operations on every tile of one
// depth.
#pragma once
#include <cstdint>

struct CRoom;
struct CRoomTile;

// Appends a tile with the next tile id; its index.
int32_t Room_TileAdd(CRoom* room, const CRoomTile& tile);
// Index of the tile with an id, or -1.
int32_t Room_TileIndexById(CRoom* room, int32_t id);
void Room_TileDelete(CRoom* room, int32_t index);
// Sorts by descending depth (stable) unless already in that order.
void Room_SortLegacyTiles(CRoom* room);
void Room_TileLayerHide(CRoom* room, float depth);
void Room_TileLayerShow(CRoom* room, float depth);
void Room_TileLayerDelete(CRoom* room, float depth);
void Room_TileLayerShift(CRoom* room, float depth, float dx, float dy);
// Among the tiles of that depth containing (x, y), the one whose centre is nearest; -1 none.
int32_t Room_TileLayerFind(CRoom* room, float depth, float x, float y);
void Room_TileLayerDeleteAt(CRoom* room, float depth, float x, float y);
void Room_TileLayerDepth(CRoom* room, float depth, float newDepth);
// Whether (x, y) lies in a tile's rectangle (negative scales allowed).
bool Room_TileContains(const CRoomTile& tile, float x, float y);
