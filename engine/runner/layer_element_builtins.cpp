// runner/layer_element_builtins.cpp: the background and sprite element builtins (find, create,
// destroy, set and get their fields) and activating or deactivating every instance on a layer.
#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/console.h"
#include "core/mem.h"
#include "core/rvalue.h"
#include "object/active_list.h"
#include "object/instance.h"
#include "runner/layer_builtin_support.h"
#include "runner/room.h"

#include <new>

namespace {
// ---- background elements

// layer_background_get_id(layer): the background element carrying the layer's name.
LAYER_BUILTIN(F_BackgroundGetId)
{
    // The failure value goes in first, so a wrong argument count or a missing layer can simply
    // return and leave -1 behind.
    rvalue_set_real(result, -1);
    if (!LayerArgs_Count("layer_background_get_id", argc, 1))
        return;
    // The layer is looked up before the search because its own name is the search key; without the
    // null test below, reading l->name for a missing layer would go through a null pointer.
    const CLayer* l = LayerArgs_Layer(LayerArgs_Room(), args, 0);
    if (l)
        rvalue_set_real(result, LayerArgs_NamedElementId(l, l->name, LAYER_ELEMENT_BACKGROUND));
}

// layer_background_exists(layer, element).
LAYER_BUILTIN(F_BackgroundExists)
{
    // Starts at 0, not -1 as in the lookups: a wrong count has to read as false in a script's
    // condition, and -1 would not be a plain yes or no.
    rvalue_set_real(result, 0);
    if (LayerArgs_Count("layer_background_exists", argc, 2))
        rvalue_set_real(result, LayerArgs_ElementOfKind(LayerArgs_Layer(LayerArgs_Room(), args, 0), arg_int32(args, 1),
                                              LAYER_ELEMENT_BACKGROUND));
}

// layer_background_create(layer, sprite): the new element's id.
LAYER_BUILTIN(F_BackgroundCreate)
{
    // Stays -1 on both early returns; the id replaces it only once the element has been handed to
    // Layer_AddElement.
    rvalue_set_real(result, -1);
    if (!LayerArgs_Count("layer_background_create", argc, 2))
        return;
    // Filled by LayerArgs_Room along with the returned layer data. The room itself is needed again
    // at the end, to tell Layer_AddElement whether the element goes into the current room.
    CRoom* target = nullptr;
    RoomLayers* room = LayerArgs_Room(&target);
    CLayer* l = LayerArgs_Layer(room, args, 0);
    // Tested before anything is allocated, so this return leaves no element or record to free.
    if (!l) {
        g_OutputConsole->Output("layer_background_create() - could not find specified layer in current room");
        return;
    }
    CLayerBackgroundElement* e = Layer_NewBackgroundElement();
    // A background element keeps its drawing fields in a separate record, which has to be attached
    // here or the field setters would skip the element. The record is built by placement new in
    // memory from MEM_ALLOC, so a plain delete would not match how it was made.
    e->background = new (MEM_ALLOC(sizeof(LayerBackground))) LayerBackground();
    // Only the sprite is taken from the script; the other fields keep what the LayerBackground
    // constructor gave them, such as the blend of -1.
    e->background->sprite = arg_int32(args, 1);
    // Added last, when the record and its sprite are in place, so the layer receives a complete
    // element.
    rvalue_set_real(result, Layer_AddElement(room, l, e, LayerArgs_IsCurrentRoom(target)));
}

// layer_background_destroy(element) and layer_sprite_destroy(element): any kind goes.
void DestroyElement(const char* name, RValue* result, int argc, RValue* args)
{
    // The result is -1 whether or not something was removed, so a script learns nothing from it
    // and has to ask the matching exists builtin.
    rvalue_set_real(result, -1);
    if (LayerArgs_Count(name, argc, 1))
        Layer_RemoveElement(LayerArgs_Room(), arg_int32(args, 0), true, false);
}

// Shares its body with layer_sprite_destroy; the name passed on serves only the argument count
// check.
LAYER_BUILTIN(F_BackgroundDestroy) { DestroyElement("layer_background_destroy", result, argc, args); }

// A background field set from argument 1; -1. Elements without a background record stay.
template <class Set>
void SetBackground(const char* name, RValue* result, int argc, RValue* args, Set set)
{
    // The helper handles the count, the element lookup and the result; the lambda adds only the
    // step from the element to its record. The value in argument 1 is read inside set, so it is
    // not converted at all when the record is absent.
    LayerArgs_SetField<CLayerBackgroundElement>(name, result, argc, args, LAYER_ELEMENT_BACKGROUND,
                                                [&](CLayerBackgroundElement* e) {
                                                    // The record is a pointer that may be null, and the
                                                    // set lambdas dereference it without a test of their
                                                    // own.
                                                    if (e->background)
                                                        set(e->background);
                                                });
}

// A background field: -1 for a wrong count, else the default until the element is found.
template <class Get>
void GetBackground(const char* name, RValue* result, int argc, RValue* args, double fallback, Get get)
{
    // The fallback is used twice: the helper gives it when no element is found, and the lambda
    // gives it when the element has no record. A script therefore cannot tell these two cases
    // apart.
    LayerArgs_GetField<CLayerBackgroundElement>(
        name, result, argc, args, LAYER_ELEMENT_BACKGROUND, fallback,
        [&](const CLayerBackgroundElement* e) { return e->background ? double(get(e->background)) : fallback; });
}

// This and the setters below differ only in the script name, the argument reader and the field
// written. Each stores the converted argument as it is, so a range limit, if one is wanted, has to
// be added in the lambda.
LAYER_BUILTIN(F_BackgroundVisible)
{
    SetBackground("layer_background_visible", result, argc, args, [&](LayerBackground* b) { b->visible = arg_bool(args, 1); });
}
LAYER_BUILTIN(F_BackgroundHtiled)
{
    SetBackground("layer_background_htiled", result, argc, args, [&](LayerBackground* b) { b->htiled = arg_bool(args, 1); });
}
LAYER_BUILTIN(F_BackgroundVtiled)
{
    SetBackground("layer_background_vtiled", result, argc, args, [&](LayerBackground* b) { b->vtiled = arg_bool(args, 1); });
}
// Zero and negative scales are stored unchanged, and the vertical scale is left alone: the two are
// set by separate calls.
LAYER_BUILTIN(F_BackgroundXscale)
{
    SetBackground("layer_background_xscale", result, argc, args, [&](LayerBackground* b) { b->xscale = arg_float(args, 1); });
}
LAYER_BUILTIN(F_BackgroundYscale)
{
    SetBackground("layer_background_yscale", result, argc, args, [&](LayerBackground* b) { b->yscale = arg_float(args, 1); });
}
LAYER_BUILTIN(F_BackgroundStretch)
{
    SetBackground("layer_background_stretch", result, argc, args, [&](LayerBackground* b) { b->stretch = arg_bool(args, 1); });
}
LAYER_BUILTIN(F_BackgroundBlend)
{
    SetBackground("layer_background_blend", result, argc, args, [&](LayerBackground* b) { b->blend = arg_int32(args, 1); });
}
// No clamp to 0..1 takes place here: an argument of 1.5 is stored as 1.5.
LAYER_BUILTIN(F_BackgroundAlpha)
{
    SetBackground("layer_background_alpha", result, argc, args, [&](LayerBackground* b) { b->alpha = arg_float(args, 1); });
}
// Read with arg_float and not arg_int32, so a position between two frames such as 2.5 keeps its
// fraction when the argument is read.
LAYER_BUILTIN(F_BackgroundIndex)
{
    SetBackground("layer_background_index", result, argc, args, [&](LayerBackground* b) { b->imageIndex = arg_float(args, 1); });
}
LAYER_BUILTIN(F_BackgroundSpeed)
{
    SetBackground("layer_background_speed", result, argc, args, [&](LayerBackground* b) { b->imageSpeed = arg_float(args, 1); });
}
// Also registered as layer_background_change: the name in the count report is this one's.
LAYER_BUILTIN(F_BackgroundSprite)
{
    SetBackground("layer_background_sprite", result, argc, args, [&](LayerBackground* b) { b->sprite = arg_int32(args, 1); });
}

// The fallback is 1, so a missing element reads as visible. A script that needs to know whether
// the element is there must use layer_background_exists.
LAYER_BUILTIN(F_BackgroundGetVisible)
{
    GetBackground("layer_background_get_visible", result, argc, args, 1, [](const LayerBackground* b) { return b->visible ? 1.0 : 0.0; });
}
// Here the fallback equals the wrong-count result, so -1 covers a bad call, a missing element and
// a missing record alike.
LAYER_BUILTIN(F_BackgroundGetSprite)
{
    GetBackground("layer_background_get_sprite", result, argc, args, -1, [](const LayerBackground* b) { return double(b->sprite); });
}
LAYER_BUILTIN(F_BackgroundGetHtiled)
{
    GetBackground("layer_background_get_htiled", result, argc, args, 0, [](const LayerBackground* b) { return b->htiled ? 1.0 : 0.0; });
}
LAYER_BUILTIN(F_BackgroundGetVtiled)
{
    GetBackground("layer_background_get_vtiled", result, argc, args, 0, [](const LayerBackground* b) { return b->vtiled ? 1.0 : 0.0; });
}
// Scales fall back to 1, the neutral factor, so a script that multiplies by the result is not
// thrown to zero by a missing element.
LAYER_BUILTIN(F_BackgroundGetXscale)
{
    GetBackground("layer_background_get_xscale", result, argc, args, 1, [](const LayerBackground* b) { return double(b->xscale); });
}
LAYER_BUILTIN(F_BackgroundGetYscale)
{
    GetBackground("layer_background_get_yscale", result, argc, args, 1, [](const LayerBackground* b) { return double(b->yscale); });
}
LAYER_BUILTIN(F_BackgroundGetStretch)
{
    GetBackground("layer_background_get_stretch", result, argc, args, 0, [](const LayerBackground* b) { return b->stretch ? 1.0 : 0.0; });
}
// The blend as a signed value (a new background's -1 stays -1).
LAYER_BUILTIN(F_BackgroundGetBlend)
{
    // The fallback of 0 differs from a new background's -1, so here a missing element can be told
    // from an untouched blend; a wrong count, however, also gives -1.
    GetBackground("layer_background_get_blend", result, argc, args, 0, [](const LayerBackground* b) { return double(b->blend); });
}
// A missing element reads as 0, the same as a background whose alpha was set to 0.
LAYER_BUILTIN(F_BackgroundGetAlpha)
{
    GetBackground("layer_background_get_alpha", result, argc, args, 0, [](const LayerBackground* b) { return double(b->alpha); });
}
// The index falls back to -1 while the speed below falls back to 0, since 0 is itself a valid
// frame index.
LAYER_BUILTIN(F_BackgroundGetIndex)
{
    GetBackground("layer_background_get_index", result, argc, args, -1, [](const LayerBackground* b) { return double(b->imageIndex); });
}
LAYER_BUILTIN(F_BackgroundGetSpeed)
{
    GetBackground("layer_background_get_speed", result, argc, args, 0, [](const LayerBackground* b) { return double(b->imageSpeed); });
}

// ---- sprite elements

// layer_sprite_get_id(layer, name): the first element of that name, when it is a sprite.
LAYER_BUILTIN(F_SpriteGetId)
{
    rvalue_set_real(result, -1);
    // The name comes from argument 1, unlike the background lookup, which uses the layer's own
    // name; no layer field is read here, so the layer is passed on without a null test.
    if (LayerArgs_Count("layer_sprite_get_id", argc, 2))
        rvalue_set_real(result, LayerArgs_NamedElementId(LayerArgs_Layer(LayerArgs_Room(), args, 0), arg_string(args, 1),
                                               LAYER_ELEMENT_SPRITE));
}

// layer_sprite_exists(layer, element).
LAYER_BUILTIN(F_SpriteExists)
{
    rvalue_set_real(result, 0);
    if (LayerArgs_Count("layer_sprite_exists", argc, 2))
        rvalue_set_real(result, LayerArgs_ElementOfKind(LayerArgs_Layer(LayerArgs_Room(), args, 0), arg_int32(args, 1),
                                              LAYER_ELEMENT_SPRITE));
}

// layer_sprite_create(layer, x, y, sprite): the new element's id.
LAYER_BUILTIN(F_SpriteCreate)
{
    // As with backgrounds, -1 remains the answer until the element has been added.
    rvalue_set_real(result, -1);
    if (!LayerArgs_Count("layer_sprite_create", argc, 4))
        return;
    CRoom* target = nullptr;
    RoomLayers* room = LayerArgs_Room(&target);
    CLayer* l = LayerArgs_Layer(room, args, 0);
    // Returns before the element is made, so a failed lookup has nothing to undo.
    if (!l) {
        g_OutputConsole->Output("layer_sprite_create() - could not find specified layer in current room\n");
        return;
    }
    // Position and sprite are the only fields filled from the arguments; scale, angle, blend,
    // alpha and animation keep the values Layer_NewSpriteElement gave them until their own setters
    // run.
    CLayerSpriteElement* e = Layer_NewSpriteElement();
    e->x = arg_float(args, 1);
    e->y = arg_float(args, 2);
    e->sprite = arg_int32(args, 3);
    rvalue_set_real(result, Layer_AddElement(room, l, e, LayerArgs_IsCurrentRoom(target)));
}

LAYER_BUILTIN(F_SpriteDestroy) { DestroyElement("layer_sprite_destroy", result, argc, args); }

// A sprite element field set from argument 1; -1.
template <class Set>
void SetSprite(const char* name, RValue* result, int argc, RValue* args, Set set)
{
    // Sprite fields lie in the element itself, not in a separate record, so set is passed straight
    // through with no null test as in SetBackground.
    LayerArgs_SetField<CLayerSpriteElement>(name, result, argc, args, LAYER_ELEMENT_SPRITE, set);
}

// A sprite element field: -1 for a wrong count, else the default until the element is found.
template <class Get>
void GetSprite(const char* name, RValue* result, int argc, RValue* args, double fallback, Get get)
{
    // With no record that could be absent, the fallback has a single use here: the element was not
    // found.
    LayerArgs_GetField<CLayerSpriteElement>(name, result, argc, args, LAYER_ELEMENT_SPRITE, fallback, get);
}

// Replaces the sprite alone. The image index and speed carry over, so a script that wants the new
// sprite to start at its first frame must also call layer_sprite_index.
LAYER_BUILTIN(F_SpriteChange)
{
    SetSprite("layer_sprite_change", result, argc, args, [&](CLayerSpriteElement* e) { e->sprite = arg_int32(args, 1); });
}
LAYER_BUILTIN(F_SpriteIndex)
{
    SetSprite("layer_sprite_index", result, argc, args, [&](CLayerSpriteElement* e) { e->imageIndex = arg_float(args, 1); });
}
LAYER_BUILTIN(F_SpriteSpeed)
{
    SetSprite("layer_sprite_speed", result, argc, args, [&](CLayerSpriteElement* e) { e->imageSpeed = arg_float(args, 1); });
}
LAYER_BUILTIN(F_SpriteXscale)
{
    SetSprite("layer_sprite_xscale", result, argc, args, [&](CLayerSpriteElement* e) { e->xscale = arg_float(args, 1); });
}
LAYER_BUILTIN(F_SpriteYscale)
{
    SetSprite("layer_sprite_yscale", result, argc, args, [&](CLayerSpriteElement* e) { e->yscale = arg_float(args, 1); });
}
LAYER_BUILTIN(F_SpriteAngle)
{
    SetSprite("layer_sprite_angle", result, argc, args, [&](CLayerSpriteElement* e) { e->angle = arg_float(args, 1); });
}
LAYER_BUILTIN(F_SpriteBlend)
{
    // The cast wraps negative values: -1 is stored as 4294967295, and layer_sprite_get_blend then
    // returns that number and not -1. The background setter keeps the sign.
    SetSprite("layer_sprite_blend", result, argc, args, [&](CLayerSpriteElement* e) { e->blend = uint32_t(arg_int32(args, 1)); });
}
LAYER_BUILTIN(F_SpriteAlpha)
{
    SetSprite("layer_sprite_alpha", result, argc, args, [&](CLayerSpriteElement* e) { e->alpha = arg_float(args, 1); });
}
LAYER_BUILTIN(F_SpriteX)
{
    SetSprite("layer_sprite_x", result, argc, args, [&](CLayerSpriteElement* e) { e->x = arg_float(args, 1); });
}
LAYER_BUILTIN(F_SpriteY)
{
    SetSprite("layer_sprite_y", result, argc, args, [&](CLayerSpriteElement* e) { e->y = arg_float(args, 1); });
}

// Fallbacks follow the field: -1 for the sprite and the image index, 1 for the scales, 0 for the
// rest.
LAYER_BUILTIN(F_SpriteGetSprite)
{
    GetSprite("layer_sprite_get_sprite", result, argc, args, -1, [](const CLayerSpriteElement* e) { return double(e->sprite); });
}
LAYER_BUILTIN(F_SpriteGetIndex)
{
    GetSprite("layer_sprite_get_index", result, argc, args, -1, [](const CLayerSpriteElement* e) { return double(e->imageIndex); });
}
LAYER_BUILTIN(F_SpriteGetSpeed)
{
    GetSprite("layer_sprite_get_speed", result, argc, args, 0, [](const CLayerSpriteElement* e) { return double(e->imageSpeed); });
}
LAYER_BUILTIN(F_SpriteGetXscale)
{
    GetSprite("layer_sprite_get_xscale", result, argc, args, 1, [](const CLayerSpriteElement* e) { return double(e->xscale); });
}
LAYER_BUILTIN(F_SpriteGetYscale)
{
    GetSprite("layer_sprite_get_yscale", result, argc, args, 1, [](const CLayerSpriteElement* e) { return double(e->yscale); });
}
LAYER_BUILTIN(F_SpriteGetAngle)
{
    GetSprite("layer_sprite_get_angle", result, argc, args, 0, [](const CLayerSpriteElement* e) { return double(e->angle); });
}
// The blend as an unsigned value (a new element's gives 4294967295).
LAYER_BUILTIN(F_SpriteGetBlend)
{
    // A double holds each 32-bit unsigned value exactly, so 4294967295 comes back without
    // rounding. The fallback of 0 cannot be told from a blend that was set to 0.
    GetSprite("layer_sprite_get_blend", result, argc, args, 0, [](const CLayerSpriteElement* e) { return double(e->blend); });
}
LAYER_BUILTIN(F_SpriteGetAlpha)
{
    GetSprite("layer_sprite_get_alpha", result, argc, args, 0, [](const CLayerSpriteElement* e) { return double(e->alpha); });
}
// 0 is also an ordinary coordinate, so a result of 0 does not show that the element is missing.
LAYER_BUILTIN(F_SpriteGetX)
{
    GetSprite("layer_sprite_get_x", result, argc, args, 0, [](const CLayerSpriteElement* e) { return double(e->x); });
}
LAYER_BUILTIN(F_SpriteGetY)
{
    GetSprite("layer_sprite_get_y", result, argc, args, 0, [](const CLayerSpriteElement* e) { return double(e->y); });
}

// ---- activation by layer

// The instance an element holds when it is an instance element, else null.
CInstance* ElementInstance(const CLayerElement* e)
{
    // The kind is tested before the cast, since other element types have no instance field to
    // read. An instance element that is not yet bound may hold null too, so callers must treat
    // null as nothing to do, not as the end of the list.
    return e->kind == LAYER_ELEMENT_INSTANCE ? static_cast<const CLayerInstanceElement*>(e)->instance : nullptr;
}

// instance_deactivate_layer(layer): from the first element up to the first deactivated instance.
LAYER_BUILTIN(F_InstanceDeactivateLayer)
{
    // The result is 0 in each case, including a missing layer and a layer with no instances.
    rvalue_set_real(result, 0);
    if (!LayerArgs_Count("instance_deactivate_layer", argc, 1))
        return;
    CLayer* l = LayerArgs_Layer(LayerArgs_Room(), args, 0);
    // A missing layer gives a null start, so the loop body does not run. Walking from the front
    // relies on the order that Layer_RoomStart and Layer_UpdateInstanceActivation keep: active
    // instances before deactivated ones.
    for (CLayerElement* e = l ? l->firstElement : nullptr; e;) {
        // Read before the state changes, because Layer_UpdateInstanceActivation moves a
        // deactivated element to the end of its layer, after which e->next no longer leads to the
        // old neighbour.
        CLayerElement* next = e->next;
        // Elements of other kinds, and unbound instance elements, are stepped over and do not stop
        // the walk.
        if (CInstance* i = ElementInstance(e)) {
            // Also ends the walk over elements moved during it. With active A and B, moving A to
            // the end gives B, A; moving B then gives A, B, and the next element saved for B is A,
            // now deactivated, so the loop stops.
            if (i->i_deactivated)
                break;
            CInstance::SetDeactivated(i, true);
            // Reached only by instances whose state has just changed, so one that was already
            // deactivated is not queued by this call.
            InstanceQueue_Add(Frame_ActivationQueue(), i);
        }
        e = next;
    }
}

// instance_activate_layer(layer): from the last element down to the first active instance.
LAYER_BUILTIN(F_InstanceActivateLayer)
{
    rvalue_set_real(result, 0);
    if (!LayerArgs_Count("instance_activate_layer", argc, 1))
        return;
    CLayer* l = LayerArgs_Layer(LayerArgs_Room(), args, 0);
    // Starts at the end, where deactivated instances are kept, so the active ones in front need
    // not be walked through.
    for (CLayerElement* e = l ? l->lastElement : nullptr; e;) {
        // Saved first for the same reason as the next pointer in deactivation: an activated
        // element is moved to the front of its layer, and its prev changes with it.
        CLayerElement* prev = e->prev;
        if (CInstance* i = ElementInstance(e)) {
            // Mirrors the stop in deactivation. With deactivated A and B, B moves to the front,
            // then A moves before it, giving A, B again; the element saved for A is B, now active,
            // and the loop ends with the order preserved.
            if (!i->i_deactivated)
                break;
            CInstance::SetDeactivated(i, false);
            // Queued after the flag is cleared, so the queue receives the instance in its new
            // state.
            InstanceQueue_Add(Frame_ActivationQueue(), i);
        }
        e = prev;
    }
}
}  // namespace

