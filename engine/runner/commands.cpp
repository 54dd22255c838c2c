// runner/commands.cpp: instance, room and game commands and their builtins.
#include "runner/commands.h"

#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/console.h"
#include "core/debug_tags.h"
#include "core/error.h"
#include "core/pending_room.h"
#include "core/rvalue.h"
#include "graphics/readback.h"
#include "graphics/window_state.h"
#include "object/event.h"
#include "object/game_object.h"
#include "object/instance.h"
#include "assets/sprite.h"
#include "object/with_iteration.h"
#include "runner/instance_builtins.h"
#include "runner/layer.h"
#include "runner/room.h"
#include "runner/room_instances.h"
#include "runner/room_switch.h"
#include "runner/room_table.h"
#include "runner/run_state.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// The run-command module's text buffer for messages with a number.
char s_message[256];

// Reports a fixed text followed by a number.
void ReportNumber(const char* text, int32_t n, bool fatal)
{
    std::snprintf(s_message, sizeof s_message, "%s%d", text, n);
    runtime_error(s_message, fatal);
}

// False (with the report) when the object does not exist.
bool ObjectExists(int32_t objectIndex, const char* text)
{
    if (Object_Exists(objectIndex))
        return true;
    ReportNumber(text, objectIndex, false);
    return false;
}

// Pre-create and create on a new instance, which is then marked created.
CInstance* Announce(CInstance* i)
{
    if (!i)
        return nullptr;
    PerformEventOnInstance(i, i, EV_PRE_CREATE, 0);
    PerformEventOnInstance(i, i, EV_CREATE, 0);
    i->i_createdone = 1;
    return i;
}

// Sets the pending room and checks it exists.
bool GoTo(int32_t room)
{
    Run_SetPendingRoom(room);
    g_RunState.transitionKind = 0;
    if (Room_Exists(room))
        return true;
    ReportNumber("Unexisting room number: ", room, true);
    Run_SetPendingRoom(kPendingAbort);
    return false;
}

// Whether an instance's collision area holds a point.
bool AtPoint(CInstance* i, float x, float y) { return CInstance::CollisionPoint(i, true, x, y); }

// The instances of the active list in order (the list may change while commands run).
std::vector<CInstance*> ActiveSnapshot()
{
    std::vector<CInstance*> all;
    for (CInstance* i = ActiveList_First(); i; i = i->i_next)
        all.push_back(i);
    return all;
}

// instance_create(x, y, obj).
void F_InstanceCreate(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    Instance_Result(r, Command_InstanceCreate(arg_int32(a, 2), arg_float(a, 0), arg_float(a, 1)), -1);
}
// instance_create_depth(x, y, depth, obj).
void F_InstanceCreateDepth(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    Instance_Result(r, Command_InstanceCreateDepth(arg_int32(a, 3), arg_float(a, 2), arg_float(a, 0), arg_float(a, 1)), -1);
}
// instance_create_layer(x, y, layer id or name, obj).
void F_InstanceCreateLayer(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    CInstance* i = rvalue_kind(&a[2]) == VALUE_STRING
                       ? Command_InstanceCreateLayerName(arg_int32(a, 3), arg_string(a, 2), arg_float(a, 0), arg_float(a, 1))
                       : Command_InstanceCreateLayer(arg_int32(a, 3), arg_int32(a, 2), arg_float(a, 0), arg_float(a, 1));
    Instance_Result(r, i, -4);
}
// instance_destroy([target [, perform destroy event]]).
void F_InstanceDestroy(RValue*, QXObjectBase* self, QXObjectBase* other, int argc, RValue* a)
{
    instance_destroy_native(self, other, argc, a);
}
// instance_change(obj, perform events).
void F_InstanceChange(RValue*, QXObjectBase* self, QXObjectBase*, int, RValue* a)
{
    if (CInstance* i = Instance_FromBase(self))
        Command_InstanceChange(i, arg_int32(a, 0), arg_bool(a, 1));
}
// position_destroy(x, y).
void F_PositionDestroy(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    Command_PositionDestroy(arg_float(a, 0), arg_float(a, 1));
}
// position_change(x, y, obj, perform events).
void F_PositionChange(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    Command_PositionChange(arg_int32(a, 2), arg_bool(a, 3), arg_float(a, 0), arg_float(a, 1));
}
// room_goto(room).
void F_RoomGoto(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* a) { Command_RoomGoto(arg_int32(a, 0)); }
// room_goto_previous().
void F_RoomGotoPrevious(RValue*, QXObjectBase*, QXObjectBase*, int, RValue*) { Command_RoomGotoPrevious(); }
// room_goto_next().
void F_RoomGotoNext(RValue*, QXObjectBase*, QXObjectBase*, int, RValue*) { Command_RoomGotoNext(); }
// room_restart().
void F_RoomRestart(RValue*, QXObjectBase*, QXObjectBase*, int, RValue*) { Command_RoomRestart(); }
// game_end().
void F_GameEnd(RValue*, QXObjectBase*, QXObjectBase*, int, RValue*) { game_end_native(); }
// game_restart().
void F_GameRestart(RValue*, QXObjectBase*, QXObjectBase*, int, RValue*) { Command_GameRestart(); }
}  // namespace

