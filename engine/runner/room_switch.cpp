// runner/room_switch.cpp: the current room, the room-state table, the carry-over list, entering
// and leaving rooms, and starting and ending the game.
#include "runner/room_switch.h"

#include "assets/text.h"
#include "audio/sound_hardware.h"
#include "audio/sound_services.h"
#include "core/debug_tags.h"
#include "graphics/draw_colour.h"
#include "graphics/gpu_state.h"
#include "graphics/vertex_batch.h"
#include "graphics/window_state.h"
#include "object/collector.h"
#include "runner/room_cameras.h"

#include "input/io_state.h"

#include "core/console.h"
#include "core/error.h"
#include "core/mem.h"
#include "core/pending_room.h"
#include "core/rvalue.h"
#include "object/active_list.h"
#include "object/code.h"
#include "object/event.h"
#include "object/game_object.h"
#include "object/game_settings.h"
#include "object/globals.h"
#include "object/instance.h"
#include "object/object_lists.h"
#include "particles/particle_effects.h"
#include "particles/particle_system.h"
#include "runner/collision_pass.h"
#include "runner/command_line.h"
#include "runner/debugger.h"
#include "runner/extension.h"
#include "runner/header.h"
#include "runner/object_hooks.h"
#include "runner/options.h"
#include "runner/room.h"
#include "runner/room_instances.h"
#include "runner/room_table.h"
#include "runner/run_state.h"
#include "runner/views.h"

#include <cstdio>
#include <cstdlib>