// The background element builtins, third run of the order.
void LayerBuiltins_RegisterBackgrounds()
{
    // The last number is the argument count and repeats the one checked inside each builtin;
    // change both together. Field setters take 2 (element and value), field getters 1 (element).
    register_builtin("layer_background_get_id", F_BackgroundGetId, 1);
    register_builtin("layer_background_exists", F_BackgroundExists, 2);
    register_builtin("layer_background_create", F_BackgroundCreate, 2);
    register_builtin("layer_background_destroy", F_BackgroundDestroy, 1);
    register_builtin("layer_background_visible", F_BackgroundVisible, 2);
    register_builtin("layer_background_htiled", F_BackgroundHtiled, 2);
    register_builtin("layer_background_vtiled", F_BackgroundVtiled, 2);
    register_builtin("layer_background_xscale", F_BackgroundXscale, 2);
    register_builtin("layer_background_yscale", F_BackgroundYscale, 2);
    register_builtin("layer_background_stretch", F_BackgroundStretch, 2);
    register_builtin("layer_background_blend", F_BackgroundBlend, 2);
    register_builtin("layer_background_alpha", F_BackgroundAlpha, 2);
    register_builtin("layer_background_index", F_BackgroundIndex, 2);
    register_builtin("layer_background_speed", F_BackgroundSpeed, 2);
    register_builtin("layer_background_sprite", F_BackgroundSprite, 2);
    register_builtin("layer_background_change", F_BackgroundSprite, 2);
    register_builtin("layer_background_get_visible", F_BackgroundGetVisible, 1);
    register_builtin("layer_background_get_sprite", F_BackgroundGetSprite, 1);
    register_builtin("layer_background_get_htiled", F_BackgroundGetHtiled, 1);
    register_builtin("layer_background_get_vtiled", F_BackgroundGetVtiled, 1);
    register_builtin("layer_background_get_xscale", F_BackgroundGetXscale, 1);
    register_builtin("layer_background_get_yscale", F_BackgroundGetYscale, 1);
    register_builtin("layer_background_get_stretch", F_BackgroundGetStretch, 1);
    register_builtin("layer_background_get_blend", F_BackgroundGetBlend, 1);
    register_builtin("layer_background_get_alpha", F_BackgroundGetAlpha, 1);
    register_builtin("layer_background_get_index", F_BackgroundGetIndex, 1);
    register_builtin("layer_background_get_speed", F_BackgroundGetSpeed, 1);
}

