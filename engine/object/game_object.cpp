// object/game_object.cpp: object definitions, the object table and the OBJT chunk reader.
#include "object/game_object.h"

#include "core/console.h"
#include "core/error.h"
#include "core/mem.h"
#include "core/string_util.h"
#include "object/event.h"
#include "object/game_settings.h"
#include "object/instance.h"

#include <cstdio>
#include <cstring>

bool g_SpriteMarkerSeen = false;  // bit 31 of an OBJT sprite index (shown by the debug overlay)

uint32_t g_ObjectHandlerGeneration = 0;

namespace {
struct TableNode {
    TableNode* next;
    TableNode* prev;
    int32_t key;
    CGameObject* object;
};
struct TableBucket {
    TableNode* head;
    TableNode* tail;
};

TableBucket g_Buckets[512];
int32_t g_EntryCount = 0;
int32_t g_ObjectCount = 0;
constexpr int32_t kMaxSubtype = 100000;  // collision subtypes are object indices 0..99999

// The node of an index.
TableNode* FindNode(int32_t index)
{
    for (TableNode* n = g_Buckets[index & 511].head; n; n = n->next)
        if (n->key == index)
            return n;
    return nullptr;
}

// Appends an object at the tail of its bucket.
void Insert(int32_t index, CGameObject* object)
{
    TableNode* n = static_cast<TableNode*>(MEM_CALLOC(sizeof(TableNode)));
    n->key = index;
    n->object = object;
    TableBucket& b = g_Buckets[index & 511];
    n->prev = b.tail;
    if (b.tail)
        b.tail->next = n;
    else
        b.head = n;
    b.tail = n;
    g_EntryCount++;
}

// Unlinks and frees a node.
void RemoveNode(TableNode* n)
{
    TableBucket& b = g_Buckets[n->key & 511];
    (n->prev ? n->prev->next : b.head) = n->next;
    (n->next ? n->next->prev : b.tail) = n->prev;
    MemFree(n);
    g_EntryCount--;
}

// Appends an instance to a list.
void ListAppend(InstanceList* list, CInstance* instance)
{
    InstanceListNode* n = static_cast<InstanceListNode*>(MEM_ALLOC(sizeof(InstanceListNode)));
    n->next = nullptr;
    n->prev = list->tail;
    n->instance = instance;
    (list->tail ? list->tail->next : list->head) = n;
    list->tail = n;
    list->count++;
}

// Removes the first node holding an instance.
void ListRemove(InstanceList* list, CInstance* instance)
{
    for (InstanceListNode* n = list->head; n; n = n->next) {
        if (n->instance == instance) {
            (n->prev ? n->prev->next : list->head) = n->next;
            (n->next ? n->next->prev : list->tail) = n->prev;
            MemFree(n);
            list->count--;
            return;
        }
    }
}

// Appends an instance to an array, doubling its room when full.
void ArrayAppend(InstanceArray* array, CInstance* instance)
{
    if (array->count >= array->capacity) {
        array->capacity = array->capacity ? array->capacity * 2 : 8;
        array->items = static_cast<CInstance**>(
            MEM_REALLOC(array->items, sizeof(CInstance*) * size_t(array->capacity)));
    }
    array->items[array->count++] = instance;
    array->changes++;
}

// Removes the first entry holding an instance, keeping the order of the rest.
void ArrayRemove(InstanceArray* array, CInstance* instance)
{
    for (int32_t k = 0; k < array->count; k++) {
        if (array->items[k] == instance) {
            std::memmove(array->items + k, array->items + k + 1, sizeof(CInstance*) * size_t(array->count - k - 1));
            array->count--;
            array->changes++;
            return;
        }
    }
}

// Frees an array's room.
void ArrayFree(InstanceArray* array)
{
    MemFree(array->items);
    *array = InstanceArray{0, 0, 0, array->changes + 1};
}

// Frees every node of a list.
void ListFree(InstanceList* list)
{
    for (InstanceListNode* n = list->head; n;) {
        InstanceListNode* next = n->next;
        MemFree(n);
        n = next;
    }
    *list = InstanceList{};
}

// Valid event arguments.
bool ValidEventArgs(int32_t type, int32_t subtype) { return type >= 0 && type < kEventTypeCount && subtype >= 0; }

// The object's own present event, without argument checks.
CEvent* OwnPresent(CGameObject* o, int32_t type, int32_t subtype)
{
    const EventTypeTable& t = o->eventTable[type];
    if (subtype >= t.count)
        return nullptr;
    CEvent* e = t.events[subtype];
    return e && e->owner ? e : nullptr;
}

// Present event along the chain of an object (parents looked up by index).
CEvent* ChainPresent(CGameObject* o, int32_t type, int32_t subtype)
{
    for (; o; o = o->parentIndex >= 0 ? Object_Get(o->parentIndex) : nullptr)
        if (CEvent* e = OwnPresent(o, type, subtype))
            return e;
    return nullptr;
}
}  // namespace

