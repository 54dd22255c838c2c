// runner/layer_builtins.cpp: the layer builtins (find, create, destroy and change layers, the
// instances on them) and the general element builtins (the target room, listing layers and
// elements, names, depth, element kind and layer, moving elements, the forced draw depth),
// and the one registration function of every layer builtin.
#include "runner/layer_builtins.h"

#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/console.h"
#include "core/error.h"
#include "core/rvalue.h"
#include "object/active_list.h"
#include "object/game_object.h"
#include "object/instance.h"
#include "runner/layer_builtin_support.h"
#include "runner/layer_target.h"
#include "runner/room.h"

#include <vector>

namespace {
// Reports a missing layer on the output console as "<name>() - <what>\n".
void Missing(const char* name, const char* what) { g_OutputConsole->Output("%s() - %s\n", name, what); }

// Missing puts the builtin's name before these texts, so a failed layer_get_depth prints
// "layer_get_depth() - layer not found in current room". The search itself goes through
// LayerArgs_Room, so it covers the target room.
constexpr const char* kNotFound = "layer not found in current room";
constexpr const char* kCannotFind = "could not find specified layer in current room";

// Removes the instance element listing an instance id from its layer, keeping the layer that
// is about to receive the instance even when the removal empties it (a dynamic layer would
// otherwise be destroyed under the caller).
void TakeOffLayer(RoomLayers* room, CLayer* from, CLayer* keep, CInstance* instance, int32_t instanceId)
{
    // The flag is saved because keep may itself be dynamic. It matters when from and keep are the
    // same layer: re-adding the only instance of a dynamic layer to that layer empties it for a
    // moment, and with the flag down it survives until the instance is put back.
    const bool dynamic = keep->dynamic;
    keep->dynamic = false;
    // A null instance selects removal by id, which is the form layer_add_instance uses for a room
    // that is not the current one.
    if (instance)
        Layer_RemoveInstanceFromLayer(room, from, instance);
    else
        Layer_RemoveInstanceIdFromLayer(room, from, instanceId);
    // Only keep is touched after the removal, since from may have been a dynamic layer that went
    // away when it became empty.
    keep->dynamic = dynamic;
}

// layer_get_id(name): the first layer of that name.
LAYER_BUILTIN(F_LayerGetId)
{
    // The result is set before the first check, so each early return below leaves a defined value.
    // Most builtins here start the same way.
    rvalue_set_real(result, -1);
    if (!LayerArgs_Count("layer_get_id", argc, 1))
        return;
    // The argument is read as a string whatever its kind, while LayerArgs_Layer would take a
    // number as an id.
    if (CLayer* l = Layer_FindByName(LayerArgs_Room(), arg_string(args, 0)))
        rvalue_set_real(result, l->id);
}

// layer_get_id_at_depth(depth): the ids of the layers of that depth that are not dynamic.
LAYER_BUILTIN(F_LayerGetIdAtDepth)
{
    // Failure and "nothing found" both give the one-element array [-1], so the script gets an
    // array on each path and can index it without testing its type.
    const int32_t none = -1;
    if (argc != 1) {
        Error_Show("layer_get_id_at_depth() - takes a single argument", false);
        LayerArgs_ResultArray(result, &none, 1);
        return;
    }
    // With no target room the list stays empty and falls through to the [-1] case below.
    std::vector<int32_t> ids;
    if (RoomLayers* room = LayerArgs_Room()) {
        const int32_t depth = arg_int32(args, 0);
        // Several layers may share a depth, so the walk does not stop at the first match. With
        // layers at 100, 100 (dynamic) and 200, asking for 100 collects only the first one's id.
        for (CLayer* l = room->first; l; l = l->next)
            if (l->depth == depth && !l->dynamic)
                ids.push_back(l->id);
    }
    if (ids.empty())
        LayerArgs_ResultArray(result, &none, 1);
    else
        LayerArgs_ResultArray(result, ids.data(), int32_t(ids.size()));
}

// layer_get_depth(layer).
LAYER_BUILTIN(F_LayerGetDepth)
{
    // A layer that really is at depth -1 gives the same number as a missing one; only the console
    // line tells them apart.
    rvalue_set_real(result, -1);
    if (!LayerArgs_Count("layer_get_depth", argc, 1))
        return;
    if (CLayer* l = LayerArgs_Layer(LayerArgs_Room(), args, 0))
        rvalue_set_real(result, l->depth);
    else
        Missing("layer_get_depth", kNotFound);
}

// layer_create(depth [, name]): the new layer's id.
LAYER_BUILTIN(F_LayerCreate)
{
    rvalue_set_real(result, -1);
    // LayerArgs_Count tests for one exact count, so it cannot serve here, where one and two
    // arguments are both valid. Arguments past the second are ignored.
    if (argc < 1) {
        Error_Show("layer_create() - must have at least 1 argument", false);
        return;
    }
    RoomLayers* room = LayerArgs_Room();
    // This check has to come before Layer_Create, which works on the room's layers.
    if (!room) {
        Error_Show("layer_create() - can't create layer", false);
        return;
    }
    // The count is tested before args[1] is read. An omitted name is passed as null, not as an
    // empty string.
    const char* name = argc >= 2 ? arg_string(args, 1) : nullptr;
    rvalue_set_real(result, Layer_Create(room, arg_int32(args, 0), name)->id);
}

// layer_destroy(layer).
LAYER_BUILTIN(F_LayerDestroy)
{
    // The result stays -1 on success too, so a script cannot tell from it whether a layer was
    // destroyed.
    rvalue_set_real(result, -1);
    if (!LayerArgs_Count("layer_destroy", argc, 1))
        return;
    // The room is kept because Layer_Destroy needs it as well. With no room LayerArgs_Layer
    // returns null, so the destroy call is not reached.
    RoomLayers* room = LayerArgs_Room();
    if (CLayer* l = LayerArgs_Layer(room, args, 0))
        Layer_Destroy(room, l->id);
    else
        Missing("layer_destroy", kNotFound);
}

// layer_destroy_instances(layer): destroys the instances listed on the layer; the rest stays.
LAYER_BUILTIN(F_LayerDestroyInstances)
{
    rvalue_set_real(result, -1);
    if (argc != 1) {
        Error_Show("layer_destroy_instances() - takes one argument", false);
        return;
    }
    RoomLayers* room = LayerArgs_Room();
    CLayer* l = LayerArgs_Layer(room, args, 0);
    if (!l) {
        Missing("layer_destroy_instances", "can't find specified layer");
        return;
    }
    // The next pointer is read before anything is deleted, because the deletion may free e and its
    // links with it.
    for (CLayerElement* e = l->firstElement; e;) {
        CLayerElement* next = e->next;
        // The element is looked up again by its id in the room, and one that the lookup does not
        // find is left alone. Elements of other kinds are stepped over and stay on the layer.
        if (e->kind == LAYER_ELEMENT_INSTANCE)
            if (CLayerElement* found = Layer_FindElementById(room, e->id, nullptr))
                Layer_DeleteElement(room, l, found, true);
        e = next;
    }
}

// layer_add_instance(layer, instance id): moves the instance (or, in another room, its id).
LAYER_BUILTIN(F_LayerAddInstance)
{
    rvalue_set_real(result, -1);
    if (!LayerArgs_Count("layer_add_instance", argc, 2))
        return;
    // The room itself is needed besides its layers: whether it is the current room decides between
    // moving a live instance and recording just an id.
    CRoom* target = nullptr;
    RoomLayers* room = LayerArgs_Room(&target);
    // A null room also ends in the error below, so room can be used without a check from there on.
    CLayer* l = LayerArgs_Layer(room, args, 0);
    if (!l) {
        Error_Show("layer_add_instance() - could not find specified layer in current room", false);
        return;
    }
    const int32_t id = arg_int32(args, 1);
    if (LayerArgs_IsCurrentRoom(target)) {
        // Negative ids skip the map and count as not found.
        CInstance* i = id >= 0 ? InstanceIdMap_Find(id) : nullptr;
        if (!i) {
            Error_Show("layer_add_instance() - could not find specified instance", false);
            return;
        }
        // i_onlayer and i_layer are the instance's own record of where it is listed. It has to
        // leave that layer before it joins the new one, or it would be listed twice.
        if (i->i_onlayer) {
            // The old layer may be l itself, which is why l is handed to TakeOffLayer as the layer
            // to keep.
            if (CLayer* old = Layer_FindById(room, i->i_layer)) {
                TakeOffLayer(room, old, l, i, id);
            } else {
                // The recorded layer no longer exists in this room, so there is no list to remove
                // the instance from. Clearing the two fields by hand lets Layer_AddInstance start
                // from an instance that is on no layer.
                i->i_onlayer = 0;
                i->i_layer = -1;
            }
        }
        // The result is still -1 after a successful move; failures differ only in the error shown.
        Layer_AddInstance(room, l, i);
        return;
    }
    // In another room the instance map leads from the instance id to the element listing it. The
    // old element comes off before the new one is inserted under the same id further down, so the
    // removal cannot take the new entry by mistake.
    if (auto* listed = static_cast<CLayerElement*>(LayerIdMap_Find(&room->instanceMap, id)))
        if (listed->layer)
            TakeOffLayer(room, listed->layer, l, nullptr, id);
    // The element carries two ids: instanceId names the instance, while id is a fresh element id.
    // The instance pointer is not set here, since only the id was resolved.
    CLayerInstanceElement* e = Layer_NewInstanceElement();
    e->instanceId = id;
    e->id = Layer_NextElementId();
    Layer_PushFront(l, e);
    // Both maps must learn of the element: elementMap is keyed by the element id, and instanceMap
    // by the instance id, which is the key the lookup above uses on the next move.
    LayerIdMap_Insert(&room->elementMap, e->id, e);
    LayerIdMap_Insert(&room->instanceMap, id, e);
}

// layer_has_instance(layer, instance id or object index): 1 when on the layer, else -1.
LAYER_BUILTIN(F_LayerHasInstance)
{
    // "No" is -1 and not 0, the same value as for a missing layer, so a script has to compare with
    // 1.
    rvalue_set_real(result, -1);
    if (!LayerArgs_Count("layer_has_instance", argc, 2))
        return;
    CLayer* l = LayerArgs_Layer(LayerArgs_Room(), args, 0);
    if (!l) {
        Missing("layer_has_instance", "could not find specified layer in current room");
        return;
    }
    const int32_t value = arg_int32(args, 1);
    // The size of the number decides its meaning: 100000 and up is an instance id, 99999 and below
    // is an object index. So 100000 goes to the instance map, and 99999 is compared with the
    // objects on the layer.
    if (value > 99999) {
        CInstance* i = InstanceIdMap_Find(value);
        // A known instance is answered from its own layer fields, with no walk over the elements.
        // An instance that exists but is elsewhere leaves -1 without a message.
        if (!i)
            Missing("layer_has_instance", "could not find specified instance");
        else if (i->i_onlayer && i->i_layer == l->id)
            rvalue_set_real(result, 1);
        return;
    }
    // For an object index one matching instance is enough, so the walk ends at the first.
    for (CLayerElement* e = l->firstElement; e; e = e->next) {
        if (e->kind != LAYER_ELEMENT_INSTANCE)
            continue;
        // The cast is valid only after the kind test above. An element without an instance pointer
        // has no object to compare and is passed over.
        const CInstance* i = static_cast<CLayerInstanceElement*>(e)->instance;
        // Descendants count as well: asking for a parent object finds an instance whose object is
        // its child.
        if (i && (i->i_objindex == value || Object_IsChildOf(i->i_object, value))) {
            rvalue_set_real(result, 1);
            return;
        }
    }
}

// layer_set_visible(layer, visible).
LAYER_BUILTIN(F_LayerSetVisible)
{
    rvalue_set_real(result, -1);
    if (!LayerArgs_Count("layer_set_visible", argc, 2))
        return;
    if (CLayer* l = LayerArgs_Layer(LayerArgs_Room(), args, 0))
        l->visible = arg_bool(args, 1);
    else
        Missing("layer_set_visible", kCannotFind);
}

// layer_get_visible(layer): 1 or 0.
LAYER_BUILTIN(F_LayerGetVisible)
{
    // A failure reads as 0 here, so a missing layer looks the same as a hidden one apart from the
    // console line.
    rvalue_set_real(result, 0);
    if (!LayerArgs_Count("layer_get_visible", argc, 1))
        return;
    if (CLayer* l = LayerArgs_Layer(LayerArgs_Room(), args, 0))
        rvalue_set_real(result, l->visible ? 1 : 0);
    else
        Missing("layer_get_visible", kCannotFind);
}

// layer_exists(layer): 1 or 0.
LAYER_BUILTIN(F_LayerExists)
{
    rvalue_set_real(result, 0);
    // The count is tested first, so args[0] is not read when no argument was given. A missing
    // layer prints nothing, because its absence is the answer asked for.
    if (LayerArgs_Count("layer_exists", argc, 1) && LayerArgs_Layer(LayerArgs_Room(), args, 0))
        rvalue_set_real(result, 1);
}

// A float field of a layer set from argument 1; -1.
void SetLayerFloat(const char* name, RValue* result, int argc, RValue* args, float CLayer::*field)
{
    // The member pointer lets the four float setters share this body; they differ only in the name
    // used for the count report and the field written.
    rvalue_set_real(result, -1);
    if (!LayerArgs_Count(name, argc, 2))
        return;
    // A missing layer is ignored without a console message, unlike in layer_set_visible.
    if (CLayer* l = LayerArgs_Layer(LayerArgs_Room(), args, 0))
        l->*field = arg_float(args, 1);
}

// A float field of a layer; 0 when there is none.
void GetLayerFloat(const char* name, RValue* result, int argc, RValue* args, float CLayer::*field)
{
    // A missing layer gives 0, which is also an ordinary position or speed, so a script that must
    // know calls layer_exists first.
    rvalue_set_real(result, 0);
    if (!LayerArgs_Count(name, argc, 1))
        return;
    // The field is a float, so a value may come back slightly changed: 0.1 stored through layer_x
    // reads back as about 0.10000000149.
    if (CLayer* l = LayerArgs_Layer(LayerArgs_Room(), args, 0))
        rvalue_set_real(result, double(l->*field));
}

// The name passed here appears in the wrong-count error, so it should match the name under which
// the function is registered below.
LAYER_BUILTIN(F_LayerX) { SetLayerFloat("layer_x", result, argc, args, &CLayer::x); }
LAYER_BUILTIN(F_LayerY) { SetLayerFloat("layer_y", result, argc, args, &CLayer::y); }
LAYER_BUILTIN(F_LayerHspeed) { SetLayerFloat("layer_hspeed", result, argc, args, &CLayer::hspeed); }
LAYER_BUILTIN(F_LayerVspeed) { SetLayerFloat("layer_vspeed", result, argc, args, &CLayer::vspeed); }
LAYER_BUILTIN(F_LayerGetX) { GetLayerFloat("layer_get_x", result, argc, args, &CLayer::x); }
LAYER_BUILTIN(F_LayerGetY) { GetLayerFloat("layer_get_y", result, argc, args, &CLayer::y); }
LAYER_BUILTIN(F_LayerGetHspeed) { GetLayerFloat("layer_get_hspeed", result, argc, args, &CLayer::hspeed); }
LAYER_BUILTIN(F_LayerGetVspeed) { GetLayerFloat("layer_get_vspeed", result, argc, args, &CLayer::vspeed); }

// An int field of a layer set from argument 1 (a script also makes the layer script instance); -1.
void SetLayerInt(const char* name, RValue* result, int argc, RValue* args, int32_t CLayer::*field, bool script)
{
    rvalue_set_real(result, -1);
    if (!LayerArgs_Count(name, argc, 2))
        return;
    // A missing layer returns before the field is touched and before a script instance can be
    // made, with no message.
    CLayer* l = LayerArgs_Layer(LayerArgs_Room(), args, 0);
    if (!l)
        return;
    // The value is stored first and then tested in its stored form. Setting -1 therefore clears a
    // script without making the script instance, while 0 and other values do make it.
    l->*field = arg_int32(args, 1);
    if (script && l->*field != -1)
        Layer_MakeScriptInstance();
}

// An int field of a layer; -1 when there is none.
void GetLayerInt(const char* name, RValue* result, int argc, RValue* args, int32_t CLayer::*field)
{
    // For the script getters -1 stands both for a missing layer and for a layer with no script.
    rvalue_set_real(result, -1);
    if (!LayerArgs_Count(name, argc, 1))
        return;
    if (CLayer* l = LayerArgs_Layer(LayerArgs_Room(), args, 0))
        rvalue_set_real(result, l->*field);
}

// The final true asks for the script instance; layer_shader passes false because its value is only
// stored.
LAYER_BUILTIN(F_LayerScriptBegin) { SetLayerInt("layer_script_begin", result, argc, args, &CLayer::beginScript, true); }
LAYER_BUILTIN(F_LayerScriptEnd) { SetLayerInt("layer_script_end", result, argc, args, &CLayer::endScript, true); }
LAYER_BUILTIN(F_LayerShader) { SetLayerInt("layer_shader", result, argc, args, &CLayer::shader, false); }
LAYER_BUILTIN(F_LayerGetScriptBegin) { GetLayerInt("layer_get_script_begin", result, argc, args, &CLayer::beginScript); }
LAYER_BUILTIN(F_LayerGetScriptEnd) { GetLayerInt("layer_get_script_end", result, argc, args, &CLayer::endScript); }
LAYER_BUILTIN(F_LayerGetShader) { GetLayerInt("layer_get_shader", result, argc, args, &CLayer::shader); }

// ---- the target room, listings, names, depth, elements

// layer_set_target_room(room).
LAYER_BUILTIN(F_LayerSetTargetRoom)
{
    (void)result;
    // A call without arguments does nothing and reports nothing. The room set here is the one
    // later calls reach through LayerArgs_Room, until it is changed or reset with -1.
    if (argc >= 1)
        Layer_SetTargetRoomIndex(arg_int32(args, 0));
}

// layer_get_target_room().
LAYER_BUILTIN(F_LayerGetTargetRoom) { rvalue_set_real(result, Layer_GetTargetRoomIndex()); }

// layer_reset_target_room().
LAYER_BUILTIN(F_LayerResetTargetRoom) { Layer_SetTargetRoomIndex(-1); }

// layer_get_all(): the ids of the layers that are not dynamic, in layer order.
LAYER_BUILTIN(F_LayerGetAll)
{
    // Failure leaves the number -1 where success gives an array, so the two differ in type.
    rvalue_set_real(result, -1);
    if (argc != 0) {
        Error_Show("layer_get_all() - doesn't take any arguments", false);
        return;
    }
    RoomLayers* room = LayerArgs_Room();
    if (!room)
        return;
    std::vector<int32_t> ids;
    for (CLayer* l = room->first; l; l = l->next)
        if (!l->dynamic)
            ids.push_back(l->id);
    // A room with no layers to list gives an empty array, not the [-1] of layer_get_id_at_depth.
    // data() may be null for an empty vector, but with a count of 0 it is not read.
    LayerArgs_ResultArray(result, ids.data(), int32_t(ids.size()));
}

// layer_get_all_elements(layer): the element ids in element order.
LAYER_BUILTIN(F_LayerGetAllElements)
{
    rvalue_set_real(result, -1);
    if (argc != 1) {
        Error_Show("layer_get_all_elements() - takes one argument", false);
        return;
    }
    CLayer* l = LayerArgs_Layer(LayerArgs_Room(), args, 0);
    if (!l) {
        Missing("layer_get_all_elements", "can't find specified layer");
        return;
    }
    // Elements of each kind are listed, instance elements included. These are element ids, so an
    // instance element contributes its own id and not that of its instance.
    std::vector<int32_t> ids;
    for (CLayerElement* e = l->firstElement; e; e = e->next)
        ids.push_back(e->id);
    LayerArgs_ResultArray(result, ids.data(), int32_t(ids.size()));
}

// layer_get_name(layer): the stored name ("" for a layer without one).
LAYER_BUILTIN(F_LayerGetName)
{
    rvalue_set_real(result, -1);
    if (argc != 1) {
        Error_Show("layer_get_name() - takes a layer name or ID", false);
        return;
    }
    // Success gives a string and failure the number -1. A null name is turned into "" before it
    // reaches RValue_SetString.
    if (CLayer* l = LayerArgs_Layer(LayerArgs_Room(), args, 0))
        RValue_SetString(result, l->name ? l->name : "");
    else
        Missing("layer_get_name", "can't find specified layer");
}

// layer_depth(layer, depth): moves the layer and queues its instances' depth change.
LAYER_BUILTIN(F_LayerDepth)
{
    rvalue_set_real(result, -1);
    if (argc != 2) {
        Error_Show("layer_depth() - wrong number of parameters", false);
        return;
    }
    RoomLayers* room = LayerArgs_Room();
    CLayer* l = LayerArgs_Layer(room, args, 0);
    if (!l) {
        Missing("layer_depth", "can't find specified layer");
        return;
    }
    // An unchanged depth returns early, which spares the layer move and keeps its instances out of
    // the depth queue.
    const int32_t depth = arg_int32(args, 1);
    if (depth == l->depth)
        return;
    // The layer is moved first, then its instances are given the same depth, so that layer and
    // instances agree.
    Layer_SetDepth(room, l, depth);
    for (CLayerElement* e = l->firstElement; e; e = e->next)
        if (e->kind == LAYER_ELEMENT_INSTANCE)
            if (CInstance* i = static_cast<CLayerInstanceElement*>(e)->instance) {
                // The instance depth is a float while the layer depth is an int32, so they match
                // exactly only up to 16777216 in size; a layer depth of 16777217 becomes 16777216
                // on the instance.
                i->i_depth = float(depth);
                InstanceQueue_Add(Frame_DepthChangeQueue(), i);
            }
}

// The element of argument 0 for the element queries, reported in their words; null when missing.
CLayerElement* QueriedElement(const char* name, RValue* args)
{
    CRoom* target = nullptr;
    RoomLayers* room = LayerArgs_Room(&target);
    // LayerArgs_Element returns null both for no room and for no element. The room is tested
    // separately so that each case gets its own message.
    if (!room) {
        Missing(name, "room is invalid");
        return nullptr;
    }
    // Kind 0 accepts an element of whatever kind, since these queries apply to all of them.
    CLayerElement* e = LayerArgs_Element(room, args, 0, 0);
    if (!e)
        Missing(name, "can't find specified element");
    return e;
}

// layer_get_element_layer(element): the id of its layer.
LAYER_BUILTIN(F_LayerGetElementLayer)
{
    rvalue_set_real(result, -1);
    if (argc != 1) {
        Error_Show("layer_get_element_layer() - takes a single parameter", false);
        return;
    }
    // QueriedElement has already reported a missing room or element, so there is no else branch
    // for it. The message below covers an element that was found but has no layer.
    if (CLayerElement* e = QueriedElement("layer_get_element_layer", args)) {
        if (e->layer)
            rvalue_set_real(result, e->layer->id);
        else
            Missing("layer_get_element_layer", "element is not on a valid layer");
    }
}

// layer_get_element_type(element): its kind.
LAYER_BUILTIN(F_LayerGetElementType)
{
    rvalue_set_real(result, -1);
    if (argc != 1) {
        Error_Show("layer_get_element_type() - takes a single parameter", false);
        return;
    }
    if (CLayerElement* e = QueriedElement("layer_get_element_type", args))
        rvalue_set_real(result, e->kind);
}

// layer_element_move(element, layer id): to the front of the target layer.
LAYER_BUILTIN(F_LayerElementMove)
{
    rvalue_set_real(result, -1);
    if (argc != 2) {
        Error_Show("layer_element_move() - takes two parameters", false);
        return;
    }
    // This comes before the target is looked up, so with both arguments bad only the element is
    // reported.
    CLayerElement* e = QueriedElement("layer_element_move", args);
    if (!e)
        return;
    // A found element proves that a target room exists. It is fetched again because QueriedElement
    // hands back only the element.
    RoomLayers* room = LayerArgs_Room();
    // The target is read as an id only; a layer name is not accepted here, unlike in the builtins
    // that use LayerArgs_Layer.
    CLayer* target = Layer_FindById(room, arg_int32(args, 1));
    if (!target) {
        Missing("layer_element_move", "can't find target layer");
        return;
    }
    Layer_MoveElementToLayer(room, e, target);
}

// layer_force_draw_depth(force, depth).
LAYER_BUILTIN(F_LayerForceDrawDepth)
{
    // The result is not written on either path of this builtin.
    if (argc != 2) {
        Error_Show("layer_force_draw_depth() - takes two parameters", false);
        return;
    }
    // The depth is passed on even when force is false, so both arguments are required in either
    // case.
    Layer_SetForcedDrawDepth(arg_bool(args, 0), arg_int32(args, 1));
}

// layer_is_draw_depth_forced(): 1 or 0.
LAYER_BUILTIN(F_LayerIsDrawDepthForced) { rvalue_set_real(result, Layer_IsDrawDepthForced() ? 1 : 0); }

// layer_get_forced_depth().
LAYER_BUILTIN(F_LayerGetForcedDepth) { rvalue_set_real(result, Layer_GetForcedDepth()); }
}  // namespace

