// object/collector.cpp: the roots, GC_Collect with its sweep window, the repeated collection
// and the freeing of every object at shut-down.
#include "object/collector.h"

#include "core/console.h"
#include "core/mem.h"
#include "ds/ds_grid.h"
#include "ds/ds_handles.h"
#include "ds/ds_list.h"
#include "ds/ds_map.h"
#include "ds/ds_priority.h"
#include "ds/ds_stack_queue.h"
#include "object/active_list.h"
#include "object/game_settings.h"
#include "object/globals.h"
#include "object/instance.h"
#include "object/object_base.h"

#include <algorithm>

ScriptRuntimeRoots g_ScriptRuntimeRoots;

namespace {
// Passes GC_FreeAllObjects makes at most ("dispose" methods are off, so the first pass
// normally empties the table).
constexpr int32_t kFreeAllPasses = 16;

// The sweep state: the next slot, the slots a call may sweep, the end of the cycle.
int32_t s_sweepCursor = 0;
int32_t s_sweepWindow = 0;
int32_t s_sweepLimit = 0;

// GC_CollectRepeated's own state, kept between calls.
uint32_t* s_repeatBits = nullptr;
int32_t s_repeatWords = 0;
bool s_repeatMarkPhase = true;
int32_t s_repeatMarkCursor = 0;

// Number of 32-bit words for n slots.
int32_t WordsFor(int32_t n) { return (n + 31) / 32; }

// The object a value holds, or null.
QXObjectBase* ObjectOf(const RValue* v)
{
    const uint32_t k = rvalue_kind(v);
    return (k == VALUE_OBJECT || k == VALUE_ACCESSOR) ? v->pObj : nullptr;
}

// Visits every instance of a list.
template <class F>
void ForEachInList(CInstance* first, F f)
{
    for (CInstance* i = first; i; i = i->i_next)
        f(i);
}

// Marks with a marking function (whole graph, or one object alone).
struct RootMarker {
    void (*mark)(QXObjectBase* object, uint32_t* bits, int32_t count);
    uint32_t* bits;
    int32_t count;
    void operator()(QXObjectBase* o) const
    {
        if (o)
            mark(o, bits, count);
    }
};

// Marks every root with one marking function, in order.
void MarkRootsWith(const RootMarker& mark)
{
    mark(Variable_GlobalObject());
    mark(g_ScriptRuntimeRoots.objectPrototype);
    mark(g_ScriptRuntimeRoots.functionPrototype);
    mark(g_ScriptRuntimeRoots.staticRoot);
    if (ActiveList_RoomExists()) {
        const InstanceLists* lists = ActiveList_Lists();
        ForEachInList(lists->activeFirst, mark);
        ForEachInList(lists->deactivatedFirst, mark);
    }
    for (int32_t k = 0, n = ObjectBase_TableLength(); k < n; k++)
        if (QXObjectBase* o = ObjectBase_TableEntry(k); o && o->kind == OBJKIND_INSTANCE)
            mark(o);
    GC_VisitDataStructures([](QXObjectBase* o, void* user) { (*static_cast<const RootMarker*>(user))(o); },
                           const_cast<RootMarker*>(&mark));
}

// Visits the values of every container of one kind, in table order.
template <class T>
void VisitTable(T** (*table)(int32_t* count), DsValueVisitor each, void* context)
{
    int32_t n = 0;
    T** slots = table(&n);
    for (int32_t k = 0; k < n; k++)
        if (slots[k])
            slots[k]->VisitValues(each, context);
}

// Sets the bits of the last word that lie beyond the table, so that they count as marked.
void SetBitsBeyond(uint32_t* bits, int32_t n)
{
    if (n % 32 != 0)
        bits[n / 32] |= ~0u << (n % 32);
}

// Sweeps from the cursor up to the word holding end - 1: every clear bit whose slot holds an
// object that keep() does not hold back is disposed of.
template <class Keep>
void SweepWords(uint32_t* bits, int32_t cursor, int32_t end, Keep keep)
{
    const int32_t lastWord = (end + 31) / 32 - 1;
    for (int32_t w = cursor / 32; w <= lastWord; w++) {
        if (bits[w] == ~0u)
            continue;
        for (int32_t b = (w == cursor / 32 ? cursor % 32 : 0); b < 32; b++) {
            if (bits[w] & (1u << b))
                continue;
            QXObjectBase* o = ObjectBase_TableEntry(w * 32 + b);
            if (o && !keep(o))
                QXObjectBase::Dispose(o);
        }
    }
}
}  // namespace

