// script/js_runtime.cpp: start-up and shut-down of the runtime: the well-known prototypes, the
// error types, and the value model's script-object hooks.
#include "core/script_hooks.h"
#include "object/context_stack.h"
#include "object/object_base.h"
#include "object/variable_names.h"
#include "script/js_builtins.h"
#include "script/js_convert.h"
#include "script/js_function.h"
#include "script/js_library.h"
#include "script/js_object.h"

#include <initializer_list>

namespace {
ScriptObjectHooks s_savedHooks;

// The value model's number conversion through ToNumber (a failed conversion gives NaN).
void ToNumberHook(RValue* result, const RValue* v)
{
    RValue n = JS_Unset();
    if (F_JS_ToNumber(&n, v) != 0 || rvalue_kind(&n) != VALUE_NUMBER)
        rvalue_set_real(&n, JS_NaN());
    rvalue_set_real(result, n.val);
}

bool IsFunctionHook(QXObjectBase* o) { return JS_IsFunctionObject(o); }

// [[Get]] with the result copied (unset when absent).
void GetPropertyHook(QXObjectBase* o, RValue* result, const char* name)
{
    RValue found;
    JS_GetPropertyValue(o, &found, name);
    if (!JS_IsUnset(&found))
        rvalue_init_copy(result, &found);
}

bool IsCallableHook(const RValue* v) { return rvalue_kind(v) == VALUE_OBJECT && JS_IsCallable(v); }

int MethodCallHook(QXObjectBase* o, RValue* result, RValue* callable, int argc, RValue* args)
{
    return Method_Call(o, result, callable, argc, args);
}

// A prototype object: plain set-up, a bracketed class name and a prototype.
QXObjectBase* NewPrototype(const char* className, QXObjectBase* prototype)
{
    RValue holder;
    QXObjectBase* o = JS_NewPlainObject(&holder);
    o->classText = className;
    o->prototype = prototype;
    return o;
}

// Function.prototype: a native function of class "[[Function]]" whose call gives undefined,
// with "length" 0 and Object.prototype as its prototype. Made before any other function, so
// the function set-up leaves its prototype null until it is set here.
QXObjectBase* NewFunctionPrototype()
{
    RValue holder;
    CScriptRef* f = JS_CreateBuiltinFunction(&holder, JS_FunctionPrototypeCall, 0, false);
    f->classText = "[[Function]]";
    f->prototype = g_JS.objectPrototype;
    return f;
}
}  // namespace

// Builds the objects of the runtime and installs its hooks.
void JS_RuntimeInit(QXObjectBase* globalObject)
{
    if (g_JS.running)
        JS_RuntimeShutdown();
    g_JS = JSRuntime{};
    g_JS.running = true;
    g_JS.objectPrototype = NewPrototype("[[Object]]", nullptr);
    // Slot ids 0 and 1 are the reserved slots (prototype object, element storage): a game
    // without instance variables gets names for them, so no property name lands there.
    for (const char* reserved : {"[[ReservedSlot0]]", "[[ReservedSlot1]]"})
        if (!Variable_InstanceSlotHasName(0) || !Variable_InstanceSlotHasName(1))
            Variable_SlotOfOrAdd(g_JS.objectPrototype, reserved);
    g_JS.functionPrototype = NewFunctionPrototype();
    g_JS.arrayPrototype = NewPrototype("[[Array]]", g_JS.objectPrototype);
    g_JS.stringPrototype = NewPrototype("[[String]]", g_JS.objectPrototype);
    g_JS.booleanPrototype = NewPrototype("[[Boolean]]", g_JS.objectPrototype);
    g_JS.numberPrototype = NewPrototype("[[Number]]", g_JS.objectPrototype);
    g_JS.datePrototype = NewPrototype("[[Date]]", g_JS.objectPrototype);
    g_JS.regexpPrototype = NewPrototype("[[RegExp]]", g_JS.objectPrototype);
    if (globalObject) {
        g_JS.global = globalObject;
        JS_SetupPlainObject(globalObject);
        globalObject->classText = "Object";
        JS_SetNumber(globalObject, "NaN", JS_NaN(), 0);
        JS_SetNumber(globalObject, "Infinity", __builtin_inf(), 0);
        const RValue undefined = JS_Undefined();
        JS_SetValue(globalObject, "undefined", &undefined, 0);
    }
    JS_InitErrorTypes();
    s_savedHooks = g_ScriptObjectHooks;
    g_ScriptObjectHooks.to_number = ToNumberHook;
    g_ScriptObjectHooks.is_function_object = IsFunctionHook;
    g_ScriptObjectHooks.get_property = GetPropertyHook;
    g_ScriptObjectHooks.is_callable = IsCallableHook;
    g_ScriptObjectHooks.method_call = MethodCallHook;
    g_ScriptObjectHooks.instance_created = JS_AddInstanceAccessors;
}

// Drops the held objects (they stay with the collector or the pool) and the hooks.
void JS_RuntimeShutdown()
{
    if (!g_JS.running)
        return;
    g_ScriptObjectHooks = s_savedHooks;
    rvalue_set_undefined(&g_JSException.pending);
    g_JSException.raised = g_JSException.handled = false;
    g_JS = JSRuntime{};
}
