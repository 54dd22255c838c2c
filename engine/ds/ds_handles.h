// ds/ds_handles.h: the handle tables of the six container kinds, the nested-container marks, the
// ds lock that guards the maps, and the release of every container at game end.
#pragma once
#include <cstdint>

struct RValue;
class CDS_Stack;
class CDS_Queue;
class CDS_List;
class CDS_Map;
class CDS_Priority;
class CDS_Grid;

// Kind-word marks of a value held in a list or map: the number is the handle of a list (bit 30)
// or a map (bit 31) that the holder owns.
constexpr uint32_t DS_MARK_LIST = 1u << 30;
constexpr uint32_t DS_MARK_MAP = 1u << 31;
constexpr uint32_t DS_MARKS = DS_MARK_LIST | DS_MARK_MAP;

// The one message for a bad container handle.
extern const char* const DS_BAD_HANDLE;

// Containers of one kind by handle. A handle is valid while 0 <= h < count and its slot is
// full; a new container takes the first empty slot, else the table grows by 16 slots.
template <class T>
struct DsHandleTable {
    T** slots = nullptr;
    int32_t count = 0;     // highest handle ever given out + 1; never shrinks
    int32_t capacity = 0;  // slots allocated

    // The handle the next container will take (growing the table when needed); -1 when no
    // memory is left.
    int32_t Alloc();
    // Stores c in slot h (from Alloc) and returns h.
    int32_t Put(int32_t h, T* c) { slots[h] = c; return h; }
    // The container at h, or null for a handle out of range or an empty slot.
    T* Get(int32_t h) const { return (h >= 0 && h < count) ? slots[h] : nullptr; }
    // True when 0 <= h < count.
    bool InRange(int32_t h) const { return h >= 0 && h < count; }
    // Empties slot h and returns what it held.
    T* Take(int32_t h)
    {
        T* c = Get(h);
        if (c)
            slots[h] = nullptr;
        return c;
    }
};

extern DsHandleTable<CDS_Stack> g_DsStacks;
extern DsHandleTable<CDS_Queue> g_DsQueues;
extern DsHandleTable<CDS_List> g_DsLists;
extern DsHandleTable<CDS_Map> g_DsMaps;
extern DsHandleTable<CDS_Priority> g_DsPriorities;
extern DsHandleTable<CDS_Grid> g_DsGrids;

// Reports DS_BAD_HANDLE through the runtime error reporter (not fatal).
void Ds_ReportBadHandle();

// Takes and releases the ds lock (a recursive Mutex named "DsMutex", made on first use).
void DsMutex_Lock();
void DsMutex_Unlock();
// Holds the ds lock for its lifetime.
struct DsLockGuard {
    DsLockGuard() { DsMutex_Lock(); }
    ~DsLockGuard() { DsMutex_Unlock(); }
    DsLockGuard(const DsLockGuard&) = delete;
    DsLockGuard& operator=(const DsLockGuard&) = delete;
};

// The list or map at h, with the error reported when there is none.
CDS_List* GetDsList(int32_t h);
// The map at h under the ds lock, or null (no report).
CDS_Map* GetDsMap(int32_t h);
// Handles the next list or map will take (the map's under the ds lock).
int32_t AllocDsListSlot();
int32_t AllocDsMapSlot();
// Table getters for the collector and the debugger: the slot array and its count.
CDS_Stack** GetDsStackTable(int32_t* count);
CDS_Queue** GetDsQueueTable(int32_t* count);
CDS_Priority** GetDsPriorityTable(int32_t* count);
CDS_Grid** GetDsGridTable(int32_t* count);
CDS_List** GetDsListTable(int32_t* count);
CDS_Map** GetDsMapTable(int32_t* count);

// Destroys the list or map at h as ds_list_destroy / ds_map_destroy do, nested containers
// included; nothing for an empty slot or one whose container is being cleared right now.
void DsList_DestroyHandle(int32_t h);
void DestroyDsMapByIndex(int32_t h);
// Releases a value given up by a clear: a marked value first destroys the list or map it owns.
// The value becomes undefined.
void Ds_ReleaseOwned(RValue* v);
// The value with its marks removed, copied into out (out's old contents released).
void Ds_CopyUnmarked(RValue* out, const RValue* v);

// Destroys every container of every kind (game end and restart); handles start again at 0.
// async_load is reset through the hook below.
void DsFreeAll();
// Called by DsFreeAll so the asynchronous and networking event maps are forgotten (the
// runner and the networking area install it).
extern void (*g_DsFreeAllHook)();

// Releases count values at storage (each becomes undefined).
void Ds_ReleaseValues(RValue* storage, int64_t count);
// Grows a storage block of values to hold at least need values; false (block unchanged) when
// need is not positive or no memory is left. New values read as the number 0.
bool Ds_GrowValues(RValue** storage, int32_t* capacity, int64_t need);
