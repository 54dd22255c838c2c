// runner/room.cpp: room records: construction, clearing, reading a ROOM entry, run-time records.
#include "runner/room.h"

#include "runner/room_cameras.h"
#include "core/value_convert.h"

#include "core/mem.h"
#include "core/string_util.h"
#include "object/code.h"
#include "object/data_image.h"
#include "object/event.h"
#include "object/game_settings.h"
#include "object/instance.h"
#include "runner/game_data.h"
#include "runner/header.h"
#include "runner/room_switch.h"
#include "runner/room_table.h"
#include "physics/physics_world.h"

#include <cstring>

// Turns a ROOM entry of the data image into a room's settings, record lists and layers, and lets a
// running game extend those records. After a load, the entry and lists point into the image, which
// must outlive them; the first edit goes through OwnData, which swaps them for heap copies and
// sets ownsData, the flag that later decides what gets freed. Entries and records are read and
// written as numbered four-byte words, so a word's index is its field. The instanceCode array runs
// beside the instance records with two positions for each, and both must grow together.
bool (*g_RoomBackgroundSize)(int32_t index, int32_t* width, int32_t* height) = nullptr;

namespace {
// Frees a record list's reference array (and its records when owned).
void FreeRecordList(RoomRecordList& list, bool ownsRecords)
{
    // Records that lie inside the data image are not heap blocks, so only an owning caller may
    // have them freed one by one.
    if (ownsRecords && list.records)
        for (int32_t i = 0; i < list.count; ++i)
            MemFree(list.records[i]);
    MemFree(list.records);
    // The whole list is reset, count and image pointers included, so it reads as empty and a
    // second call finds no records.
    list = RoomRecordList{};
}

// Reads a list of offsets to records of recordSize bytes into list, which then refers to it
// in place. budget is what the rooms may still reference: lists of a valid file do not
// overlap, so together they fit in the file.
bool ReadRecordList(ImageReader& img, uint32_t listOffset, uint32_t recordSize, uint64_t& budget,
                    RoomRecordList& list)
{
    // A negative count is the reader's failure and is passed up as false; past this test n can be
    // cast to unsigned.
    int64_t n = img.ListCount(listOffset);
    if (n < 0)
        return false;
    // The budget counts list slots, not bytes, and is shared by successive calls. With 1000 left,
    // a list of 300 leaves 700, and a following list of 800 is refused.
    if (uint64_t(n) > budget)
        return img.Fail("the rooms' record lists overlap");
    budget -= uint64_t(n);
    for (int64_t i = 0; i < n; ++i) {
        // The list begins with its count word, so slot i lies at listOffset + 4 + 4 * i: slot 2 is
        // at listOffset + 12.
        uint32_t at = img.U32(listOffset + 4 + uint64_t(i) * 4);
        // A zero offset is a missing slot, not an error; code that walks the list has to test
        // Record(i) for null.
        if (at != 0 && !img.Has(at, recordSize))
            return img.Fail("a room record lies beyond the end of the file");
    }
    // The list is filled in only after every offset passed, so later reads through Record need no
    // bounds check of their own against the image.
    list.count = int32_t(n);
    list.base = img.base;
    // Points past the count word at the first offset. The offsets are relative to base, so both
    // pointers are kept.
    list.imageList = img.base + listOffset + 4;
    return true;
}

// Little-endian i32 at p.
int32_t Word(const uint8_t* p, int i)
{
    // Copied with memcpy because a record may start at any byte offset of the image. Word 2 is
    // bytes 8 to 11.
    uint32_t v;
    std::memcpy(&v, p + 4 * i, 4);
    return int32_t(v);
}

// Little-endian f32 at p.
float FloatWord(const uint8_t* p, int i)
{
    // Takes the four bytes as the float's bit pattern, with no conversion from an integer.
    float f;
    std::memcpy(&f, p + 4 * i, 4);
    return f;
}

// Stores a little-endian word at p.
void PutWord(uint8_t* p, int i, uint32_t v) { std::memcpy(p + 4 * i, &v, 4); }
// Stores the float's bits unconverted, the form FloatWord reads back.
void PutFloat(uint8_t* p, int i, float f) { std::memcpy(p + 4 * i, &f, 4); }

// A code id of a record is -1 or one of the file's code entries.
bool ValidCodeId(int32_t id) { return id == -1 || (id >= 0 && uint32_t(id) < g_GameData.codeCount); }
}  // namespace

