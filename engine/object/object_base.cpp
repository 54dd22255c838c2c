// object/object_base.cpp: QXObjectBase storage (slot array and property map), the cell pool,
// the object-base table, the free list, CScriptRef, the collector's generation records and
// marking hooks, and the instance id map.
#include "object/object_base.h"

#include "core/bucket.h"
#include "core/debug_tags.h"
#include "core/mem.h"
#include "core/refarray.h"
#include "core/script_hooks.h"
#include "core/stack_trace.h"
#include "core/string_util.h"
#include "object/active_list.h"
#include "object/context_stack.h"
#include "object/game_settings.h"
#include "object/instance.h"
#include "object/variable_names.h"

#include <cstring>

int32_t g_GCGenerationCounter = 0;
bool g_GCFinalisersEnabled = true;
bool g_GCForceMark = false;
int32_t g_GCCollectGeneration = 4;
int32_t g_GCMarkedCount = 0;

namespace {
CBucket<16u, 1048576u, false> g_CellPool;
QXObjectBase** g_Table = nullptr;
int32_t g_TableLength = 0;
int32_t g_TableCount = 0;
int32_t g_TableHint = 0;
QXObjectBase* g_FreeList = nullptr;
GenerationRecord g_Generations[4];
bool g_StaticDone = false;

struct IdNode {
    IdNode* next;
    IdNode* prev;
    int32_t key;
    CInstance* value;
};
struct IdBucket {
    IdNode* head;
    IdNode* tail;
};
IdBucket g_IdMap[512];
int32_t g_IdCount = 0;

// Hash of a slot id.
int32_t KeyHash(int32_t key) { return (key + 1) & 0x7FFFFFFF; }

// Threshold of a capacity (x 0.6 in single precision, truncated).
uint32_t ThresholdOf(uint32_t capacity) { return uint32_t(float(capacity) * 0.6f); }

// A new empty map of the given capacity.
PropertyMap* NewMap(uint32_t capacity)
{
    PropertyMap* m = static_cast<PropertyMap*>(MEM_ALLOC(sizeof(PropertyMap)));
    m->capacity = capacity;
    m->count = 0;
    m->mask = capacity - 1;
    m->threshold = ThresholdOf(capacity);
    m->buckets = static_cast<PropertyBucket*>(MEM_CALLOC(sizeof(PropertyBucket) * capacity));
    return m;
}

// Robin Hood insertion; growth first when the count exceeds the threshold.
void MapInsert(PropertyMap* m, int32_t key, RValue* cell)
{
    if (m->count > m->threshold) {
        PropertyBucket* old = m->buckets;
        const uint32_t oldCapacity = m->capacity;
        m->capacity *= 2;
        m->mask = m->capacity - 1;
        m->threshold = ThresholdOf(m->capacity);
        m->count = 0;
        m->buckets = static_cast<PropertyBucket*>(MEM_CALLOC(sizeof(PropertyBucket) * m->capacity));
        for (uint32_t i = 0; i < oldCapacity; i++)
            if (old[i].hash != 0)
                MapInsert(m, old[i].key, old[i].cell);
        MemFree(old);
    }
    m->count++;
    PropertyBucket carried{key, cell, KeyHash(key)};
    uint32_t p = uint32_t(carried.hash) & m->mask;
    uint32_t d = 0;
    for (;;) {
        PropertyBucket& b = m->buckets[p];
        if (b.hash == 0) {
            b = carried;
            return;
        }
        const uint32_t r = (p + m->capacity - (uint32_t(b.hash) & m->mask)) & m->mask;
        if (b.hash == carried.hash && r == d) {
            b.cell = carried.cell;
            m->count--;
            return;
        }
        if (r < d) {
            PropertyBucket t = b;
            b = carried;
            carried = t;
            d = r;
        }
        p = (p + 1) & m->mask;
        d++;
    }
}

// Lookup of a key.
RValue* MapFind(const PropertyMap* m, int32_t key)
{
    const int32_t h = KeyHash(key);
    uint32_t p = uint32_t(h) & m->mask;
    for (uint32_t probe = 0;; probe++) {
        const PropertyBucket& b = m->buckets[p];
        if (b.hash == 0)
            return nullptr;
        if (b.hash == h)
            return b.cell;
        const uint32_t r = (p + m->capacity - (uint32_t(b.hash) & m->mask)) & m->mask;
        if (r < probe)
            return nullptr;
        p = (p + 1) & m->mask;
    }
}

// Releases a cell's payload and zeroes it.
void ReleaseCell(RValue* cell)
{
    rvalue_free(cell);
    cell->v64 = 0;
}

// Writes a named property: release a ref payload, then payload, kind and flags.
RValue* NamedCell(QXObjectBase* o, const char* name)
{
    if (!o->IsExtensible())
        return nullptr;
    RValue* cell = o->FindOrAddProperty(name);
    if (cell && rvalue_holds_ref(cell))
        rvalue_free(cell);
    return cell;
}

// The script runtime's visit-stamp hook.
int64_t* VisitStampOf(QXObjectBase* o) { return &o->visitStamp; }

// Whether a cell holds an object reference.
QXObjectBase* ObjectIn(const RValue* v)
{
    const uint32_t k = rvalue_kind(v);
    return (k == VALUE_OBJECT || k == VALUE_ACCESSOR) && v->pObj ? v->pObj : nullptr;
}

// Sets an object's bit when its slot lies in 0 .. count - 1.
void SetBit(const QXObjectBase* o, uint32_t* bits, int32_t count)
{
    if (o->tableIndex >= 0 && o->tableIndex < count)
        bits[o->tableIndex >> 5] |= 1u << (o->tableIndex & 31);
}

// Test-and-mark of one object (not recursive).
void MarkOne(QXObjectBase* o, uint32_t* bits, int32_t count)
{
    if (!o || o->markGeneration >= g_GCGenerationCounter)
        return;
    o->markGeneration = g_GCGenerationCounter;
    SetBit(o, bits, count);
}

// Visits every cell of an object.
template <typename F>
void ForEachCell(QXObjectBase* o, F f)
{
    if (o->slots)
        for (uint32_t i = 0; i < o->slotCapacity; i++)
            f(&o->slots[i]);
    if (o->map)
        for (uint32_t i = 0; i < o->map->capacity; i++)
            if (o->map->buckets[i].hash != 0)
                f(o->map->buckets[i].cell);
}

// Pointer-set hash.
int32_t PointerHash(const QXObjectBase* o) { return int32_t(((reinterpret_cast<uintptr_t>(o) >> 8) + 1) & 0x7FFFFFFF); }

// Sets up a pointer set of a capacity.
void SetInit(GenerationRecord* r, uint32_t capacity)
{
    MemFree(r->buckets);
    r->capacity = capacity;
    r->count = 0;
    r->mask = capacity - 1;
    r->threshold = ThresholdOf(capacity);
    r->buckets = static_cast<PointerSetBucket*>(MEM_CALLOC(sizeof(PointerSetBucket) * capacity));
}

// Initial range and statistics of a record.
void RecordDefaults(GenerationRecord* r)
{
    r->lowIndex = 2147483647;
    r->highIndex = -1;
    r->lastFrame = -1;
    r->baselineMarked = r->marked = r->freed = 0;
    r->scale = 4096.0f;
    r->previousMaxAge = r->maxAge = r->nextGeneration = 0;
}

// The context stack's top goes with every reported object reference.
void NoteReferenceHook(QXObjectBase* o) { ObjectBase_NoteReference(o, ContextStack_Top()); }
}  // namespace

