// runner/room_table.cpp: the room table, the name table, the room order and the id counters.
#include "runner/room_table.h"

#include "graphics/camera_manager.h"
#include "object/game_settings.h"
#include "runner/room_cameras.h"

#include "core/mem.h"
#include "core/string_util.h"
#include "object/active_list.h"
#include "runner/header.h"
#include "runner/room.h"

#include <cstdio>
#include <cstring>

namespace {
CRoom** s_rooms = nullptr;
char** s_names = nullptr;
int32_t s_count = 0;
int32_t* s_order = nullptr;
int32_t s_orderCount = 0;
int32_t s_lastTileId = 0;
CRoom** s_retired = nullptr;  // rooms replaced by room_assign, freed with the table
int32_t s_retiredCount = 0;

// Grows or shrinks both tables to count slots; rooms and names beyond it are freed.
void Resize(int32_t count)
{
    for (int32_t i = count; i < s_count; ++i) {
        CRoom::Delete(s_rooms[i]);
        MemFree(s_names[i]);
    }
    if (count == 0) {
        MemFree(s_rooms);
        MemFree(s_names);
        s_rooms = nullptr;
        s_names = nullptr;
    } else {
        CRoom** rooms = static_cast<CRoom**>(MEM_CALLOC(size_t(count) * sizeof(CRoom*)));
        char** names = static_cast<char**>(MEM_CALLOC(size_t(count) * sizeof(char*)));
        for (int32_t i = 0; i < s_count && i < count; ++i) {
            rooms[i] = s_rooms[i];
            names[i] = s_names[i];
        }
        MemFree(s_rooms);
        MemFree(s_names);
        s_rooms = rooms;
        s_names = names;
    }
    s_count = count;
}

// Replaces the order by n numbers (none when n is 0).
void SetOrder(const int32_t* numbers, int32_t n)
{
    MemFree(s_order);
    s_order = nullptr;
    s_orderCount = 0;
    if (n <= 0)
        return;
    s_order = static_cast<int32_t*>(MEM_ALLOC(size_t(n) * sizeof(int32_t)));
    std::memcpy(s_order, numbers, size_t(n) * sizeof(int32_t));
    s_orderCount = n;
}
}  // namespace

// Empty tables.
void Room_Init()
{
    Resize(0);
    SetOrder(nullptr, 0);
}

// The ROOM chunk: {count, count entry offsets}.
bool Room_LoadChunk(ImageReader& img, const GameChunk& chunk)
{
    const uint32_t count = img.U32(chunk.offset);
    if (chunk.length < 4 || uint64_t(count) * 4 > chunk.length - 4)
        return GameData_Fail(chunk.tag, "the room count %u does not fit in the chunk", count);
    // Each room has an entry of its own and each record reference a word of its own list.
    uint64_t rooms = 0;
    for (uint32_t i = 0; i < count; ++i)
        rooms += img.U32(chunk.offset + 4 + uint64_t(i) * 4) != 0;
    if (rooms * kRoomEntrySize > img.size)
        return GameData_Fail(chunk.tag, "%llu rooms cannot have entries of their own in the file",
                             (unsigned long long)rooms);
    uint64_t recordBudget = img.size / 4;
    Resize(0);
    Resize(int32_t(count));
    if (g_ObjectSettings.usesLayers && !CameraManager_GetCamera(g_DefaultCameraId))
        Room_CreateDefaultCamera();
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = img.U32(chunk.offset + 4 + uint64_t(i) * 4);
        if (at == 0)
            continue;
        CRoom* room = CRoom::Create();
        s_rooms[i] = room;
        if (!room->LoadFromData(img, at, recordBudget))
            return GameData_Fail(chunk.tag, "room %u: %s", i, img.failure ? img.failure : "bad entry");
        if (g_ObjectSettings.usesLayers)
            Room_CreateViewCameras(room);
        s_names[i] = String_Duplicate(room->name ? room->name : "");
    }
    return true;
}

// The room order of the header.
bool Room_LoadOrder(ImageReader& img, const GameChunk& header)
{
    // The format version is byte 1 of the header (checked to be there by the header reader).
    const uint32_t countAt = Header_RoomOrderOffset(img.base[header.offset + 1]);
    if (header.length < countAt + 4)
        return GameData_Fail(header.tag, "the room order lies beyond the header");
    const uint32_t n = img.U32(header.offset + countAt);
    if (uint64_t(n) * 4 > header.length - countAt - 4)
        return GameData_Fail(header.tag, "the room order's %u entries do not fit in the header", n);
    int32_t* numbers = n ? static_cast<int32_t*>(MEM_ALLOC(size_t(n) * sizeof(int32_t))) : nullptr;
    for (uint32_t i = 0; i < n; ++i)
        numbers[i] = img.I32(header.offset + countAt + 4 + uint64_t(i) * 4);
    SetOrder(numbers, int32_t(n));
    MemFree(numbers);
    return true;
}