// Construction ends with a clear.
CRoom::CRoom() { Clear(); }

// Frees what the room owns; a live room's instances get their clean-up events first (with the
// room as the current room and its lists current while they run).
CRoom::~CRoom()
{
    // Clean-up code has to see this room as the current one. The previous room and lists are
    // remembered here and put back at the end.
    CRoom* currentRoom = Run_SwapRoom(this);
    InstanceLists* current = ActiveList_Lists();
    ActiveList_UseLists(&instances);
    const int64_t stamp = g_EventDispatchCounter++;  // instances made by clean-up get none
    if (g_ObjectSettings.usesLayers)
        for (CInstance* i = instances.activeFirst; i;) {
            // The successor is fetched before the event runs, so the walk does not depend on what
            // the event does to this instance's links.
            CInstance* next = i->i_next;
            // Instances already marked, deactivated or persistent get no clean-up event from here.
            if (!i->i_marked && !i->i_deactivated && !i->i_persistent && i->i_createstamp <= stamp)
                PerformEventOnInstance(i, i, EV_CLEANUP, 0);
            i = next;
        }
    // The entry and lists must be released before Clear, which only overwrites these pointers and
    // would lose the blocks.
    if (ownsData) {
        FreeRecordList(instanceRecords, true);
        FreeRecordList(tileRecords, true);
        MemFree(dataEntry);
    } else {
        FreeRecordList(instanceRecords, false);
        FreeRecordList(tileRecords, false);
    }
    dataEntry = nullptr;
    MemFree(caption);
    caption = nullptr;
    MemFree(creationCodeText);
    creationCodeText = nullptr;
    // Runs while this room's instance lists are still the current ones, since it frees the
    // instances.
    Clear();
    // If the dying room's own lists were current, null is installed rather than a pointer into
    // freed memory; the same goes for the room in the next line.
    ActiveList_UseLists(current == &instances ? nullptr : current);
    Run_SwapRoom(currentRoom == this ? nullptr : currentRoom);
    // Code shared with another holder is left for that holder to delete.
    if (!sharesCreationCode)
        delete creationCode;
    MemFree(name);
}

// Allocating construction.
CRoom* CRoom::Create() { return new CRoom(); }

// Deleting destruction.
void CRoom::Delete(CRoom* room) { delete room; }

// Resets the room's settings; owners free caption, code text, entry and lists beforehand.
void CRoom::Clear()
{
    // Sets the defaults a load then builds on: any slot or field the entry leaves out keeps the
    // value given here.
    lastTileIndex = -1;
    caption = nullptr;
    speed = 30;
    width = 640;
    height = 480;
    persistent = false;
    colour = 0xC0C0C0;
    showColour = true;
    for (RoomBackground& b : backgrounds)
        b = RoomBackground{};
    viewsEnabled = clearBeforeViews = clearDisplay = false;
    // Called while the views still hold their old contents, which the loop below overwrites.
    Room_DestroyViewCameras(this);
    for (RoomView& v : views) {
        // The surface id is the one view field carried across a clear; the rest return to their
        // defaults.
        int32_t surface = v.surfaceId;
        v = RoomView{};
        v.surfaceId = surface;
    }
    creationCodeText = nullptr;
    physicsWorld = false;
    gravityX = gravityY = 0;
    FreeInstances();
    FreeInactive();
    PhysicsWorld_Destroy(physics);
    physics = nullptr;
    MemFree(tiles);
    tiles = nullptr;
    tileCount = tileCapacity = 0;
    Layer_FreeRoom(&layers);
    MemFree(createdIds);
    createdIds = nullptr;
    createdCount = 0;
    // Dropped, not freed: the entry may lie in the data image, and only ownsData tells.
    dataEntry = nullptr;
    instanceRecords = RoomRecordList{};
    tileRecords = RoomRecordList{};
    hasInstanceRecords = false;
    // Unlike the entry and lists, this array is a heap block of the room's own in either state, so
    // it is freed here.
    MemFree(instanceCode);
    instanceCode = nullptr;
    layerListOffset = 0;
}