// Construction shared by derived classes.
QXObjectBase::QXObjectBase(uint32_t count, uint32_t kindOfNewCells)
{
    ObjectBase_StaticInit();
    markGeneration = g_GCGenerationCounter;
    creationStamp = uint32_t(g_GCGenerationCounter);
    slotCount = slotCapacity = count;
    defaultKind = kindOfNewCells;
}

// Releases every cell; unregisters.
QXObjectBase::~QXObjectBase()
{
    FreeSlots(this);
    if (tableIndex >= 0)
        ObjectBase_Unregister(this);
    MemFree(allocTag);
    MemFree(traceText);
}

// The cell of a slot, made when absent.
RValue* QXObjectBase::GetSlot(int32_t slot) { return FindSlot(slot); }

// The cell of a slot, made when absent.
RValue* QXObjectBase::FindSlot(int32_t slot)
{
    if (!map) {
        map = NewMap(8);
        reserved = 0;
    }
    if (RValue* cell = MapFind(map, slot))
        return cell;
    RValue* cell = CellPool_Alloc();
    cell->v64 = 0;
    cell->flags = 0;
    cell->kind = defaultKind;
    MapInsert(map, slot, cell);
    return cell;
}

// The cell of a slot without making it.
RValue* QXObjectBase::PeekSlot(int32_t slot) const
{
    if (slots)
        return slot >= 0 && uint32_t(slot) < slotCapacity ? &slots[slot] : nullptr;
    return map ? MapFind(map, slot) : nullptr;
}

