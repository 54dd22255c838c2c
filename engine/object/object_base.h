// object/object_base.h: QXObjectBase, the carrier of script variables (cells addressed by slot
// id, in a slot array or a Robin Hood property map), the object-base table, the free list of
// pooled objects, CScriptRef, the collector's generation records, and the instance id map.
#pragma once
#include "core/rvalue.h"

#include <cstdint>

struct CInstance;

// Kinds of object base.
enum : int32_t { OBJKIND_PLAIN = 0, OBJKIND_INSTANCE = 1, OBJKIND_SCRIPTREF = 3 };

struct PropertyBucket {
    int32_t key;
    RValue* cell;
    int32_t hash;  // (key + 1) & 0x7FFFFFFF; 0 marks an empty bucket
};

struct PropertyMap {
    uint32_t capacity;
    uint32_t count;
    uint32_t mask;
    uint32_t threshold;
    PropertyBucket* buckets;
};

// The abstract root of everything that carries variables.
struct CInstanceBase {};

struct QXObjectBase : CInstanceBase {
    RValue* slots = nullptr;              // slot array, used instead of the map when present
    QXObjectBase* freeLink = nullptr;     // next object on the free list
    QXObjectBase* secondLink = nullptr;   // scope-chain link; cleared when pooled
    void* allocTag = nullptr;             // VM tracing only
    char* traceText = nullptr;            // VM tracing only
    QXObjectBase* prototype = nullptr;
    void* pattern = nullptr;              // compiled regular expression (script runtime)
    void* patternStudy = nullptr;
    uint32_t slotCount = 0;
    uint32_t flags = 1;                   // bit 0 extensible
    uint32_t slotCapacity = 0;
    int64_t visitStamp = 0;               // recursion guard of value-to-text
    int32_t markGeneration = 0;
    int32_t collectorGeneration = 0;
    uint32_t creationStamp = 0;
    const char* classText = nullptr;
    int32_t tableIndex = -1;
    int32_t kind = OBJKIND_PLAIN;
    void* hookGetOwn = nullptr;           // script runtime property operations
    void* hookDefine = nullptr;
    void* hookDelete = nullptr;
    uint32_t defaultKind = 0xFFFFFF;
    uint32_t reserved = 0;
    PropertyMap* map = nullptr;

    QXObjectBase(uint32_t count, uint32_t defaultKind);
    virtual ~QXObjectBase();
    QXObjectBase(const QXObjectBase&) = delete;
    QXObjectBase& operator=(const QXObjectBase&) = delete;

    // The cell of a slot, made (with the default kind) when absent.
    virtual RValue* GetSlot(int32_t slot);
    // Non-virtual form of GetSlot.
    RValue* FindSlot(int32_t slot);
    // The cell of a slot without creating it (null when absent).
    RValue* PeekSlot(int32_t slot) const;
    // The cell of a slot in the property map only (null when absent or without a map).
    RValue* PeekMapSlot(int32_t slot) const;
    // The cell a variable access uses: slot array element, else FindSlot.
    RValue* SlotCell(int32_t slot) { return slots ? &slots[slot] : FindSlot(slot); }

    // A registered object base, from the free list or new.
    static QXObjectBase* Alloc(uint32_t count, uint32_t defaultKind, bool wantSlotArray);
    // Named properties (slot ids from the variable name tables).
    RValue* GetProperty(const char* name);
    RValue* FindOrAddProperty(const char* name);
    bool HasOwnProperty(const char* name);
    bool IsExtensible() const { return (flags & 1) != 0; }
    void SetPropertyObject(const char* name, QXObjectBase* value, uint32_t propFlags);
    void SetPropertyBool(const char* name, bool value, uint32_t propFlags);
    void SetPropertyInt(const char* name, int32_t value, uint32_t propFlags);
    void SetPropertyReal(const char* name, double value, uint32_t propFlags);
    void SetPropertyInt64(const char* name, int64_t value, uint32_t propFlags);
    void SetPropertyString(const char* name, const char* value, uint32_t propFlags);
    void SetPropertyPointer(const char* name, void* value, uint32_t propFlags);
    void SetPropertyNull(const char* name, uint32_t propFlags);
    void SetPropertyValue(const char* name, const RValue* value, uint32_t propFlags);

    // Gives dst a new map holding copies of every property of src.
    static void CopyProperties(QXObjectBase* dst, const QXObjectBase* src);
    // Takes an object out of the table: an instance is destroyed, a method reference deleted;
    // any other object has its "dispose" method called (a plain object without a slot array,
    // while g_GCFinalisersEnabled), its slots freed, and goes to the pool's free list.
    static void Dispose(QXObjectBase* object);
    // Releases every cell and the map.
    static void FreeSlots(QXObjectBase* object);
    // Deletes every pooled object (shut-down).
    static void FreeAllPooled();

    // Collector hooks (bits: one per table slot in 32-bit words, bit i % 32 of word i / 32;
    // count: the table's slot count at the start of the pass).
    static void MarkReachable(QXObjectBase* object, uint32_t* bits, int32_t count);
    static void MarkChildren(QXObjectBase* object, uint32_t* bits, int32_t count);
};

// A method reference: kind 3, two value fields the script runtime fills.
struct CScriptRef : QXObjectBase {
    void* word0 = nullptr;
    void* word1 = nullptr;
    RValue callee;     // two value fields the collector follows
    RValue boundSelf;
    void* words[3] = {nullptr, nullptr, nullptr};

