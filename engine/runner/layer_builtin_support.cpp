// runner/layer_builtin_support.cpp: argument counts, the target room and layer and element
// arguments of the layer builtins.
#include "runner/layer_builtin_support.h"

#include "builtins/result_array.h"
#include "core/arg_readers.h"
#include "core/error.h"
#include "core/refarray.h"
#include "core/rvalue.h"
#include "runner/layer_target.h"
#include "runner/room.h"
#include "runner/room_switch.h"

#include <cstdio>

// Reports a wrong count with the builtin's name.
bool LayerArgs_Count(const char* name, int argc, int n, bool quoted)
{
    if (argc == n)
        return true;
    char text[160];
    std::snprintf(text, sizeof text, quoted ? "\"%s\"() - wrong number of arguments" : "%s() - wrong number of arguments",
                  name);
    Error_Show(text, false);
    return false;
}

// The target room's layers.
RoomLayers* LayerArgs_Room(CRoom** roomOut)
{
    CRoom* room = Room_GetTargetRoom();
    if (roomOut)
        *roomOut = room;
    return room ? &room->layers : nullptr;
}

// The current room test.
bool LayerArgs_IsCurrentRoom(const CRoom* room) { return room && room == Run_Room(); }

// By name for a string, else by id.
CLayer* LayerArgs_Layer(RoomLayers* room, const RValue* args, int pos)
{
    if (!room)
        return nullptr;
    if (rvalue_kind(&args[pos]) == VALUE_STRING)
        return Layer_FindByName(room, arg_string(args, pos));
    return Layer_FindById(room, arg_int32(args, pos));
}

// By id through the cache, of one kind.
CLayerElement* LayerArgs_Element(RoomLayers* room, const RValue* args, int pos, int32_t kind)
{
    if (!room)
        return nullptr;
    CLayerElement* e = Layer_FindElementById(room, arg_int32(args, pos), nullptr);
    return e && (kind == 0 || e->kind == kind) ? e : nullptr;
}

// The first element of that name, of the kind.
double LayerArgs_NamedElementId(const CLayer* layer, const char* name, int32_t kind)
{
    const CLayerElement* e = layer && name ? Layer_FindElementByNameInLayer(layer, name) : nullptr;
    return e && e->kind == kind ? e->id : -1;
}

// The first element of that id, of the kind.
double LayerArgs_ElementOfKind(const CLayer* layer, int32_t id, int32_t kind)
{
    const CLayerElement* e = layer ? Layer_FindElementByIdInLayer(layer, id) : nullptr;
    return e && (kind == 0 || e->kind == kind) ? 1 : 0;
}

// A one-row array of numbers.
void LayerArgs_ResultArray(RValue* result, const int32_t* numbers, int32_t count)
{
    ResultArrayFromReals(result, 0);
    for (int32_t k = 0; k < count; k++) {
        RValue v = {{double(numbers[k])}, 0, VALUE_NUMBER};
        array_set_value(result, &v, k);
    }
}

// A number result.
void LayerArgs_SetNumber(RValue* result, double number) { rvalue_set_real(result, number); }
