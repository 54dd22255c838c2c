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

// An object's own instances in the order they joined, kept contiguous so that a dispatch pass
// walks them without chasing nodes.
struct InstanceArray {
    CInstance** items = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
    uint32_t changes = 0;  // bumped by every append and removal
};

// The position of an instance at or near from (searched outward), or -1 when it is not there.
int32_t InstanceArray_Find(const InstanceArray& array, const CInstance* instance, int32_t from);

// Visits the instances in order the way a walk of a linked list does: the instance after the
// visited one is taken before the visit, so the visit may remove the visited instance, and
// instances appended during the walk are not reached once it was at the end. The walk stops
// when the instance it was to go to next has been removed. ahead, when given, is shown the
// instance kInstanceLookAhead places further on before each visit (so a pass can prefetch what
// it will test).
constexpr int32_t kInstanceLookAhead = 16;
struct InstanceNoLookAhead {
    void operator()(CInstance*) const {}
};
template <class Visit, class Ahead = InstanceNoLookAhead>
void InstanceArray_ForEach(const InstanceArray& array, Visit&& visit, Ahead&& ahead = {})
{
    for (int32_t k = 0; k < array.count;) {
        CInstance* const next = k + 1 < array.count ? array.items[k + 1] : nullptr;
        const uint32_t changes = array.changes;
        if (k + kInstanceLookAhead < array.count)
            ahead(array.items[k + kInstanceLookAhead]);
        visit(array.items[k]);
        if (!next)
            break;
        k = array.changes == changes ? k + 1 : InstanceArray_Find(array, next, k);
        if (k < 0)
            break;
    }
}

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
    InstanceArray ownInstances;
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
// Bumped by every change that can change which handler an event resolves to or the code it
// runs (events made or deleted, objects added, deleted or re-parented through these functions,
// a new compiled-code table), so a resolved handler stays valid while the count is unchanged.
extern uint32_t g_ObjectHandlerGeneration;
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
// Re-parents an object (null: no parent), moving the live instances of it and its descendants
// between the ancestors' all-instances lists.
void Object_SetParent(CGameObject* object, CGameObject* parent);
// Removes and deletes an object (the count stays); instances bound to it become unbound.
void Object_Delete(int32_t index);
// Empties both instance lists of every object.
void Object_ResetInstanceLists();
// Takes many instances (about to be deleted) out of their objects' lists at once, one pass over
// each list they are in, and marks them as out of those lists (deleting one then leaves the
// lists alone).
void Object_RemoveInstances(CInstance* const* instances, int32_t count);
// Deletes every object and the table.
void Object_FreeAll();
// Visits objects in table order.
void Object_ForEach(void (*visit)(CGameObject*, void*), void* user);
