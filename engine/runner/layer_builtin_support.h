// runner/layer_builtin_support.h: what every layer, element, tilemap and tile builtin shares:
// the builtin signature, the argument-count report, the target room, and reading a layer or
// an element argument. Each builtin file registers its run of builtins through one function
// named here; RegisterLayerBuiltins calls them in the fixed order.
#pragma once
#include "runner/layer.h"

#include <cstdint>

struct CRoom;
struct RValue;
struct QXObjectBase;

#define LAYER_BUILTIN(name) void name(RValue* result, QXObjectBase* self, QXObjectBase* other, int argc, RValue* args)

// False after reporting "<name>() - wrong number of arguments" when argc is not n (with the
// name in double quotes when quoted).
bool LayerArgs_Count(const char* name, int argc, int n, bool quoted = false);
// The target room's layers (null with no room at all); the room itself through roomOut.
RoomLayers* LayerArgs_Room(CRoom** roomOut = nullptr);
// Whether a room is the current room (elements added to it are bound at once).
bool LayerArgs_IsCurrentRoom(const CRoom* room);
// The layer an argument names: a string by name (ignoring case, from the smallest depth),
// anything else by id.
CLayer* LayerArgs_Layer(RoomLayers* room, const RValue* args, int pos);
// The element an id argument names, through the room's last-element cache; null when it is
// not of the kind (0: any kind).
CLayerElement* LayerArgs_Element(RoomLayers* room, const RValue* args, int pos, int32_t kind);
// The id of the layer's first element named so (ignoring case) when it is of the kind; -1
// otherwise (also for a missing layer or name).
double LayerArgs_NamedElementId(const CLayer* layer, const char* name, int32_t kind);
// 1 when the layer's first element of that id is of the kind (any kind for 0), else 0.
double LayerArgs_ElementOfKind(const CLayer* layer, int32_t id, int32_t kind);
// Makes result a new one-row array of the numbers.
void LayerArgs_ResultArray(RValue* result, const int32_t* numbers, int32_t count);
// Sets the result to a number.
void LayerArgs_SetNumber(RValue* result, double number);

// An element setter (element id, value): result -1; set(element) runs when argument 0 names an
// element of the kind.
template <class E, class Set>
void LayerArgs_SetField(const char* name, RValue* result, int argc, RValue* args, int32_t kind, Set set,
                        bool quoted = false)
{
    LayerArgs_SetNumber(result, -1);
    if (!LayerArgs_Count(name, argc, 2, quoted))
        return;
    if (CLayerElement* e = LayerArgs_Element(LayerArgs_Room(), args, 0, kind))
        set(static_cast<E*>(e));
}

// An element getter (element id): -1 for a wrong count, else get(element) when argument 0 names
// an element of the kind, else the fallback.
template <class E, class Get>
void LayerArgs_GetField(const char* name, RValue* result, int argc, RValue* args, int32_t kind, double fallback,
                        Get get, bool quoted = false)
{
    LayerArgs_SetNumber(result, -1);
    if (!LayerArgs_Count(name, argc, 1, quoted))
        return;
    CLayerElement* e = LayerArgs_Element(LayerArgs_Room(), args, 0, kind);
    LayerArgs_SetNumber(result, e ? double(get(static_cast<const E*>(e))) : fallback);
}

// The runs of the registration order.
void LayerBuiltins_RegisterLayers();       // layer_get_id .. layer_get_shader
void LayerBuiltins_RegisterGeneral();      // layer_set_target_room .. layer_get_forced_depth
void LayerBuiltins_RegisterBackgrounds();  // layer_background_*
void LayerBuiltins_RegisterSprites();      // layer_sprite_*, instance_(de)activate_layer
void LayerBuiltins_RegisterTilemaps();     // layer_tilemap_*, tilemap_*, draw_tilemap, draw_tile, tile_*
void LayerBuiltins_RegisterTiles();        // layer_tile_*, layer_instance_get_instance