// Reads one ROOM entry.
bool CRoom::LoadFromData(ImageReader& img, uint32_t entry, uint64_t& recordBudget)
{
    // Word 9, at byte 36, holds flags in its low half and a number in its high half. From 2 up,
    // one more word follows the entry: 0x00020001 shifted by 16 gives 2, so the layer list is
    // read. The size test comes first so that word 9 is known to exist.
    const bool layersInEntry = img.Has(entry, kRoomEntrySize) && (img.U32(entry + 36) >> 16) >= 2;
    if (!img.Has(entry, layersInEntry ? kRoomEntrySize + 4 : kRoomEntrySize))
        return img.Fail("a room entry lies beyond the end of the file");
    FreeRecordList(instanceRecords, false);
    FreeRecordList(tileRecords, false);
    // The texts are freed here because Clear sets their pointers to null without freeing them.
    MemFree(caption);
    MemFree(creationCodeText);
    Clear();
    const uint8_t* e = img.base + entry;
    // Points into the image and is not the room's to free or change; OwnData replaces it with a
    // copy.
    dataEntry = const_cast<uint8_t*>(e);
    const char* entryName = img.Text(img.U32(entry));
    const char* entryCaption = img.Text(img.U32(entry + 4));
    // The reader remembers a failure, so one test covers both texts. Returning here keeps the old
    // name, though the settings are already back at their defaults.
    if (img.failure)
        return false;
    MemFree(name);
    name = String_Duplicate(entryName);
    caption = String_Duplicate(entryCaption ? entryCaption : "");
    width = Word(e, 2);
    height = Word(e, 3);
    speed = Word(e, 4);
    persistent = Word(e, 5) != 0;
    colour = Word(e, 6);
    showColour = Word(e, 7) != 0;
    creationCodeText = String_Duplicate("");
    creationCodeId = Word(e, 8);
    // Checked before Code_New so that no code object is built for an index beyond the code table.
    if (!ValidCodeId(creationCodeId))
        return img.Fail("a room's creation code is not a code entry of the file");
    delete creationCode;
    creationCode = creationCodeId >= 0 ? Code_New(creationCodeId) : nullptr;
    const uint32_t flags = uint32_t(Word(e, 9));
    // The third flag is inverted: set, it turns clearDisplay off. Flags of 5 enable the views,
    // leave clearBeforeViews off and turn clearDisplay off.
    viewsEnabled = (flags & 1) != 0;
    clearBeforeViews = (flags & 2) != 0;
    clearDisplay = (flags & 4) == 0;
    // Data with a lower format version skips these words and keeps the settings Clear gave, with
    // no physics world.
    if (g_GameHeader.formatVersion >= 6) {
        physicsWorld = Word(e, 14) != 0;
        gravityX = Value_DoubleToInt32(FloatWord(e, 19));  // any float, NaN included
        gravityY = Value_DoubleToInt32(FloatWord(e, 20));
        pixelsToMetres = FloatWord(e, 21);
    }

    // Backgrounds (at most eight).
    if (uint32_t at = uint32_t(Word(e, 10))) {
        // The limit passed to the reader keeps i within the backgrounds array. A negative count
        // skips the loop and is reported after it.
        int64_t n = img.ListCount(at, kRoomBackgrounds);
        for (int64_t i = 0; i < n; ++i) {
            uint32_t b = img.U32(at + 4 + uint64_t(i) * 4);
            // An empty slot keeps the defaults, and later backgrounds keep their own numbers.
            if (!b)
                continue;
            if (!img.Has(b, kRoomBackgroundEntrySize))
                return img.Fail("a room background lies beyond the end of the file");
            const uint8_t* r = img.base + b;
            RoomBackground& bg = backgrounds[i];
            bg.visible = Word(r, 0) != 0;
            bg.foreground = Word(r, 1) != 0;
            bg.index = Word(r, 2);
            bg.x = float(Word(r, 3));
            bg.y = float(Word(r, 4));
            bg.htiled = Word(r, 5) != 0;
            bg.vtiled = Word(r, 6) != 0;
            bg.hspeed = float(Word(r, 7));
            bg.vspeed = float(Word(r, 8));
            bg.blend = 0xFFFFFF;
            bg.alpha = 1;
            int32_t bw = 0, bh = 0;
            // A stretched background is scaled to cover the room, so width and height must be read
            // before this. A 320-wide image in a 640-wide room gets xscale 2. With no size
            // function installed, or a size of zero, the default scale stays.
            if (Word(r, 9) != 0 && g_RoomBackgroundSize && g_RoomBackgroundSize(bg.index, &bw, &bh)) {
                if (bw > 0)
                    bg.xscale = float(width) / float(bw);
                if (bh > 0)
                    bg.yscale = float(height) / float(bh);
            }
        }
        if (n < 0)
            return false;
    }

    // Views (at most eight).
    if (uint32_t at = uint32_t(Word(e, 11))) {
        // Handled like the backgrounds: the limit bounds the index, zero offsets leave a default
        // view, and failure is returned after the loop.
        int64_t n = img.ListCount(at, kRoomViews);
        for (int64_t i = 0; i < n; ++i) {
            uint32_t v = img.U32(at + 4 + uint64_t(i) * 4);
            if (!v)
                continue;
            if (!img.Has(v, kRoomViewEntrySize))
                return img.Fail("a room view lies beyond the end of the file");
            const uint8_t* r = img.base + v;
            RoomView& view = views[i];
            view.visible = Word(r, 0) != 0;
            view.xview = float(Word(r, 1));
            view.yview = float(Word(r, 2));
            view.wview = float(Word(r, 3));
            view.hview = float(Word(r, 4));
            view.xport = Word(r, 5);
            view.yport = Word(r, 6);
            view.wport = Word(r, 7);
            view.hport = Word(r, 8);
            view.hborder = Word(r, 9);
            view.vborder = Word(r, 10);
            view.hspeed = Word(r, 11);
            view.vspeed = Word(r, 12);
            view.object = Word(r, 13);
            view.angle = 0;
        }
        if (n < 0)
            return false;
    }

    // Instance records: their code ids become code-list positions kept beside the room.
    if (uint32_t at = uint32_t(Word(e, 12))) {
        if (!ReadRecordList(img, at, kRoomInstanceRecordSize, recordBudget, instanceRecords))
            return false;
        if (instanceRecords.count > 0) {
            hasInstanceRecords = true;
            // Two positions per record: slot 2 * i comes from word 4 and slot 2 * i + 1 from word
            // 9, so record 3 uses slots 6 and 7.
            instanceCode = static_cast<int32_t*>(MEM_ALLOC(size_t(instanceRecords.count) * 2 * sizeof(int32_t)));
            for (int32_t i = 0; i < instanceRecords.count; ++i) {
                const uint8_t* r = instanceRecords.Record(i);
                // A missing record still takes up its pair, as -1 and -1, which keeps the array in
                // step with the list.
                int32_t create = r ? Word(r, 4) : -1, pre = r ? Word(r, 9) : -1;
                if (!ValidCodeId(create) || !ValidCodeId(pre)) {
                    instanceCode[2 * i] = instanceCode[2 * i + 1] = -1;
                    return img.Fail("an instance's creation code is not a code entry of the file");
                }
                instanceCode[2 * i] = create >= 0 ? Code_Add(create, 0) : -1;
                instanceCode[2 * i + 1] = pre >= 0 ? Code_Add(pre, 0) : -1;
            }
        }
    }

    // Tile records.
    if (uint32_t at = uint32_t(Word(e, 13)))
        if (!ReadRecordList(img, at, kRoomTileRecordSize, recordBudget, tileRecords))
            return false;

    // The layer list is read by the layer system; here its offsets are checked.
    if (layersInEntry) {
        // This word lies just behind the regular entry, where the larger size test above proved it
        // present. Zero means no layer list.
        layerListOffset = img.U32(entry + kRoomEntrySize);
        if (layerListOffset) {
            int64_t n = img.ListCount(layerListOffset);
            for (int64_t i = 0; i < n; ++i) {
                uint32_t l = img.U32(layerListOffset + 4 + uint64_t(i) * 4);
                if (l && !img.Has(l, 4))
                    return img.Fail("a room layer lies beyond the end of the file");
            }
            if (n < 0)
                return false;
            // The layer loader takes its own image type with its own failure text, which is copied
            // back so the caller sees the precise reason.
            DataImage image{img.base, img.size, nullptr};
            if (!Layer_LoadFromData(&layers, &image, layerListOffset))
                return img.Fail(image.failure ? image.failure : "a room layer is malformed");
        }
    }
    // Catches a failed read that none of the earlier steps returned on.
    return !img.failure;
}

