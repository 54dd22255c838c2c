// runner/game_save.cpp: writing a game save and loading one in two steps: everything is read
// into staging first (run state, globals, cameras, rooms with their instances, virtual
// buttons), and only a save read whole and without fault replaces the running game.
#include "runner/game_save.h"

#include "core/console.h"
#include "core/debug_tags.h"
#include "core/error.h"
#include "core/mem.h"
#include "core/pending_room.h"
#include "core/rvalue.h"
#include "core/value_getters.h"
#include "graphics/camera_manager.h"
#include "input/io_state.h"
#include "io/buffer.h"
#include "io/buffer_table.h"
#include "io/save_area.h"
#include "io/whole_file.h"
#include "object/active_list.h"
#include "object/game_object.h"
#include "object/globals.h"
#include "object/instance.h"
#include "object/object_base.h"
#include "object/save_io.h"
#include "object/spatial_index.h"
#include "runner/room.h"
#include "runner/room_state.h"
#include "runner/room_switch.h"
#include "runner/room_table.h"
#include "runner/run_state.h"
#include "runner/views.h"

#include <cstring>

namespace {
int32_t s_queued = -1;      // the buffer to load at the next frame start
int32_t s_fileBuffer = -1;  // the buffer game_load made for a file

// Fields 2 to 18 of a save.
struct SavedRunState {
    int32_t gameId = 0, room = -1, pending = -1, transition = 0, score = 0;
    bool showScore = false, captionsSet = false;
    char* captionScore = nullptr;
    int32_t lives = 0;
    bool showLives = false;
    char* captionLives = nullptr;
    double health = 0;
    bool showHealth = false;
    char* captionHealth = nullptr;
    int32_t cursor = -1, frame = 0;
    bool draw = true;
};

// Everything a load reads before it applies anything.
struct Staged {
    SavedRunState run;
    GlobalsBlock globals;
    int32_t camerasAt = -1;
    CRoom** rooms = nullptr;
    int32_t roomCount = 0;
    int32_t lastInstanceId = 0, lastTileId = 0;
    int32_t buttonsAt = -1;
};

// Writes an f64.
void WriteF64(IBuffer* b, double d)
{
    RValue v{};
    v.val = d;
    v.kind = VALUE_NUMBER;
    b->Write(buffer_f64, &v);
}

// Reads an f64.
double ReadF64(IBuffer* b)
{
    RValue v{};
    rvalue_set_undefined(&v);
    if (b->Read(buffer_f64, &v) != 0)
        return 0;
    return rvalue_real(&v);
}

// The text of a caption, "" when none.
const char* CaptionText(const RefString* caption) { return caption && caption->m_text ? caption->m_text : ""; }

// A caption from a read text (the text is freed).
void SetCaptionFrom(RefString** caption, char* text)
{
    if (*caption)
        RefString::Release(*caption);
    *caption = RefString::Create(text ? text : "");
    MemFree(text);
}

// Deletes a room read into staging (its view cameras' ids are the running game's).
void DeleteStagedRoom(CRoom* room)
{
    if (!room)
        return;
    Run_DeleteRoomQuietly(room);
}

// Frees what staging holds.
void FreeStaged(Staged& s)
{
    MemFree(s.run.captionScore);
    MemFree(s.run.captionLives);
    MemFree(s.run.captionHealth);
    Variable_FreeGlobalsBlock(&s.globals);
    for (int32_t k = 0; k < s.roomCount; k++)
        DeleteStagedRoom(s.rooms[k]);
    MemFree(s.rooms);
    s = Staged{};
}

// Refuses a load with a report.
bool Refuse(const char* reason)
{
    char text[512];
    std::snprintf(text, sizeof text, "game_load failed: %s; the game goes on unchanged", reason);
    Error_Show(text, false);
    return false;
}

// Reads fields 1 to 18; false unless the version is 851.
bool ReadHeader(IBuffer* b, SavedRunState& r)
{
    const int32_t version = SaveIO_ReadS32(b);
    if (version != kGameSaveVersion) {
        char text[160];
        std::snprintf(text, sizeof text, "the save is of format version %d, not %d", version, kGameSaveVersion);
        return Refuse(text);
    }
    r.gameId = SaveIO_ReadS32(b);
    r.room = SaveIO_ReadS32(b);
    r.pending = SaveIO_ReadS32(b);
    r.transition = SaveIO_ReadS32(b);
    r.score = SaveIO_ReadS32(b);
    r.showScore = SaveIO_ReadBool(b);
    r.captionsSet = SaveIO_ReadBool(b);
    r.captionScore = SaveIO_ReadString(b);
    r.lives = SaveIO_ReadS32(b);
    r.showLives = SaveIO_ReadBool(b);
    r.captionLives = SaveIO_ReadString(b);
    r.health = ReadF64(b);
    r.showHealth = SaveIO_ReadBool(b);
    r.captionHealth = SaveIO_ReadString(b);
    r.cursor = SaveIO_ReadS32(b);
    r.frame = SaveIO_ReadS32(b);
    r.draw = SaveIO_ReadBool(b);
    return !SaveIO_Overrun() || Refuse("the save is cut short");
}

// Checks the camera block (a count, then per slot a present flag and a camera record of 112
// words) and remembers where it starts.
bool CheckCameras(IBuffer* b, Staged& s)
{
    constexpr int32_t kCameraBytes = 112 * 4;
    s.camerasAt = b->m_Position;
    const int32_t count = SaveIO_ReadS32(b);
    if (count < 0 || int64_t(count) * 4 > SaveIO_Remaining(b))
        return Refuse("its camera block is damaged");
    for (int32_t k = 0; k < count; k++) {
        const bool present = SaveIO_ReadBool(b);
        if (SaveIO_Overrun() || (present && SaveIO_Remaining(b) < kCameraBytes))
            return Refuse("its camera block is cut short");
        if (present)
            b->Seek(buffer_seek_relative, kCameraBytes);
    }
    return true;
}

// Checks the virtual-button block and remembers where it starts (44 bytes a button).
bool CheckButtons(IBuffer* b, Staged& s)
{
    s.buttonsAt = b->m_Position;
    if (SaveIO_ReadS32(b) != kIoVirtualButtonTag)
        return Refuse("its virtual-button block is damaged");
    const int32_t count = SaveIO_ReadS32(b);
    if (count < 0 || count > kIoVirtualButtons || int64_t(count) * 44 > SaveIO_Remaining(b))
        return Refuse("its virtual-button block is damaged");
    return true;
}

// Reads a whole save into staging.
bool ReadSave(IBuffer* b, Staged& s)
{
    SaveIO_ResetOverrun();
    if (!ReadHeader(b, s.run))
        return false;
    if (!Variable_ReadGlobalsBlock(b, &s.globals))
        return Refuse("its global variables do not match this game");
    if (!CheckCameras(b, s))
        return false;
    const int32_t n = SaveIO_ReadS32(b);
    s.lastInstanceId = SaveIO_ReadS32(b);
    s.lastTileId = SaveIO_ReadS32(b);
    if (SaveIO_Overrun() || n < 0 || int64_t(n) * 4 > SaveIO_Remaining(b))
        return Refuse("its room table is damaged");
    s.rooms = n > 0 ? static_cast<CRoom**>(MEM_CALLOC(sizeof(CRoom*) * size_t(n))) : nullptr;
    s.roomCount = n;
    for (int32_t k = 0; k < n; k++) {
        const int32_t flag = SaveIO_ReadS32(b);
        if (flag == 0)
            continue;
        if (flag != 1 || SaveIO_Overrun())
            return Refuse("its room table is damaged");
        s.rooms[k] = CRoom::Create();
        if (!Room_LoadState(s.rooms[k], b))
            return Refuse("a room in it is damaged or cut short");
    }
    if (s.run.room < 0 || s.run.room >= n || !s.rooms[s.run.room])
        return Refuse("it names no saved current room");
    return CheckButtons(b, s) && (!SaveIO_Overrun() || Refuse("the save is cut short"));
}

// Replaces the running game by a staged save.
void ApplySave(IBuffer* b, Staged& s)
{
    RunState& run = g_RunState;
    run.gameId = s.run.gameId;
    Run_SetPendingRoom(s.run.pending);
    run.transitionKind = s.run.transition;
    run.score = s.run.score;
    run.showScore = s.run.showScore;
    run.captionChanged = s.run.captionsSet;
    SetCaptionFrom(&run.captionScore, s.run.captionScore);
    run.lives = s.run.lives;
    run.showLives = s.run.showLives;
    SetCaptionFrom(&run.captionLives, s.run.captionLives);
    run.health = s.run.health;
    run.showHealth = s.run.showHealth;
    SetCaptionFrom(&run.captionHealth, s.run.captionHealth);
    s.run.captionScore = s.run.captionLives = s.run.captionHealth = nullptr;
    run.cursorSprite = s.run.cursor;
    run.frameCounter = s.run.frame;
    run.drawEventsEnabled = s.run.draw;
    Variable_ApplyGlobalsBlock(&s.globals);
    b->Seek(buffer_seek_start, s.camerasAt);
    CameraManager_Deserialise(b);

    // Every instance of the running game goes, with no event.
    Spatial_ResetIndex();
    Frame_ResetQueues();
    Run_ReplaceRoomStates(s.rooms, s.roomCount, s.run.room);
    s.rooms = nullptr;
    s.roomCount = 0;
    Room_SetLastInstanceId(s.lastInstanceId);
    Room_SetLastTileId(s.lastTileId);
    Room_BindLoadedInstances(Run_Room());
    Room_ApplyViews();
    Spatial_RebuildIndex();
    Spatial_PendAll();  // instances saved overlapping meet in the next pass
    b->Seek(buffer_seek_start, s.buttonsAt);
    IO_ReadVirtualButtons(b);
}
}  // namespace

