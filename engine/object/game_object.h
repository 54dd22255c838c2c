// object/game_object.h: object definitions (CGameObject): flags, sprite, depth, parent, mask,
// name, physics properties, the event table of 15 types by subtype and two instance lists;
// the object table keyed by object index; the OBJT chunk reader.
#pragma once
#include "object/data_image.h"

#include <cstdint>

struct CEvent;
struct CInstance;

enum : uint32_t {
    OBJFLAG_SOLID = 1u,
    OBJFLAG_VISIBLE = 2u,
    OBJFLAG_PERSISTENT = 4u,
    OBJFLAG_COLLISIONS = 16u,
};

constexpr int32_t kEventTypeCount = 15;

struct InstanceListNode {
    InstanceListNode* next;
    InstanceListNode* prev;
    CInstance* instance;
};

struct InstanceList {
    InstanceListNode* head = nullptr;
    InstanceListNode* tail = nullptr;
    int32_t count = 0;
};

struct ObjectPoint {
    float x, y;
};

struct EventTypeTable {
    int32_t count = 0;
    CEvent** events = nullptr;
};

struct CGameObject {
    uint32_t flags = 0x12;
    int32_t spriteIndex = -1;
    int32_t depth = 0;
    int32_t parentIndex = -1;
    int32_t maskIndex = -1;
    char* name = nullptr;
    int32_t index;
    bool usesPhysics = false;
    bool sensor = false;
    int32_t collisionShape = 0;
    int32_t group = 0;
    float density = 0, restitution = 0, linearDamping = 0, angularDamping = 0, friction = 0;
    bool awake = false;
    bool kinematic = false;
    int32_t pointCount = 0;
    ObjectPoint* points = nullptr;
    CGameObject* parent = nullptr;
    EventTypeTable eventTable[kEventTypeCount];
    InstanceList ownInstances;
    InstanceList allInstances;

    explicit CGameObject(int32_t index);
    ~CGameObject();
    CGameObject(const CGameObject&) = delete;
    CGameObject& operator=(const CGameObject&) = delete;

    // Back to the defaults: events deleted, instance lists freed (instances untouched).
    void Reset();
    // Reads one OBJT entry at an absolute offset; false (with image->failure) on bad data.
    bool LoadFromData(DataImage* image, uint32_t entryOffset, int32_t formatVersion);
    // Stores a copy of a name (nothing for an empty text) / adopts a MemAlloc'd text.
    void SetName(const char* text);
    void TakeName(char* text);
    // The object's own event, or null (invalid arguments: fatal "Invalid event argument").
    CEvent* GetEvent(int32_t type, int32_t subtype);
    // Binds (making when absent) the event of (type, subtype) to a code entry.
    CEvent* AddEvent(int32_t type, int32_t subtype, int32_t codeIndex);
    // The event along the parent chain, and for collisions with the other's ancestors.
    CEvent* FindEvent(int32_t type, int32_t subtype);
    // Whether the chain has an event (no argument check).
    bool HasEvent(int32_t type, int32_t subtype);
    // Instance list membership (own list, and all-instances of the object and its ancestors).
    void AddInstance(CInstance* instance);
    void RemoveInstance(CInstance* instance);
    void FreeInstanceLists();
};

// Makes the empty object table.
void Object_Init();
// Reads the OBJT chunk payload at an absolute offset of the image; false on corrupt data (a
// message is written to the output console and the objects read so far are kept).
bool Object_LoadChunk(DataImage* image, uint32_t payloadOffset);
// Prepares every object (events compiled), then links parents; false on failure.
bool Object_Prepare();
// Resolves parent pointers; a parent link that would close a cycle is dropped with a message.
void Object_LinkParents();
// True when making parentIndex the parent of object would close a cycle.
bool Object_WouldCycle(int32_t objectIndex, int32_t parentIndex);
// Lookups.
CGameObject* Object_Get(int32_t index);
bool Object_Exists(int32_t index);
const char* Object_GetName(int32_t index);
int32_t Object_FindByName(const char* text);
bool Object_IsChildOf(CGameObject* object, int32_t ancestorIndex);
// Number of OBJT slots plus every Object_Add.
int32_t Object_Count();
// Adds "__newobject<n>" at index = count; its index.
int32_t Object_Add();
// Removes and deletes an object (the count stays).
void Object_Delete(int32_t index);
// Empties both instance lists of every object.
void Object_ResetInstanceLists();
// Deletes every object and the table.
void Object_FreeAll();
// Visits objects in table order.
void Object_ForEach(void (*visit)(CGameObject*, void*), void* user);