// Every data structure's object values.
void GC_VisitDataStructures(void (*visit)(QXObjectBase* object, void* user), void* user)
{
    struct Visit {
        void (*visit)(QXObjectBase*, void*);
        void* user;
    } v{visit, user};
    const DsValueVisitor each = [](RValue* value, void* context) {
        const Visit& w = *static_cast<Visit*>(context);
        if (QXObjectBase* o = ObjectOf(value))
            w.visit(o, w.user);
    };
    DsLockGuard lock;
    VisitTable(GetDsMapTable, each, &v);
    VisitTable(GetDsListTable, each, &v);
    VisitTable(GetDsStackTable, each, &v);
    VisitTable(GetDsQueueTable, each, &v);
    VisitTable(GetDsGridTable, each, &v);
    VisitTable(GetDsPriorityTable, each, &v);
}

// Every root, whole graphs.
void GC_MarkRoots(uint32_t* bits, int32_t count) { MarkRootsWith(RootMarker{GC_MarkObjectGraph, bits, count}); }

// One collection, or a query about one object.
int32_t GC_Collect(QXObjectBase* object)
{
    if (!g_ObjectSettings.collectorSwitch)
        return 0;
    if (object && object->tableIndex < 0)
        return 0;  // not in the table: nothing to ask about
    g_GCGenerationCounter++;
    const int32_t n = ObjectBase_TableLength();
    const int32_t words = WordsFor(n);
    auto* bits = static_cast<uint32_t*>(MEM_CALLOC(sizeof(uint32_t) * size_t(words > 0 ? words : 1)));
    GC_MarkRoots(bits, n);
    if (object) {
        const int32_t slot = object->tableIndex;
        const bool unmarked = slot >= n || !(bits[slot / 32] & (1u << (slot % 32)));
        MemFree(bits);
        return unmarked ? 1 : 0;
    }
    if (s_sweepCursor == 0)
        s_sweepLimit = s_sweepWindow = n;
    const int32_t end = std::min(s_sweepCursor + s_sweepWindow, s_sweepLimit);
    SetBitsBeyond(bits, n);
    SweepWords(bits, s_sweepCursor, end, [](QXObjectBase*) { return false; });
    s_sweepCursor = end == s_sweepLimit ? 0 : end;
    MemFree(bits);
    return 0;
}

// Repeated collection.
void GC_CollectRepeated()
{
    if (!g_ObjectSettings.collectorSwitch)
        return;
    for (int32_t pass = 0; pass < 11; pass++) {
        const int32_t n = ObjectBase_TableLength();
        const int32_t words = WordsFor(n);
        if (words > s_repeatWords) {
            s_repeatBits = static_cast<uint32_t*>(MEM_REALLOC(s_repeatBits, sizeof(uint32_t) * size_t(words)));
            std::fill(s_repeatBits + s_repeatWords, s_repeatBits + words, 0u);
            s_repeatWords = words;
        }
        if (s_repeatMarkPhase) {
            if (s_repeatMarkCursor == 0) {
                g_GCGenerationCounter++;
                std::fill(s_repeatBits, s_repeatBits + s_repeatWords, 0u);
                MarkRootsWith(RootMarker{QXObjectBase::MarkReachable, s_repeatBits, n});
            }
            const int32_t limit = std::min(s_repeatMarkCursor + n, n);
            for (int32_t k = s_repeatMarkCursor; k < limit; k++)
                if (QXObjectBase* o = ObjectBase_TableEntry(k))
                    QXObjectBase::MarkChildren(o, s_repeatBits, n);
            s_repeatMarkPhase = false;
            s_sweepLimit = n;
            s_repeatMarkCursor = 0;
        }
        s_sweepWindow = s_sweepLimit;
        const int32_t end = std::min(s_sweepCursor + s_sweepWindow, s_sweepLimit);
        SetBitsBeyond(s_repeatBits, n);
        SweepWords(s_repeatBits, s_sweepCursor, end,
                   [](QXObjectBase* o) { return o->markGeneration == g_GCGenerationCounter; });
        if (end != s_sweepLimit) {
            s_sweepCursor = end;
        } else {
            s_sweepCursor = 0;
            s_repeatMarkPhase = true;
            if (pass == 10)
                GC_Collect(nullptr);
        }
    }
}

// Every object disposed of, without "dispose" methods.
void GC_FreeAllObjects()
{
    if (!g_ObjectSettings.collectorSwitch)
        return;
    g_GCFinalisersEnabled = false;
    int32_t passes = 0;
    for (; passes < kFreeAllPasses && ObjectBase_RegisteredCount() > 0; passes++)
        for (int32_t k = 0; k < ObjectBase_TableLength(); k++)
            if (QXObjectBase* o = ObjectBase_TableEntry(k))
                QXObjectBase::Dispose(o);
    if (ObjectBase_RegisteredCount() > 0)
        g_OutputConsole->Output("GC_FreeAllObjects: %d objects left after %d passes\n", ObjectBase_RegisteredCount(),
                                passes);
    Variable_ClearGlobalObject();
    g_ScriptRuntimeRoots = ScriptRuntimeRoots{};
    g_GCFinalisersEnabled = true;
}
