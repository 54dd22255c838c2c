// object/variable_names.cpp: name tables, the instance-variable map, locals and the legacy list.
#include "object/variable_names.h"

#include "core/mem.h"
#include "core/string_util.h"
#include "object/builtin_vars.h"
#include "object/code.h"
#include "object/game_settings.h"
#include "object/globals.h"
#include "object/script.h"
#include "object/string_map.h"

#include <algorithm>
#include <initializer_list>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

bool g_VariableNewTables = false;

namespace {
struct LocalsRecord {
    char* codeName;
    int32_t count;
    char** names;
};

NameTable g_GlobalNames{};
NameTable g_InstanceNames{};
// Each table's names by their lowest position.
std::unordered_map<std::string, int32_t> g_GlobalIndex;
std::unordered_map<std::string, int32_t> g_InstanceIndex;
bool g_TablesMade = false;
StringMap g_InstanceMap{};
std::vector<LocalsRecord> g_Locals;
std::vector<char*> g_Legacy;
const char kUnknown[] = "<unknown variable>";


// Makes the two tables on first use (capacity 8, step 8) and the instance map.
void EnsureTables()
{
    if (g_TablesMade)
        return;
    g_TablesMade = true;
    for (NameTable* t : {&g_GlobalNames, &g_InstanceNames}) {
        t->capacity = 8;
        t->count = 0;
        t->step = 8;
        t->names = static_cast<char**>(MEM_CALLOC(sizeof(char*) * 8));
    }
    if (!g_InstanceMap.buckets)
        StringMap_Init(&g_InstanceMap);
}

// The hash index beside a table.
std::unordered_map<std::string, int32_t>& IndexOf(const NameTable* t)
{
    return t == &g_GlobalNames ? g_GlobalIndex : g_InstanceIndex;
}

// Frees a table's names and array.
void FreeTable(NameTable* t)
{
    for (int32_t i = 0; i < t->capacity; i++)
        MemFree(t->names ? t->names[i] : nullptr);
    MemFree(t->names);
    t->names = nullptr;
    t->capacity = t->count = 0;
    t->firstFree = 0;
    IndexOf(t).clear();
}

// Resizes a table to exactly n empty entries.
void SizeTable(NameTable* t, int32_t n)
{
    FreeTable(t);
    t->step = 8;
    if (n > 0)
        t->names = static_cast<char**>(MEM_CALLOC(sizeof(char*) * size_t(n)));
    t->capacity = n > 0 ? n : 0;
    t->count = 0;
}

// Stores a copy at a position below the capacity, raising the count. A name replaced there is
// indexed again under its next position, if it has one (a scan, only when the data names a
// slot twice).
void StoreAt(NameTable* t, int32_t slot, const char* name)
{
    auto& index = IndexOf(t);
    if (char* old = t->names[slot]) {
        const auto at = index.find(old);
        if (at != index.end() && at->second == slot) {
            index.erase(at);
            for (int32_t i = slot + 1; i < t->count; i++)
                if (t->names[i] && std::strcmp(t->names[i], old) == 0) {
                    index.emplace(old, i);
                    break;
                }
        }
        MemFree(old);
    }
    t->names[slot] = String_Duplicate(name);
    const auto [at, added] = index.emplace(name, slot);
    if (!added && slot < at->second)
        at->second = slot;
    if (t->count < slot + 1)
        t->count = slot + 1;
}

// First position below the count holding an equal name, or -1.
int32_t PositionOf(const NameTable* t, const char* name)
{
    const auto& index = IndexOf(t);
    const auto at = index.find(name);
    return at != index.end() && at->second < t->count ? at->second : -1;
}

// Puts a copy in the first empty position below the count, or appends (growing by the step, or
// by half the capacity when that is more).
int32_t AddToTable(NameTable* t, const char* name)
{
    int32_t pos = -1;
    while (t->firstFree < t->count && t->names[t->firstFree])
        t->firstFree++;
    if (t->firstFree < t->count)
        pos = t->firstFree;
    if (pos < 0) {
        if (t->count >= t->capacity) {
            const int32_t step = std::max(t->step > 0 ? t->step : 8, t->capacity / 2);
            const int32_t grown = t->capacity + step;
            t->names = static_cast<char**>(MEM_REALLOC(t->names, sizeof(char*) * size_t(grown)));
            for (int32_t i = t->capacity; i < grown; i++)
                t->names[i] = nullptr;
            t->capacity = grown;
        }
        pos = t->count;
    }
    StoreAt(t, pos, name);
    return pos;
}

// Replaces the instance-variable map by an empty one, freeing the keys it owns.
void ResetInstanceMap()
{
    for (int32_t i = 0; i < g_InstanceMap.capacity; i++)
        if (g_InstanceMap.buckets[i].hash != 0)
            MemFree(const_cast<char*>(g_InstanceMap.buckets[i].key));
    StringMap_Free(&g_InstanceMap);
    StringMap_Init(&g_InstanceMap);
}

// The instance map's slot of a name, or -1.
int32_t MapSlot(const char* name)
{
    int32_t v;
    return StringMap_Find(&g_InstanceMap, name, &v) ? v : -1;
}

// The locals record of a code name.
const LocalsRecord* LocalsOf(const char* codeName)
{
    if (!codeName)
        return nullptr;
    for (const LocalsRecord& r : g_Locals)
        if (r.codeName && std::strcmp(r.codeName, codeName) == 0)
            return &r;
    return nullptr;
}

// A name of a record, or the unknown text.
const char* LocalName(const LocalsRecord* r, int32_t n)
{
    if (!r || n < 0 || n >= r->count)
        return kUnknown;
    return r->names[n];
}

// Frees the locals table.
void FreeLocals()
{
    for (LocalsRecord& r : g_Locals) {
        for (int32_t i = 0; i < r.count; i++)
            MemFree(r.names[i]);
        MemFree(r.names);
        MemFree(r.codeName);
    }
    g_Locals.clear();
}
}  // namespace