// Defaults.
CGameObject::CGameObject(int32_t i) : index(i) {}

// Frees everything the object owns.
CGameObject::~CGameObject()
{
    Reset();
    MemFree(points);
}

// Back to the defaults.
void CGameObject::Reset()
{
    flags = 0x12;
    spriteIndex = -1;
    depth = 0;
    parentIndex = -1;
    maskIndex = -1;
    parent = nullptr;
    g_ObjectHandlerGeneration++;
    MemFree(name);
    name = nullptr;
    for (EventTypeTable& t : eventTable) {
        for (int32_t s = 0; s < t.count; s++)
            delete t.events[s];
        MemFree(t.events);
        t = EventTypeTable{};
    }
    FreeInstanceLists();
}

// Stores a copy of a name.
void CGameObject::SetName(const char* text)
{
    MemFree(name);
    name = text && *text ? String_Duplicate(text) : nullptr;
}

// Adopts a name.
void CGameObject::TakeName(char* text)
{
    MemFree(name);
    name = text;
}

// Makes or rebinds the event of (type, subtype).
CEvent* CGameObject::AddEvent(int32_t type, int32_t subtype, int32_t codeIndex)
{
    if (!ValidEventArgs(type, subtype) || subtype > kMaxSubtype)
        return nullptr;
    EventTypeTable& t = eventTable[type];
    if (subtype >= t.count) {
        t.events = static_cast<CEvent**>(MEM_REALLOC(t.events, sizeof(CEvent*) * size_t(subtype + 1)));
        for (int32_t s = t.count; s <= subtype; s++)
            t.events[s] = nullptr;
        t.count = subtype + 1;
    }
    if (!t.events[subtype])
        t.events[subtype] = new CEvent();
    t.events[subtype]->Init(codeIndex);
    g_ObjectHandlerGeneration++;
    return t.events[subtype];
}