// The map's cell of a slot, even when the object has a slot array.
RValue* QXObjectBase::PeekMapSlot(int32_t slot) const { return map ? MapFind(map, slot) : nullptr; }

// A registered object base.
QXObjectBase* QXObjectBase::Alloc(uint32_t count, uint32_t kindOfNewCells, bool wantSlotArray)
{
    ObjectBase_StaticInit();
    QXObjectBase* o = g_FreeList;
    if (o) {
        g_FreeList = o->freeLink;
        o->freeLink = nullptr;
        if (o->slotCapacity < count) {
            if (wantSlotArray && o->slots) {
                o->slots = static_cast<RValue*>(MEM_REALLOC(o->slots, sizeof(RValue) * count));
            }
            o->slotCapacity = count;
        }
        o->slotCount = count;
        o->defaultKind = kindOfNewCells;
        o->kind = OBJKIND_PLAIN;
        o->flags = 1;
        if (kindOfNewCells != VALUE_UNDEFINED && o->slots)
            for (uint32_t i = 0; i < count; i++) {
                o->slots[i].v64 = 0;
                o->slots[i].flags = 0;
                o->slots[i].kind = kindOfNewCells;
            }
    } else {
        o = new QXObjectBase(count, kindOfNewCells);
    }
    if (wantSlotArray && !o->slots) {
        o->slots = static_cast<RValue*>(MEM_CALLOC(sizeof(RValue) * (count ? count : 1)));
        o->slotCapacity = count;
        for (uint32_t i = 0; i < count; i++)
            o->slots[i].kind = kindOfNewCells == VALUE_UNDEFINED ? VALUE_UNDEFINED : kindOfNewCells;
    }
    ObjectBase_Register(o);
    o->collectorGeneration = 0;
    o->markGeneration = g_GCGenerationCounter;
    o->creationStamp = uint32_t(g_GCGenerationCounter);
    if (g_DebugSwitches.vmTrace) {  // the creation call stack, kept for tracing
        MemFree(o->traceText);
        o->traceText = String_Duplicate(VM_GetCallstack());
    }
    return o;
}

// Cell of a name, made when the name has a slot.
RValue* QXObjectBase::GetProperty(const char* name)
{
    const int32_t slot = Variable_SlotOf(this, name);
    if (slot < 0)
        return nullptr;
    return slots && uint32_t(slot) < slotCapacity ? &slots[slot] : FindSlot(slot);
}

// Cell of a name, adding the name when absent.
RValue* QXObjectBase::FindOrAddProperty(const char* name)
{
    const int32_t slot = Variable_SlotOfOrAdd(this, name);
    if (slot < 0)
        return nullptr;
    return slots && uint32_t(slot) < slotCapacity ? &slots[slot] : FindSlot(slot);
}