namespace {
CRoom** s_states = nullptr;
int32_t s_stateCount = 0;
int32_t s_roomIndex = -1;
CRoom* s_room = nullptr;
CInstance** s_carried = nullptr;
int32_t s_carriedCount = 0;
int32_t s_carriedCapacity = 0;

// Headless runs end the process after the first room creation code, at once: no further event
// runs and nothing is torn down (the streams are flushed first).
void ExitAfterCreationCode()
{
    g_DebugConsole->Output("Headless run: room creation code done, exiting\n");
    std::fflush(nullptr);
    std::_Exit(0);
}

// Makes a room current (its instance lists become the ones the engine walks).
void MakeCurrent(int32_t index, CRoom* room)
{
    Run_InstallObjectHooks();
    s_roomIndex = index;
    s_room = room;
    ActiveList_UseLists(room ? &room->instances : nullptr);
    ActiveList_SetRoom(room != nullptr, room && room->persistent);
}

// Deletes every carried copy; the list keeps a capacity of 10.
void ClearCarried(bool release)
{
    for (int32_t k = 0; k < s_carriedCount; k++)
        delete s_carried[k];
    s_carriedCount = 0;
    if (release) {
        MemFree(s_carried);
        s_carried = nullptr;
        s_carriedCapacity = 0;
    } else if (s_carriedCapacity != 10) {
        s_carried = static_cast<CInstance**>(MEM_REALLOC(s_carried, sizeof(CInstance*) * 10));
        s_carriedCapacity = 10;
    }
}

// Appends a carried copy (growing by 6).
void Carry(CInstance* copy)
{
    if (s_carriedCount >= s_carriedCapacity) {
        s_carriedCapacity += 6;
        s_carried = static_cast<CInstance**>(MEM_REALLOC(s_carried, sizeof(CInstance*) * size_t(s_carriedCapacity)));
    }
    s_carried[s_carriedCount++] = copy;
}

// Sizes the room-state table (new slots empty; slots beyond a smaller size are deleted).
void SizeStates(int32_t count)
{
    for (int32_t k = count; k < s_stateCount; k++)
        CRoom::Delete(s_states[k]);
    if (count <= 0) {
        MemFree(s_states);
        s_states = nullptr;
        s_stateCount = 0;
        return;
    }
    s_states = static_cast<CRoom**>(MEM_REALLOC(s_states, sizeof(CRoom*) * size_t(count)));
    for (int32_t k = s_stateCount; k < count; k++)
        s_states[k] = nullptr;
    s_stateCount = count;
}

// Deletes every room state.
void DeleteStates()
{
    for (int32_t k = 0; k < s_stateCount; k++) {
        CRoom* r = s_states[k];
        s_states[k] = nullptr;
        CRoom::Delete(r);
    }
    SizeStates(0);
}

// Runs a creation code with a fresh result value.
void RunCode(QXObjectBase* self, QXObjectBase* other, CCode* code)
{
    if (!code)
        return;
    RValue result{};
    rvalue_set_undefined(&result);
    ExecuteCode(self, other, code, &result, false);
    rvalue_free(&result);
}

// Puts the carried instances into the room just entered.
void InsertCarried(CRoom* room)
{
    const bool v2 = g_ObjectSettings.usesLayers;
    for (int32_t k = 0; k < s_carriedCount; k++) {
        CInstance* copy = s_carried[k];
        CInstance* target = nullptr;
        for (CInstance* i = room->instances.activeFirst; i && !target; i = i->i_next)
            if (i->i_id == copy->i_id)
                target = i;
        if (!target) {
            target = CInstance::Create(copy->i_id, copy->i_objindex, false, copy->i_x, copy->i_y);
            if (v2)
                target->i_depth = copy->i_depth;
            CInstance::Copy(target, copy, true);
            CInstance::BindPhysics(target, room);
            InstanceLists_Insert(&room->instances, target);
            InstanceIdMap_Insert(target->i_id, target);
        } else {
            if (v2) {
                target->i_depth = copy->i_depth;
                Layer_RemoveInstance(&room->layers, target);
            }
            CInstance::Copy(target, copy, true);
            CInstance::BindPhysics(target, room);
        }
        target->i_carriedover = 1;
        target->i_layer = -1;
        Layer_InstanceEnteredRoom(&room->layers, target);
        delete copy;
        s_carried[k] = nullptr;
    }
    s_carriedCount = 0;
    MemFree(s_carried);
    s_carried = nullptr;
    s_carriedCapacity = 0;
}

// Pre-create, pre-creation code, create and creation code of a fresh room's instances.
void RunCreationEvents(CRoom* room)
{
    for (int32_t k = 0; k < room->createdCount; k++) {
        CInstance* i = InstanceIdMap_Find(room->createdIds[k]);
        if (!i)
            continue;
        if (i->i_carriedover) {
            i->i_carriedover = 0;
            continue;
        }
        if (i->i_marked)
            continue;
        PerformEventOnInstance(i, i, EV_PRE_CREATE, 0);
        RunCode(i, i, i->i_precreationcode);
        PerformEventOnInstance(i, i, EV_CREATE, 0);
        RunCode(i, i, i->i_creationcode);
        i->i_createdone = 1;
    }
    MemFree(room->createdIds);
    room->createdIds = nullptr;
    room->createdCount = 0;
}
}  // namespace

void (*g_HeadlessCreationCodeExit)() = ExitAfterCreationCode;

// The current room.
CRoom* Run_Room() { return s_room; }
// Swaps the current room pointer.
CRoom* Run_SwapRoom(CRoom* room)
{
    CRoom* previous = s_room;
    s_room = room;
    return previous;
}
// The current room's index.
int32_t Run_RoomIndex() { return s_roomIndex; }

// Leaves the current room and enters another.
void SwitchRoom(int32_t room)
{
    MemTraceEvent("SwitchRoom to %s", Room_GetName(room));
    if (Debug_EventTagsOn())
        Debug_AddEventTag(2, "Room switch from %s to %s", Room_GetName(s_roomIndex), Room_GetName(room));
    EndRoom(false);
    StartRoom(room, false);
}