// A new instance at the object's depth, with its pre-create and create events.
CInstance* Command_InstanceCreate(int32_t objectIndex, float x, float y)
{
    if (!ObjectExists(objectIndex, "Creating instance for non-existing object: "))
        return nullptr;
    CRoom* room = Run_Room();
    return room ? Announce(room->AddInstance(objectIndex, x, y)) : nullptr;
}

// A new instance at a depth.
CInstance* Command_InstanceCreateDepth(int32_t objectIndex, float depth, float x, float y)
{
    if (!ObjectExists(objectIndex, "Creating instance for non-existing object: "))
        return nullptr;
    CRoom* room = Run_Room();
    return room ? Announce(room->AddInstanceDepth(depth, objectIndex, x, y)) : nullptr;
}

// A new instance on a layer given by id.
CInstance* Command_InstanceCreateLayer(int32_t objectIndex, int32_t layerId, float x, float y)
{
    if (!ObjectExists(objectIndex, "Creating instance for non-existing object: "))
        return nullptr;
    CRoom* room = Run_Room();
    CLayer* layer = room ? Layer_FindById(&room->layers, layerId) : nullptr;
    if (!layer) {
        g_OutputConsole->Output("Specified layer does not exist\n");
        return nullptr;
    }
    return Announce(room->AddInstanceLayer(layer, objectIndex, x, y));
}

// A new instance on a layer given by name (a missing name is fatal).
CInstance* Command_InstanceCreateLayerName(int32_t objectIndex, const char* name, float x, float y)
{
    if (!ObjectExists(objectIndex, "Creating instance for non-existing object: "))
        return nullptr;
    CRoom* room = Run_Room();
    CLayer* layer = room ? Layer_FindByName(&room->layers, name) : nullptr;
    if (!layer) {
        Error_Formatted("instance_create_layer :: specified layer \"%s\" does not exist", name ? name : "");
        return nullptr;
    }
    return Announce(room->AddInstanceLayer(layer, objectIndex, x, y));
}

// Destroy and clean-up, then marked for the sweep.
void Command_InstanceDestroy(CInstance* i)
{
    if (!i || i->i_destroydone)
        return;
    i->i_destroydone = 1;
    PerformEventOnInstance(i, i, EV_DESTROY, 0);
    PerformEventOnInstance(i, i, EV_CLEANUP, 0);
    i->i_marked = 1;
    Room_NoteDestroyed();
}

// Changes an instance's object (with destroy, clean-up, pre-create and create when asked).
void Command_InstanceChange(CInstance* i, int32_t objectIndex, bool events)
{
    if (!i || !ObjectExists(objectIndex, "Asking to change into non-existing object: "))
        return;
    if (i->i_objindex == objectIndex)
        return;
    if (!events) {
        i->QueueObjectChange(objectIndex);
        return;
    }
    if (!i->i_destroydone) {
        PerformEventOnInstance(i, i, EV_DESTROY, 0);
        PerformEventOnInstance(i, i, EV_CLEANUP, 0);
    }
    i->QueueObjectChange(objectIndex);
    PerformEventOnInstance(i, i, EV_PRE_CREATE, 0);
    PerformEventOnInstance(i, i, EV_CREATE, 0);
}

// Destroys every instance at a point.
void Command_PositionDestroy(float x, float y)
{
    for (CInstance* i = ActiveList_First(); i;) {
        CInstance* next = i->i_next;
        if (!i->i_destroydone && AtPoint(i, x, y))
            Command_InstanceDestroy(i);
        i = next;
    }
}

