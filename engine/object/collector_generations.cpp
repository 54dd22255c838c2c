// object/collector_generations.cpp: the generational collector: one generation and everything
// younger collected at a time from the remembered sets and gathered roots, survivors promoted
// and the table compacted when generation 2 or 3 is collected, the statistics the driver
// chooses the next generation from, the reset of shut-down, and two small integer lists.
#include "object/collector.h"

#include "core/clock.h"
#include "core/console.h"
#include "core/mem.h"
#include "object/active_list.h"
#include "object/game_settings.h"
#include "object/globals.h"
#include "object/instance.h"
#include "object/object_base.h"

#include <algorithm>

namespace {
constexpr int32_t kGenerations = 4;

// The generation bits, kept between collections.
uint32_t* s_bits = nullptr;
int32_t s_words = 0;
// The driver's next generation and frame counter.
int32_t s_driverGeneration = 0;
int32_t s_driverFrame = 0;

// The integer lists and the selected one.
struct IntList {
    int32_t* values = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
};
IntList s_intLists[2];
int32_t s_intSelected = 0;

// Generation record j.
GenerationRecord& Gen(int32_t j) { return *ObjectBase_Generation(j); }

// Marks one root whatever its generation.
void ForceMark(QXObjectBase* o, int32_t n)
{
    if (!o)
        return;
    g_GCForceMark = true;
    GC_MarkObjectGraph(o, s_bits, n);
}

// The roots of every generation: the global object, the script runtime's roots and every
// registered instance (instances belong to their rooms, never to the collector).
void MarkPermanentRoots(int32_t n)
{
    ForceMark(Variable_GlobalObject(), n);
    ForceMark(g_ScriptRuntimeRoots.objectPrototype, n);
    ForceMark(g_ScriptRuntimeRoots.functionPrototype, n);
    ForceMark(g_ScriptRuntimeRoots.staticRoot, n);
    for (int32_t k = 0; k < ObjectBase_TableLength(); k++)
        if (QXObjectBase* o = ObjectBase_TableEntry(k); o && o->kind == OBJKIND_INSTANCE)
            ForceMark(o, n);
}

// Disposes of an unmarked object found in a slot.
void DisposeFound(QXObjectBase* o, int32_t slot, int32_t g, GenerationRecord& r)
{
    if (o->tableIndex != slot)
        g_OutputConsole->Output("Entry in wrong slot - entry = %d, actual = %d\n", o->tableIndex, slot);
    for (int32_t j = 0; j <= g; j++)
        PointerSet_Remove(&Gen(j), o);
    QXObjectBase::Dispose(o);
    r.freed++;
}

// Walks bits first..last of word w; the visited count grows by the slots accounted for.
void SweepWord(int32_t w, int32_t first, int32_t last, int32_t g, GenerationRecord& r, int32_t* visited)
{
    for (int32_t b = first; b <= last; b++) {
        const int32_t slot = w * 32 + b;
        if (s_bits[w] & (1u << b)) {
            (*visited)++;
            continue;
        }
        QXObjectBase* o = ObjectBase_TableEntry(slot);
        if (!o)
            continue;
        if (o->collectorGeneration <= g)
            DisposeFound(o, slot, g, r);
        (*visited)++;
    }
}

// Promotes the survivors below generation g - 1 and moves every object to the lowest free slot
// below its own, rebuilding the slot ranges.
void PromoteAndCompact(int32_t g, int32_t n)
{
    for (int32_t l = g - 2; l >= 0; l--) {
        GenerationRecord& from = Gen(l);
        for (uint32_t i = 0; i < from.capacity; i++)
            if (from.buckets[i].hash != 0)
                PointerSet_Add(&Gen(l + 1), from.buckets[i].key);
        PointerSet_Clear(&from);
    }
    for (int32_t j = 0; j < kGenerations; j++) {
        Gen(j).lowIndex = 2147483647;
        Gen(j).highIndex = -1;
    }
    int32_t scan = 0;
    for (int32_t k = 0; k < n; k++) {
        QXObjectBase* o = ObjectBase_TableEntry(k);
        if (!o)
            continue;
        if (o->collectorGeneration < g - 1)
            o->collectorGeneration++;
        while (scan < k && ObjectBase_TableEntry(scan))
            scan++;
        if (scan < k)
            ObjectBase_MoveToSlot(o, scan);
        Range_Extend(&Gen(std::clamp(o->collectorGeneration, 0, kGenerations - 1)), o->tableIndex);
    }
}
}  // namespace

