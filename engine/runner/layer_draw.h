// runner/layer_draw.h: drawing a room's layers from the deepest, with their shaders and begin
// and end scripts, and the drawing of each element kind: background, instance, old tile layer,
// sprite, tilemap (the fast path over the visible cells, or every cell), particle system and
// tile; the texture set-up of a tile set that tilemap and single-tile drawing share.
#pragma once
#include "runner/room_renderer.h"

#include <cstdint>

struct CBackground;
struct CLayer;
struct CRoom;
struct CLayerBackgroundElement;
struct CLayerOldTilesElement;
struct CLayerTileElement;
struct CLayerTilemapElement;

// Tilemap cell bits: the tile index and the mirror, flip and rotate flags.
inline constexpr uint32_t kTileIndexMask = 0x7FFFF;
inline constexpr uint32_t kTileMirror = 0x10000000;
inline constexpr uint32_t kTileFlip = 0x20000000;
inline constexpr uint32_t kTileRotate = 0x40000000;

// Where a tile set's tiles lie on its texture, in texture units.
struct TileUVs {
    void* texture = nullptr;      // the graphics Texture drawn with
    float left = 0, top = 0;      // the first tile's top-left corner
    float tileU = 0, tileV = 0;   // one tile's size
    float strideU = 0, strideV = 0;  // from one tile column (row) to the next
    float scaleX = 1, scaleY = 1; // the page entry's size over its cropped size
    bool fast = false;            // the tiles lie untrimmed: the vertex fast path may be used
};

// Every visible layer of the room from the deepest.
void Layer_DrawElements(CRoom* room, const RoomBounds& bounds);
// Runs a layer's begin or end script (nothing for -1) with the event state (layer, type,
// subtype), on the global object or the layer script instance.
void Layer_RunScript(int32_t layerId, int32_t script, int32_t type, int32_t subtype);
void Layer_DrawBackground(const RoomBounds& bounds, const CLayer* layer, const CLayerBackgroundElement* element);
void Layer_DrawOldTiles(const RoomBounds& bounds, const CLayer* layer, const CLayerOldTilesElement* element);
void Layer_DrawTileElement(const RoomBounds& bounds, const CLayer* layer, const CLayerTileElement* element);
// A tilemap: with a layer at the element's position plus the layer's and the current drawing
// depth; without one (draw_tilemap) at (x, y) and the given depth.
void Layer_DrawTilemap(const RoomBounds& bounds, const CLayer* layer, const CLayerTilemapElement* element, float x,
                       float y, float depth);
// The texture set-up of a tile set; false when it has no texture (nothing is drawn).
bool Layer_TileUVs(const CBackground* tileSet, TileUVs* out);
// The tile a cell's index shows at an animation time (0: nothing).
uint32_t Layer_AnimatedTile(const CBackground* tileSet, uint32_t index, float animationTime);

// Read by layer drawing, kept by the layer and tilemap builtins: the forced draw depth and the
// global tile mask.
bool Layer_IsDrawDepthForced();
int32_t Layer_GetForcedDepth();
uint32_t Tilemap_GetGlobalMask();