// A zeroed 104-byte entry with speed 30 and two empty lists of its own.
void CRoom::CreateEmptyData()
{
    if (ownsData) {
        FreeRecordList(instanceRecords, true);
        FreeRecordList(tileRecords, true);
        MemFree(dataEntry);
    }
    // 104 bytes are 26 words. Words 12 and 13 give the list positions, 88 and 96, counted from the
    // start of this entry; the zeroed words there, 22 and 24, serve as counts of 0.
    dataEntry = static_cast<uint8_t*>(MEM_CALLOC(104));
    PutWord(dataEntry, 4, 30);
    PutWord(dataEntry, 12, 88);
    PutWord(dataEntry, 13, 96);
    ownsData = true;
    // The lists in use are emptied separately, as they are not derived from the offsets just
    // written.
    instanceRecords = RoomRecordList{};
    hasInstanceRecords = false;
    tileRecords = RoomRecordList{};
}

namespace {
// Rebuilds an owned record list one record longer; the new record, zeroed.
uint8_t* GrowOwnedList(RoomRecordList& list, bool owned, uint32_t recordSize)
{
    RoomRecordList grown;
    grown.count = list.count + 1;
    // Zeroed, so a slot missing in the old list stays null in the new one.
    grown.records = static_cast<uint8_t**>(MEM_CALLOC(size_t(grown.count) * sizeof(uint8_t*)));
    for (int32_t i = 0; i < list.count; ++i) {
        if (!list.Record(i))
            continue;
        // Each record is copied rather than moved, so the old list can be freed whole whether or
        // not it owned its records. Every added record therefore costs a copy of the entire list.
        grown.records[i] = static_cast<uint8_t*>(MEM_ALLOC(recordSize));
        std::memcpy(grown.records[i], list.Record(i), recordSize);
    }
    // Must follow the loop, which still reads the old records. A list of 3 ends as 4, with the new
    // record in slot 3.
    FreeRecordList(list, owned);
    grown.records[grown.count - 1] = static_cast<uint8_t*>(MEM_CALLOC(recordSize));
    list = grown;
    return list.records[list.count - 1];
}

// An owned copy of a record list (records of size bytes; missing slots stay missing).
RoomRecordList CopyRecordList(const RoomRecordList& list, uint32_t size)
{
    RoomRecordList copy;
    copy.count = list.count;
    // An empty list gets no array at all.
    copy.records = list.count ? static_cast<uint8_t**>(MEM_CALLOC(size_t(list.count) * sizeof(uint8_t*))) : nullptr;
    for (int32_t i = 0; i < list.count; ++i)
        if (list.Record(i)) {
            copy.records[i] = static_cast<uint8_t*>(MEM_ALLOC(size));
            std::memcpy(copy.records[i], list.Record(i), size);
        }
    return copy;
}

// A 104-byte entry of the room's own holding the first bytes of entry (zeroed when none).
uint8_t* CopyEntry(const uint8_t* entry)
{
    // The copy is 104 bytes whatever the source, and the bytes past the regular entry stay zero;
    // the layer list offset behind an entry is not carried over.
    uint8_t* copy = static_cast<uint8_t*>(MEM_CALLOC(104));
    if (entry)
        std::memcpy(copy, entry, kRoomEntrySize);
    return copy;
}

// Makes the room own copies of its entry and both lists (once).
void OwnData(CRoom& room)
{
    // Makes repeated calls harmless, so each editing method can simply begin with one.
    if (room.ownsData)
        return;
    room.dataEntry = CopyEntry(room.dataEntry);
    // Both copies are made before the old lists are reset, because Record reads through them.
    RoomRecordList instances = CopyRecordList(room.instanceRecords, kRoomInstanceRecordSize);
    RoomRecordList tiles = CopyRecordList(room.tileRecords, kRoomTileRecordSize);
    FreeRecordList(room.instanceRecords, false);
    FreeRecordList(room.tileRecords, false);
    room.instanceRecords = instances;
    room.tileRecords = tiles;
    // From here on the destructor frees the records and the entry too.
    room.ownsData = true;
}
}  // namespace

