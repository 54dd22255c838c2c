// ds/ds_map_native.cpp: building ds_maps from native code.
#include "ds/ds_map_native.h"

#include "core/error.h"
#include "core/rvalue.h"
#include "ds/ds_handles.h"
#include "ds/ds_map.h"

#include <cstdarg>

namespace {

// A string value of text (undefined for null), released by the destructor.
struct TextValue {
    // The value starts as a valid undefined one, so that both setting the string and the
    // destructor work on a defined state.
    RValue v = {{0.0}, 0, VALUE_UNDEFINED};
    explicit TextValue(const char* text) { RValue_SetString(&v, text); }
    ~TextValue() { rvalue_destroy(&v); }
};

// A number value.
RValue Number(double d)
{
    return RValue{{d}, 0, VALUE_NUMBER};
}

// Adds key -> value to the map at handle (known valid).
bool AddToHandle(int handle, const RValue* key, const RValue* value)
{
    DsLockGuard lock;
    CDS_Map* m = g_DsMaps.Get(handle);
    // False has two meanings here: no map has this handle, or the key was already present.
    return m && m->Add(key, value);
}

// The map at handle for the native interface, or null with the handle error reported.
CDS_Map* NativeMap(int handle)
{
    // The caller must hold the ds lock and keep it while using the pointer, since another thread
    // could otherwise destroy the map.
    CDS_Map* m = g_DsMaps.Get(handle);
    if (!m)
        Ds_ReportBadHandle();
    return m;
}

// ds_map_add through the native interface.
void NativeAdd(int handle, const char* key, const RValue* value)
{
    DsLockGuard lock;
    CDS_Map* m = NativeMap(handle);
    if (!m)
        return;
    // Declared after the lock, the key is released before the lock is given up.
    TextValue k(key);
    m->Add(&k.v, value);
}

} // namespace

// The count is of entries, not arguments: CreateDsMap(2, "id", 7.0, nullptr, "name", 0.0, "x")
// stores id as the number 7 and name as "x". Variable arguments are not converted, so the number
// must be written as a double; an int 7 would be misread.
int CreateDsMap(int count, ...)
{
    CDS_Map* m = new CDS_Map();
    va_list ap;
    va_start(ap, count);
    for (int i = 0; i < count; ++i) {
        // The three arguments are read in separate statements because the order of evaluation
        // inside one call is not fixed. DsMapAdd takes the text before the number.
        const char* key = va_arg(ap, const char*);
        double number = va_arg(ap, double);
        const char* text = va_arg(ap, const char*);
        DsMapAdd(m, key, text, number);
    }
    va_end(ap);
    // The map gets its handle only once it is filled, so other threads can't look it up half
    // built.
    return Ds_StoreMap(m);
}

bool DsMapAdd(CDS_Map* map, const char* key, const char* text, double number)
{
    DsLockGuard lock;
    TextValue k(key);
    // Any non-null text wins, even an empty one, and the number is then ignored.
    if (text) {
        TextValue v(text);
        return map->Add(&k.v, &v.v);
    }
    RValue v = Number(number);
    return map->Add(&k.v, &v);
}

bool DsMapTryAddReal(int handle, const char* key, double number)
{
    DsLockGuard lock;
    CDS_Map* m = g_DsMaps.Get(handle);
    // A null key is refused here, while the other adders turn it into an undefined key.
    if (!key || !m)
        return false;
    TextValue k(key);
    RValue v = Number(number);
    m->Add(&k.v, &v);
    return true;
}

bool DsMapAddReal(int handle, const char* key, double number)
{
    // Key and value are built before AddToHandle takes the lock, which keeps the locked section
    // short.
    TextValue k(key);
    RValue v = Number(number);
    return AddToHandle(handle, &k.v, &v);
}

bool DsMapAddString(int handle, const char* key, const char* text)
{
    TextValue k(key), v(text);
    return AddToHandle(handle, &k.v, &v.v);
}

bool DsMapAddInt64(int handle, const char* key, int64_t number)
{
    TextValue k(key);
    RValue v;
    // The integer is stored as it is, not through a double, so values beyond 2^53 stay exact:
    // 9007199254740993 would otherwise become 9007199254740992.
    v.v64 = number;
    v.flags = 0;
    v.kind = VALUE_INT64;
    return AddToHandle(handle, &k.v, &v);
}

bool DsMapAddValue(int handle, const char* key, const RValue* value)
{
    TextValue k(key);
    return AddToHandle(handle, &k.v, value);
}

bool DsMapAddRealKeyReal(int handle, double key, double number)
{
    // Number keys are hashed by their bits as doubles, so an int64 key of the same value finds
    // this entry too.
    RValue k = Number(key), v = Number(number);
    return AddToHandle(handle, &k, &v);
}

bool DsMapAddRealKeyString(int handle, double key, const char* text)
{
    RValue k = Number(key);
    TextValue v(text);
    return AddToHandle(handle, &k, &v.v);
}

bool DsMapAddChecked(int handle, const RValue* key, const RValue* value)
{
    DsLockGuard lock;
    CDS_Map* m = g_DsMaps.Get(handle);
    if (!m) {
        Error_Formatted("Data structure with index %d, does not exist", handle);
        return false;
    }
    return m->Add(key, value);
}

int NativeDsMapCreate()
{
    return Ds_CreateMap();
}

void NativeDsMapClear(int handle)
{
    DsLockGuard lock;
    // Clear takes the ds lock again while it is held here, so the lock has to allow nesting.
    if (CDS_Map* m = NativeMap(handle))
        m->Clear();
}

void NativeDsMapAddInt(int handle, const char* key, int32_t value)
{
    RValue v = Number(value);
    NativeAdd(handle, key, &v);
}

void NativeDsMapAddDouble(int handle, const char* key, double value)
{
    RValue v = Number(value);
    NativeAdd(handle, key, &v);
}

void NativeDsMapAddInt64(int handle, const char* key, int64_t value)
{
    RValue v;
    v.v64 = value;
    v.flags = 0;
    v.kind = VALUE_INT64;
    NativeAdd(handle, key, &v);
}

void NativeDsMapAddString(int handle, const char* key, const char* text)
{
    TextValue v(text);
    NativeAdd(handle, key, &v.v);
}

void NativeDsMapAddPointer(int handle, const char* key, void* pointer)
{
    RValue v;
    v.ptr = pointer;
    v.flags = 0;
    v.kind = VALUE_PTR;
    NativeAdd(handle, key, &v);
}

void NativeDsMapAddList(int handle, const char* key, int list)
{
    // The lock is held from the list test to the add, so the list can't be destroyed in between by
    // another thread that takes the lock.
    DsLockGuard lock;
    CDS_Map* m = NativeMap(handle);
    if (!m)
        return;
    if (!g_DsLists.Get(list)) {
        runtime_error("Invalid list index for value", false);
        return;
    }
    RValue v = Number(list);
    // The mark makes clearing the map destroy the list. If the key is already present, Add stores
    // nothing and the map does not take the list over.
    v.kind |= DS_MARK_LIST;
    TextValue k(key);
    m->Add(&k.v, &v);
}

void NativeDsMapAddValue(int handle, const char* key, const RValue* value)
{
    // Marks on the value are kept by the add, so a marked value hands its container to the map.
    NativeAdd(handle, key, value);
}
