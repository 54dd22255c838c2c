// runner/tilemap_builtins.cpp: the tilemap builtins (create, find, destroy, resize, set and read
// cells by cell or pixel, masks, drawing a map or a tile) and the tile datum builtins.
#include "assets/background.h"
#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/console.h"
#include "core/error.h"
#include "core/rvalue.h"
#include "object/instance.h"
#include "runner/layer_builtin_support.h"
#include "runner/room.h"
#include "runner/tilemap.h"

#include <cstdio>

namespace {
// "<name>() - <what>" through the non-fatal error report.
void ShowError(const char* name, const char* what)
{
    // snprintf cuts the text to the buffer and ends it with a zero, so a longer message would lose
    // its tail instead of running past the 192 bytes.
    char text[192];
    std::snprintf(text, sizeof text, "%s() - %s", name, what);
    Error_Show(text, false);
}

// "<name>() - couldn't find specified tilemap\n" on the output console.
void NotFound(const char* name) { g_OutputConsole->Output("%s() - couldn't find specified tilemap\n", name); }

// The tilemap element argument 0 names, or null.
CLayerTilemapElement* MapArg(RValue* args)
{
    // The downcast has no check of its own and relies on the element kind asked for here. Null
    // stays null through it, so callers test the result before using it.
    return static_cast<CLayerTilemapElement*>(LayerArgs_Element(LayerArgs_Room(), args, 0, LAYER_ELEMENT_TILEMAP));
}

// A cell datum as a result: unsigned.
void ResultDatum(RValue* result, uint32_t data) { rvalue_set_real(result, double(data)); }

// A datum made by the tile_set builtins as a result: signed.
void ResultSignedDatum(RValue* result, uint32_t data) { rvalue_set_real(result, double(int32_t(data))); }

// The depth of the calling instance (0 for any other caller).
float CallerDepth(QXObjectBase* self)
{
    // The null test and the kind test must come before the cast, which is unchecked: only an
    // object of the instance kind may be read as a CInstance.
    return self && self->kind == OBJKIND_INSTANCE ? static_cast<CInstance*>(self)->i_depth : 0.0f;
}

// layer_tilemap_get_id(layer): the tilemap carrying the layer's name.
LAYER_BUILTIN(F_LayerTilemapGetId)
{
    // The failure value goes in first, so each early return below leaves the script with -1. Most
    // builtins here follow this pattern.
    rvalue_set_real(result, -1);
    if (!LayerArgs_Count("layer_tilemap_get_id", argc, 1))
        return;
    const CLayer* l = LayerArgs_Layer(LayerArgs_Room(), args, 0);
    if (!l) {
        g_OutputConsole->Output("layer_tilemap_get_id() - specified tilemap not found\n");
        return;
    }
    rvalue_set_real(result, LayerArgs_NamedElementId(l, l->name, LAYER_ELEMENT_TILEMAP));
}

// layer_tilemap_exists(layer, id).
LAYER_BUILTIN(F_LayerTilemapExists)
{
    // A yes or no question fails with 0, so a bad argument count or an unknown layer reads as
    // "does not exist".
    rvalue_set_real(result, 0);
    if (!LayerArgs_Count("layer_tilemap_exists", argc, 2))
        return;
    const CLayer* l = LayerArgs_Layer(LayerArgs_Room(), args, 0);
    if (!l) {
        g_OutputConsole->Output("layer_tilemap_exists() - specified tilemap not found\n");
        return;
    }
    // The layer is argument 0 here and the tilemap id argument 1, unlike the tilemap_* builtins,
    // which take the id first.
    rvalue_set_real(result, LayerArgs_ElementOfKind(l, arg_int32(args, 1), LAYER_ELEMENT_TILEMAP));
}

// layer_tilemap_create(layer, x, y, tile set, width, height): the new id. Negative sizes and
// sizes whose cell block would not fit are refused.
LAYER_BUILTIN(F_LayerTilemapCreate)
{
    rvalue_set_real(result, -1);
    if (!LayerArgs_Count("layer_tilemap_create", argc, 6))
        return;
    // Both the room's layers and the room itself are needed: the layers to find the layer and add
    // the element, the room to tell Layer_AddElement at the end whether it is the current one.
    CRoom* target = nullptr;
    RoomLayers* room = LayerArgs_Room(&target);
    CLayer* l = LayerArgs_Layer(room, args, 0);
    if (!l) {
        g_OutputConsole->Output("layer_tilemap_create() - could not find specified layer in current room\n");
        return;
    }
    const int32_t width = arg_int32(args, 4), height = arg_int32(args, 5);
    // Checked before the element is made, so a refusal leaves nothing to release. The limit is on
    // the product: 20000 x 30000 is 600,000,000 cells, above 536,870,911, and is refused, while 0
    // x 5 passes.
    if (!Tilemap_SizeAllowed(width, height)) {
        char text[160];
        std::snprintf(text, sizeof text, "layer_tilemap_create() - tilemap size %d x %d is negative or too large",
                      width, height);
        Error_Show(text, false);
        return;
    }
    CLayerTilemapElement* e = Layer_NewTilemapElement();
    // The tile set is stored without a check that it exists. Without one, Tilemap_SetCell skips
    // its index test and the pixel lookups report the missing tile set.
    e->tileSet = arg_int32(args, 3);
    e->x = arg_float(args, 1);
    e->y = arg_float(args, 2);
    // The result can be ignored because the same size test has already passed. With a zero side no
    // block is made: cells stays null while width and height keep the given values, so 0 x 5 is
    // stored as 0 and 5.
    Tilemap_Allocate(e, width, height);
    // The element is filled in completely before it joins the layer, and the id that
    // Layer_AddElement returns replaces the -1.
    rvalue_set_real(result, Layer_AddElement(room, l, e, LayerArgs_IsCurrentRoom(target)));
}

// layer_tilemap_destroy(id).
LAYER_BUILTIN(F_LayerTilemapDestroy)
{
    // This stays the result after a removal too, so the script cannot tell from it whether
    // anything was destroyed.
    rvalue_set_real(result, -1);
    if (LayerArgs_Count("layer_tilemap_destroy", argc, 1))
        Layer_RemoveElement(LayerArgs_Room(), arg_int32(args, 0), true, false);
}

// A tilemap field set from argument 1; -1, silent when the id is no tilemap.
template <class Set>
void SetMap(const char* name, RValue* result, int argc, RValue* args, Set set)
{
    // The callback reads argument 1 itself, so one helper serves both the whole-number tile set
    // and the float positions.
    LayerArgs_SetField<CLayerTilemapElement>(name, result, argc, args, LAYER_ELEMENT_TILEMAP, set);
}

// A tilemap field; -1 when the id is no tilemap.
template <class Get>
void GetMap(const char* name, RValue* result, int argc, RValue* args, Get get)
{
    // The -1 passed here is the answer for a missing map, but a field can hold it too: a map at x
    // = -1 gives the same result from tilemap_get_x.
    LayerArgs_GetField<CLayerTilemapElement>(name, result, argc, args, LAYER_ELEMENT_TILEMAP, -1, get);
}

// Only the number changes. Cells already stored keep their data and are not tested against the new
// tile set's count; later tilemap_set calls are.
LAYER_BUILTIN(F_TilemapTileset)
{
    SetMap("tilemap_tileset", result, argc, args, [&](CLayerTilemapElement* m) { m->tileSet = arg_int32(args, 1); });
}
// The position is relative to the map's layer, because Tilemap_CellAtPixel subtracts both. With x
// at 32 on a layer at 100, the room point 140 lies 8 pixels into the map.
LAYER_BUILTIN(F_TilemapX)
{
    SetMap("tilemap_x", result, argc, args, [&](CLayerTilemapElement* m) { m->x = arg_float(args, 1); });
}
LAYER_BUILTIN(F_TilemapY)
{
    SetMap("tilemap_y", result, argc, args, [&](CLayerTilemapElement* m) { m->y = arg_float(args, 1); });
}

// tilemap_set(id, data, cell x, cell y): true when stored.
LAYER_BUILTIN(F_TilemapSet)
{
    // Success is reported as a boolean here, so the starting value is false and not -1.
    rvalue_set_bool(result, false);
    if (argc != 4) {
        Error_Show("tilemap_set() - wrong number of arguments\n", false);
        return;
    }
    CLayerTilemapElement* map = MapArg(args);
    if (!map) {
        NotFound("tilemap_set");
        return;
    }
    // Testing for cells first gives an empty map its own message and keeps TILEMAP_NO_CELLS out of
    // the switch below.
    if (!map->cells) {
        g_OutputConsole->Output("tilemap_set() - tilemap is 0 by 0, not setting anything\n");
        return;
    }
    // The script passes the datum before the cell, while Tilemap_SetCell takes it last. With 64
    // tiles and masks that keep the index bits, 0x10000005 has index 5 and is stored with its
    // mirror bit, while index 64 is refused.
    switch (Tilemap_SetCell(map, arg_int32(args, 2), arg_int32(args, 3), arg_uint32(args, 1))) {
    case TILEMAP_OK: rvalue_set_bool(result, true); break;
    case TILEMAP_BAD_INDEX: g_OutputConsole->Output("tilemap_set() - tile index outside tile set size\n"); break;
    // What remains is a cell outside the map, which prints nothing: the false result is the only
    // sign.
    default: break;
    }
}

// The tilemap on a layer that argument 0 names, with its cell under (x, y) of arguments xAt and
// xAt + 1; null after the report, or with outside set when the point lies off the map.
CLayerTilemapElement* MapAtPixel(const char* name, RValue* args, int xAt, int32_t* cx, int32_t* cy, bool* outside)
{
    *outside = false;
    CLayerTilemapElement* map = MapArg(args);
    // A map on no layer counts as not found. Tilemap_CellAtPixel would take the layer position as
    // 0, so the demand for a layer is made here.
    if (!map || !map->layer) {
        NotFound(name);
        return nullptr;
    }
    // cx and cy are written only on TILEMAP_OK, so callers may read them only when a map comes
    // back. Example: tiles 16 wide, 10 columns, map x 32, layer x 100. Point 170 is 38 pixels in,
    // column 2; point 292 is 160 pixels in, the right edge, and so outside.
    switch (Tilemap_CellAtPixel(map, arg_float(args, xAt), arg_float(args, xAt + 1), cx, cy)) {
    case TILEMAP_OK: return map;
    case TILEMAP_NO_CELLS: ShowError(name, "tilemap element corrupted"); return nullptr;
    case TILEMAP_NO_TILESET: ShowError(name, "could not find tileset for this map"); return nullptr;
    // A point off the map is an ordinary outcome and not an error, so it sets the flag and prints
    // nothing.
    default: *outside = true; return nullptr;
    }
}

// tilemap_set_at_pixel(id, data, x, y): true when stored.
LAYER_BUILTIN(F_TilemapSetAtPixel)
{
    rvalue_set_bool(result, false);
    if (!LayerArgs_Count("tilemap_set_at_pixel", argc, 4))
        return;
    // These start without values; MapAtPixel fills the cell only when it returns a map, so the
    // null test must come before any use of them.
    int32_t cx, cy;
    bool outside;
    // The point starts at argument 2 because the datum sits at argument 1.
    CLayerTilemapElement* map = MapAtPixel("tilemap_set_at_pixel", args, 2, &cx, &cy, &outside);
    if (!map)
        return;
    // The lookup has already proved that the cells exist and limited the cell to the map, so a bad
    // tile index is the one failure left and the single message below fits it.
    if (Tilemap_SetCell(map, cx, cy, arg_uint32(args, 1)) == TILEMAP_OK)
        rvalue_set_bool(result, true);
    else
        g_OutputConsole->Output("tilemap_set_at_pixel() - tile index outside tile set count\n");
}

// Gives the stored number as it is, even when no such tile set exists.
LAYER_BUILTIN(F_TilemapGetTileset)
{
    GetMap("tilemap_get_tileset", result, argc, args, [](const CLayerTilemapElement* m) { return double(m->tileSet); });
}

// The tile width or height of a map's tile set; -1 (reported) without a tile set.
void TileSize(const char* name, RValue* result, int argc, RValue* args, bool height)
{
    rvalue_set_real(result, -1);
    if (!LayerArgs_Count(name, argc, 1))
        return;
    const CLayerTilemapElement* map = MapArg(args);
    // An unknown map returns -1 in silence, whereas a map whose tile set is missing is reported
    // below.
    if (!map)
        return;
    // Tile size belongs to the tile set and not to the map, so changing the map's tile set also
    // changes this answer.
    if (const CBackground* tileSet = Tilemap_TileSet(map))
        rvalue_set_real(result, height ? tileSet->tileHeight : tileSet->tileWidth);
    else
        ShowError(name, "could not find tileset for this map");
}

LAYER_BUILTIN(F_TilemapGetTileWidth) { TileSize("tilemap_get_tile_width", result, argc, args, false); }
LAYER_BUILTIN(F_TilemapGetTileHeight) { TileSize("tilemap_get_tile_height", result, argc, args, true); }
// Width and height count cells, not pixels: 10 columns of 16-pixel tiles give 10, not 160.
LAYER_BUILTIN(F_TilemapGetWidth)
{
    GetMap("tilemap_get_width", result, argc, args, [](const CLayerTilemapElement* m) { return double(m->width); });
}
LAYER_BUILTIN(F_TilemapGetHeight)
{
    GetMap("tilemap_get_height", result, argc, args, [](const CLayerTilemapElement* m) { return double(m->height); });
}

// Resizes one side; a negative size, or one whose cell block would not fit, is refused.
void Resize(const char* name, RValue* result, int argc, RValue* args, bool height)
{
    // The result is -1 after a successful resize as well; only the error report tells a refusal
    // apart.
    rvalue_set_real(result, -1);
    if (!LayerArgs_Count(name, argc, 2))
        return;
    CLayerTilemapElement* map = MapArg(args);
    if (!map)
        return;
    const int32_t size = arg_int32(args, 1);
    // The other side is passed unchanged, but Tilemap_Resize raises both to at least 1: width 5 on
    // a 0 x 0 map gives 5 x 1. Widening 10 x 8 to 12 keeps the ten old columns of each row and
    // adds two of zeros. A refusal leaves the map as it was.
    if (!Tilemap_Resize(map, height ? map->width : size, height ? size : map->height)) {
        char text[160];
        // The message names just the requested side, though the product may be the cause: width
        // 1,000,000 is refused at 600 rows but allowed at 500.
        std::snprintf(text, sizeof text, "%s() - %s %d is negative or too large", name, height ? "height" : "width", size);
        Error_Show(text, false);
    }
}

LAYER_BUILTIN(F_TilemapSetWidth) { Resize("tilemap_set_width", result, argc, args, false); }
LAYER_BUILTIN(F_TilemapSetHeight) { Resize("tilemap_set_height", result, argc, args, true); }
// Returns the map's own offset without the layer's position, the same value tilemap_x stores.
LAYER_BUILTIN(F_TilemapGetX)
{
    GetMap("tilemap_get_x", result, argc, args, [](const CLayerTilemapElement* m) { return double(m->x); });
}
LAYER_BUILTIN(F_TilemapGetY)
{
    GetMap("tilemap_get_y", result, argc, args, [](const CLayerTilemapElement* m) { return double(m->y); });
}

// tilemap_get(id, cell x, cell y): the datum.
LAYER_BUILTIN(F_TilemapGet)
{
    rvalue_set_real(result, -1);
    if (!LayerArgs_Count("tilemap_get", argc, 3))
        return;
    const CLayerTilemapElement* map = MapArg(args);
    if (!map) {
        NotFound("tilemap_get");
        return;
    }
    uint32_t data = 0;
    // Missing cells are detected before the bounds, so any cell of an empty map is reported, while
    // a cell outside a filled map quietly leaves -1.
    switch (Tilemap_GetCell(map, arg_int32(args, 1), arg_int32(args, 2), &data)) {
    // The datum is returned whole, without either mask. Being unsigned it is never negative, so it
    // cannot be mistaken for the -1 of a failure.
    case TILEMAP_OK: ResultDatum(result, data); break;
    case TILEMAP_NO_CELLS: ShowError("tilemap_get", "tilemap element corrupted"); break;
    default: break;
    }
}

// tilemap_get_at_pixel(id, x, y): the datum under the point.
LAYER_BUILTIN(F_TilemapGetAtPixel)
{
    rvalue_set_real(result, -1);
    if (!LayerArgs_Count("tilemap_get_at_pixel", argc, 3))
        return;
    int32_t cx, cy;
    bool outside;
    // There is no datum argument here, so the point starts at argument 1.
    const CLayerTilemapElement* map = MapAtPixel("tilemap_get_at_pixel", args, 1, &cx, &cy, &outside);
    uint32_t data = 0;
    // The null test must stay first, since cx and cy hold nothing usable without a map.
    if (map && Tilemap_GetCell(map, cx, cy, &data) == TILEMAP_OK)
        ResultDatum(result, data);
}

// The column or row under a point.
void CellAtPixel(const char* name, RValue* result, int argc, RValue* args, bool row)
{
    rvalue_set_real(result, -1);
    if (!LayerArgs_Count(name, argc, 3))
        return;
    int32_t cx, cy;
    bool outside;
    // Cells count from 0 and the lookup never yields a negative one, so -1 always means that no
    // cell was found.
    if (MapAtPixel(name, args, 1, &cx, &cy, &outside))
        rvalue_set_real(result, row ? cy : cx);
}

LAYER_BUILTIN(F_TilemapGetCellXAtPixel) { CellAtPixel("tilemap_get_cell_x_at_pixel", result, argc, args, false); }
LAYER_BUILTIN(F_TilemapGetCellYAtPixel) { CellAtPixel("tilemap_get_cell_y_at_pixel", result, argc, args, true); }

// tilemap_clear(id, data): every cell of a map on a layer becomes the datum.
LAYER_BUILTIN(F_TilemapClear)
{
    rvalue_set_real(result, -1);
    if (!LayerArgs_Count("tilemap_clear", argc, 2))
        return;
    CLayerTilemapElement* map = MapArg(args);
    // Unlike the pixel builtins, this gives no message for an unknown map or one on no layer.
    if (!map || !map->layer)
        return;
    // Tilemap_Clear writes the datum without the index test that Tilemap_SetCell makes, so an
    // index beyond the tile set is stored as given.
    if (!map->cells)
        ShowError("tilemap_clear", "tilemap element corrupted");
    else
        Tilemap_Clear(map, arg_uint32(args, 1));
}

// draw_tilemap(id, x, y): at the calling instance's depth.
LAYER_BUILTIN(F_DrawTilemap)
{
    rvalue_set_real(result, -1);
    if (!LayerArgs_Count("draw_tilemap", argc, 3))
        return;
    CLayerTilemapElement* map = MapArg(args);
    if (!map) {
        NotFound("draw_tilemap");
        return;
    }
    // A map with a zero side has no cells and ends here too, so the drawing hook always receives a
    // cell block.
    if (!map->cells) {
        ShowError("draw_tilemap", "tilemap element corrupted");
        return;
    }
    // The hook is null until room drawing installs it. It is tested after the arguments, so
    // mistakes in the call are reported even when drawing is unavailable.
    if (!g_TilemapDrawHooks.drawTilemap) {
        g_OutputConsole->Output("draw_tilemap() - tilemap drawing is not available, nothing drawn\n");
        return;
    }
    // The position comes from the arguments, not from the map's own x and y.
    g_TilemapDrawHooks.drawTilemap(map, arg_float(args, 1), arg_float(args, 2), CallerDepth(self));
}

// draw_tile(tile set, data, frame, x, y): at the calling instance's depth.
LAYER_BUILTIN(F_DrawTile)
{
    rvalue_set_real(result, -1);
    if (!LayerArgs_Count("draw_tile", argc, 5))
        return;
    // The index is kept beside the pointer because the hook takes the index; the tile set itself
    // is needed just for the checks.
    const int32_t tileSetIndex = arg_int32(args, 0);
    const CBackground* tileSet = Tilemap_TileSetByIndex(tileSetIndex);
    if (!tileSet) {
        NotFound("draw_tile");
        return;
    }
    const uint32_t data = arg_uint32(args, 1);
    // No map is involved, so neither the global mask nor a map's mask applies, unlike in
    // Tilemap_SetCell. With 64 tiles, 0x20000003 has index 3 and passes, while 64 is refused. Both
    // sides are widened so that signed and unsigned values do not mix.
    if (int64_t(data & kTileIndexMask) >= int64_t(tileSet->tileCount)) {
        g_OutputConsole->Output("draw_tile() - tile index outside tile set count\n");
        return;
    }
    if (!g_TilemapDrawHooks.drawTile) {
        g_OutputConsole->Output("draw_tile() - tile drawing is not available, nothing drawn\n");
        return;
    }
    // The datum goes on whole, mirror, flip and rotate bits included. The frame is passed without
    // a range check here.
    g_TilemapDrawHooks.drawTile(tileSetIndex, data, arg_int32(args, 2), arg_float(args, 3), arg_float(args, 4),
                                CallerDepth(self));
}

// tilemap_set_global_mask(mask).
LAYER_BUILTIN(F_TilemapSetGlobalMask)
{
    rvalue_set_real(result, -1);
    // One mask serves all maps and narrows the index test, not what is stored. With mask 0xFF and
    // a map mask that keeps those bits, datum 300 is tested as 44 and passes with 64 tiles, yet
    // 300 goes into the cell.
    if (LayerArgs_Count("tilemap_set_global_mask", argc, 1))
        Tilemap_SetGlobalMask(arg_uint32(args, 0));
}

// tilemap_get_global_mask().
LAYER_BUILTIN(F_TilemapGetGlobalMask) { rvalue_set_real(result, double(Tilemap_GetGlobalMask())); }

// tilemap_set_mask(id, mask).
LAYER_BUILTIN(F_TilemapSetMask)
{
    rvalue_set_real(result, -1);
    if (!LayerArgs_Count("tilemap_set_mask", argc, 2))
        return;
    // This mask is combined with the global one by AND, so an index bit counts in the test only
    // when both keep it. Existing cells are not changed or tested again.
    if (CLayerTilemapElement* map = MapArg(args))
        map->tileMask = arg_uint32(args, 1);
    else
        NotFound("tilemap_set_mask");
}

// tilemap_get_mask(id).
LAYER_BUILTIN(F_TilemapGetMask)
{
    rvalue_set_real(result, -1);
    if (!LayerArgs_Count("tilemap_get_mask", argc, 1))
        return;
    // Returns this map's mask alone, not its combination with the global one.
    if (const CLayerTilemapElement* map = MapArg(args))
        rvalue_set_real(result, double(map->tileMask));
    else
        NotFound("tilemap_get_mask");
}

// tilemap_get_frame(id): the map's animation time.
LAYER_BUILTIN(F_TilemapGetFrame)
{
    rvalue_set_real(result, -1);
    if (!LayerArgs_Count("tilemap_get_frame", argc, 1))
        return;
    if (const CLayerTilemapElement* map = MapArg(args))
        rvalue_set_real(result, double(map->animationTime));
    else
        NotFound("tilemap_get_frame");
}

// ---- tile data

// A datum with one bit set (flag above 0.5) or cleared.
void SetBit(const char* name, RValue* result, int argc, RValue* args, uint32_t bit)
{
    rvalue_set_real(result, -1);
    if (!LayerArgs_Count(name, argc, 2))
        return;
    const uint32_t data = arg_uint32(args, 0);
    // Works on a plain value; no map changes until the script stores the result. Setting flip on 5
    // gives 0x20000005, or 536870917, and clearing it gives 5 again. A flag of exactly 0.5 clears.
    ResultSignedDatum(result, arg_float(args, 1) > 0.5f ? data | bit : data & ~bit);
}

// 1 when the datum's bits under mask are set (or, for empty, when the index is 0).
void GetBits(const char* name, RValue* result, int argc, RValue* args, uint32_t mask, bool zero)
{
    rvalue_set_real(result, -1);
    if (!LayerArgs_Count(name, argc, 1))
        return;
    const bool set = (arg_uint32(args, 0) & mask) != 0;
    // The comparison inverts the answer when zero is true. Datum 0x10000000 has no index bits, so
    // the empty test gives 1; datum 7 gives 0. For flip, zero is false and 0x20000005 gives 1.
    rvalue_set_real(result, set != zero ? 1 : 0);
}

// tile_set_empty(data): the index cleared.
LAYER_BUILTIN(F_TileSetEmpty)
{
    rvalue_set_real(result, -1);
    // All bits above the index survive, not just the three named flags: 0x10000005 becomes
    // 0x10000000, an empty tile that is still mirrored.
    if (LayerArgs_Count("tile_set_empty", argc, 1))
        ResultSignedDatum(result, arg_uint32(args, 0) & kTileFlagBits);
}

// tile_set_index(data, index): the index replaced (not masked: a large one reaches the flags).
LAYER_BUILTIN(F_TileSetIndex)
{
    rvalue_set_real(result, -1);
    // The old index is cleared first, since OR alone would mix the two: 0x10000005 with index 9
    // gives 0x10000009. Indexes from 0 to 524287 stay within their field; 524288 sets the bit just
    // above it, and -1 sets every bit.
    if (LayerArgs_Count("tile_set_index", argc, 2))
        ResultSignedDatum(result, (arg_uint32(args, 0) & kTileFlagBits) | uint32_t(arg_int32(args, 1)));
}

LAYER_BUILTIN(F_TileSetFlip) { SetBit("tile_set_flip", result, argc, args, kTileFlip); }
LAYER_BUILTIN(F_TileSetMirror) { SetBit("tile_set_mirror", result, argc, args, kTileMirror); }
LAYER_BUILTIN(F_TileSetRotate) { SetBit("tile_set_rotate", result, argc, args, kTileRotate); }
// The true asks for the inverted answer: the tile is empty when its index bits are all zero,
// whatever its flags.
LAYER_BUILTIN(F_TileGetEmpty) { GetBits("tilemap_tile_get_empty", result, argc, args, kTileIndexMask, true); }

// tile_get_index(data).
LAYER_BUILTIN(F_TileGetIndex)
{
    rvalue_set_real(result, -1);
    // Dropping the flags leaves 0 to 524287, so -1 can only mean a wrong argument count.
    if (LayerArgs_Count("tilemap_tile_get_index", argc, 1))
        rvalue_set_real(result, arg_uint32(args, 0) & kTileIndexMask);
}

LAYER_BUILTIN(F_TileGetFlip) { GetBits("tilemap_tile_get_flip", result, argc, args, kTileFlip, false); }
LAYER_BUILTIN(F_TileGetMirror) { GetBits("tilemap_tile_get_mirror", result, argc, args, kTileMirror, false); }
LAYER_BUILTIN(F_TileGetRotate) { GetBits("tilemap_tile_get_rotate", result, argc, args, kTileRotate, false); }
}  // namespace