// Reads one OBJT entry.
bool CGameObject::LoadFromData(DataImage* image, uint32_t at, int32_t version)
{
    Reset();
    int32_t sprite = DataImage_I32(image, at + 4);
    if ((uint32_t(sprite) & 0x70000000u) == 0 && (uint32_t(sprite) & 0x80000000u)) {
        sprite = int32_t(uint32_t(sprite) & 0x7FFFFFFFu);
        g_SpriteMarkerSeen = true;
    }
    spriteIndex = sprite;
    flags &= ~7u;
    if (DataImage_I32(image, at + 12))
        flags |= OBJFLAG_SOLID;
    if (DataImage_I32(image, at + 8))
        flags |= OBJFLAG_VISIBLE;
    if (DataImage_I32(image, at + 20))
        flags |= OBJFLAG_PERSISTENT;
    depth = DataImage_I32(image, at + 16);
    parentIndex = DataImage_I32(image, at + 24);
    maskIndex = DataImage_I32(image, at + 28);

    size_t eventsAt = size_t(at) + 32;
    MemFree(points);
    points = nullptr;
    pointCount = 0;
    usesPhysics = sensor = awake = kinematic = false;
    collisionShape = group = 0;
    density = restitution = linearDamping = angularDamping = friction = 0;
    if (version >= 6) {
        usesPhysics = DataImage_I32(image, at + 32) != 0;
        sensor = DataImage_I32(image, at + 36) != 0;
        collisionShape = DataImage_I32(image, at + 40);
        density = DataImage_F32(image, at + 44);
        restitution = DataImage_F32(image, at + 48);
        group = DataImage_I32(image, at + 52);
        linearDamping = DataImage_F32(image, at + 56);
        angularDamping = DataImage_F32(image, at + 60);
        const int32_t p = DataImage_I32(image, at + 64);
        size_t pointsAt = size_t(at) + 68;
        if (version >= 9) {
            friction = DataImage_F32(image, at + 68);
            awake = DataImage_I32(image, at + 72) != 0;
            kinematic = DataImage_I32(image, at + 76) != 0;
            pointsAt = size_t(at) + 80;
        } else {
            friction = 0.2f;
            awake = true;
            kinematic = false;
        }
        if (p < 0 || !DataImage_Has(image, pointsAt, size_t(p) * 8)) {
            DataImage_Fail(image, "physics point count beyond the end of the data");
            return false;
        }
        if (p > 0) {
            points = static_cast<ObjectPoint*>(MEM_ALLOC(sizeof(ObjectPoint) * size_t(p)));
            for (int32_t i = 0; i < p; i++) {
                points[i].x = DataImage_F32(image, pointsAt + size_t(i) * 8);
                points[i].y = DataImage_F32(image, pointsAt + size_t(i) * 8 + 4);
            }
        }
        pointCount = p;
        eventsAt = pointsAt + size_t(p) * 8;
    }
    if (image->failure)
        return false;

    // Types beyond the fifteen the engine knows are ignored.
    const uint32_t typeCount = DataImage_U32(image, eventsAt);
    if (!DataImage_Has(image, eventsAt + 4, size_t(typeCount) * 4)) {
        DataImage_Fail(image, "event type count beyond the end of the data");
        return false;
    }
    for (uint32_t t = 0; t < typeCount && t < uint32_t(kEventTypeCount); t++) {
        const uint32_t listAt = DataImage_U32(image, eventsAt + 4 + size_t(t) * 4);
        const uint32_t n = DataImage_U32(image, listAt);
        if (!DataImage_Has(image, size_t(listAt) + 4, size_t(n) * 4)) {
            DataImage_Fail(image, "event count beyond the end of the data");
            return false;
        }
        for (uint32_t e = 0; e < n; e++) {
            const uint32_t entryAt = DataImage_U32(image, size_t(listAt) + 4 + size_t(e) * 4);
            const int32_t subtype = DataImage_I32(image, entryAt);
            const uint32_t actions = DataImage_U32(image, size_t(entryAt) + 4);
            if (image->failure)
                return false;
            if (subtype < 0 || subtype > kMaxSubtype) {
                DataImage_Fail(image, "event subtype out of range");
                return false;
            }
            // An event without actions (or with a null first action) binds no code.
            int32_t codeIndex = -1;
            if (actions > 0) {
                const uint32_t actionAt = DataImage_U32(image, size_t(entryAt) + 8);
                if (actionAt != 0)
                    codeIndex = DataImage_I32(image, size_t(actionAt) + 32);
            }
            if (image->failure)
                return false;
            AddEvent(int32_t(t), subtype, codeIndex);
        }
    }
    return !image->failure;
}

// Own event with argument check.
CEvent* CGameObject::GetEvent(int32_t type, int32_t subtype)
{
    if (!ValidEventArgs(type, subtype)) {
        runtime_error("Invalid event argument", true);
        return nullptr;
    }
    return OwnPresent(this, type, subtype);
}

// Event along the chain, then along the other object's ancestors for collisions.
CEvent* CGameObject::FindEvent(int32_t type, int32_t subtype)
{
    if (!ValidEventArgs(type, subtype)) {
        runtime_error("Invalid event argument", true);
        return nullptr;
    }
    if (CEvent* e = ChainPresent(this, type, subtype))
        return e;
    if (type == EV_COLLISION) {
        CGameObject* other = Object_Get(subtype);
        for (CGameObject* a = other && other->parentIndex >= 0 ? Object_Get(other->parentIndex) : nullptr; a;
             a = a->parentIndex >= 0 ? Object_Get(a->parentIndex) : nullptr)
            if (CEvent* e = ChainPresent(this, type, a->index))
                return e;
    }
    return nullptr;
}

// Chain test without argument check.
bool CGameObject::HasEvent(int32_t type, int32_t subtype)
{
    if (!ValidEventArgs(type, subtype))
        return false;
    return ChainPresent(this, type, subtype) != nullptr;
}

// Joins the own list and every ancestor's all-instances list.
void CGameObject::AddInstance(CInstance* instance)
{
    ArrayAppend(&ownInstances, instance);
    for (CGameObject* o = this; o; o = o->parent)
        ListAppend(&o->allInstances, instance);
}

// Leaves the lists.
void CGameObject::RemoveInstance(CInstance* instance)
{
    ArrayRemove(&ownInstances, instance);
    for (CGameObject* o = this; o; o = o->parent)
        ListRemove(&o->allInstances, instance);
}

// Frees both lists.
void CGameObject::FreeInstanceLists()
{
    ArrayFree(&ownInstances);
    ListFree(&allInstances);
}

