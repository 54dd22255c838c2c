// runner/layer_tile_builtins.cpp: the builtins of single tile elements (exists, create, destroy,
// set and get their fields and region) and layer_instance_get_instance.
#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/console.h"
#include "core/error.h"
#include "core/rvalue.h"
#include "runner/layer_builtin_support.h"
#include "runner/room.h"

#include <cmath>
#include <cstdio>

namespace {
// The tile element argument 0 names, or null.
CLayerTileElement* TileArg(RValue* args)
{
    // static_cast keeps a null as null, so callers need just one test. The kind passed and the
    // type cast to must agree; change them together.
    return static_cast<CLayerTileElement*>(LayerArgs_Element(LayerArgs_Room(), args, 0, LAYER_ELEMENT_TILE));
}

// The integer part of a number as a colour's bits (0 for what no 64-bit integer holds).
uint32_t ColourBits(double value)
{
    // The range test has to come before the cast, since converting a NaN or a double beyond
    // int64_t is undefined; 9.2e18 lies just under 2^63. Going through int64_t drops the fraction
    // and lets negatives wrap: 255.9 gives 255 and -1 gives 0xFFFFFFFF.
    return std::isfinite(value) && std::fabs(value) < 9.2e18 ? uint32_t(int64_t(value)) : 0u;
}

// layer_tile_exists([layer,] element): 1 for a tile of the layer, or for any element of the room.
LAYER_BUILTIN(F_TileExists)
{
    // Set first, so that each early return below already has its answer.
    rvalue_set_real(result, 0);
    if (argc != 1 && argc != 2) {
        Error_Show("layer_tile_exists() - takes one or two parameters", false);
        return;
    }
    RoomLayers* room = LayerArgs_Room();
    // The search is given no element kind, so a sprite or instance element counts here as well.
    // The room can be null and is tested before the search.
    if (argc == 1) {
        if (room && Layer_FindElementById(room, arg_int32(args, 0), nullptr))
            rvalue_set_real(result, 1);
        return;
    }
    // With two arguments the layer comes first and the element id moves from argument 0 to
    // argument 1. Here the kind must match too.
    rvalue_set_real(result, LayerArgs_ElementOfKind(LayerArgs_Layer(room, args, 0), arg_int32(args, 1), LAYER_ELEMENT_TILE));
}

// layer_tile_create(layer, x, y, sprite, left, top, width, height): the new id.
LAYER_BUILTIN(F_TileCreate)
{
    // Stays the answer for a wrong argument count or an unknown layer; the id replaces it only at
    // the end.
    rvalue_set_real(result, -1);
    if (!LayerArgs_Count("layer_tile_create", argc, 8))
        return;
    // Receives the room that the layers belong to, which the last step needs to tell whether it is
    // the current one.
    CRoom* target = nullptr;
    RoomLayers* room = LayerArgs_Room(&target);
    CLayer* l = LayerArgs_Layer(room, args, 0);
    // Tested before the element is made, so a bad layer leaves nothing allocated.
    if (!l) {
        g_OutputConsole->Output("layer_tile_create() - could not find specified layer in current room\n");
        return;
    }
    CLayerTileElement* e = Layer_NewTileElement();
    // Argument 3 is the sprite, while 1 and 2 are the position. Scales, blend and alpha are not
    // set here and keep what Layer_NewTileElement gave them.
    e->sprite = arg_int32(args, 3);
    e->x = arg_float(args, 1);
    e->y = arg_float(args, 2);
    e->left = arg_int32(args, 4);
    e->top = arg_int32(args, 5);
    e->width = arg_int32(args, 6);
    e->height = arg_int32(args, 7);
    e->visible = true;
    // The element is added once its fields are filled, so it never joins the layer half set.
    rvalue_set_real(result, Layer_AddElement(room, l, e, LayerArgs_IsCurrentRoom(target)));
}

// layer_tile_destroy(element).
LAYER_BUILTIN(F_TileDestroy)
{
    // No later line changes this, so the answer is -1 after a removal too.
    rvalue_set_real(result, -1);
    if (LayerArgs_Count("layer_tile_destroy", argc, 1))
        Layer_RemoveElement(LayerArgs_Room(), arg_int32(args, 0), true, false);
}

// A tile field set from argument 1; -1, silent when the id is no tile.
template <class Set>
void SetTile(const char* name, RValue* result, int argc, RValue* args, Set set)
{
    // The template type and LAYER_ELEMENT_TILE name the same kind twice and must stay in step.
    // Each setter below supplies just the assignment.
    LayerArgs_SetField<CLayerTileElement>(name, result, argc, args, LAYER_ELEMENT_TILE, set, true);
}

// A tile field; -1 when the id is no tile.
template <class Get>
void GetTile(const char* name, RValue* result, int argc, RValue* args, Get get)
{
    // A field can hold -1 itself: a tile at x = -1 gives the same answer as an id that is no tile.
    LayerArgs_GetField<CLayerTileElement>(name, result, argc, args, LAYER_ELEMENT_TILE, -1, get, true);
}

LAYER_BUILTIN(F_TileChange)
{
    SetTile("layer_tile_change", result, argc, args, [&](CLayerTileElement* t) { t->sprite = arg_int32(args, 1); });
}
LAYER_BUILTIN(F_TileXscale)
{
    SetTile("layer_tile_xscale", result, argc, args, [&](CLayerTileElement* t) { t->xscale = arg_float(args, 1); });
}
LAYER_BUILTIN(F_TileYscale)
{
    SetTile("layer_tile_yscale", result, argc, args, [&](CLayerTileElement* t) { t->yscale = arg_float(args, 1); });
}
// The colour arrives as a number but is stored as 32 bits, hence the conversion through
// ColourBits.
LAYER_BUILTIN(F_TileBlend)
{
    SetTile("layer_tile_blend", result, argc, args, [&](CLayerTileElement* t) { t->blend = ColourBits(arg_float(args, 1)); });
}
LAYER_BUILTIN(F_TileAlpha)
{
    SetTile("layer_tile_alpha", result, argc, args, [&](CLayerTileElement* t) { t->alpha = arg_float(args, 1); });
}
LAYER_BUILTIN(F_TileX)
{
    SetTile("layer_tile_x", result, argc, args, [&](CLayerTileElement* t) { t->x = arg_float(args, 1); });
}
LAYER_BUILTIN(F_TileY)
{
    SetTile("layer_tile_y", result, argc, args, [&](CLayerTileElement* t) { t->y = arg_float(args, 1); });
}
// Read as a real and compared with 0, so 0.5 and -1 both show the tile; an integer read could turn
// 0.5 into 0 and hide it.
LAYER_BUILTIN(F_TileVisible)
{
    SetTile("layer_tile_visible", result, argc, args, [&](CLayerTileElement* t) { t->visible = arg_real(args, 1) != 0; });
}

// layer_tile_region(element, left, top, width, height).
LAYER_BUILTIN(F_TileRegion)
{
    // Remains the result even when the region is set.
    rvalue_set_real(result, -1);
    if (!LayerArgs_Count("layer_tile_region", argc, 5))
        return;
    // All four fields change together or, when the id is no tile, none does. Values are stored as
    // given, with no comparison against the sprite's size.
    if (CLayerTileElement* t = TileArg(args)) {
        t->left = arg_int32(args, 1);
        t->top = arg_int32(args, 2);
        t->width = arg_int32(args, 3);
        t->height = arg_int32(args, 4);
    }
}

LAYER_BUILTIN(F_TileGetSprite)
{
    GetTile("layer_tile_get_sprite", result, argc, args, [](const CLayerTileElement* t) { return double(t->sprite); });
}
LAYER_BUILTIN(F_TileGetXscale)
{
    GetTile("layer_tile_get_xscale", result, argc, args, [](const CLayerTileElement* t) { return double(t->xscale); });
}
LAYER_BUILTIN(F_TileGetYscale)
{
    GetTile("layer_tile_get_yscale", result, argc, args, [](const CLayerTileElement* t) { return double(t->yscale); });
}
// blend is unsigned, so 0xFFFFFFFF comes back as 4294967295 and cannot be mistaken for the -1 of a
// missing tile.
LAYER_BUILTIN(F_TileGetBlend)
{
    GetTile("layer_tile_get_blend", result, argc, args, [](const CLayerTileElement* t) { return double(t->blend); });
}
LAYER_BUILTIN(F_TileGetAlpha)
{
    GetTile("layer_tile_get_alpha", result, argc, args, [](const CLayerTileElement* t) { return double(t->alpha); });
}
LAYER_BUILTIN(F_TileGetX)
{
    GetTile("layer_tile_get_x", result, argc, args, [](const CLayerTileElement* t) { return double(t->x); });
}
LAYER_BUILTIN(F_TileGetY)
{
    GetTile("layer_tile_get_y", result, argc, args, [](const CLayerTileElement* t) { return double(t->y); });
}
// Yields exactly 1 or 0, which leaves -1 to mean no tile.
LAYER_BUILTIN(F_TileGetVisible)
{
    GetTile("layer_tile_get_visible", result, argc, args, [](const CLayerTileElement* t) { return t->visible ? 1.0 : 0.0; });
}

// layer_tile_get_region(element): [left, top, width, height].
LAYER_BUILTIN(F_TileGetRegion)
{
    // A script can tell failure by type: this number stays unless a tile is found, and then an
    // array takes its place.
    rvalue_set_real(result, -1);
    if (!LayerArgs_Count("layer_tile_get_region", argc, 1))
        return;
    if (const CLayerTileElement* t = TileArg(args)) {
        // The order matches arguments 1 to 4 of layer_tile_region, so a region read here can be
        // passed back unchanged.
        const int32_t region[4] = {t->left, t->top, t->width, t->height};
        LayerArgs_ResultArray(result, region, 4);
    }
}

// layer_instance_get_instance(element): the instance id of an instance element; -4 otherwise.
LAYER_BUILTIN(F_InstanceGetInstance)
{
    // This builtin answers -4 where the tile getters answer -1, also for a wrong argument count.
    rvalue_set_real(result, -4);
    if (!LayerArgs_Count("layer_instance_get_instance", argc, 1))
        return;
    // The kind asked for is what justifies the cast; a tile's id gives null here and leaves -4.
    if (auto* e = static_cast<CLayerInstanceElement*>(LayerArgs_Element(LayerArgs_Room(), args, 0, LAYER_ELEMENT_INSTANCE)))
        rvalue_set_real(result, e->instanceId);
}
}  // namespace