// The tilemap and tile datum builtins, fifth run of the order.
void LayerBuiltins_RegisterTilemaps()
{
    // The last value is the argument count. It matches the count tested in the function bodies, so
    // the two must change together.
    register_builtin("layer_tilemap_get_id", F_LayerTilemapGetId, 1);
    register_builtin("layer_tilemap_exists", F_LayerTilemapExists, 2);
    register_builtin("layer_tilemap_create", F_LayerTilemapCreate, 6);
    register_builtin("layer_tilemap_destroy", F_LayerTilemapDestroy, 1);
    register_builtin("tilemap_tileset", F_TilemapTileset, 2);
    register_builtin("tilemap_x", F_TilemapX, 2);
    register_builtin("tilemap_y", F_TilemapY, 2);
    register_builtin("tilemap_set", F_TilemapSet, 4);
    register_builtin("tilemap_set_at_pixel", F_TilemapSetAtPixel, 4);
    register_builtin("tilemap_get_tileset", F_TilemapGetTileset, 1);
    register_builtin("tilemap_get_tile_width", F_TilemapGetTileWidth, 1);
    register_builtin("tilemap_get_tile_height", F_TilemapGetTileHeight, 1);
    register_builtin("tilemap_get_width", F_TilemapGetWidth, 1);
    register_builtin("tilemap_get_height", F_TilemapGetHeight, 1);
    register_builtin("tilemap_set_width", F_TilemapSetWidth, 2);
    register_builtin("tilemap_set_height", F_TilemapSetHeight, 2);
    register_builtin("tilemap_get_x", F_TilemapGetX, 1);
    register_builtin("tilemap_get_y", F_TilemapGetY, 1);
    register_builtin("tilemap_get", F_TilemapGet, 3);
    register_builtin("tilemap_get_at_pixel", F_TilemapGetAtPixel, 3);
    register_builtin("tilemap_get_cell_x_at_pixel", F_TilemapGetCellXAtPixel, 3);
    register_builtin("tilemap_get_cell_y_at_pixel", F_TilemapGetCellYAtPixel, 3);
    register_builtin("tilemap_clear", F_TilemapClear, 2);
    register_builtin("draw_tilemap", F_DrawTilemap, 3);
    register_builtin("draw_tile", F_DrawTile, 5);
    register_builtin("tilemap_set_global_mask", F_TilemapSetGlobalMask, 1);
    // Takes no arguments, and its function makes no count test of its own.
    register_builtin("tilemap_get_global_mask", F_TilemapGetGlobalMask, 0);
    register_builtin("tilemap_set_mask", F_TilemapSetMask, 2);
    register_builtin("tilemap_get_mask", F_TilemapGetMask, 1);
    register_builtin("tilemap_get_frame", F_TilemapGetFrame, 1);
    // From here on the builtins work on datum values alone and need neither a room nor a map.
    register_builtin("tile_set_empty", F_TileSetEmpty, 1);
    register_builtin("tile_set_index", F_TileSetIndex, 2);
    register_builtin("tile_set_flip", F_TileSetFlip, 2);
    register_builtin("tile_set_mirror", F_TileSetMirror, 2);
    register_builtin("tile_set_rotate", F_TileSetRotate, 2);
    register_builtin("tile_get_empty", F_TileGetEmpty, 1);
    register_builtin("tile_get_index", F_TileGetIndex, 1);
    register_builtin("tile_get_flip", F_TileGetFlip, 1);
    register_builtin("tile_get_mirror", F_TileGetMirror, 1);
    register_builtin("tile_get_rotate", F_TileGetRotate, 1);
}