// The layer builtins, first run of the order.
void LayerBuiltins_RegisterLayers()
{
    // The last number agrees with the argument count the function expects. layer_create, which
    // takes one or two, is entered with 2, its longer form.
    register_builtin("layer_get_id", F_LayerGetId, 1);
    register_builtin("layer_get_id_at_depth", F_LayerGetIdAtDepth, 1);
    register_builtin("layer_get_depth", F_LayerGetDepth, 1);
    register_builtin("layer_create", F_LayerCreate, 2);
    register_builtin("layer_destroy", F_LayerDestroy, 1);
    register_builtin("layer_destroy_instances", F_LayerDestroyInstances, 1);
    register_builtin("layer_add_instance", F_LayerAddInstance, 2);
    register_builtin("layer_has_instance", F_LayerHasInstance, 2);
    register_builtin("layer_set_visible", F_LayerSetVisible, 2);
    register_builtin("layer_get_visible", F_LayerGetVisible, 1);
    register_builtin("layer_exists", F_LayerExists, 1);
    register_builtin("layer_x", F_LayerX, 2);
    register_builtin("layer_y", F_LayerY, 2);
    register_builtin("layer_get_x", F_LayerGetX, 1);
    register_builtin("layer_get_y", F_LayerGetY, 1);
    register_builtin("layer_hspeed", F_LayerHspeed, 2);
    register_builtin("layer_vspeed", F_LayerVspeed, 2);
    register_builtin("layer_get_hspeed", F_LayerGetHspeed, 1);
    register_builtin("layer_get_vspeed", F_LayerGetVspeed, 1);
    register_builtin("layer_script_begin", F_LayerScriptBegin, 2);
    register_builtin("layer_script_end", F_LayerScriptEnd, 2);
    register_builtin("layer_shader", F_LayerShader, 2);
    register_builtin("layer_get_script_begin", F_LayerGetScriptBegin, 1);
    register_builtin("layer_get_script_end", F_LayerGetScriptEnd, 1);
    register_builtin("layer_get_shader", F_LayerGetShader, 1);
}

