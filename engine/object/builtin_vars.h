// object/builtin_vars.h: the builtin variable registry (500 records in registration order;
// the position is the variable id) and the access by id that compiled code uses: builtin ids
// 0..9999 through getters and setters, slot ids 100000 + n in object-base cells, on self or on
// a target (-3 every instance, an object with its descendants, an instance id).
#pragma once
#include <cstdint>

struct RValue;
struct QXObjectBase;

// Reads a variable into result (overwriting it); true when a value was produced.
using BuiltinVarGetter = bool (*)(QXObjectBase* self, int32_t arrayIndex, RValue* result);
// Writes a variable; true when the value was taken.
using BuiltinVarSetter = bool (*)(QXObjectBase* self, int32_t arrayIndex, RValue* value);

constexpr int32_t kMaxBuiltinVars = 500;

// The relative flag of the legacy actions (set by action_set_relative, cleared while an
// event's code runs and restored after it; read by argument_relative).
extern bool g_ArgumentRelative;
// The map index event_data reads (-1 when no event with a map is being performed).
extern int32_t g_EventDataMap;

struct BuiltinVarRecord {
    char* name;
    BuiltinVarGetter getter;
    BuiltinVarSetter setter;
    uint8_t canSet;
};

// Creates the registry and registers every builtin variable in order (instance list, global
// list, platform list). A second call does nothing while the registry is filled.
void Variable_InitBuiltins();
// Appends a record ("INTERNAL ERROR: Adding too many variables" past 500).
void Variable_RegisterBuiltin(const char* name, BuiltinVarGetter getter, BuiltinVarSetter setter);
// Gives a registered variable the getter and setter of the area that owns its state (the
// rooms area installs the room, view, run-state and timing variables this way); the id stays.
// False when no variable has that name.
bool Variable_SetBuiltinAccess(const char* name, BuiltinVarGetter getter, BuiltinVarSetter setter);
// Ids below this one name instance builtin variables (x, y, ...), ids from it on global ones.
int32_t Variable_FirstGlobalBuiltin();
// Id of a builtin variable name, or -1.
int32_t BuiltinName_Find(const char* name);
// Name of an id, or "<unknown built-in variable>".
const char* BuiltinName_Get(int32_t id);
// Number of records and a record by position (null outside).
int32_t Variable_BuiltinCount();
const BuiltinVarRecord* Variable_BuiltinRecord(int32_t id);
// Frees the names and empties the registry (shut-down); frees the declared-global flags.
void Variable_FreeBuiltins();

// Access by id.
bool Variable_GetSelf(QXObjectBase* self, int32_t id, int32_t arrayIndex, RValue* result);
bool Variable_SetSelf(QXObjectBase* self, int32_t id, int32_t arrayIndex, RValue* value);
bool Variable_GetOther(int32_t target, int32_t id, int32_t arrayIndex, RValue* result);
bool Variable_SetOther(int32_t target, int32_t id, int32_t arrayIndex, RValue* value);
bool Variable_GetObjectSlot(int32_t target, int32_t slot, int32_t arrayIndex, RValue* result);
bool Variable_SetObjectSlot(int32_t target, int32_t slot, int32_t arrayIndex, RValue* value);
// Object name for the interpreter's error messages.
const char* Variable_TargetObjectName(int32_t target);
// Whether a target (-3, an object with its descendants, an instance id) names a live instance.
bool Variable_TargetHasInstance(int32_t target);

// The registration lists (called by Variable_InitBuiltins, in this order).
void RegisterInstanceBuiltins();
void RegisterGlobalBuiltins();
void RegisterOsBuiltins();
// The input variables (mouse_x, keyboard_string, ...) over the frame input state.
void RegisterInputVariables();

// A new value read as a real (rvalue_real) and rounded to the nearest integer (halves to even).
int32_t BuiltinVar_Int(RValue* value);
// Element number of an array-style variable: beyond the last element selects element 0.
int32_t BuiltinVar_Element(int32_t arrayIndex, int32_t count);
// The getter of a variable whose area is not built yet: produces undefined and answers false.
bool BuiltinVar_NotAvailable(QXObjectBase* self, int32_t arrayIndex, RValue* result);