// One generation collection.
void GC_CollectGeneration(int32_t g, int32_t frame, bool gather)
{
    if (!g_ObjectSettings.collectorSwitch || g < 0 || g >= kGenerations)
        return;
    g_GCGenerationCounter++;
    const int64_t start = Time_Now();
    const int32_t n = ObjectBase_TableLength();
    const int32_t live = ObjectBase_RegisteredCount();
    const int32_t words = (n + 31) / 32;
    if (words != s_words) {
        s_bits = static_cast<uint32_t*>(MEM_REALLOC(s_bits, sizeof(uint32_t) * size_t(words > 0 ? words : 1)));
        s_words = words;
    }
    std::fill(s_bits, s_bits + s_words, 0u);
    GenerationRecord& r = Gen(g);
    PointerList_Clear(&r);

    if (ActiveList_RoomExists() && gather) {
        const InstanceLists* lists = ActiveList_Lists();
        for (CInstance* i = lists->activeFirst; i; i = i->i_next)
            PointerList_Push(&r, i, true);
        for (CInstance* i = lists->deactivatedFirst; i; i = i->i_next)
            PointerList_Push(&r, i, true);
        GC_VisitDataStructures([](QXObjectBase* o, void* user) { PointerList_Push(static_cast<GenerationRecord*>(user), o, true); },
                               &r);
    }

    g_GCMarkedCount = 0;
    g_GCCollectGeneration = g;
    int32_t maxAge = 0;
    for (uint32_t i = 0; i < r.capacity; i++) {
        QXObjectBase* o = r.buckets[i].hash != 0 ? r.buckets[i].key : nullptr;
        if (!o)
            continue;
        if (o->collectorGeneration == g)
            maxAge = std::max(maxAge, g_GCGenerationCounter - int32_t(o->creationStamp));
        ForceMark(o, n);
    }
    for (int32_t i = 0; i < r.listLength; i++)
        ForceMark(r.list[i], n);
    MarkPermanentRoots(n);
    g_GCCollectGeneration = 4;

    int32_t low = r.lowIndex, high = r.highIndex;
    for (int32_t j = 0; j < g; j++) {
        low = std::min(low, Gen(j).lowIndex);
        high = std::max(high, Gen(j).highIndex);
    }
    high = std::min(high, n - 1);
    r.freed = 0;
    if (low <= high && low >= 0) {
        int32_t visited = 0;
        bool stopped = false;
        int32_t w = low / 32;
        for (; w < high / 32 && !stopped; w++) {
            if (s_bits[w] == ~0u) {
                visited += 32;
                continue;
            }
            SweepWord(w, 0, 31, g, r, &visited);
            stopped = visited >= live;
        }
        if (!stopped)
            SweepWord(high / 32, 0, high % 32, g, r, &visited);
    }

    if (g >= 2)
        PromoteAndCompact(g, n);

    if (r.lastFrame == -1) {
        r.baselineMarked = g_GCMarkedCount;
        r.nextGeneration = g;
    } else if (r.lastFrame + 1 < frame) {
        r.nextGeneration = g;
        for (int32_t j = g + 1; j < kGenerations; j++)
            if (Gen(j).lastFrame > r.lastFrame) {
                r.baselineMarked = g_GCMarkedCount;
                r.scale = g_GCMarkedCount != 0 ? float(r.freed) / float(g_GCMarkedCount) : 4096.0f;
                r.previousMaxAge = r.maxAge;
                r.nextGeneration = j;
            }
    }
    r.maxAge = maxAge;
    r.lastFrame = frame;
    r.marked = g_GCMarkedCount;
    r.duration = uint64_t(Time_Now() - start);
}

// The driver.
void GC_GenerationStep()
{
    if (!g_ObjectSettings.collectorSwitch)
        return;
    int32_t& G = s_driverGeneration;
    GC_CollectGeneration(G, s_driverFrame, true);
    GenerationRecord& r = Gen(G);
    const int32_t b = r.baselineMarked, m = r.marked;
    if (b == 0 || m <= 200) {
        G = 0;
    } else {
        bool promote = float(m) / float(b) > 2.0f;
        if (!promote) {
            if (m > 0 && r.scale > 0) {
                const float ratio = float(r.freed) / float(m);
                const float old = r.scale;
                r.scale *= 1.1f;
                promote = ratio < 4.0f && ratio / old < 0.5f;
            }
            if (!promote && G == 1 && Gen(0).duration > 0)
                promote = double(r.duration) / double(Gen(0).duration) > 2.0;
        }
        if (G <= 1 && r.maxAge > 30)
            G += (r.nextGeneration <= G || r.maxAge < r.previousMaxAge) ? 1 : 2;
        else
            G = promote ? G + 1 : 0;
        if (G >= kGenerations) {
            G = 0;
            Gen(3).baselineMarked = Gen(3).marked;
        }
    }
    s_driverFrame++;
}

// The driver's state.
int32_t GC_DriverGeneration() { return s_driverGeneration; }
int32_t GC_DriverFrame() { return s_driverFrame; }

// Out of the remembered sets of its generation and the younger ones.
void GC_ForgetObject(QXObjectBase* o)
{
    if (!o)
        return;
    for (int32_t j = 0; j <= std::min(o->collectorGeneration, kGenerations - 1); j++)
        PointerSet_Remove(&Gen(j), o);
}

// The generation sets emptied and the driver reset.
void GC_ResetGenerations()
{
    if (!g_ObjectSettings.collectorSwitch)
        return;
    s_driverGeneration = 0;
    s_driverFrame = 0;
    for (int32_t j = 0; j < kGenerations; j++)
        PointerSet_Reset(&Gen(j));
}

// Appends to the selected list.
void GC_IntListAppend(int32_t value)
{
    IntList& l = s_intLists[s_intSelected];
    if (l.count >= l.capacity) {
        l.capacity = l.capacity ? l.capacity * 2 : 1;
        l.values = static_cast<int32_t*>(MEM_REALLOC(l.values, sizeof(int32_t) * size_t(l.capacity)));
    }
    l.values[l.count++] = value;
}

// Empties the selected list.
void GC_IntListClear() { s_intLists[s_intSelected].count = 0; }

// Selects list 0 or 1.
void GC_IntListSelect(int32_t list) { s_intSelected = list == 1 ? 1 : 0; }

// Where two lists first differ.
int32_t GC_IntListCompare(int32_t a, int32_t b)
{
    const IntList& x = s_intLists[a == 1 ? 1 : 0];
    const IntList& y = s_intLists[b == 1 ? 1 : 0];
    const int32_t m = std::min(x.count, y.count);
    for (int32_t i = 0; i < m; i++)
        if (x.values[i] != y.values[i])
            return i;
    return x.count == y.count ? -1 : m;
}