// Whether the map holds the name's slot with a set value.
bool QXObjectBase::HasOwnProperty(const char* name)
{
    const int32_t slot = Variable_SlotOf(this, name);
    if (slot < 0 || !map)
        return false;
    const RValue* cell = MapFind(map, slot);
    return cell && rvalue_kind(cell) != VALUE_UNSET;
}

// Named setters.
void QXObjectBase::SetPropertyObject(const char* name, QXObjectBase* value, uint32_t propFlags)
{
    if (RValue* c = NamedCell(this, name)) {
        c->pObj = value;
        c->kind = VALUE_OBJECT;
        c->flags = propFlags;
    }
}

void QXObjectBase::SetPropertyBool(const char* name, bool value, uint32_t propFlags)
{
    if (RValue* c = NamedCell(this, name)) {
        c->val = value ? 1.0 : 0.0;
        c->kind = VALUE_BOOL;
        c->flags = propFlags;
    }
}

void QXObjectBase::SetPropertyInt(const char* name, int32_t value, uint32_t propFlags)
{
    SetPropertyReal(name, double(value), propFlags);
}

void QXObjectBase::SetPropertyReal(const char* name, double value, uint32_t propFlags)
{
    if (RValue* c = NamedCell(this, name)) {
        c->val = value;
        c->kind = VALUE_NUMBER;
        c->flags = propFlags;
    }
}

void QXObjectBase::SetPropertyInt64(const char* name, int64_t value, uint32_t propFlags)
{
    if (RValue* c = NamedCell(this, name)) {
        c->v64 = value;
        c->kind = VALUE_INT64;
        c->flags = propFlags;
    }
}

void QXObjectBase::SetPropertyString(const char* name, const char* value, uint32_t propFlags)
{
    if (RValue* c = NamedCell(this, name)) {
        RValue_InitString(c, value);
        c->flags = propFlags;
    }
}

void QXObjectBase::SetPropertyPointer(const char* name, void* value, uint32_t propFlags)
{
    if (RValue* c = NamedCell(this, name)) {
        c->ptr = value;
        c->kind = VALUE_PTR;
        c->flags = propFlags;
    }
}

void QXObjectBase::SetPropertyNull(const char* name, uint32_t propFlags)
{
    if (RValue* c = NamedCell(this, name)) {
        c->v64 = 0;
        c->kind = VALUE_NULL;
        c->flags = propFlags;
    }
}

void QXObjectBase::SetPropertyValue(const char* name, const RValue* value, uint32_t propFlags)
{
    ContextStackScope receiving(this);
    if (RValue* c = NamedCell(this, name)) {
        rvalue_init_copy(c, value);
        c->flags = propFlags;
    }
}

// Copies every property of src into a new map of dst.
void QXObjectBase::CopyProperties(QXObjectBase* dst, const QXObjectBase* src)
{
    if (!src->map)
        return;
    if (dst->map) {
        for (uint32_t i = 0; i < dst->map->capacity; i++)
            if (dst->map->buckets[i].hash != 0) {
                ReleaseCell(dst->map->buckets[i].cell);
                CellPool_Free(dst->map->buckets[i].cell);
            }
        MemFree(dst->map->buckets);
        MemFree(dst->map);
    }
    dst->map = NewMap(8);
    for (uint32_t i = 0; i < src->map->capacity; i++) {
        const PropertyBucket& b = src->map->buckets[i];
        if (b.hash == 0)
            continue;
        RValue* cell = CellPool_Alloc();
        rvalue_init_copy(cell, b.cell);
        MapInsert(dst->map, b.key, cell);
    }
}

// Out of the table: instances destroyed, method references deleted, others pooled.
void QXObjectBase::Dispose(QXObjectBase* o)
{
    ObjectBase_Unregister(o);
    if (o->kind == OBJKIND_INSTANCE) {
        Instance_Destroy(static_cast<CInstance*>(o));
        return;
    }
    if (o->kind == OBJKIND_SCRIPTREF) {
        delete o;
        return;
    }
    o->tableIndex = -1;
    o->collectorGeneration = 0;
    if (o->kind == OBJKIND_PLAIN && !o->slots && g_GCFinalisersEnabled)
        ObjectBase_CallDispose(o);
    o->classText = nullptr;
    o->prototype = nullptr;
    o->hookGetOwn = o->hookDefine = o->hookDelete = nullptr;  // a reused object starts plain
    FreeSlots(o);
    o->freeLink = g_FreeList;
    o->secondLink = nullptr;
    g_FreeList = o;
}