// The tile element builtins, last run of the order.
void LayerBuiltins_RegisterTiles()
{
    // The last number is the argument count and has to agree with the check in the function
    // itself. For this one it is the larger of the two accepted counts.
    register_builtin("layer_tile_exists", F_TileExists, 2);
    register_builtin("layer_tile_create", F_TileCreate, 8);
    register_builtin("layer_tile_destroy", F_TileDestroy, 1);
    register_builtin("layer_tile_change", F_TileChange, 2);
    register_builtin("layer_tile_xscale", F_TileXscale, 2);
    register_builtin("layer_tile_yscale", F_TileYscale, 2);
    register_builtin("layer_tile_blend", F_TileBlend, 2);
    register_builtin("layer_tile_alpha", F_TileAlpha, 2);
    register_builtin("layer_tile_x", F_TileX, 2);
    register_builtin("layer_tile_y", F_TileY, 2);
    register_builtin("layer_tile_region", F_TileRegion, 5);
    register_builtin("layer_tile_visible", F_TileVisible, 2);
    register_builtin("layer_tile_get_sprite", F_TileGetSprite, 1);
    register_builtin("layer_tile_get_xscale", F_TileGetXscale, 1);
    register_builtin("layer_tile_get_yscale", F_TileGetYscale, 1);
    register_builtin("layer_tile_get_blend", F_TileGetBlend, 1);
    register_builtin("layer_tile_get_alpha", F_TileGetAlpha, 1);
    register_builtin("layer_tile_get_x", F_TileGetX, 1);
    register_builtin("layer_tile_get_y", F_TileGetY, 1);
    register_builtin("layer_tile_get_region", F_TileGetRegion, 1);
    register_builtin("layer_tile_get_visible", F_TileGetVisible, 1);
    register_builtin("layer_instance_get_instance", F_InstanceGetInstance, 1);
}