// Replaces the room's data by its own copies of another room's entry, record lists and
// instance code positions (room duplication).
void CRoom::CopyDataFrom(const CRoom& src)
{
    // Copying a room onto itself would free the very data about to be read.
    if (&src == this)
        return;
    // Released according to the old ownership, so ownsData may change only at the end.
    FreeRecordList(instanceRecords, ownsData);
    FreeRecordList(tileRecords, ownsData);
    if (ownsData)
        MemFree(dataEntry);
    // Only the stored data is copied; fields already decoded, such as width, speed and the views,
    // are left as they are.
    dataEntry = CopyEntry(src.dataEntry);
    instanceRecords = CopyRecordList(src.instanceRecords, kRoomInstanceRecordSize);
    tileRecords = CopyRecordList(src.tileRecords, kRoomTileRecordSize);
    hasInstanceRecords = src.hasInstanceRecords;
    MemFree(instanceCode);
    instanceCode = nullptr;
    if (src.instanceCode && src.instanceRecords.count > 0) {
        const size_t bytes = size_t(src.instanceRecords.count) * 2 * sizeof(int32_t);
        instanceCode = static_cast<int32_t*>(MEM_ALLOC(bytes));
        std::memcpy(instanceCode, src.instanceCode, bytes);
    }
    ownsData = true;
}