void (*g_ObjectPatternFree)(void* pattern, void* study) = nullptr;

// Releases every cell and the map.
void QXObjectBase::FreeSlots(QXObjectBase* o)
{
    if (o->slots) {
        for (uint32_t i = 0; i < o->slotCapacity; i++)
            ReleaseCell(&o->slots[i]);
        MemFree(o->slots);
        o->slots = nullptr;
        o->slotCount = o->slotCapacity = 0;
    }
    if (o->map) {
        for (uint32_t i = 0; i < o->map->capacity; i++)
            if (o->map->buckets[i].hash != 0) {
                ReleaseCell(o->map->buckets[i].cell);
                CellPool_Free(o->map->buckets[i].cell);
            }
        MemFree(o->map->buckets);
        MemFree(o->map);
        o->map = nullptr;
    }
    if (o->pattern && g_ObjectPatternFree)
        g_ObjectPatternFree(o->pattern, o->patternStudy);
    o->pattern = o->patternStudy = nullptr;
    o->prototype = nullptr;
}

// Deletes every pooled object.
void QXObjectBase::FreeAllPooled()
{
    while (g_FreeList) {
        QXObjectBase* next = g_FreeList->freeLink;
        delete g_FreeList;
        g_FreeList = next;
    }
}

// Marks an object reachable.
void QXObjectBase::MarkReachable(QXObjectBase* o, uint32_t* bits, int32_t count) { MarkOne(o, bits, count); }

// Marks the prototype and every referenced object (one level).
void QXObjectBase::MarkChildren(QXObjectBase* o, uint32_t* bits, int32_t count)
{
    MarkOne(o->prototype, bits, count);
    ForEachCell(o, [&](RValue* c) { MarkOne(ObjectIn(c), bits, count); });
}

// Marks an object and, recursively, everything it references.
void GC_MarkObjectGraph(QXObjectBase* o, uint32_t* bits, int32_t count)
{
    if (!o)
        return;
    if (!g_GCForceMark && o->collectorGeneration > g_GCCollectGeneration)
        return;
    g_GCForceMark = false;
    if (o->markGeneration >= g_GCGenerationCounter)
        return;
    o->markGeneration = g_GCGenerationCounter;
    g_GCMarkedCount++;
    o->flags &= ~2u;
    if (o->kind == OBJKIND_SCRIPTREF) {
        CScriptRef* r = static_cast<CScriptRef*>(o);
        GC_MarkObjectGraph(ObjectIn(&r->callee), bits, count);
        GC_MarkObjectGraph(ObjectIn(&r->boundSelf), bits, count);
    }
    SetBit(o, bits, count);
    GC_MarkObjectGraph(o->prototype, bits, count);
    ForEachCell(o, [&](RValue* c) { GC_MarkObjectGraph(ObjectIn(c), bits, count); });
}

// Marks the object a value holds.
void RValue_MarkObject(RValue* v, uint32_t* bits, int32_t count) { GC_MarkObjectGraph(ObjectIn(v), bits, count); }

// Test-and-mark of the object a value holds.
void RValue_MarkIfOlder(RValue* v, uint32_t* bits, int32_t count) { MarkOne(ObjectIn(v), bits, count); }

// Appends the object a value holds to a work list.
void RValue_CollectObject(RValue* v, GenerationRecord* record) { PointerList_Push(record, ObjectIn(v), true); }

// Method reference construction.
CScriptRef::CScriptRef(uint32_t count, uint32_t kindOfNewCells) : QXObjectBase(count, kindOfNewCells)
{
    kind = OBJKIND_SCRIPTREF;
    callee.v64 = boundSelf.v64 = 0;
    callee.flags = boundSelf.flags = 0;
    callee.kind = boundSelf.kind = VALUE_UNSET;
}