// Leaves the current room.
void EndRoom(bool gameEnding)
{
    CRoom* room = s_room;
    if (!room)
        return;
    Room_SweepDestroyed(room);
    const int saved = Run_GetPendingRoom();
    Run_SetPendingRoom(kPendingNone);
    PerformEventAll(EV_OTHER, 5);
    Room_SweepDestroyed(room);
    IO_ResetVirtualButtons();
    if (gameEnding) {
        room->CleanUpPersistent();
        PerformEventAll(EV_OTHER, 3);
        Room_SweepDestroyed(room);
    }
    Run_SetPendingRoom(saved);
    ParticleSystem_DetachFromRoom();

    ClearCarried(false);
    for (CInstance* i = room->instances.activeFirst; i; i = i->i_next)
        if (i->i_persistent && !i->i_marked && !i->i_deactivated) {
            CInstance* copy = CInstance::Create(i->i_id, i->i_objindex, false, i->i_x, i->i_y);
            CInstance::Copy(copy, i, false);
            Carry(copy);
            i->i_marked = 1;
            Room_NoteDestroyed();
        }
    Room_SweepDestroyed(room);
    Spatial_ResetIndex();

    if (room->persistent) {
        for (CInstance* i = room->instances.activeFirst; i; i = i->i_next)
            if (!i->i_marked && !i->i_deactivated && !i->i_persistent) {
                if (i->i_object)
                    i->i_object->RemoveInstance(i);
                Layer_RemoveInstance(&room->layers, i);
                InstanceIdMap_Remove(i->i_id, i);
            }
        Layer_RoomEnd(&room->layers);
        MakeCurrent(-1, nullptr);
    } else {
        Layer_RoomEnd(&room->layers);
        if (s_roomIndex >= 0 && s_roomIndex < s_stateCount && s_states[s_roomIndex] == room)
            s_states[s_roomIndex] = nullptr;
        MakeCurrent(-1, nullptr);
        CRoom::Delete(room);
    }
    Frame_ActivationQueue()->count = 0;
}

// Enters a room.
void StartRoom(int32_t index, bool gameStart)
{
    Run_SetPendingRoom(kPendingNone);
    Effect_Clear();
    if (index >= s_stateCount)
        SizeStates(index + 1);
    if (index < 0)
        return;
    CRoom* room = s_states[index];
    const bool fresh = room == nullptr;
    IO_Clear();
    if (!fresh) {
        MakeCurrent(index, room);
        for (CInstance* i = room->instances.activeFirst; i; i = i->i_next) {
            if (i->i_object)
                i->i_object->AddInstance(i);
            InstanceIdMap_Insert(i->i_id, i);
        }
        Spatial_RebuildIndex();
        // Its instances search the index in the next pass: those that overlap meet again
        // without having to move first.
        Spatial_PendAll();
    } else {
        room = CRoom::Create();
        s_states[index] = room;
        MakeCurrent(index, room);
        room->Instantiate(Room_Get(index), false, true);
        ActiveList_SetRoom(true, room->persistent);
    }
    Spatial_RebuildIndex();
    Layer_RoomStart(&room->layers);
    ParticleSystem_AttachToRoom();
    Room_CamerasRoomStart();
    Room_ApplyViews();
    InsertCarried(room);
    if (fresh)
        RunCreationEvents(room);
    Room_SweepDestroyed(room);
    if (gameStart) {
        PerformEventAll(EV_OTHER, 2);
        Room_SweepDestroyed(room);
    }
    if (fresh && room->creationCode) {
        if (g_ObjectSettings.collectorSwitch && Variable_GlobalObject()) {
            RunCode(Variable_GlobalObject(), Variable_GlobalObject(), room->creationCode);
        } else {
            CInstance* temp = CInstance::Create(0, -1, false, 0, 0);
            RunCode(temp, temp, room->creationCode);
            delete temp;
        }
        if (g_RunnerSettings.headless && g_HeadlessCreationCodeExit)
            g_HeadlessCreationCodeExit();
    }
    PerformEventAll(EV_OTHER, 4);
    Room_SweepDestroyed(room);
}