    CScriptRef(uint32_t count, uint32_t defaultKind);
    ~CScriptRef() override;
    // A new registered method reference.
    static CScriptRef* Init(uint32_t count, uint32_t defaultKind);
};

// Registration in the object-base table.
void ObjectBase_Register(QXObjectBase* object);
void ObjectBase_Unregister(QXObjectBase* object);
// Table inspection (tests, the collector).
int32_t ObjectBase_TableLength();
int32_t ObjectBase_RegisteredCount();
QXObjectBase* ObjectBase_TableEntry(int32_t index);
// The collection counter (each collection adds one; a new or reused object takes it as its
// mark and birth stamps), the switch that lets disposal call "dispose" methods, and the
// marker's state: the force flag (enter the next object whatever its generation), the
// generation limit (objects of older generations are not entered; 4 = none) and the count of
// objects marked.
extern int32_t g_GCGenerationCounter;
extern bool g_GCFinalisersEnabled;
extern bool g_GCForceMark;
extern int32_t g_GCCollectGeneration;
extern int32_t g_GCMarkedCount;
// Marks an object and everything reachable from it (prototype, property and slot values,
// the bound values of a method reference), setting the bits of the slots it reaches.
void GC_MarkObjectGraph(QXObjectBase* object, uint32_t* bits, int32_t count);
void RValue_MarkObject(RValue* value, uint32_t* bits, int32_t count);
void RValue_MarkIfOlder(RValue* value, uint32_t* bits, int32_t count);
// The hook every copy of an object reference reports to, with the object then receiving
// values (the top of the context stack). Nothing uses the reports yet.
void ObjectBase_NoteReference(QXObjectBase* object, QXObjectBase* holder);
// Calls the object's "dispose" method, found along its prototypes, when it is callable.
void ObjectBase_CallDispose(QXObjectBase* object);
// Frees an object's compiled regular expression (pattern and study fields) when its slots are
// freed; the script runtime installs it with its first RegExp object (null: nothing to free).
extern void (*g_ObjectPatternFree)(void* pattern, void* study);

// A generation record of the collector: a pointer set, a work list and an index range.
struct PointerSetBucket {
    QXObjectBase* key;
    void* value;
    int32_t hash;
};
struct GenerationRecord {
    uint32_t capacity, count, mask, threshold;  // the remembered set (objects treated as roots)
    PointerSetBucket* buckets;
    QXObjectBase** list;  // the root list of the current collection
    int32_t listLength, listCapacity;
    int32_t lowIndex, highIndex;  // table slots holding this generation's objects
    int32_t generation;
    int32_t lastFrame;       // frame of the last collection of this generation, -1 after a reset
    int32_t baselineMarked;  // marked count taken as the reference for growth
    int32_t marked;          // objects marked by the last collection
    int32_t freed;           // objects disposed of by the last collection
    float scale;             // free-ratio scale, 4096 after a reset
    int32_t previousMaxAge;
    int32_t maxAge;          // largest age of a remembered object of exactly this generation
    int32_t nextGeneration;  // the generation the statistics point to
    uint64_t duration;       // microseconds the last collection took
};
// The four generation records (0 to 3, in creation order).
GenerationRecord* ObjectBase_Generation(int32_t n);
// Empties the set (keeping its capacity) and the root list, and resets the range and the
// statistics.
void PointerSet_Reset(GenerationRecord* record);
// Empties only the set, keeping its capacity.
void PointerSet_Clear(GenerationRecord* record);
void PointerSet_Add(GenerationRecord* record, QXObjectBase* object);
void PointerSet_Remove(GenerationRecord* record, QXObjectBase* object);
bool PointerSet_Contains(const GenerationRecord* record, const QXObjectBase* object);
void PointerList_Clear(GenerationRecord* record);
void PointerList_Push(GenerationRecord* record, QXObjectBase* object, bool force);
void Range_Extend(GenerationRecord* record, int32_t index);
void RValue_CollectObject(RValue* value, GenerationRecord* record);

// Start-up: the instance id map, the object-base table, the generation records and the pool.
void ObjectBase_StaticInit();
// The head of the object pool's free list (the finaliser splices reclaimed objects onto it).
QXObjectBase** ObjectBase_FreeListHead();
// Moves a registered object to an empty slot below its own (the generational compaction).
void ObjectBase_MoveToSlot(QXObjectBase* object, int32_t slot);

// Instance id map: 512 buckets keyed by id & 511, nodes appended at the tail.
void InstanceIdMap_Insert(int32_t id, CInstance* instance);
void InstanceIdMap_Remove(int32_t id, CInstance* instance);
CInstance* InstanceIdMap_Find(int32_t id);
int32_t InstanceIdMap_Count();
// Visits every instance of the map (the visitor may not change the map).
void InstanceIdMap_ForEach(void (*visit)(CInstance*, void*), void* user);
// Drops every node (the instances are not touched).
void InstanceIdMap_Clear();

// The cell pool of 16-byte cells (one 1 MiB page holds 65535).
RValue* CellPool_Alloc();
// Returns a cell to the pool when it lies inside one of its pages.
bool CellPool_Free(RValue* cell);
// Cells in use.
int32_t CellPool_UsedCount();
// Number of entries a property map holds and its capacity (0 without a map).
uint32_t ObjectBase_MapCount(const QXObjectBase* object);
uint32_t ObjectBase_MapCapacity(const QXObjectBase* object);
// Makes the value an object value holding a new plain object base / method reference.
void RValue_InitObject(RValue* v);
void RValue_InitMethod(RValue* v);