// The sprite element and activation builtins, fourth run of the order.
void LayerBuiltins_RegisterSprites()
{
    // Lookups here take a layer and a name or element, while the setters and getters take the
    // element id alone, which is why a script can change a sprite without knowing its layer.
    register_builtin("layer_sprite_get_id", F_SpriteGetId, 2);
    register_builtin("layer_sprite_exists", F_SpriteExists, 2);
    register_builtin("layer_sprite_create", F_SpriteCreate, 4);
    register_builtin("layer_sprite_destroy", F_SpriteDestroy, 1);
    register_builtin("layer_sprite_change", F_SpriteChange, 2);
    register_builtin("layer_sprite_index", F_SpriteIndex, 2);
    register_builtin("layer_sprite_speed", F_SpriteSpeed, 2);
    register_builtin("layer_sprite_xscale", F_SpriteXscale, 2);
    register_builtin("layer_sprite_yscale", F_SpriteYscale, 2);
    register_builtin("layer_sprite_angle", F_SpriteAngle, 2);
    register_builtin("layer_sprite_blend", F_SpriteBlend, 2);
    register_builtin("layer_sprite_alpha", F_SpriteAlpha, 2);
    register_builtin("layer_sprite_x", F_SpriteX, 2);
    register_builtin("layer_sprite_y", F_SpriteY, 2);
    register_builtin("layer_sprite_get_sprite", F_SpriteGetSprite, 1);
    register_builtin("layer_sprite_get_index", F_SpriteGetIndex, 1);
    register_builtin("layer_sprite_get_speed", F_SpriteGetSpeed, 1);
    register_builtin("layer_sprite_get_xscale", F_SpriteGetXscale, 1);
    register_builtin("layer_sprite_get_yscale", F_SpriteGetYscale, 1);
    register_builtin("layer_sprite_get_angle", F_SpriteGetAngle, 1);
    register_builtin("layer_sprite_get_blend", F_SpriteGetBlend, 1);
    register_builtin("layer_sprite_get_alpha", F_SpriteGetAlpha, 1);
    register_builtin("layer_sprite_get_x", F_SpriteGetX, 1);
    register_builtin("layer_sprite_get_y", F_SpriteGetY, 1);
    // These two take a layer and not an element, and act on instance elements only; sprites and
    // backgrounds on the layer are unaffected.
    register_builtin("instance_activate_layer", F_InstanceActivateLayer, 1);
    register_builtin("instance_deactivate_layer", F_InstanceDeactivateLayer, 1);
}