// Starts the game in the first room of the room order.
bool Run_StartGame()
{
    // Version-2 data starts every game in the options' draw colour.
    if (g_GameHeader.version2 && g_GameOptions.drawColourSet)
        GR_SetColourWord(g_GameOptions.drawColour);
    Object_Lists_Build();
    g_RunState.transitionKind = 0;
    g_RunState.score = 0;
    g_RunState.frameCounter = 0;
    g_RunState.lives = -1;
    g_RunState.cursorSprite = -1;
    if (!Extension_CallInitFunctions())
        return false;
    // No option of the data names texture interpolation: it stays as the render state holds it
    // (its default at the first start, and again after a restart, which resets the render state).
    GR_Window_SetCursor(g_GameOptions.showCursor ? 0 : -1);
    DeleteStates();
    SizeStates(Room_Count());
    ClearCarried(false);
    // A room the data never defined can't be entered: the game refuses to start, saying why.
    const int32_t first = Room_First();
    if (!Room_Exists(first)) {
        char text[160];
        if (Room_OrderCount() == 0)
            std::snprintf(text, sizeof text, "The game cannot start: its room order is empty");
        else
            std::snprintf(text, sizeof text,
                          "The game cannot start: the first room of its room order, room %d, does not exist", first);
        Error_Show(text, true);
        return false;
    }
    // A game started for a debugger that has yet to resume it enters its room then.
    if (!Debug_WaitingForDebugger())
        Run_EnterFirstRoom();
    return true;
}

// The first room entered with the game start, then any room it asked for at once.
void Run_EnterFirstRoom()
{
    const int32_t first = Room_First();
    if (!Room_Exists(first))
        return;
    Run_SetPendingRoom(first);
    StartRoom(first, true);
    const int pending = Run_GetPendingRoom();
    if (pending >= 0)
        SwitchRoom(pending);
}

// The room-state table.
int32_t Run_RoomStateCount() { return s_stateCount; }
CRoom* Run_RoomState(int32_t room) { return room >= 0 && room < s_stateCount ? s_states[room] : nullptr; }

// Deletes a room with no event.
void Run_DeleteRoomQuietly(CRoom* room)
{
    if (!room)
        return;
    room->FreeInstances();
    room->FreeInactive();
    for (int k = 0; k < kRoomViews; k++)
        room->views[k].cameraId = room->madeCameraIds[k] = -1;
    CRoom::Delete(room);
}

// Replaces every room state by loaded rooms.
void Run_ReplaceRoomStates(CRoom** rooms, int32_t count, int32_t current)
{
    MakeCurrent(-1, nullptr);
    for (int32_t k = 0; k < s_stateCount; k++) {
        CRoom* r = s_states[k];
        s_states[k] = nullptr;
        Run_DeleteRoomQuietly(r);
    }
    Object_ResetInstanceLists();
    Instance_FreeIdMap();
    SizeStates(count);
    for (int32_t k = 0; k < count; k++)
        s_states[k] = rooms[k];
    MemFree(rooms);
    CRoom* room = current >= 0 && current < count ? s_states[current] : nullptr;
    MakeCurrent(room ? current : -1, room);
}

// Ends the game.
void Run_EndGame()
{
    EndRoom(true);
    DeleteStates();
    MakeCurrent(-1, nullptr);
    Spatial_ResetIndex();
    // The rest only after the extensions' final functions ran; a failure there skips it.
    if (!Extension_CallFinalFunctions())
        return;
    GR_Window_SetCursor(0);
    Audio_StopAll(1);
    Sound_StopAll();
    GR_Text_Reset();
    VertexBatch_Flush();  // what is batched is drawn in the state it was batched in
    GPUState_Reset();
    GC_Collect(nullptr);
}

// Shut-down of the rooms' run-time state.
void Run_FreeRooms()
{
    ClearCarried(true);
    DeleteStates();
    MakeCurrent(-1, nullptr);
}