// Nothing to prepare.
bool Room_Prepare() { return true; }

int32_t Room_Count() { return s_count; }

bool Room_Exists(int32_t room) { return room >= 0 && room < s_count && s_rooms[room]; }

CRoom* Room_Get(int32_t room) { return Room_Exists(room) ? s_rooms[room] : nullptr; }

const char* Room_GetName(int32_t room)
{
    return Room_Exists(room) && s_names[room] ? s_names[room] : "<undefined>";
}

int32_t Room_FindByName(const char* text)
{
    if (!text)
        return -1;
    for (int32_t i = 0; i < s_count; ++i)
        if (s_rooms[i] && s_names[i] && std::strcmp(s_names[i], text) == 0)
            return i;
    return -1;
}

int32_t Room_OrderCount() { return s_orderCount; }

const int32_t* Room_Order() { return s_order; }

int32_t Room_First() { return s_orderCount > 0 ? s_order[0] : -1; }

int32_t Room_Last() { return s_orderCount > 0 ? s_order[s_orderCount - 1] : -1; }

// The entry before the first position (from 1 on) that holds the room.
int32_t Room_Previous(int32_t room)
{
    if (s_orderCount < 2)
        return -1;
    int32_t i = 1;
    while (i < s_orderCount - 1 && s_order[i] != room)
        ++i;
    return s_order[i - 1];
}

// The entry after the last position (from count - 2 down) that holds the room.
int32_t Room_Next(int32_t room)
{
    if (s_orderCount < 2)
        return -1;
    int32_t i = s_orderCount - 2;
    while (i > 0 && s_order[i] != room)
        --i;
    return s_order[i + 1];
}

namespace {
// Appends a slot named "__newroom<n>" holding room; its number n.
int32_t AppendNewRoom(CRoom* room)
{
    const int32_t n = s_count;
    char name[128];
    std::snprintf(name, sizeof name, "__newroom%d", n);
    Resize(n + 1);
    s_names[n] = String_Duplicate(name);
    room->name = String_Duplicate(name);
    s_rooms[n] = room;
    return n;
}

// A new room holding src's definition and its own copies of src's records (no instances). Owning
// its data before the copy, it shares nothing with src.
CRoom* NewRoomCopy(CRoom* src)
{
    CRoom* room = CRoom::Create();
    room->CopyDataFrom(*src);
    room->Instantiate(src, false, false);
    return room;
}
}  // namespace

// A new empty room with its own data entry.
int32_t Room_Add()
{
    CRoom* room = CRoom::Create();
    room->CreateEmptyData();
    return AppendNewRoom(room);
}

// A copy owning its data: the records are copied, no instances are made.
int32_t Room_Duplicate(int32_t source)
{
    if (!Room_Exists(source))
        return -1;
    return AppendNewRoom(NewRoomCopy(s_rooms[source]));
}

// The target slot's room is replaced by a copy of the source's definition with its own copies
// of the records (a copy rather than the shared entry, so later edits of either room stay apart).
// The copy makes no instances: they come from the records when the room is entered (making them
// in a template room would make them twice). The replaced room may still be in use by a live
// room, so it is kept until the table is freed.
bool Room_Assign(int32_t target, int32_t source)
{
    if (!Room_Exists(target) || !Room_Exists(source))
        return false;
    CRoom* room = NewRoomCopy(s_rooms[source]);
    room->name = String_Duplicate(s_names[target]);
    s_retired = static_cast<CRoom**>(MEM_REALLOC(s_retired, size_t(s_retiredCount + 1) * sizeof(CRoom*)));
    s_retired[s_retiredCount++] = s_rooms[target];
    s_rooms[target] = room;
    return true;
}

// The last instance id is the one new instances count from (object/active_list.h).
int32_t Room_GetLastInstanceId() { return Instance_LastId(); }
void Room_SetLastInstanceId(int32_t id) { Instance_SetLastId(id); }
int32_t Room_GetLastTileId() { return s_lastTileId; }
void Room_SetLastTileId(int32_t id) { s_lastTileId = id; }

// Shut-down.
void Room_FreeAll()
{
    Room_CamerasRoomsGone();
    for (int32_t i = 0; i < s_retiredCount; ++i)
        CRoom::Delete(s_retired[i]);
    MemFree(s_retired);
    s_retired = nullptr;
    s_retiredCount = 0;
    Resize(0);
    SetOrder(nullptr, 0);
}
