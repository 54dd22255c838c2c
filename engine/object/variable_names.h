// object/variable_names.h: the names behind variable slots: the global and instance name
// tables, the instance-variable map, the locals of each code entry, and the legacy name list
// that numbers compiled code's variable references (ids 100000 + n).
#pragma once
#include "object/data_image.h"

#include <cstdint>

struct QXObjectBase;

// Name kinds (the instance types of the game data's variable references).
enum : int32_t { VARKIND_INSTANCE = -1, VARKIND_GLOBAL = -5, VARKIND_LOCAL = -6 };

// A name table: position = slot; entries are owned copies or empty. Beside it the module keeps
// a hash index of each name's lowest position, so look-ups and additions take near constant
// time however many names a game makes.
struct NameTable {
    int32_t capacity;
    int32_t count;  // one past the highest position in use
    int32_t step;   // the least growth; a full table grows by half its capacity when that is more
    char** names;
    int32_t firstFree;  // every position below it holds a name
};

// The global and instance name tables (made on first use with capacity 8).
NameTable* Variable_GlobalNames();
NameTable* Variable_InstanceNames();
// Set when the data format version is above 14: the tables are used instead of the legacy list.
extern bool g_VariableNewTables;

// Sizes the tables for the game data and makes a new instance-variable map.
void Variable_InitTables(int32_t globalCount, int32_t instanceCount, int32_t localCount);
// Records a variable reference's name; answers its variable id, or -1.
int32_t Variable_SetName(const char* name, int32_t kind, int32_t slot);
// The builtin id, else the legacy list's id of the name (added when absent).
int32_t Variable_FindOrAdd(const char* name);
// The id of a name within a scope (0 global, 1 instance, 2 local, 3 all), or -1.
int32_t Variable_FindByScope(const char* name, int32_t scope);
// The instance slot of a name, or -1.
int32_t Variable_FindInstanceSlot(const char* name);
// The slot of a name on an object base, or -1.
int32_t Variable_SlotOf(QXObjectBase* object, const char* name);
// As Variable_SlotOf, adding the name when absent.
int32_t Variable_SlotOfOrAdd(QXObjectBase* object, const char* name);
// Reads the locals block of the function chunk; false (and nothing kept) on bad data.
bool Variable_ReadCodeLocals(DataImage* image, uint32_t blockOffset);
// Visits the locals record of every code entry that has one, in the data's order: the code
// name, the count and the names of locals 0 .. count - 1.
void Variable_ForEachCodeLocals(void (*visit)(const char* codeName, int32_t count, char* const* names, void* user),
                                void* user);
// The name of a variable id; "<unknown variable>" when it names nothing.
const char* Variable_GetName(const char* codeName, int32_t kind, int32_t id);
// The name of an instance variable slot (from the instance name table or map, whatever the
// data's format); "<unknown variable>" when it names nothing.
const char* Variable_InstanceSlotName(int32_t slot);
// Whether an instance slot has a name (compiled or added at run time).
bool Variable_InstanceSlotHasName(int32_t slot);
// Shut-down step of the area: nothing to do.
void CodeVariable_Finish();
// Frees every table, map, locals record and the legacy list (tests and re-launch).
void Variable_ResetNames();