// Searches outward from the expected place: after appends the instance is at from + 1, after
// the visited one left it is at from.
int32_t InstanceArray_Find(const InstanceArray& array, const CInstance* instance, int32_t from)
{
    for (int32_t d = 1; from + d < array.count || from - d + 1 >= 0; d++) {
        if (from + d < array.count && array.items[from + d] == instance)
            return from + d;
        if (from - d + 1 >= 0 && from - d + 1 < array.count && array.items[from - d + 1] == instance)
            return from - d + 1;
    }
    return -1;
}

// Empty table.
void Object_Init()
{
    Object_FreeAll();
}

// Reads the OBJT payload.
bool Object_LoadChunk(DataImage* image, uint32_t payloadOffset)
{
    const uint32_t n = DataImage_U32(image, payloadOffset);
    if (image->failure || !DataImage_Has(image, size_t(payloadOffset) + 4, size_t(n) * 4)) {
        g_OutputConsole->Output("Corrupt OBJT chunk: %s\n", "object count beyond the end of the data");
        return false;
    }
    g_ObjectCount = int32_t(n);
    for (uint32_t i = 0; i < n; i++) {
        const uint32_t at = DataImage_U32(image, size_t(payloadOffset) + 4 + size_t(i) * 4);
        if (at == 0)
            continue;
        CGameObject* o = new CGameObject(int32_t(i));
        const bool ok = o->LoadFromData(image, at, g_ObjectSettings.formatVersion);
        const char* name = ok ? DataImage_Text(image, DataImage_U32(image, at)) : nullptr;
        if (!ok || image->failure) {
            g_OutputConsole->Output("Corrupt OBJT chunk: object %u: %s\n", i,
                                    image->failure ? image->failure : "bad entry");
            delete o;
            Object_LinkParents();
            return false;
        }
        o->SetName(name);
        if (CGameObject* old = Object_Get(int32_t(i))) {
            RemoveNode(FindNode(int32_t(i)));
            delete old;
        }
        Insert(int32_t(i), o);
    }
    Object_LinkParents();
    return true;
}

// Prepares every object.
bool Object_Prepare()
{
    g_DebugConsole->Output("Preparing %d objects:\n", g_ObjectCount);
    for (TableBucket& b : g_Buckets) {
        for (TableNode* n = b.head; n; n = n->next) {
            CGameObject* o = n->object;
            g_DebugConsole->Output("\tObjects %d: %s\n", o->index, o->name ? o->name : "");
            g_CurrentEvent.objectIndex = o->index;
            for (int32_t t = 0; t < kEventTypeCount; t++) {
                for (int32_t s = 0; s < o->eventTable[t].count; s++) {
                    CEvent* e = o->eventTable[t].events[s];
                    if (!e)
                        continue;
                    g_CurrentEvent.type = t;
                    g_CurrentEvent.number = s;
                    if (!e->Compile())
                        return false;
                }
            }
        }
    }
    Object_LinkParents();
    return true;
}

// True when parentIndex's chain reaches objectIndex.
bool Object_WouldCycle(int32_t objectIndex, int32_t parentIndex)
{
    int32_t steps = 0;
    for (int32_t p = parentIndex; p >= 0 && p <= 99999; steps++) {
        if (p == objectIndex)
            return true;
        CGameObject* o = Object_Get(p);
        // A chain longer than the table is itself a cycle not through objectIndex; cut it there.
        if (!o || steps > g_EntryCount)
            return false;
        p = o->parentIndex;
    }
    return false;
}

// Resolves parent pointers, dropping links that close a cycle.
void Object_LinkParents()
{
    g_ObjectHandlerGeneration++;
    for (TableBucket& b : g_Buckets) {
        for (TableNode* n = b.head; n; n = n->next) {
            CGameObject* o = n->object;
            if (o->parentIndex >= 0 && Object_WouldCycle(o->index, o->parentIndex)) {
                g_OutputConsole->Output("Object %s (%d): parent %d would make a parent cycle; parent removed\n",
                                        o->name ? o->name : "<undefined>", o->index, o->parentIndex);
                o->parentIndex = -1;
            }
        }
    }
    for (TableBucket& b : g_Buckets) {
        for (TableNode* n = b.head; n; n = n->next) {
            CGameObject* o = n->object;
            o->parent = o->parentIndex >= 0 && o->parentIndex <= 99999 ? Object_Get(o->parentIndex) : nullptr;
        }
    }
}