// The general element builtins, second run of the order.
void LayerBuiltins_RegisterGeneral()
{
    // The functions without parameters are entered with 0. Of those, only layer_get_all checks the
    // count itself.
    register_builtin("layer_set_target_room", F_LayerSetTargetRoom, 1);
    register_builtin("layer_get_target_room", F_LayerGetTargetRoom, 0);
    register_builtin("layer_reset_target_room", F_LayerResetTargetRoom, 0);
    register_builtin("layer_get_all", F_LayerGetAll, 0);
    register_builtin("layer_get_all_elements", F_LayerGetAllElements, 1);
    register_builtin("layer_get_name", F_LayerGetName, 1);
    register_builtin("layer_depth", F_LayerDepth, 2);
    register_builtin("layer_get_element_layer", F_LayerGetElementLayer, 1);
    register_builtin("layer_get_element_type", F_LayerGetElementType, 1);
    register_builtin("layer_element_move", F_LayerElementMove, 2);
    register_builtin("layer_force_draw_depth", F_LayerForceDrawDepth, 2);
    register_builtin("layer_is_draw_depth_forced", F_LayerIsDrawDepthForced, 0);
    register_builtin("layer_get_forced_depth", F_LayerGetForcedDepth, 0);
}

// Every layer builtin in its fixed order.
void RegisterLayerBuiltins()
{
    // The first two runs are defined above; the other four are declared in the shared support
    // header and come from the other builtin files. Adding a run means declaring it there and
    // calling it here at its place in the order.
    LayerBuiltins_RegisterLayers();
    LayerBuiltins_RegisterGeneral();
    LayerBuiltins_RegisterBackgrounds();
    LayerBuiltins_RegisterSprites();
    LayerBuiltins_RegisterTilemaps();
    LayerBuiltins_RegisterTiles();
}
