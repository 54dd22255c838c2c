// ds/ds_handles.cpp: the container handle tables, the ds lock, nested-container release and the
// release of every container at game end.
#include "ds/ds_handles.h"

#include "core/error.h"
#include "core/mem.h"
#include "core/mutex.h"
#include "core/rvalue.h"
#include "ds/ds_compare.h"
#include "ds/ds_grid.h"
#include "ds/ds_list.h"
#include "ds/ds_map.h"
#include "ds/ds_priority.h"
#include "ds/ds_stack_queue.h"

#include <new>

const char* const DS_BAD_HANDLE = "Data structure with index does not exist.";

DsHandleTable<CDS_Stack> g_DsStacks;
DsHandleTable<CDS_Queue> g_DsQueues;
DsHandleTable<CDS_List> g_DsLists;
DsHandleTable<CDS_Map> g_DsMaps;
DsHandleTable<CDS_Priority> g_DsPriorities;
DsHandleTable<CDS_Grid> g_DsGrids;

void (*g_DsFreeAllHook)() = nullptr;

template <class T>
int32_t DsHandleTable<T>::Alloc()
{
    // The lowest empty slot wins, so handles of destroyed containers are used again. The returned
    // slot is not reserved: it stays null until Put fills it, and a second Alloc before that
    // returns the same handle.
    for (int32_t h = 0; h < count; ++h)
        if (!slots[h])
            return h;
    if (count == INT32_MAX)
        return -1;
    if (count >= capacity) {
        // The sum is made in 64 bits so that it can't overflow before the clamp. With count and
        // capacity both 16 the table grows to 32 slots.
        int64_t grown = static_cast<int64_t>(count) + 16;
        if (grown > INT32_MAX)
            grown = INT32_MAX;
        T** s = static_cast<T**>(MEM_REALLOC(slots, static_cast<size_t>(grown) * sizeof(T*)));
        if (!s)
            return -1;
        // New slots must read as empty, because Get and the scan above take a non-null slot for a
        // live container.
        for (int64_t i = capacity; i < grown; ++i)
            s[i] = nullptr;
        slots = s;
        capacity = static_cast<int32_t>(grown);
    }
    return count++;
}

// Alloc's body is visible in this source file alone, so callers elsewhere, such as Ds_CreateList,
// link against these instantiations.
template struct DsHandleTable<CDS_Stack>;
template struct DsHandleTable<CDS_Queue>;
template struct DsHandleTable<CDS_List>;
template struct DsHandleTable<CDS_Map>;
template struct DsHandleTable<CDS_Priority>;
template struct DsHandleTable<CDS_Grid>;

void Ds_ReportBadHandle()
{
    runtime_error(DS_BAD_HANDLE, false);
}

// The ds lock, made by whichever thread first needs it.
static Mutex& DsMutex()
{
    // Initialising a local static is thread-safe in C++. The mutex is not deleted, so code that
    // runs during static destruction can still lock it.
    static Mutex* m = new Mutex("DsMutex");
    return *m;
}

void DsMutex_Lock()
{
    DsMutex().Lock();
}

void DsMutex_Unlock()
{
    DsMutex().Unlock();
}

CDS_List* GetDsList(int32_t h)
{
    CDS_List* l = g_DsLists.Get(h);
    // The report is not fatal, so null still goes back and the caller must test for it.
    if (!l)
        Ds_ReportBadHandle();
    return l;
}

CDS_Map* GetDsMap(int32_t h)
{
    DsLockGuard lock;
    return g_DsMaps.Get(h);
}

int32_t AllocDsListSlot()
{
    return g_DsLists.Alloc();
}

int32_t AllocDsMapSlot()
{
    DsLockGuard lock;
    return g_DsMaps.Alloc();
}

// Hands out the table's own array, not a copy: entries below count may be null, and an Alloc that
// grows the table can replace the array. The same holds for the getters below.
CDS_Stack** GetDsStackTable(int32_t* count)
{
    *count = g_DsStacks.count;
    return g_DsStacks.slots;
}

