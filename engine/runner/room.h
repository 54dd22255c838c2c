// runner/room.h: the room record (CRoom) with its eight backgrounds and eight views, the ROOM
// entry of the game data with its instance and tile records, reading an entry, and clearing.
#pragma once
#include "object/active_list.h"
#include "runner/image_reader.h"
#include "runner/layer.h"

#include <cstdint>
#include <cstring>

struct CCode;
struct CInstance;

constexpr int kRoomBackgrounds = 8;
constexpr int kRoomViews = 8;
constexpr uint32_t kRoomEntrySize = 88;        // without the layer list word
constexpr uint32_t kRoomInstanceRecordSize = 40;
constexpr uint32_t kRoomTileRecordSize = 48;
constexpr uint32_t kRoomBackgroundEntrySize = 40;
constexpr uint32_t kRoomViewEntrySize = 56;

struct RoomBackground {
    bool visible = false, foreground = false;
    int32_t index = -1;
    float x = 0, y = 0;
    bool htiled = true, vtiled = true;
    float hspeed = 0, vspeed = 0;
    float xscale = 1, yscale = 1;
    int32_t blend = 0xFFFFFF;
    float alpha = 1;
};

struct RoomView {
    bool visible = false;
    float xview = 0, yview = 0, wview = 640, hview = 480;
    int32_t xport = 0, yport = 0, wport = 640, hport = 480;
    float angle = 0;
    int32_t hborder = 32, vborder = 32;
    int32_t hspeed = -1, vspeed = -1;
    int32_t object = -1;
    int32_t surfaceId = -1;  // set at construction, not by a clear
    int32_t cameraId = -1;
};

// {count, references to records}: the data entry's list, used where it lies in the image,
// or owned copies of the records (rooms made or edited at run time).
struct RoomRecordList {
    int32_t count = 0;
    const uint8_t* base = nullptr;       // the image, when the list lies in it
    const uint8_t* imageList = nullptr;  // its count-many offset words
    uint8_t** records = nullptr;         // owned: MemAlloc'd array of count references

    // Record i, or null for a missing slot (callers keep 0 <= i < count).
    const uint8_t* Record(int32_t i) const
    {
        if (records)
            return records[i];
        uint32_t at;
        std::memcpy(&at, imageList + 4 * size_t(i), 4);
        return at ? base + at : nullptr;
    }
};

// One instance record of a ROOM entry, decoded.
struct RoomInstanceRecord {
    int32_t x, y, objectIndex, id, creationCode;
    float xscale, yscale;
    uint32_t colour;
    float angle;
    int32_t preCreationCode;
};

// One tile record of a ROOM entry, decoded.
struct RoomTileRecord {
    int32_t x, y, background, left, top, width, height, depth, id;
    float xscale, yscale;
    uint32_t colour;
};

struct CPhysicsWorld;

struct CRoom {
    int32_t lastTileIndex = -1;
    char* caption = nullptr;
    int32_t speed = 30;
    int32_t width = 640, height = 480;
    bool persistent = false;
    int32_t colour = 0xC0C0C0;
    bool showColour = true;
    RoomBackground backgrounds[kRoomBackgrounds];
    bool viewsEnabled = false;
    bool clearBeforeViews = false;
    bool clearDisplay = false;
    RoomView views[kRoomViews];
    // The camera the room made for each view (-1 none): destroyed with the room even when a
    // script has put another camera in the view since.
    int32_t madeCameraIds[kRoomViews] = {-1, -1, -1, -1, -1, -1, -1, -1};
    char* creationCodeText = nullptr;
    int32_t creationCodeId = -1;        // code entry of the creation code, -1 none
    CCode* creationCode = nullptr;
    bool sharesCreationCode = false;    // a live room uses its template's creation code
    bool physicsWorld = false;
    int32_t gravityX = 0, gravityY = 0;
    float pixelsToMetres = 0.1f;
    CPhysicsWorld* physics = nullptr;   // the live room's world (owned), made when physicsWorld is set
    // Live instances (filled when a room is entered).
    InstanceLists instances;            // active (by depth) and deactivated lists
    RoomLayers layers;                  // layers, their id maps and the last-element cache
    CRoomTile* tiles = nullptr;         // legacy tiles (owned)
    int32_t tileCount = 0, tileCapacity = 0;
    int32_t* createdIds = nullptr;
    int32_t createdCount = 0;
    uint8_t* dataEntry = nullptr;       // the ROOM entry (in the image, or owned)
    RoomRecordList instanceRecords;     // references into the data entry's instance list
    bool hasInstanceRecords = false;
    RoomRecordList tileRecords;
    // Code-list positions of each instance record's creation and pre-creation code (Code_Add),
    // kept here rather than written into the image, so a second load does not translate twice.
    int32_t* instanceCode = nullptr;    // 2 per instance record, -1 none
    uint32_t layerListOffset = 0;       // the entry's layer list, read by the layer system
    char* name = nullptr;
    bool ownsData = false;

    CRoom();
    ~CRoom();
    CRoom(const CRoom&) = delete;
    CRoom& operator=(const CRoom&) = delete;

    // A new empty room.
    static CRoom* Create();
    // Deletes a room (null does nothing).
    static void Delete(CRoom* room);
    // Resets the fields to their defaults (name, creation code and physics scale stay).
    void Clear();
    // Reads one ROOM entry at entryOffset; false with image.failure on bad data. recordBudget
    // is the number of instance and tile references the rooms may still read (lowered).
    bool LoadFromData(ImageReader& image, uint32_t entryOffset, uint64_t& recordBudget);
    // Gives a room made at run time its own empty data entry.
    void CreateEmptyData();
    // Replaces the room's data by its own copies of src's entry, record lists and instance code.
    void CopyDataFrom(const CRoom& src);
    // Appends an instance record; the id of the new record.
    int32_t AddInstanceRecord(int32_t objectIndex, double x, double y);
    // Appends a tile record; the id of the new tile.
    int32_t AddTile(int32_t background, int32_t left, int32_t top, int32_t width, int32_t height,
                    double x, double y, int32_t depth, double xscale, double yscale, uint32_t colour);
    // Replaces the tile records by an empty list.
    void ClearTileRecords();
    // Does nothing (as the game expects of room_instance_clear).
    void ClearInstanceRecords() {}

    // Live rooms (room_instances.cpp): instantiation from a template and the instance lists.
    void Instantiate(CRoom* tmpl, bool clearFirst, bool createInstances);
    CInstance* AddInstance(int32_t objectIndex, float x, float y);
    CInstance* AddInstanceDepth(float depth, int32_t objectIndex, float x, float y);
    CInstance* AddInstanceLayer(CLayer* layer, int32_t objectIndex, float x, float y);
    void InsertInstanceByDepth(CInstance* instance);
    void ReactivateInstances();
    void DeleteInstance(CInstance* instance);
    void UnlinkInstance(CInstance* instance);
    void CleanUpPersistent();
    void DumpActiveList();
    void FreeInstances();
    void FreeInactive();
};

// Decodes instance record i of a room (false when i is out of range or the slot is missing).
bool Room_GetInstanceRecord(const CRoom* room, int32_t i, RoomInstanceRecord* out);
// Decodes tile record i of a room.
bool Room_GetTileRecord(const CRoom* room, int32_t i, RoomTileRecord* out);
// The size of a background resource, supplied by the graphic assets; null until they exist,
// in which case no background resource exists and stretched backgrounds keep scale 1.
extern bool (*g_RoomBackgroundSize)(int32_t index, int32_t* width, int32_t* height);