// Object of an index.
CGameObject* Object_Get(int32_t index)
{
    TableNode* n = FindNode(index);
    return n ? n->object : nullptr;
}

// Whether an object exists.
bool Object_Exists(int32_t index) { return Object_Get(index) != nullptr; }

// Name or "<undefined>".
const char* Object_GetName(int32_t index)
{
    CGameObject* o = Object_Get(index);
    return o && o->name ? o->name : "<undefined>";
}

// First object of a name in table order.
int32_t Object_FindByName(const char* text)
{
    if (!text)
        return -1;
    for (TableBucket& b : g_Buckets)
        for (TableNode* n = b.head; n; n = n->next)
            if (n->object->name && std::strcmp(n->object->name, text) == 0)
                return n->object->index;
    return -1;
}

// Whether an ancestor has the index.
bool Object_IsChildOf(CGameObject* object, int32_t ancestorIndex)
{
    for (int32_t p = object ? object->parentIndex : -1; p >= 0;) {
        if (p == ancestorIndex)
            return true;
        CGameObject* o = Object_Get(p);
        if (!o)
            return false;
        p = o->parentIndex;
    }
    return false;
}

// Object count.
int32_t Object_Count() { return g_ObjectCount; }

// Adds a new object.
int32_t Object_Add()
{
    const int32_t index = g_ObjectCount;
    CGameObject* o = new CGameObject(index);
    char name[32];
    std::snprintf(name, sizeof name, "__newobject%d", index);
    o->SetName(name);
    Insert(index, o);
    g_ObjectCount++;
    g_ObjectHandlerGeneration++;
    return index;
}

// Takes every instance of an object and its descendants out of the all-instances lists of the
// object's ancestors (which, from then on, it no longer reaches).
static void LeaveAncestors(CGameObject* o)
{
    for (InstanceListNode* n = o->allInstances.head; n; n = n->next)
        for (CGameObject* a = o->parent; a; a = a->parent)
            ListRemove(&a->allInstances, n->instance);
}

// Gives an object a new parent (null for none): the instances of the object and of its
// descendants leave the old ancestors' all-instances lists and join the new ones'.
void Object_SetParent(CGameObject* o, CGameObject* parent)
{
    LeaveAncestors(o);
    o->parent = parent;
    o->parentIndex = parent ? parent->index : -1;
    for (InstanceListNode* n = o->allInstances.head; n; n = n->next)
        for (CGameObject* a = parent; a; a = a->parent)
            ListAppend(&a->allInstances, n->instance);
    g_ObjectHandlerGeneration++;
}

// Removes an object.
void Object_Delete(int32_t index)
{
    TableNode* n = FindNode(index);
    if (!n)
        return;
    CGameObject* o = n->object;
    RemoveNode(n);
    g_ObjectHandlerGeneration++;
    // The instances of the object and of its descendants leave the lists of its ancestors, which
    // would otherwise hold them after they are freed (a child's chain ends here from now on).
    LeaveAncestors(o);
    // Every instance that names the object, wherever it is (the current room, a kept room, the
    // deactivated list, the carry-over list, an object change queued into or out of it), keeps
    // its object index but is no longer bound to it.
    for (int32_t k = 0; k < ObjectBase_TableLength(); k++) {
        CInstance* i = Instance_FromBase(ObjectBase_TableEntry(k));
        if (!i)
            continue;
        if (i->i_object == o)
            i->i_object = nullptr;
        if (i->i_oldobject == o)
            i->i_oldobject = nullptr;
    }
    for (TableBucket& b : g_Buckets)
        for (TableNode* m = b.head; m; m = m->next)
            if (m->object->parent == o)
                m->object->parent = nullptr;
    delete o;
}

// Empties every instance list.
void Object_ResetInstanceLists()
{
    for (TableBucket& b : g_Buckets)
        for (TableNode* n = b.head; n; n = n->next)
            n->object->FreeInstanceLists();
}

// Deletes every object.
void Object_FreeAll()
{
    for (TableBucket& b : g_Buckets) {
        for (TableNode* n = b.head; n;) {
            TableNode* next = n->next;
            delete n->object;
            MemFree(n);
            n = next;
        }
        b = TableBucket{};
    }
    g_EntryCount = 0;
    g_ObjectCount = 0;
}

// Table-order visit.
void Object_ForEach(void (*visit)(CGameObject*, void*), void* user)
{
    for (TableBucket& b : g_Buckets)
        for (TableNode* n = b.head; n; n = n->next)
            visit(n->object, user);
}