// room_instance_add: a white, unscaled record with the next instance id and no code.
int32_t CRoom::AddInstanceRecord(int32_t objectIndex, double x, double y)
{
    // Comes first so that the list holds heap records, as the growing step is told it does.
    OwnData(*this);
    uint8_t* r = GrowOwnedList(instanceRecords, true, kRoomInstanceRecordSize);
    // The counter is shared beyond this room and moves with each record added: after a last id of
    // 100004, this record gets 100005 and the counter holds the same.
    const int32_t id = Room_GetLastInstanceId() + 1;
    Room_SetLastInstanceId(id);
    // Positions are stored as whole numbers, so a fraction in x or y is lost.
    PutWord(r, 0, uint32_t(Value_DoubleToInt32(x)));
    PutWord(r, 1, uint32_t(Value_DoubleToInt32(y)));
    PutWord(r, 2, uint32_t(objectIndex));
    PutWord(r, 3, uint32_t(id));
    PutWord(r, 4, uint32_t(-1));
    PutFloat(r, 5, 1.0f);
    PutFloat(r, 6, 1.0f);
    PutWord(r, 7, 0xFFFFFFFFu);
    PutFloat(r, 8, 0.0f);
    PutWord(r, 9, uint32_t(-1));
    // The count already includes the new record. With 3 records, the loop fills pairs 0 and 1, and
    // slots 4 and 5 become -1 for the new one.
    int32_t* code = static_cast<int32_t*>(MEM_ALLOC(size_t(instanceRecords.count) * 2 * sizeof(int32_t)));
    for (int32_t i = 0; i + 1 < instanceRecords.count; ++i) {
        // Records without stored positions get -1, so no uninitialised value is left in the array.
        code[2 * i] = instanceCode && hasInstanceRecords ? instanceCode[2 * i] : -1;
        code[2 * i + 1] = instanceCode && hasInstanceRecords ? instanceCode[2 * i + 1] : -1;
    }
    code[2 * (instanceRecords.count - 1)] = code[2 * (instanceRecords.count - 1) + 1] = -1;
    // Freed only now, as the loop reads the old positions.
    MemFree(instanceCode);
    instanceCode = code;
    hasInstanceRecords = true;
    return id;
}