// Changes every instance at a point.
void Command_PositionChange(int32_t objectIndex, bool events, float x, float y)
{
    if (!ObjectExists(objectIndex, "Asking to change into non-existing object: "))
        return;
    for (CInstance* i : ActiveSnapshot())
        if (AtPoint(i, x, y))
            Command_InstanceChange(i, objectIndex, events);
}

// Sets an instance's sprite when it exists.
void Command_SetSprite(CInstance* i, int32_t sprite)
{
    if (!Sprite_Exists(sprite)) {
        ReportNumber("Setting instance to non-existing sprite: ", sprite, false);
        return;
    }
    CInstance::SetSprite(i, sprite);
}

// room_goto.
bool Command_RoomGoto(int32_t room) { return GoTo(room); }

// room_goto_previous.
void Command_RoomGotoPrevious()
{
    if (Run_RoomIndex() == Room_First()) {
        runtime_error("Moving to previous room before the first room.", true);
        Run_SetPendingRoom(kPendingAbort);
        return;
    }
    GoTo(Room_Previous(Run_RoomIndex()));
}

// room_goto_next.
void Command_RoomGotoNext()
{
    if (Run_RoomIndex() == Room_Last()) {
        runtime_error("Moving to next room after the last room.", true);
        Run_SetPendingRoom(kPendingAbort);
        return;
    }
    GoTo(Room_Next(Run_RoomIndex()));
}

// room_restart.
void Command_RoomRestart() { GoTo(Run_RoomIndex()); }

// game_end.
void Command_GameEnd() { Run_SetPendingRoom(kPendingEndGame); }
void game_end_native() { Command_GameEnd(); }

// game_restart.
void Command_GameRestart()
{
    Run_SetPendingRoom(kPendingRestart);
    if (Debug_EventTagsOn())
        Debug_AddEventTag(2, "Game restarted");
}

// The whole render size as a PNG (the back buffer holds no more than the window).
void Command_ScreenSave(const char* fileName)
{
    if (!fileName || !*fileName) {
        runtime_error("Trying to save screen to empty image file name.", false);
        return;
    }
    const int32_t w = std::min(GR_Window_GetScreenWidth(), GR_Window_GetWidth());
    const int32_t h = std::min(GR_Window_GetScreenHeight(), GR_Window_GetHeight());
    GR_Screen_SavePNG(fileName, 0, 0, w, h);
}

// Destroys the live instances a target names.
void InstanceDestroyMatching(CInstance* self, CInstance* other, int32_t target, bool destroyEvent)
{
    InstanceIterator it;
    Object_InstanceIteratorInit(&it, target, self, other, true);
    std::vector<CInstance*> found;
    for (CInstance* i; (i = Object_InstanceIteratorCurrent(&it)); Object_InstanceIteratorNext(&it))
        if (!i->i_marked && !i->i_deactivated)
            found.push_back(i);
    for (CInstance* i : found) {
        if (i->i_marked)
            continue;
        if (destroyEvent) {
            Command_InstanceDestroy(i);
        } else {
            PerformEventOnInstance(i, i, EV_CLEANUP, 0);
            i->i_marked = 1;
            Room_NoteDestroyed();
        }
    }
}

// Registers the builtins.
void RegisterRoomCommandBuiltins()
{
    register_builtin("instance_create", F_InstanceCreate, 3);
    register_builtin("instance_create_depth", F_InstanceCreateDepth, 4);
    register_builtin("instance_create_layer", F_InstanceCreateLayer, 4);
    register_builtin("instance_destroy", F_InstanceDestroy, -1);
    register_builtin("instance_change", F_InstanceChange, 2);
    register_builtin("position_destroy", F_PositionDestroy, 2);
    register_builtin("position_change", F_PositionChange, 4);
    register_builtin("room_goto", F_RoomGoto, 1);
    register_builtin("room_goto_previous", F_RoomGotoPrevious, 0);
    register_builtin("room_goto_next", F_RoomGotoNext, 0);
    register_builtin("room_restart", F_RoomRestart, 0);
    register_builtin("game_end", F_GameEnd, 0);
    register_builtin("game_restart", F_GameRestart, 0);
}
