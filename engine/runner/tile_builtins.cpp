// runner/tile_builtins.cpp: the tile builtins over the current room's legacy tile list. A tile
// is found by id ("Tile does not exist." when no tile of the room has it); the tile-layer
// builtins act on every tile of one depth (exact single-precision comparison) and report nothing.
#include "runner/tile_builtins.h"

#include "assets/background.h"
#include "builtins/result_array.h"
#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/error.h"
#include "core/refarray.h"
#include "core/rvalue.h"
#include "runner/layer.h"
#include "runner/legacy_tiles.h"
#include "runner/room.h"
#include "runner/room_switch.h"

namespace {
// The tile of an id in the current room, or null with the report.
CRoomTile* Find(int32_t id)
{
    CRoom* room = Run_Room();
    // With no current room the index is -1 as well, so a missing room and an unknown id take the
    // same path and raise the same report.
    const int32_t k = room ? Room_TileIndexById(room, id) : -1;
    if (k < 0) {
        runtime_error("Tile does not exist.", false);
        return nullptr;
    }
    // This points into the room's own tile list, so the setters change the live tile directly. Use
    // it at once and don't hold it across a call that adds or deletes tiles.
    return &room->tiles[k];
}

// A number field of a tile: 0 when the tile does not exist.
template <class Get>
void GetField(RValue* r, RValue* a, Get get)
{
    // Find has already raised the report when it returns null. The result is still written as 0,
    // which a script cannot tell apart from a field that really holds 0.
    const CRoomTile* t = Find(arg_int32(a, 0));
    rvalue_set_real(r, t ? get(*t) : 0.0);
}

// Each use defines one complete builtin. The expression must refer to the tile as t, the lambda's
// parameter, and whatever it yields is converted to double because script numbers are reals.
#define TILE_GETTER(fn, expr)                                                     \
    void fn(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)              \
    {                                                                             \
        GetField(r, a, [](const CRoomTile& t) { return double(expr); });          \
    }
TILE_GETTER(F_GetX, t.x)
TILE_GETTER(F_GetY, t.y)
TILE_GETTER(F_GetLeft, t.left)
TILE_GETTER(F_GetTop, t.top)
TILE_GETTER(F_GetWidth, t.width)
TILE_GETTER(F_GetHeight, t.height)
TILE_GETTER(F_GetDepth, t.depth)
TILE_GETTER(F_GetVisible, t.visible ? 1 : 0)
TILE_GETTER(F_GetXScale, t.xscale)
TILE_GETTER(F_GetYScale, t.yscale)
TILE_GETTER(F_GetBlend, t.blend)
TILE_GETTER(F_GetAlpha, t.alpha)
TILE_GETTER(F_GetBackground, t.background)
#undef TILE_GETTER

void F_SetPosition(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    // The setters share this shape: the tile is looked up first, a missing one is reported by
    // Find, and nothing is then written. They leave the result value alone.
    if (CRoomTile* t = Find(arg_int32(a, 0))) {
        t->x = arg_float(a, 1);
        t->y = arg_float(a, 2);
    }
}
void F_SetVisible(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    if (CRoomTile* t = Find(arg_int32(a, 0)))
        t->visible = arg_bool(a, 1);
}
void F_SetBackground(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    if (CRoomTile* t = Find(arg_int32(a, 0)))
        t->background = arg_int32(a, 1);
}
void F_SetRegion(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    if (CRoomTile* t = Find(arg_int32(a, 0))) {
        t->left = arg_int32(a, 1);
        t->top = arg_int32(a, 2);
        t->width = arg_int32(a, 3);
        t->height = arg_int32(a, 4);
    }
}
void F_SetDepth(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    // The depth goes through the same arg_float conversion as the depth given to
    // tile_get_ids_at_depth. A value such as 0.1, which single precision cannot hold exactly,
    // therefore still matches when a script passes 0.1 to both.
    if (CRoomTile* t = Find(arg_int32(a, 0)))
        t->depth = arg_float(a, 1);
}
void F_SetScale(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    if (CRoomTile* t = Find(arg_int32(a, 0))) {
        t->xscale = arg_float(a, 1);
        t->yscale = arg_float(a, 2);
    }
}
void F_SetBlend(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    if (CRoomTile* t = Find(arg_int32(a, 0)))
        t->blend = arg_int32(a, 1);
}
void F_SetAlpha(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    if (CRoomTile* t = Find(arg_int32(a, 0)))
        t->alpha = arg_float(a, 1);
}

// tile_add(back, left, top, width, height, x, y, depth): the new id, or -1.
void F_Add(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    // The failure answer is set first, so both early returns below leave -1 and only a completed
    // add replaces it.
    rvalue_set_real(r, -1);
    const int32_t back = arg_int32(a, 0);
    // The background is checked before the room, so a bad index is reported even when there is no
    // current room. A missing room alone gives -1 without a report.
    if (!Background_Exists(back)) {
        runtime_error("Background does not exist.", false);
        return;
    }
    CRoom* room = Run_Room();
    if (!room)
        return;
    // Only the fields a script passes are filled in; visibility, scale, blend and alpha keep what
    // CRoomTile starts with. The source rectangle comes before the position in the arguments.
    CRoomTile t;
    t.background = back;
    t.left = arg_int32(a, 1);
    t.top = arg_int32(a, 2);
    t.width = arg_int32(a, 3);
    t.height = arg_int32(a, 4);
    t.x = arg_float(a, 5);
    t.y = arg_float(a, 6);
    t.depth = arg_float(a, 7);
    const int32_t k = Room_TileAdd(room, t);
    // Room_TileAdd returns a list index, while scripts work with ids. The id is read from the
    // stored tile, since the local t was never given one here.
    rvalue_set_real(r, room->tiles[k].id);
}

// This does its own lookup instead of using Find because Room_TileDelete needs the index, not a
// pointer.
void F_Delete(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    CRoom* room = Run_Room();
    const int32_t k = room ? Room_TileIndexById(room, arg_int32(a, 0)) : -1;
    if (k < 0)
        runtime_error("Tile does not exist.", false);
    else
        Room_TileDelete(room, k);
}
void F_Exists(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    CRoom* room = Run_Room();
    // An unknown id answers 0 without the report that Find would raise, so scripts can test an id
    // before using it.
    rvalue_set_real(r, room && Room_TileIndexById(room, arg_int32(a, 0)) >= 0 ? 1 : 0);
}
void F_GetCount(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*)
{
    rvalue_set_real(r, Run_Room() ? Run_Room()->tileCount : 0);
}
void F_GetId(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    CRoom* room = Run_Room();
    const int32_t k = arg_int32(a, 0);
    // The argument is a position in the list, not an id. With 3 tiles, positions 0 to 2 give ids,
    // while 3 or a negative number gives -1 with no report.
    rvalue_set_real(r, room && k >= 0 && k < room->tileCount ? room->tiles[k].id : -1);
}

// The ids of the tiles (of one depth when asked) in list order; nothing without tiles.
void Ids(RValue* r, bool oneDepth, float depth)
{
    CRoom* room = Run_Room();
    // Returning here leaves the result as the caller supplied it. When the room has tiles but none
    // at the wanted depth, the result is instead an array with nothing added.
    if (!room || room->tileCount == 0)
        return;
    ResultArrayFromReals(r, 0);
    // The write position is separate from k so that skipped tiles leave no gaps. For depths 10, 5,
    // 10 and a request for 10, tiles 0 and 2 land in slots 0 and 1.
    int32_t n = 0;
    for (int32_t k = 0; k < room->tileCount; k++) {
        if (oneDepth && room->tiles[k].depth != depth)
            continue;
        RValue id{};
        rvalue_set_real(&id, room->tiles[k].id);
        array_set_value(r, &id, n++);
    }
}
void F_GetIds(RValue* r, QXObjectBase*, QXObjectBase*, int argc, RValue*)
{
    if (argc != 0) {
        runtime_error("Incorrect argument count", false);
        return;
    }
    // The depth of 0 is a filler: with oneDepth false it is never compared.
    Ids(r, false, 0);
}
void F_GetIdsAtDepth(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a) { Ids(r, true, arg_float(a, 0)); }

void F_LayerHide(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    // Unlike the builtins that take an id, the layer ones do nothing and stay silent when there is
    // no room.
    if (CRoom* room = Run_Room())
        Room_TileLayerHide(room, arg_float(a, 0));
}
void F_LayerShow(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    if (CRoom* room = Run_Room())
        Room_TileLayerShow(room, arg_float(a, 0));
}
void F_LayerDelete(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    if (CRoom* room = Run_Room())
        Room_TileLayerDelete(room, arg_float(a, 0));
}
void F_LayerShift(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    if (CRoom* room = Run_Room())
        Room_TileLayerShift(room, arg_float(a, 0), arg_float(a, 1), arg_float(a, 2));
}
void F_LayerFind(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    CRoom* room = Run_Room();
    // The search gives a list index, turned into an id below; no room and no match both become -1.
    const int32_t k = room ? Room_TileLayerFind(room, arg_float(a, 0), arg_float(a, 1), arg_float(a, 2)) : -1;
    rvalue_set_real(r, k >= 0 ? room->tiles[k].id : -1);
}
void F_LayerDeleteAt(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    if (CRoom* room = Run_Room())
        Room_TileLayerDeleteAt(room, arg_float(a, 0), arg_float(a, 1), arg_float(a, 2));
}
void F_LayerDepth(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    if (CRoom* room = Run_Room())
        Room_TileLayerDepth(room, arg_float(a, 0), arg_float(a, 1));
}
}  // namespace