// room_tile_add and room_tile_add_ext: a tile record with the next tile id.
int32_t CRoom::AddTile(int32_t background, int32_t left, int32_t top, int32_t w, int32_t h, double x,
                       double y, int32_t depth, double xscale, double yscale, uint32_t colour)
{
    OwnData(*this);
    uint8_t* r = GrowOwnedList(tileRecords, true, kRoomTileRecordSize);
    // Tiles have a counter of their own, separate from the instance ids.
    const int32_t id = Room_GetLastTileId() + 1;
    Room_SetLastTileId(id);
    // The order is the record's layout and must match the order Room_GetTileRecord reads.
    const int32_t words[9] = {Value_DoubleToInt32(x), Value_DoubleToInt32(y), background, left, top, w, h, depth, id};
    for (int i = 0; i < 9; ++i)
        PutWord(r, i, uint32_t(words[i]));
    PutFloat(r, 9, float(xscale));
    PutFloat(r, 10, float(yscale));
    PutWord(r, 11, colour);
    return id;
}

// room_tile_clear: an empty tile list of the room's own.
void CRoom::ClearTileRecords()
{
    // Even for a clear, ownership is taken first: it covers the entry and the instance list as
    // well, and makes freeing the tile records correct.
    OwnData(*this);
    FreeRecordList(tileRecords, true);
}

// Decodes an instance record.
bool Room_GetInstanceRecord(const CRoom* room, int32_t i, RoomInstanceRecord* out)
{
    // An index out of range or a missing slot gives false and leaves out untouched, so callers
    // must test the result first.
    if (!room || i < 0 || i >= room->instanceRecords.count || !room->instanceRecords.Record(i))
        return false;
    // The words are assigned by position, so the fields of RoomInstanceRecord must stay in the
    // order AddInstanceRecord writes them.
    const uint8_t* r = room->instanceRecords.Record(i);
    *out = {Word(r, 0), Word(r, 1), Word(r, 2), Word(r, 3), Word(r, 4), FloatWord(r, 5), FloatWord(r, 6),
            uint32_t(Word(r, 7)), FloatWord(r, 8), Word(r, 9)};
    return true;
}

// Decodes a tile record.
bool Room_GetTileRecord(const CRoom* room, int32_t i, RoomTileRecord* out)
{
    if (!room || i < 0 || i >= room->tileRecords.count || !room->tileRecords.Record(i))
        return false;
    // Words 0 to 8 are integers, 9 and 10 the float scales and 11 the colour, as AddTile stores
    // them.
    const uint8_t* r = room->tileRecords.Record(i);
    *out = {Word(r, 0), Word(r, 1), Word(r, 2), Word(r, 3), Word(r, 4), Word(r, 5), Word(r, 6), Word(r, 7),
            Word(r, 8), FloatWord(r, 9), FloatWord(r, 10), uint32_t(Word(r, 11))};
    return true;
}
