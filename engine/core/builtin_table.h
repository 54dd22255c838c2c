// core/builtin_table.h: the builtin function table, the one name space of callable functions,
// and the dispatcher that compiled code calls builtins through by table position.
// Function indices: 0..count-1 builtins, 100000 + n script n, 500000 + n extension function n.
#pragma once
#include <cstdint>

struct RValue;
struct QXObjectBase;

// Every builtin: (result, self, other, argument count, arguments). The result is undefined on
// entry; the arguments are the caller's values, shared, never freed by the builtin.
using TBuiltinFunction = void (*)(RValue* result, QXObjectBase* self, QXObjectBase* other, int argc, RValue* args);

// One registered builtin.
struct BuiltinRecord {
    char name[80];              // at most 79 characters (the longest builtin name has 64)
    TBuiltinFunction function;  // the implementation
    int32_t argc;               // arguments taken; -1 for any number
    uint8_t flags;              // registration flag byte
};

// First function index of scripts and of extension functions.
constexpr int32_t FUNCTION_SCRIPT_BASE = 100000;
constexpr int32_t FUNCTION_EXTENSION_BASE = 500000;
// function_argc of an index that names nothing.
constexpr int32_t FUNCTION_ARGC_NONE = -100;

// Lookups of other areas' functions by name, and the call of an extension function by number
// (for areas below the extension area); the script table and the extension area set them when
// they start. Null means "none found" (and "not called").
struct FunctionLookupHooks {
    int32_t (*find_script)(const char* name);     // script number or -1
    int32_t (*find_extension)(const char* name);  // extension function number or -1
    int32_t (*extension_argc)(int32_t n);         // argument count, or -100 when there is none
    // Calls extension function n into result; false when no function has that number.
    bool (*call_extension)(int32_t n, int32_t argc, RValue* args, RValue* result);
};
extern FunctionLookupHooks g_FunctionLookupHooks;

// The record of the builtin being executed; null outside any builtin call.
extern const BuiltinRecord* CurrentBuiltin;

// Appends a record (the name cut to 79 characters); duplicates are kept, lookups find the first.
void register_builtin(const char* name, TBuiltinFunction function, int32_t argc, uint8_t flags = 0);
// Gives the first record named exactly name the new function; nothing when there is none.
void replace_builtin(const char* name, TBuiltinFunction function);
// For 0 <= n < count: true and the record's fields (outputs may be null); otherwise false with
// the outputs left as they were.
bool builtin_get_info(int32_t n, const char** name, TBuiltinFunction* function, int32_t* argc, uint8_t* flags = nullptr);
// The number of registered builtins.
int32_t builtin_count();
// The record of builtin n, or null outside the table (valid until the next registration).
const BuiltinRecord* builtin_record(int32_t n);
// The argument count of a function index: -1 for scripts, -100 for an index naming nothing.
int32_t function_argc(int32_t index);
// Looks a name up as a script, an extension function, then a builtin; false and -1 if absent.
bool find_function(const char* name, int32_t* index);
// Frees the table (at shut-down).
void free_builtins();
// Calls builtin `index` with bitwise copies of the argc values args points at; the result is
// freed and set undefined first (kept alive until the call returns when it is also an
// argument). An index outside the table is reported and calls nothing.
RValue* Call_BuiltinFunction(QXObjectBase* self, QXObjectBase* other, RValue* result, int argc, int32_t index, RValue** args);
