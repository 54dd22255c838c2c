// script/js_register.cpp: the runtime's 26 internal builtins in the engine's builtin table
// (operators, literals, exception flow, for-in and the test hooks), all with flag 1.
#include "core/builtin_table.h"
#include "core/error.h"
#include "script/js_builtins.h"
#include "script/js_function.h"
#include "script/js_object.h"

#include <string>

namespace {
// A builtin that needs the runtime's objects: without them (the game data does not ask for
// script objects) a non-fatal report and an undefined result.
template <TBuiltinFunction F>
void NeedsRuntime(RValue* result, QXObjectBase* self, QXObjectBase* other, int argc, RValue* args)
{
    if (!g_JS.running) {
        const std::string text = std::string(CurrentBuiltin ? CurrentBuiltin->name : "a script-object builtin") +
                                 ": the script-object runtime is not running (the game data does not ask for it)";
        runtime_error(text.c_str(), false);
        return;
    }
    F(result, self, other, argc, args);
}

struct Entry {
    const char* name;
    TBuiltinFunction function;
    int32_t argc;
};
const Entry kEntries[] = {
    {"$PRINT", JS_PrintBuiltin, 1},
    {"$FAIL", JS_FailBuiltin, 1},
    {"$ERROR", JS_FailBuiltin, 1},
    {"ERROR", JS_FailBuiltin, 1},
    {"testFailed", JS_FailBuiltin, 1},
    {"@@typeof@@", JS_TypeofBuiltin, 1},
    {"@@new@@", NeedsRuntime<JS_NewBuiltin>, 1},
    {"@@delete@@", JS_DeleteBuiltin, 1},
    {"@@try_hook@@", NeedsRuntime<JS_TryHook>, 2},
    {"@@try_unhook@@", NeedsRuntime<JS_TryUnhook>, 0},
    {"@@throw@@", NeedsRuntime<JS_ThrowBuiltin>, 1},
    {"@@finish_catch@@", NeedsRuntime<JS_FinishCatch>, 0},
    {"@@finish_finally@@", NeedsRuntime<JS_FinishFinally>, 0},
    {"@@script_ref@@", NeedsRuntime<JS_ScriptRef>, 0},
    {"@@instanceof@@", NeedsRuntime<JS_InstanceofBuiltin>, 2},
    {"@@This@@", JS_ThisBuiltin, 0},
    {"@@Null@@", JS_NullBuiltin, 0},
    {"@@Other@@", JS_OtherBuiltin, 0},
    {"@@GlobalScope@@", NeedsRuntime<JS_GlobalScopeBuiltin>, 0},
    {"@@NewCLLArray@@", JS_NewCLLArrayBuiltin, 0},
    {"@@NewArray@@", NeedsRuntime<JS_NewArrayBuiltin>, 0},
    {"@@NewObject@@", NeedsRuntime<JS_NewObjectBuiltin>, 0},
    {"@@NewProperty@@", NeedsRuntime<JS_NewPropertyBuiltin>, 0},
    {"@@ForInIterator@@", NeedsRuntime<JS_ForInIteratorBuiltin>, 0},
    {"@@ForInIteratorGetNext@@", NeedsRuntime<JS_ForInIteratorGetNext>, 0},
    {"@@ForInIteratorDelete@@", NeedsRuntime<JS_ForInIteratorDelete>, 0},
};
}  // namespace

// Registers the 26 entries in their order.
void JS_RegisterBuiltins()
{
    for (const Entry& e : kEntries)
        register_builtin(e.name, e.function, e.argc, 1);
}
