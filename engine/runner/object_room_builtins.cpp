// runner/object_room_builtins.cpp: the object and room asset builtins. An object or room index
// that names nothing makes a query give its default and a change do nothing, silently unless a
// row says otherwise; background and view slots outside 0..7 change nothing. Room changes take
// effect the next time the room is entered.
#include "runner/object_room_builtins.h"

#include "assets/background.h"
#include "builtins/result_array.h"
#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/console.h"
#include "core/error.h"
#include "core/mem.h"
#include "core/rvalue.h"
#include "core/string_util.h"
#include "object/game_object.h"
#include "object/object_lists.h"
#include "runner/room.h"
#include "runner/room_table.h"

#include <cmath>

namespace {
// The object of argument 0, or null.
CGameObject* ObjectArg(RValue* a) { return Object_Get(arg_int32(a, 0)); }
// The room of argument 0, or null.
CRoom* RoomArg(RValue* a) { return Room_Get(arg_int32(a, 0)); }
// A slot number of 0..7 from argument pos, or -1.
int32_t Slot(RValue* a, int pos)
{
    // Serves the background slots as well as the view slots, so one bound, kRoomViews, covers both
    // arrays. Slot 7 comes back as 7; 8 and -3 both come back as -1, so callers need only test for
    // a negative number.
    const int32_t s = arg_int32(a, pos);
    return s >= 0 && s < kRoomViews ? s : -1;
}
// The view of room argument 0 at slot argument 1, or null when either names nothing.
RoomView* ViewArg(RValue* a)
{
    CRoom* room = RoomArg(a);
    const int32_t s = Slot(a, 1);
    // The address is formed only after both tests hold, so a caller that checks for null has
    // checked the room and the slot together.
    return room && s >= 0 ? &room->views[s] : nullptr;
}

void F_ObjectExists(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    rvalue_set_real(r, Object_Exists(arg_int32(a, 0)) ? 1 : 0);
}
void F_ObjectGetName(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    RValue_SetString(r, Object_GetName(arg_int32(a, 0)));
}

// An integer field of an object, -1 for a bad index.
template <int F>
void F_ObjectGetIndex(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    const CGameObject* o = ObjectArg(a);
    // All four entries are worked out whichever F is asked for, so each one guards against a null
    // object itself. F picks the entry: 0 sprite, 1 mask, 2 parent, 3 depth. A depth of -1 reads
    // the same as a missing object.
    const int32_t fields[4] = {o ? o->spriteIndex : -1, o ? o->maskIndex : -1, o ? o->parentIndex : -1, o ? o->depth : -1};
    rvalue_set_real(r, fields[F]);
}

// Flag bit B of an object as 1 or 0.
template <int B>
void F_ObjectGetFlag(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    const CGameObject* o = ObjectArg(a);
    // The bit test binds tighter than the &&, so flags are read only when the object exists. With
    // flags 5 (binary 101), B = 2 gives 1 and B = 1 gives 0.
    rvalue_set_real(r, o && (o->flags >> B) & 1u ? 1 : 0);
}
void F_ObjectGetPhysics(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    const CGameObject* o = ObjectArg(a);
    // Physics use is a field of its own rather than a flag bit, which is why F_ObjectGetFlag can't
    // serve here.
    rvalue_set_real(r, o && o->usesPhysics ? 1 : 0);
}

// object_is_ancestor(ind1, ind2): ind2 is a parent of ind1 or further up its chain.
void F_ObjectIsAncestor(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    CGameObject* o = ObjectArg(a);
    const int32_t ancestor = arg_int32(a, 1);
    rvalue_set_real(r, o && Object_IsChildOf(o, ancestor) ? 1 : 0);
}

// object_set_sprite / mask / depth (F 0, 1, 3).
template <int F>
void F_ObjectSetIndex(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    CGameObject* o = ObjectArg(a);
    const int32_t v = arg_int32(a, 1);
    if (!o)
        return;
    // F is fixed at compile time. Whatever is neither 0 nor 1 falls through to the depth, so this
    // must not be instantiated with 2, which means the parent in F_ObjectGetIndex; a parent change
    // needs the checks and the list rebuild of F_ObjectSetParent.
    if (F == 0)
        o->spriteIndex = v;
    else if (F == 1)
        o->maskIndex = v;
    else
        o->depth = v;
}

// object_set_solid / visible / persistent / collisions: flag bit B.
template <int B>
void F_ObjectSetFlag(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    CGameObject* o = ObjectArg(a);
    const bool on = arg_bool(a, 1);
    // Only bit B changes. From flags 5 (binary 101), switching bit 1 on gives 7 and switching bit
    // 2 off gives 1.
    if (o)
        o->flags = on ? o->flags | (1u << B) : o->flags & ~(1u << B);
}

// object_set_parent(ind, parent): cycles and missing parents are refused with a report; live
// instances move between the ancestors' lists.
void F_ObjectSetParent(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    const int32_t index = arg_int32(a, 0), parent = arg_int32(a, 1);
    CGameObject* o = Object_Get(index);
    // An object named as its own parent is dropped here without a report, before the cycle test
    // below is reached.
    if (index == parent || !o)
        return;
    CGameObject* p = nullptr;
    // A negative parent skips the checks and leaves p null, which is how a script takes an
    // object's parent away.
    if (parent >= 0) {
        p = Object_Get(parent);
        if (!p) {
            runtime_error("Setting a non-existing parent.", false);
            return;
        }
        // The new parent must not already descend from this object, or the chain would close on
        // itself. If object 2 has parent 1, object_set_parent(1, 2) finds 2 to be a child of 1 and
        // stops before anything has changed.
        if (Object_IsChildOf(p, index)) {
            runtime_error("Creating a cycle in the parent relation.", false);
            return;
        }
    }
    // The parent is changed first because the lists have to be rebuilt from the new chain; in the
    // other order they would still reflect the old one.
    Object_SetParent(o, p);
    Object_Lists_Build();
}

void F_ObjectAdd(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*) { rvalue_set_real(r, Object_Add()); }
void F_ObjectDelete(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    const int32_t index = arg_int32(a, 0);
    if (!Object_Exists(index)) {
        runtime_error("Trying to delete non-existing object.", false);
        rvalue_set_real(r, 0);
        return;
    }
    Object_Delete(index);
    // The answer comes from looking the index up again, so it is 1 only if the object is really
    // gone after the call.
    rvalue_set_real(r, Object_Exists(index) ? 0 : 1);
}

// object_event_clear(ind, type, number): nothing is removed; the lists are rebuilt.
void F_ObjectEventClear(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    CGameObject* o = ObjectArg(a);
    const int32_t type = arg_int32(a, 1), number = arg_int32(a, 2);
    if (o && o->GetEvent(type, number))
        Object_Lists_Build();
}
void F_ObjectEventAdd(RValue*, QXObjectBase*, QXObjectBase*, int, RValue*)
{
    // No argument is read and no object changes; the call stays available to scripts and prints
    // this line each time.
    g_OutputConsole->Output("object_event_add :: deprecated function\n");
}

void F_RoomExists(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    rvalue_set_real(r, Room_Exists(arg_int32(a, 0)) ? 1 : 0);
}
void F_RoomGetName(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    RValue_SetString(r, Room_GetName(arg_int32(a, 0)));
}
void F_RoomSetWidth(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    if (CRoom* room = RoomArg(a))
        room->width = arg_int32(a, 1);
}
void F_RoomSetHeight(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    if (CRoom* room = RoomArg(a))
        room->height = arg_int32(a, 1);
}

// Replaces an owned text by a copy.
void ReplaceText(char** field, const char* text)
{
    // The old text is released before the copy is made, so text must not point into it. A null
    // text is stored as an empty string, which leaves the field with a text of its own in either
    // case.
    MemFree(*field);
    *field = String_Duplicate(text ? text : "");
}
void F_RoomSetCaption(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    if (CRoom* room = RoomArg(a))
        ReplaceText(&room->caption, arg_string(a, 1));
}
void F_RoomSetPersistent(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    if (CRoom* room = RoomArg(a))
        room->persistent = arg_bool(a, 1);
}
void F_RoomSetCode(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    if (CRoom* room = RoomArg(a))
        ReplaceText(&room->creationCodeText, arg_string(a, 1));
}
void F_RoomSetBackgroundColour(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    if (CRoom* room = RoomArg(a)) {
        // Colour and visibility are set together, so a script that wants only a new colour has to
        // pass the current visibility again.
        room->colour = arg_int32(a, 1);
        room->showColour = arg_bool(a, 2);
    }
}

// room_set_background(ind, bind, vis, fore, back, x, y, htiled, vtiled, hspeed, vspeed, alpha).
void F_RoomSetBackground(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    CRoom* room = RoomArg(a);
    const int32_t s = Slot(a, 1);
    // Both tests come before the first write, so a bad room or slot leaves the background wholly
    // as it was.
    if (!room || s < 0)
        return;
    RoomBackground& b = room->backgrounds[s];
    b.visible = arg_bool(a, 2);
    b.foreground = arg_bool(a, 3);
    b.index = arg_int32(a, 4);
    b.x = arg_float(a, 5);
    b.y = arg_float(a, 6);
    b.htiled = arg_bool(a, 7);
    b.vtiled = arg_bool(a, 8);
    b.hspeed = arg_float(a, 9);
    b.vspeed = arg_float(a, 10);
    b.alpha = arg_float(a, 11);
    // The scale is not among the twelve arguments, so each call puts it back to 1 and any earlier
    // scale of this slot is lost.
    b.xscale = b.yscale = 1;
}

// Reads a view's port rectangle (x, y, w, h) from four arguments at first.
void ReadViewport(RoomView* v, RValue* a, int first)
{
    // The four values must sit side by side in the argument list: room_set_view passes 7 as first
    // and so uses arguments 7 to 10, room_set_viewport passes 3 and uses 3 to 6.
    v->xport = arg_int32(a, first);
    v->yport = arg_int32(a, first + 1);
    v->wport = arg_int32(a, first + 2);
    v->hport = arg_int32(a, first + 3);
}

// room_set_view(ind, vind, vis, xview, yview, wview, hview, xport, yport, wport, hport, hborder,
// vborder, hspeed, vspeed, obj).
void F_RoomSetView(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    RoomView* view = ViewArg(a);
    if (!view)
        return;
    RoomView& v = *view;
    // This is the view's own switch; the room-wide viewsEnabled is left alone and has its own
    // builtin.
    v.visible = arg_bool(a, 2);
    v.xview = arg_float(a, 3);
    v.yview = arg_float(a, 4);
    v.wview = arg_float(a, 5);
    v.hview = arg_float(a, 6);
    // Takes up arguments 7 to 10, so the borders carry on at 11.
    ReadViewport(&v, a, 7);
    v.hborder = arg_int32(a, 11);
    v.vborder = arg_int32(a, 12);
    v.hspeed = arg_int32(a, 13);
    v.vspeed = arg_int32(a, 14);
    v.object = arg_int32(a, 15);
}

// room_set_viewport(ind, vind, vis, xport, yport, wport, hport).
void F_RoomSetViewport(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    RoomView* v = ViewArg(a);
    if (!v)
        return;
    // Only visibility and the port rectangle change; the view rectangle, borders, speeds, followed
    // object and camera keep their values.
    v->visible = arg_bool(a, 2);
    ReadViewport(v, a, 3);
}

// room_get_viewport(ind, vind): [visible, xport, yport, wport, hport], all 0 for a bad slot.
void F_RoomGetViewport(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    const RoomView* view = ViewArg(a);
    if (!view) {
        // The fallback has the same five entries as a real answer, so a script can index it
        // without a test first. It looks the same as a hidden view whose port is all zeros.
        ResultArrayFromReals(r, 5, 0.0, 0.0, 0.0, 0.0, 0.0);
        return;
    }
    const RoomView& v = *view;
    ResultArrayFromReals(r, 5, v.visible ? 1.0 : 0.0, double(v.xport), double(v.yport), double(v.wport), double(v.hport));
}
void F_RoomSetViewEnabled(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    // Switches views for the room as a whole; each view's visible flag stays as it is.
    if (CRoom* room = RoomArg(a))
        room->viewsEnabled = arg_bool(a, 1);
}
void F_RoomGetCamera(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    const RoomView* v = ViewArg(a);
    rvalue_set_real(r, v ? v->cameraId : -1);
}
void F_RoomSetCamera(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    if (RoomView* v = ViewArg(a))
        v->cameraId = arg_int32(a, 2);
}
void F_RoomAdd(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*) { rvalue_set_real(r, Room_Add()); }
void F_RoomDuplicate(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    rvalue_set_real(r, Room_Duplicate(arg_int32(a, 0)));
}
void F_RoomAssign(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    // Only success or failure comes back, so the report is the same whatever the reason for the
    // refusal.
    if (!Room_Assign(arg_int32(a, 0), arg_int32(a, 1)))
        runtime_error("Error assigning a room.", false);
}
void F_RoomInstanceAdd(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    CRoom* room = RoomArg(a);
    const float x = arg_float(a, 1), y = arg_float(a, 2);
    const int32_t obj = arg_int32(a, 3);
    // The object index goes to the record without a check here; -1 is the answer when the room
    // does not exist.
    rvalue_set_real(r, room ? room->AddInstanceRecord(obj, x, y) : -1);
}
void F_RoomInstanceClear(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    if (CRoom* room = RoomArg(a))
        room->ClearInstanceRecords();
}

// room_tile_add(_ext): the checks, then a tile record with the blend's alpha in the top byte.
void AddTile(RValue* r, RValue* a, bool ext)
{
    // Set first so that both early returns below leave -1 as the answer; a tile that is added
    // overwrites it at the end.
    rvalue_set_real(r, -1);
    const int32_t back = arg_int32(a, 1);
    // The background is tested before the room, so a bad background is reported even if the room
    // is bad too, while a bad room alone gives -1 silently.
    if (!Background_Exists(back)) {
        runtime_error("Background does not exist.", false);
        return;
    }
    CRoom* room = RoomArg(a);
    if (!room)
        return;
    // Plain room_tile_add keeps these defaults: natural size and opaque white.
    double xscale = 1, yscale = 1;
    uint32_t blend = 0xFFFFFFFFu;
    // Arguments 9 to 11 exist only in the extended form, which is registered with 12 arguments
    // against 9, so they must not be read without ext.
    if (ext) {
        xscale = arg_float(a, 9);
        yscale = arg_float(a, 10);
        float alpha = arg_float(a, 11);
        // NaN is caught first because every comparison with it is false: it would pass both limits
        // unchanged, and converting it to an integer below is undefined. The limits keep the
        // product within 0 to 255, so it fits the top byte.
        alpha = std::isnan(alpha) ? 0.0f : alpha < 0 ? 0.0f : alpha > 1 ? 1.0f : alpha;
        // The fraction is cut off, not rounded: alpha 0.5 gives 127.5, then 127, and a blend of
        // 0x7FFFFFFF. The lower 24 bits stay white, so the extended form changes opacity but not
        // colour.
        blend = (uint32_t(alpha * 255.0f) << 24) | 0xFFFFFFu;
    }
    rvalue_set_real(r, room->AddTile(back, arg_int32(a, 2), arg_int32(a, 3), arg_int32(a, 4), arg_int32(a, 5),
                                     arg_float(a, 6), arg_float(a, 7), arg_int32(a, 8), xscale, yscale, blend));
}
void F_RoomTileAdd(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a) { AddTile(r, a, false); }
void F_RoomTileAddExt(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a) { AddTile(r, a, true); }
void F_RoomTileClear(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    if (CRoom* room = RoomArg(a))
        room->ClearTileRecords();
}
}  // namespace