// Global name table.
NameTable* Variable_GlobalNames()
{
    EnsureTables();
    return &g_GlobalNames;
}

// Instance name table.
NameTable* Variable_InstanceNames()
{
    EnsureTables();
    return &g_InstanceNames;
}

// Sizes the tables for the game data.
void Variable_InitTables(int32_t globalCount, int32_t instanceCount, int32_t)
{
    EnsureTables();
    SizeTable(&g_GlobalNames, globalCount);
    SizeTable(&g_InstanceNames, instanceCount);
    ResetInstanceMap();
}

// Records one variable reference.
int32_t Variable_SetName(const char* name, int32_t kind, int32_t slot)
{
    EnsureTables();
    if (!name)
        return -1;
    switch (kind) {
    case VARKIND_INSTANCE:
        if (slot >= 0 && slot < g_InstanceNames.capacity)
            StoreAt(&g_InstanceNames, slot, name);
        StringMap_Insert(&g_InstanceMap, String_Duplicate(name), slot);
        return 100000 + slot;
    case VARKIND_GLOBAL:
        // The slot comes from the data: a slot outside the global table is refused.
        if (slot < 0 || slot >= g_GlobalNames.capacity)
            return -1;
        StoreAt(&g_GlobalNames, slot, name);
        return 100000 + slot;
    case VARKIND_LOCAL: {
        const int32_t g = PositionOf(&g_GlobalNames, name);
        if (g >= 0)
            return 100000 + g;
        const int32_t s = MapSlot(name);
        if (s >= 0)
            return 100000 + s;
        return BuiltinName_Find(name);
    }
    default:
        return 100000 + slot;
    }
}

// Builtin id or legacy list id.
int32_t Variable_FindOrAdd(const char* name)
{
    const int32_t b = BuiltinName_Find(name);
    if (b >= 0)
        return b;
    for (size_t i = 0; i < g_Legacy.size(); i++)
        if (std::strcmp(g_Legacy[i], name) == 0)
            return 100000 + int32_t(i);
    g_Legacy.push_back(String_Duplicate(name));
    return 100000 + int32_t(g_Legacy.size() - 1);
}

// Lookup within a scope.
int32_t Variable_FindByScope(const char* name, int32_t scope)
{
    EnsureTables();
    const int32_t b = BuiltinName_Find(name);
    if (b >= 0)
        return b;
    if (scope == 1 || scope == 3) {
        const int32_t s = MapSlot(name);
        if (s >= 0)
            return 100000 + s;
    }
    if (scope == 0 || scope == 3) {
        const int32_t g = PositionOf(&g_GlobalNames, name);
        if (g >= 0)
            return 100000 + g;
    }
    if (scope == 2 || scope == 3) {
        const CCode* code = Code_Current();
        const LocalsRecord* r = code ? LocalsOf(code->name) : nullptr;
        for (int32_t i = 0; r && i < r->count; i++)
            if (r->names[i] && std::strcmp(r->names[i], name) == 0)
                return 100000 + i;
    }
    return -1;
}

// Instance slot of a name.
int32_t Variable_FindInstanceSlot(const char* name)
{
    EnsureTables();
    return name ? MapSlot(name) : -1;
}

// Slot of a name on an object base.
int32_t Variable_SlotOf(QXObjectBase* object, const char* name)
{
    EnsureTables();
    if (!name)
        return -1;
    if (object != Variable_GlobalObject() || g_ObjectSettings.collectorSwitch)
        return MapSlot(name);
    return PositionOf(&g_GlobalNames, name);
}