// Writes the game into a buffer.
bool GameSave_WriteBuffer(int32_t handle)
{
    if (Debug_EventTagsOn())
        Debug_AddEventTag(2, "Save game");
    IBuffer* b = buffer_get(handle);
    if (!b)
        return false;
    for (int32_t k = 0; k < Run_RoomStateCount(); k++)
        if (const CRoom* r = Run_RoomState(k); r && r->physicsWorld) {
            Error_Show("ERROR: game_save unavailable for rooms using physics", false);
            return false;
        }
    const RunState& run = g_RunState;
    for (int32_t v : {kGameSaveVersion, run.gameId, Run_RoomIndex(), Run_GetPendingRoom(), run.transitionKind, run.score,
                      int32_t(run.showScore), int32_t(run.captionChanged)})
        SaveIO_WriteS32(b, v);
    b->WriteString(CaptionText(run.captionScore));
    SaveIO_WriteS32(b, run.lives);
    SaveIO_WriteS32(b, run.showLives ? 1 : 0);
    b->WriteString(CaptionText(run.captionLives));
    WriteF64(b, run.health);
    SaveIO_WriteS32(b, run.showHealth ? 1 : 0);
    b->WriteString(CaptionText(run.captionHealth));
    SaveIO_WriteS32(b, run.cursorSprite);
    SaveIO_WriteS32(b, run.frameCounter);
    SaveIO_WriteS32(b, run.drawEventsEnabled ? 1 : 0);
    Variable_SaveGlobals(b);
    CameraManager_Serialise(b);
    SaveIO_WriteS32(b, Run_RoomStateCount());
    SaveIO_WriteS32(b, Room_GetLastInstanceId());
    SaveIO_WriteS32(b, Room_GetLastTileId());
    for (int32_t k = 0; k < Run_RoomStateCount(); k++) {
        CRoom* r = Run_RoomState(k);
        SaveIO_WriteS32(b, r ? 1 : 0);
        if (r)
            Room_SaveState(r, b);
    }
    IO_WriteVirtualButtons(b);
    return true;
}