// Releases the value fields.
CScriptRef::~CScriptRef()
{
    rvalue_destroy(&callee);
    rvalue_destroy(&boundSelf);
}

// A new registered method reference.
CScriptRef* CScriptRef::Init(uint32_t count, uint32_t kindOfNewCells)
{
    CScriptRef* r = new CScriptRef(count, kindOfNewCells);
    ObjectBase_Register(r);
    return r;
}

// Looks "dispose" up along the prototypes and calls it when callable (through the script
// runtime's services; nothing without them).
void ObjectBase_CallDispose(QXObjectBase* o)
{
    const ScriptObjectHooks& h = g_ScriptObjectHooks;
    if (!h.get_property || !h.is_callable || !h.method_call)
        return;
    RValue method{};
    method.kind = VALUE_UNSET;
    h.get_property(o, &method, "dispose");
    if (h.is_callable(&method)) {
        RValue result{};
        result.kind = VALUE_UNDEFINED;
        h.method_call(o, &result, &method, 0, nullptr);
        rvalue_destroy(&result);
    }
    rvalue_destroy(&method);
}

// The reference hook (reports are not used yet).
void ObjectBase_NoteReference(QXObjectBase*, QXObjectBase*) {}

// Registration: grow by half when full, take the first empty entry from the hint.
void ObjectBase_Register(QXObjectBase* o)
{
    ObjectBase_StaticInit();
    if (g_TableCount >= g_TableLength) {
        const int32_t grown = g_TableLength * 3 / 2;
        g_Table = static_cast<QXObjectBase**>(MEM_REALLOC(g_Table, sizeof(QXObjectBase*) * size_t(grown)));
        for (int32_t i = g_TableLength; i < grown; i++)
            g_Table[i] = nullptr;
        g_TableLength = grown;
    }
    o->tableIndex = -1;
    for (int32_t n = 0, i = g_TableHint; n < g_TableLength; n++, i = (i + 1) % g_TableLength) {
        if (!g_Table[i]) {
            g_Table[i] = o;
            g_TableHint = i;
            o->tableIndex = i;
            break;
        }
    }
    g_TableCount++;
}

// Unregistration.
void ObjectBase_Unregister(QXObjectBase* o)
{
    const int32_t i = o->tableIndex;
    if (i >= 0 && i < g_TableLength && g_Table[i] == o) {
        g_Table[i] = nullptr;
        if (i < g_TableHint)
            g_TableHint = i;
        g_TableCount--;
    }
    o->tableIndex = -1;
}

// Table length.
int32_t ObjectBase_TableLength() { return g_TableLength; }

// Registered objects.
int32_t ObjectBase_RegisteredCount() { return g_TableCount; }

// Table entry.
QXObjectBase* ObjectBase_TableEntry(int32_t i) { return i >= 0 && i < g_TableLength ? g_Table[i] : nullptr; }

// The pool's free list.
QXObjectBase** ObjectBase_FreeListHead() { return &g_FreeList; }

// Moves an object to an empty slot.
void ObjectBase_MoveToSlot(QXObjectBase* o, int32_t slot)
{
    const int32_t from = o->tableIndex;
    if (slot < 0 || slot >= g_TableLength || g_Table[slot] || from < 0 || from >= g_TableLength || g_Table[from] != o)
        return;
    g_Table[slot] = o;
    g_Table[from] = nullptr;
    o->tableIndex = slot;
    if (from < g_TableHint)
        g_TableHint = from;
}

// Generation record n.
GenerationRecord* ObjectBase_Generation(int32_t n) { return n >= 0 && n < 4 ? &g_Generations[n] : nullptr; }

// Empties a record: set, root list, range and statistics.
void PointerSet_Reset(GenerationRecord* r)
{
    r->listLength = 0;
    PointerSet_Clear(r);
    RecordDefaults(r);
}

// Empties a record's set, keeping its capacity.
void PointerSet_Clear(GenerationRecord* r) { SetInit(r, r->capacity ? r->capacity : 16); }