CDS_Queue** GetDsQueueTable(int32_t* count)
{
    *count = g_DsQueues.count;
    return g_DsQueues.slots;
}

CDS_Priority** GetDsPriorityTable(int32_t* count)
{
    *count = g_DsPriorities.count;
    return g_DsPriorities.slots;
}

CDS_Grid** GetDsGridTable(int32_t* count)
{
    *count = g_DsGrids.count;
    return g_DsGrids.slots;
}

CDS_List** GetDsListTable(int32_t* count)
{
    *count = g_DsLists.count;
    return g_DsLists.slots;
}

CDS_Map** GetDsMapTable(int32_t* count)
{
    *count = g_DsMaps.count;
    return g_DsMaps.slots;
}

void DsList_DestroyHandle(int32_t h)
{
    DsLockGuard lock;
    CDS_List* l = g_DsLists.Get(h);
    // A list being cleared further up the call (a list that holds itself, or a cycle through
    // other containers) stays: its own clear finishes it.
    if (!l || l->m_clearing)
        return;
    // The slot is emptied before the delete, whose Clear may reach this handle again through
    // nested values. That inner call then finds null and returns.
    g_DsLists.Take(h);
    delete l;
}

void DestroyDsMapByIndex(int32_t h)
{
    DsLockGuard lock;
    CDS_Map* m = g_DsMaps.Get(h);
    if (!m || m->m_clearing)
        return;
    g_DsMaps.Take(h);
    m->Destroy();
    delete m;
}

void Ds_ReleaseOwned(RValue* v)
{
    uint32_t marks = v->kind & DS_MARKS;
    if (marks) {
        int32_t h = Ds_ValueInt32(v);
        if (marks & DS_MARK_MAP)
            DestroyDsMapByIndex(h);
        else
            DsList_DestroyHandle(h);
        // The marks come off once the container has been dealt with, so the generic release below
        // sees an ordinary kind word.
        v->kind &= ~DS_MARKS;
    }
    rvalue_set_undefined(v);
}

void Ds_CopyUnmarked(RValue* out, const RValue* v)
{
    rvalue_assign(out, v);
    // Stripping has to follow the assignment, which brings the marks along. The source stays the
    // sole owner of the nested container.
    out->kind &= ~DS_MARKS;
}

void Ds_ReleaseValues(RValue* storage, int64_t count)
{
    for (int64_t i = 0; i < count; ++i)
        rvalue_set_undefined(&storage[i]);
}

bool Ds_GrowValues(RValue** storage, int32_t* capacity, int64_t need)
{
    // Dividing the limit instead of multiplying need keeps the test itself from overflowing.
    if (need <= 0 || need > INT32_MAX / static_cast<int64_t>(sizeof(RValue)))
        return false;
    // A null block goes on to be allocated even when the capacity already looks sufficient.
    if (need <= *capacity && *storage)
        return true;
    RValue* s = static_cast<RValue*>(MEM_REALLOC(*storage, static_cast<size_t>(need) * sizeof(RValue)));
    if (!s)
        return false;
    *storage = s;
    *capacity = static_cast<int32_t>(need);
    return true;
}

// Deletes every container of one table and empties its slots.
template <class T>
static void FreeTable(DsHandleTable<T>& table)
{
    for (int32_t h = 0; h < table.count; ++h)
        delete table.Take(h);
}

void DsFreeAll()
{
    DsLockGuard lock;
    // Maps and lists can own each other, so both go through their handle functions. If map 2 owns
    // list 0, destroying the map empties list slot 0 and the list loop passes over it.
    for (int32_t h = 0; h < g_DsMaps.count; ++h)
        DestroyDsMapByIndex(h);
    for (int32_t h = 0; h < g_DsLists.count; ++h)
        DsList_DestroyHandle(h);
    FreeTable(g_DsStacks);
    FreeTable(g_DsQueues);
    FreeTable(g_DsGrids);
    FreeTable(g_DsPriorities);
    // Runs last, with the tables emptied and the ds lock still held.
    if (g_DsFreeAllHook)
        g_DsFreeAllHook();
}