// Writes the game to a file.
bool GameSave_ToFile(const char* name)
{
    const int32_t handle = buffer_new(131072, buffer_grow, 1);
    if (handle < 0)
        return false;
    bool ok = GameSave_WriteBuffer(handle);
    if (ok) {
        IBuffer* b = buffer_get(handle);
        ok = WriteSaveFile(name, b->m_pAlignedData, b->m_UsedSize);
    }
    buffer_free(handle);
    return ok;
}

// Queues a script's buffer.
bool GameLoad_QueueBuffer(int32_t handle)
{
    if (Debug_EventTagsOn())
        Debug_AddEventTag(2, "Load game");
    if (s_fileBuffer >= 0) {
        g_OutputConsole->Output("WARNING: Load game being ignored due to load game already queued\n");
        return false;
    }
    if (!buffer_get(handle)) {
        g_OutputConsole->Output("WARNING: No buffer available for %d\n", handle);
        return false;
    }
    s_queued = handle;
    return true;
}

// Reads a file and queues it.
bool GameLoad_FromFile(const char* name)
{
    if (Debug_EventTagsOn())
        Debug_AddEventTag(2, "Load game");
    if (!name) {
        g_OutputConsole->Output("WARNING: Game load failed, null filename passed\n");
        return false;
    }
    int length = 0;
    void* data = ReadSaveOrBundleFile(name, &length);
    if (!data) {
        char path[SAVE_PATH_MAX] = {};
        if (!SaveFileExists(name) || !MapSavePath(path, name))
            if (!BundleFileExists(name) || !MapReadPath(path, name))
                path[0] = 0;
        g_OutputConsole->Output("WARNING: Game load failed, %s not found\n", path);
        return false;
    }
    if (s_fileBuffer >= 0) {
        g_OutputConsole->Output("WARNING: Load game being ignored due to load game already queued\n");
        MemFree(data);
        return false;
    }
    const int32_t handle = buffer_create_from_memory(data, length, true);
    if (handle < 0 || !buffer_get(handle)) {
        g_OutputConsole->Output("WARNING: No buffer available for %d\n", handle);
        return false;
    }
    s_queued = s_fileBuffer = handle;
    return true;
}

// Applies the queued load.
bool GameLoad_ApplyPending()
{
    if (s_queued < 0)
        return false;
    const int32_t handle = s_queued;
    s_queued = -1;
    IBuffer* b = buffer_get(handle);
    bool ok = false;
    if (b) {
        b->Seek(buffer_seek_start, 0);  // a save is read from its start, wherever the script left the position
        Staged staged;
        if (ReadSave(b, staged)) {
            ApplySave(b, staged);
            ok = true;
        }
        FreeStaged(staged);
    }
    if (s_fileBuffer >= 0) {
        buffer_free(s_fileBuffer);
        s_fileBuffer = -1;
    }
    return ok;
}

// Drops a queued load.
void GameLoad_Clear()
{
    s_queued = -1;
    if (s_fileBuffer >= 0)
        buffer_free(s_fileBuffer);
    s_fileBuffer = -1;
}