// Inserts an object into a record's set.
void PointerSet_Add(GenerationRecord* r, QXObjectBase* o)
{
    if (r->count > r->threshold) {
        PointerSetBucket* old = r->buckets;
        const uint32_t oldCapacity = r->capacity;
        r->buckets = nullptr;
        SetInit(r, oldCapacity * 2);
        for (uint32_t i = 0; i < oldCapacity; i++)
            if (old[i].hash != 0)
                PointerSet_Add(r, old[i].key);
        MemFree(old);
    }
    r->count++;
    PointerSetBucket carried{o, nullptr, PointerHash(o)};
    uint32_t p = uint32_t(carried.hash) & r->mask, d = 0;
    for (;;) {
        PointerSetBucket& b = r->buckets[p];
        if (b.hash == 0) {
            b = carried;
            return;
        }
        const uint32_t dist = (p + r->capacity - (uint32_t(b.hash) & r->mask)) & r->mask;
        if (b.hash == carried.hash && b.key == carried.key && dist == d) {
            r->count--;
            return;
        }
        if (dist < d) {
            PointerSetBucket t = b;
            b = carried;
            carried = t;
            d = dist;
        }
        p = (p + 1) & r->mask;
        d++;
    }
}

// Position of an object in a record's set, or -1.
static int64_t SetFind(const GenerationRecord* r, const QXObjectBase* o)
{
    if (!r->buckets)
        return -1;
    const int32_t h = PointerHash(o);
    uint32_t p = uint32_t(h) & r->mask;
    for (uint32_t probe = 0; probe <= r->capacity; probe++) {
        const PointerSetBucket& b = r->buckets[p];
        if (b.hash == 0)
            return -1;
        if (b.hash == h && b.key == o)
            return p;
        if (((p + r->capacity - (uint32_t(b.hash) & r->mask)) & r->mask) < probe)
            return -1;
        p = (p + 1) & r->mask;
    }
    return -1;
}

// Whether a record's set holds an object.
bool PointerSet_Contains(const GenerationRecord* r, const QXObjectBase* o) { return SetFind(r, o) >= 0; }

// Removes an object, shifting followers back.
void PointerSet_Remove(GenerationRecord* r, QXObjectBase* o)
{
    const int64_t at = SetFind(r, o);
    if (at < 0)
        return;
    uint32_t p = uint32_t(at);
    r->buckets[p] = PointerSetBucket{nullptr, nullptr, 0};
    for (uint32_t n = (p + 1) & r->mask;; n = (n + 1) & r->mask) {
        PointerSetBucket& b = r->buckets[n];
        if (b.hash == 0 || (uint32_t(b.hash) & r->mask) == n)
            break;
        r->buckets[p] = b;
        b = PointerSetBucket{nullptr, nullptr, 0};
        p = n;
    }
    r->count--;
}

// Empties a work list.
void PointerList_Clear(GenerationRecord* r) { r->listLength = 0; }

// Appends to a work list (unless null, or of another generation without force).
void PointerList_Push(GenerationRecord* r, QXObjectBase* o, bool force)
{
    if (!o || (!force && o->collectorGeneration != r->generation))
        return;
    if (r->listLength >= r->listCapacity) {
        r->listCapacity = r->listCapacity ? r->listCapacity * 2 : 1;
        r->list = static_cast<QXObjectBase**>(MEM_REALLOC(r->list, sizeof(QXObjectBase*) * size_t(r->listCapacity)));
    }
    r->list[r->listLength++] = o;
}

// Widens a record's index range.
void Range_Extend(GenerationRecord* r, int32_t index)
{
    if (index < r->lowIndex)
        r->lowIndex = index;
    if (index > r->highIndex)
        r->highIndex = index;
}