// Registers the builtins.
void RegisterObjectRoomBuiltins(bool version2)
{
    // The last number is the argument count. The handlers ignore the count they are passed and
    // index the arguments directly, so it must be one more than the highest index a handler reads:
    // room_set_view reads up to 15 and is registered with 16.
    register_builtin("object_exists", F_ObjectExists, 1);
    register_builtin("object_get_name", F_ObjectGetName, 1);
    register_builtin("object_name", F_ObjectGetName, 1);
    register_builtin("object_get_sprite", F_ObjectGetIndex<0>, 1);
    register_builtin("object_get_mask", F_ObjectGetIndex<1>, 1);
    register_builtin("object_get_parent", F_ObjectGetIndex<2>, 1);
    // Reading and setting an object's depth is offered only when version2 is false.
    if (!version2)
        register_builtin("object_get_depth", F_ObjectGetIndex<3>, 1);
    // The template numbers are bit positions and must agree between getters and setters: 0 solid,
    // 1 visible, 2 persistent. Bit 4, collisions, has only a setter here.
    register_builtin("object_get_solid", F_ObjectGetFlag<0>, 1);
    register_builtin("object_get_visible", F_ObjectGetFlag<1>, 1);
    register_builtin("object_get_persistent", F_ObjectGetFlag<2>, 1);
    register_builtin("object_get_physics", F_ObjectGetPhysics, 1);
    register_builtin("object_is_ancestor", F_ObjectIsAncestor, 2);
    register_builtin("object_set_sprite", F_ObjectSetIndex<0>, 2);
    register_builtin("object_set_mask", F_ObjectSetIndex<1>, 2);
    if (!version2)
        register_builtin("object_set_depth", F_ObjectSetIndex<3>, 2);
    register_builtin("object_set_solid", F_ObjectSetFlag<0>, 2);
    register_builtin("object_set_visible", F_ObjectSetFlag<1>, 2);
    register_builtin("object_set_persistent", F_ObjectSetFlag<2>, 2);
    register_builtin("object_set_collisions", F_ObjectSetFlag<4>, 2);
    register_builtin("object_set_parent", F_ObjectSetParent, 2);
    register_builtin("object_add", F_ObjectAdd, 0);
    register_builtin("object_delete", F_ObjectDelete, 1);
    register_builtin("object_event_clear", F_ObjectEventClear, 3);
    register_builtin("object_event_add", F_ObjectEventAdd, 4);
    register_builtin("room_exists", F_RoomExists, 1);
    register_builtin("room_get_name", F_RoomGetName, 1);
    register_builtin("room_name", F_RoomGetName, 1);
    register_builtin("room_set_width", F_RoomSetWidth, 2);
    register_builtin("room_set_height", F_RoomSetHeight, 2);
    register_builtin("room_set_caption", F_RoomSetCaption, 2);
    register_builtin("room_set_persistent", F_RoomSetPersistent, 2);
    register_builtin("room_set_code", F_RoomSetCode, 2);
    register_builtin("room_set_background_color", F_RoomSetBackgroundColour, 3);
    register_builtin("room_set_background_colour", F_RoomSetBackgroundColour, 3);
    register_builtin("room_set_background", F_RoomSetBackground, 12);
    // The two sets exclude each other: without version2 one call sets the view and port rectangles
    // together, with it scripts handle the port and the camera id separately. Both work on the
    // same view slots of the room.
    if (!version2) {
        register_builtin("room_set_view", F_RoomSetView, 16);
    } else {
        register_builtin("room_set_viewport", F_RoomSetViewport, 7);
        register_builtin("room_get_viewport", F_RoomGetViewport, 2);
        register_builtin("room_get_camera", F_RoomGetCamera, 2);
        register_builtin("room_set_camera", F_RoomSetCamera, 3);
    }
    register_builtin("room_set_view_enabled", F_RoomSetViewEnabled, 2);
    register_builtin("room_add", F_RoomAdd, 0);
    register_builtin("room_duplicate", F_RoomDuplicate, 1);
    register_builtin("room_assign", F_RoomAssign, 2);
    register_builtin("room_instance_add", F_RoomInstanceAdd, 4);
    register_builtin("room_instance_clear", F_RoomInstanceClear, 1);
    register_builtin("room_tile_add", F_RoomTileAdd, 9);
    register_builtin("room_tile_add_ext", F_RoomTileAddExt, 12);
    register_builtin("room_tile_clear", F_RoomTileClear, 1);
}