// Registers the builtins.
void RegisterTileBuiltins()
{
    struct Row {
        const char* name;
        TBuiltinFunction fn;
        int32_t argc;
    };
    // The last column must cover the highest argument its function reads: tile_add reads up to
    // index 7, so it is registered with 8. Setter counts include the tile id, hence 5 for the four
    // region values.
    static const Row kRows[] = {
        {"tile_get_x", F_GetX, 1},           {"tile_get_y", F_GetY, 1},
        {"tile_get_left", F_GetLeft, 1},     {"tile_get_top", F_GetTop, 1},
        {"tile_get_width", F_GetWidth, 1},   {"tile_get_height", F_GetHeight, 1},
        {"tile_get_depth", F_GetDepth, 1},   {"tile_get_visible", F_GetVisible, 1},
        {"tile_get_xscale", F_GetXScale, 1}, {"tile_get_yscale", F_GetYScale, 1},
        {"tile_get_blend", F_GetBlend, 1},   {"tile_get_alpha", F_GetAlpha, 1},
        {"tile_get_background", F_GetBackground, 1},
        {"tile_set_position", F_SetPosition, 3}, {"tile_set_visible", F_SetVisible, 2},
        {"tile_set_background", F_SetBackground, 2}, {"tile_set_region", F_SetRegion, 5},
        {"tile_set_depth", F_SetDepth, 2},   {"tile_set_scale", F_SetScale, 3},
        {"tile_set_blend", F_SetBlend, 2},   {"tile_set_alpha", F_SetAlpha, 2},
        {"tile_add", F_Add, 8},              {"tile_delete", F_Delete, 1},
        {"tile_exists", F_Exists, 1},        {"tile_get_count", F_GetCount, 0},
        {"tile_get_id", F_GetId, 1},         {"tile_get_ids", F_GetIds, 0},
        {"tile_get_ids_at_depth", F_GetIdsAtDepth, 1},
        {"tile_layer_hide", F_LayerHide, 1}, {"tile_layer_show", F_LayerShow, 1},
        {"tile_layer_delete", F_LayerDelete, 1}, {"tile_layer_shift", F_LayerShift, 3},
        {"tile_layer_find", F_LayerFind, 3}, {"tile_layer_delete_at", F_LayerDeleteAt, 3},
        {"tile_layer_depth", F_LayerDepth, 2},
    };
    for (const Row& row : kRows)
        register_builtin(row.name, row.fn, row.argc);
}