// Start-up set-up (once).
void ObjectBase_StaticInit()
{
    if (g_StaticDone)
        return;
    g_StaticDone = true;
    g_TableLength = 128;
    g_Table = static_cast<QXObjectBase**>(MEM_CALLOC(sizeof(QXObjectBase*) * 128));
    g_TableCount = 0;
    g_TableHint = 0;
    for (int32_t n = 0; n < 4; n++) {
        g_Generations[n] = GenerationRecord{};
        SetInit(&g_Generations[n], 16);
        RecordDefaults(&g_Generations[n]);
        g_Generations[n].generation = n;
    }
    g_ScriptObjectHooks.visit_stamp = VisitStampOf;
    g_ScriptObjectHooks.note_reference = NoteReferenceHook;
}

// Appends a node for an id.
void InstanceIdMap_Insert(int32_t id, CInstance* instance)
{
    IdNode* n = static_cast<IdNode*>(MEM_ALLOC(sizeof(IdNode)));
    *n = IdNode{nullptr, nullptr, id, instance};
    IdBucket& b = g_IdMap[id & 511];
    n->prev = b.tail;
    (b.tail ? b.tail->next : b.head) = n;
    b.tail = n;
    g_IdCount++;
}

// Unlinks and frees the first node of a bucket matching (key when keyed, instance).
static bool RemoveFromBucket(IdBucket& b, int32_t id, bool keyed, CInstance* instance)
{
    for (IdNode* n = b.head; n; n = n->next) {
        if ((!keyed || n->key == id) && n->value == instance) {
            (n->prev ? n->prev->next : b.head) = n->next;
            (n->next ? n->next->prev : b.tail) = n->prev;
            MemFree(n);
            g_IdCount--;
            return true;
        }
    }
    return false;
}

// Removes the node of an id holding an instance; an instance whose id changed without
// re-keying (a copy) is found under its old key.
void InstanceIdMap_Remove(int32_t id, CInstance* instance)
{
    if (RemoveFromBucket(g_IdMap[id & 511], id, true, instance))
        return;
    for (IdBucket& b : g_IdMap)
        if (RemoveFromBucket(b, id, false, instance))
            return;
}

// The instance of an id.
CInstance* InstanceIdMap_Find(int32_t id)
{
    for (IdNode* n = g_IdMap[id & 511].head; n; n = n->next)
        if (n->key == id)
            return n->value;
    return nullptr;
}

// Number of ids mapped.
int32_t InstanceIdMap_Count() { return g_IdCount; }

// Visits every mapped instance.
void InstanceIdMap_ForEach(void (*visit)(CInstance*, void*), void* user)
{
    for (IdBucket& b : g_IdMap)
        for (IdNode* n = b.head; n; n = n->next)
            visit(n->value, user);
}

// Drops every node.
void InstanceIdMap_Clear()
{
    for (IdBucket& b : g_IdMap) {
        for (IdNode* n = b.head; n;) {
            IdNode* next = n->next;
            MemFree(n);
            n = next;
        }
        b = IdBucket{};
    }
    g_IdCount = 0;
}

// A cell from the pool.
RValue* CellPool_Alloc() { return static_cast<RValue*>(g_CellPool.Alloc()); }

// Returns a cell to the pool.
bool CellPool_Free(RValue* cell) { return g_CellPool.Free(cell); }

// Cells in use.
int32_t CellPool_UsedCount() { return g_CellPool.BlocksInUse(); }

// Entries of an object's map.
uint32_t ObjectBase_MapCount(const QXObjectBase* o) { return o->map ? o->map->count : 0; }

// Capacity of an object's map.
uint32_t ObjectBase_MapCapacity(const QXObjectBase* o) { return o->map ? o->map->capacity : 0; }

// A new plain object base as an object value.
void RValue_InitObject(RValue* v)
{
    v->pObj = QXObjectBase::Alloc(uint32_t(g_ObjectSettings.instanceVarCount), VALUE_UNSET, false);
    v->kind = VALUE_OBJECT;
}

// A new method reference as an object value.
void RValue_InitMethod(RValue* v)
{
    v->pObj = CScriptRef::Init(uint32_t(g_ObjectSettings.instanceVarCount), VALUE_UNSET);
    v->kind = VALUE_OBJECT;
}