// Slot of a name, added when absent.
int32_t Variable_SlotOfOrAdd(QXObjectBase* object, const char* name)
{
    EnsureTables();
    if (!name)
        return -1;
    if (object != Variable_GlobalObject() || g_ObjectSettings.collectorSwitch) {
        const int32_t s = MapSlot(name);
        if (s >= 0)
            return s;
        const int32_t pos = AddToTable(&g_InstanceNames, name);
        StringMap_Insert(&g_InstanceMap, String_Duplicate(name), pos);
        return pos;
    }
    const int32_t g = PositionOf(&g_GlobalNames, name);
    return g >= 0 ? g : AddToTable(&g_GlobalNames, name);
}

// Every locals record in order.
void Variable_ForEachCodeLocals(void (*visit)(const char* codeName, int32_t count, char* const* names, void* user),
                                void* user)
{
    for (const LocalsRecord& r : g_Locals)
        visit(r.codeName, r.count, r.names, user);
}

// Reads the locals block: N, then records {n, code name, n x {number, name}}.
bool Variable_ReadCodeLocals(DataImage* image, uint32_t blockOffset)
{
    const uint32_t n = DataImage_U32(image, blockOffset);
    std::vector<LocalsRecord> records;
    size_t at = size_t(blockOffset) + 4;
    for (uint32_t i = 0; i < n && !image->failure; i++) {
        const uint32_t count = DataImage_U32(image, at);
        // Each local takes 8 bytes: a count beyond the image is corrupt.
        if (image->failure || !DataImage_Has(image, at + 8, size_t(count) * 8)) {
            DataImage_Fail(image, "locals record beyond the end of the data");
            break;
        }
        LocalsRecord r{String_Duplicate(DataImage_Text(image, DataImage_U32(image, at + 4))), int32_t(count),
                       static_cast<char**>(MEM_CALLOC(sizeof(char*) * (count ? count : 1)))};
        for (uint32_t j = 0; j < count; j++)
            r.names[j] = String_Duplicate(DataImage_Text(image, DataImage_U32(image, at + 8 + j * 8 + 4)));
        records.push_back(r);
        at += 8 + size_t(count) * 8;
    }
    if (image->failure) {
        std::swap(records, g_Locals);
        FreeLocals();
        std::swap(records, g_Locals);
        return false;
    }
    FreeLocals();
    g_Locals = std::move(records);
    return true;
}

// The name of an id.
const char* Variable_GetName(const char* codeName, int32_t kind, int32_t id)
{
    EnsureTables();
    if (id < 100000)
        return BuiltinName_Get(id);
    const int32_t n = id - 100000;
    if (!g_VariableNewTables)
        return n < int32_t(g_Legacy.size()) ? g_Legacy[n] : kUnknown;
    if (kind == -7 || kind == -12) {
        const LocalsRecord* r = LocalsOf(codeName);
        if (!r && g_ObjectSettings.collectorSwitch && codeName && Script_Find(codeName)) {
            const std::string scriptName = std::string("cll_Script_") + codeName;
            r = LocalsOf(scriptName.c_str());
        }
        return LocalName(r, n);
    }
    if (kind == VARKIND_GLOBAL)
        return n < g_GlobalNames.count ? g_GlobalNames.names[n] : kUnknown;
    if (kind == -1 || kind == -9 || kind == -11 || kind > 100000)
        return Variable_InstanceSlotName(n);
    return kUnknown;
}

// The name of an instance slot in the instance name table or map.
const char* Variable_InstanceSlotName(int32_t slot)
{
    EnsureTables();
    if (slot >= 0 && slot < g_InstanceNames.count && slot < g_InstanceNames.capacity && g_InstanceNames.names[slot])
        return g_InstanceNames.names[slot];
    for (int32_t i = 0; i < g_InstanceMap.capacity; i++) {
        const StringMapBucket& b = g_InstanceMap.buckets[i];
        if (b.hash != 0 && b.value == slot)
            return b.key;
    }
    return kUnknown;
}

// Whether an instance slot has a name in the instance name table or map.
bool Variable_InstanceSlotHasName(int32_t slot) { return Variable_InstanceSlotName(slot) != kUnknown; }

// Nothing to do at shut-down.
void CodeVariable_Finish() {}

// Frees everything (tests and re-launch).
void Variable_ResetNames()
{
    g_VariableNewTables = false;
    EnsureTables();
    SizeTable(&g_GlobalNames, 8);
    SizeTable(&g_InstanceNames, 8);
    ResetInstanceMap();
    FreeLocals();
    for (char* s : g_Legacy)
        MemFree(s);
    g_Legacy.clear();
}
