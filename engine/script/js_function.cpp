// script/js_function.cpp: function objects (native, script, variable accessor), accessor
// objects, calls with missing arguments filled, getter and setter calls, the Arguments object,
// has-instance and the construct hooks, and @@script_ref@@.
#include "script/js_function.h"

#include "core/arg_readers.h"
#include "core/mem.h"
#include "io/profiler.h"
#include "object/code.h"
#include "object/context_stack.h"
#include "object/game_settings.h"
#include "object/object_base.h"
#include "object/script.h"
#include "object/variable_names.h"
#include "script/js_convert.h"

#include <algorithm>
#include <cmath>
#include <cstring>

JSInterpreterHooks g_JSInterpreter = {};

namespace {
constexpr int32_t kMaxLength = 65535;  // the most arguments a call can pass

// The fields of a function record.
CScript* ScriptOf(CScriptRef* f) { return static_cast<CScript*>(f->word0); }
JSBuiltin NativeOf(CScriptRef* f) { return reinterpret_cast<JSBuiltin>(f->word1); }
CCode* CodeOf(CScriptRef* f) { return static_cast<CCode*>(f->words[0]); }

// The function set-up on a new record.
CScriptRef* SetupFunction(RValue* result)
{
    RValue_InitMethod(result);
    result->flags = 0;
    CScriptRef* f = static_cast<CScriptRef*>(result->pObj);
    JS_SetupPlainObject(f);
    f->prototype = g_JS.functionPrototype;
    f->classText = "Function";
    f->words[1] = reinterpret_cast<void*>(&JS_HasInstance);
    return f;
}

// A function's own "length" as a count (0 when absent or not a number).
int32_t LengthOf(QXObjectBase* f)
{
    RValue length;
    JS_GetOwnProperty(f, &length, "length");
    double d = 0;
    switch (rvalue_kind(&length)) {
    case VALUE_NUMBER: case VALUE_BOOL: d = length.val; break;
    case VALUE_INT32: d = length.v32; break;
    case VALUE_INT64: d = double(length.v64); break;
    default: break;
    }
    if (!(d > 0))
        return 0;
    return d >= kMaxLength ? kMaxLength : int32_t(d);
}

// Runs a script function's code with this as self and other; the locals disposed unless kept.
void RunScript(CScriptRef* f, QXObjectBase* self, RValue* result, int32_t argc, RValue* args)
{
    CCode* code = CodeOf(f);
    if (!code)
        code = ScriptOf(f)->GetCode();
    if (!code || !g_JSInterpreter.execute)
        return;
    QXObjectBase* locals = CreateLocalsObject(uint32_t(std::max({g_ObjectSettings.localVarCount, code->localCount, 0})));
    if (QXObjectBase* scope = JS_ObjectOf(&f->callee))
        locals->secondLink = scope;
    RValue argumentsValue = JS_Undefined();
    QXObjectBase* argumentsObject = nullptr;
    if (code->codeFlags & CODE_FLAG_ARGUMENTS_OBJECT)
        argumentsObject = JS_CreateArgumentsObject(&argumentsValue, f, argc, args, false);
    const bool profiled = Profiler_Running;
    if (profiled)
        Profiler_BeginMark(1, code->index);
    g_JSInterpreter.execute(code, self, self, result, locals, argc, args, argumentsObject);
    if (profiled)
        Profiler_EndMark();
    if (!(code->codeFlags & (CODE_FLAG_KEEPS_LOCALS | CODE_FLAG_ARGUMENTS_OBJECT)))
        QXObjectBase::Dispose(locals);
}

// Calls an accessor's function (slot 0 getter or 1 setter) with no arguments or one value.
void CallAccessorPart(QXObjectBase* self, RValue* result, const RValue* accessor, int32_t slot, const RValue* value)
{
    if (!JS_IsAccessorDescriptor(accessor))
        return;
    const RValue* part = accessor->pObj->PeekSlot(slot);
    CScriptRef* f = part ? JS_AsFunction(part) : nullptr;
    if (!f) {
        if (slot == 0)
            rvalue_set_undefined(result);
        return;
    }
    RValue argument = value ? *value : JS_Undefined();
    const int32_t argc = value ? 1 : 0;
    if (!ScriptOf(f)) {
        ContextStackScope receiving(self);
        if (JSBuiltin native = NativeOf(f)) {
            native(result, self, self, argc, argc ? &argument : nullptr);
            return;
        }
        RValue builtin;
        JS_GetOwnProperty(f, &builtin, "[[Call_Cpp_Builtin]]");
        if (rvalue_kind(&builtin) != VALUE_PTR || !builtin.ptr)
            return;
        if (slot == 0)
            reinterpret_cast<JSVariableGetter>(builtin.ptr)(self, 0, result);
        else
            reinterpret_cast<JSVariableSetter>(builtin.ptr)(self, 0, const_cast<RValue*>(value));
        return;
    }
    RunScript(f, self, result, argc, argc ? &argument : nullptr);
}
}  // namespace

bool JS_IsFunctionObject(const QXObjectBase* o) { return o && o->kind == OBJKIND_SCRIPTREF; }

// The function record of an object value (or of an accessor part), else null.
CScriptRef* JS_AsFunction(const RValue* value)
{
    QXObjectBase* o = JS_ObjectOf(value);
    return JS_IsFunctionObject(o) ? static_cast<CScriptRef*>(o) : nullptr;
}

CScriptRef* JS_NewFunctionObject(RValue* result) { return SetupFunction(result); }

// A native function.
CScriptRef* JS_CreateBuiltinFunction(RValue* result, JSBuiltin builtin, int32_t argc, bool constructible)
{
    CScriptRef* f = SetupFunction(result);
    f->word1 = reinterpret_cast<void*>(builtin);
    JS_SetNumber(f, "length", argc, 0);
    if (constructible)
        f->words[2] = reinterpret_cast<void*>(&JS_ConstructPlainObject);
    return f;
}

// A bare function record holding a builtin-variable getter or setter.
CScriptRef* JS_CreateVariableAccessorFunction(RValue* result, void* function, int32_t length)
{
    RValue_InitMethod(result);
    result->flags = 0;
    CScriptRef* f = static_cast<CScriptRef*>(result->pObj);
    f->words[1] = reinterpret_cast<void*>(&JS_HasInstance);
    f->words[2] = reinterpret_cast<void*>(&JS_ConstructPlainObject);
    f->SetPropertyPointer("[[Call_Cpp_Builtin]]", function, 0);
    JS_SetNumber(f, "length", length, 0);
    return f;
}

namespace {
// A two-slot accessor object with the given parts stored as accessor-part values.
QXObjectBase* NewAccessor(RValue* result, QXObjectBase* getter, QXObjectBase* setter)
{
    QXObjectBase* a = QXObjectBase::Alloc(2, VALUE_UNSET, false);
    a->kind = JS_OBJKIND_ACCESSOR;
    ContextStackScope receiving(a);
    if (getter) {
        RValue* cell = a->FindSlot(0);
        cell->pObj = getter, cell->flags = 0, cell->kind = VALUE_ACCESSOR;
    }
    if (setter) {
        RValue* cell = a->FindSlot(1);
        cell->pObj = setter, cell->flags = 0, cell->kind = VALUE_ACCESSOR;
    }
    result->pObj = a, result->flags = 0, result->kind = VALUE_OBJECT;
    return a;
}
}  // namespace

// An accessor of builtin-variable functions.
QXObjectBase* JS_CreateAccessor(RValue* result, JSVariableGetter getter, JSVariableSetter setter)
{
    RValue g = JS_Unset(), s = JS_Unset();
    if (getter)
        JS_CreateVariableAccessorFunction(&g, reinterpret_cast<void*>(getter), 0);
    if (setter)
        JS_CreateVariableAccessorFunction(&s, reinterpret_cast<void*>(setter), 1);
    return NewAccessor(result, JS_ObjectOf(&g), JS_ObjectOf(&s));
}

// An accessor of native builtins (no construct hook).
QXObjectBase* JS_CreateNativeAccessor(RValue* result, JSBuiltin getter, JSBuiltin setter)
{
    RValue g = JS_Unset(), s = JS_Unset();
    if (getter) {
        JS_CreateBuiltinFunction(&g, getter, 0, false);
    }
    if (setter) {
        JS_CreateBuiltinFunction(&s, setter, 0, false);
    }
    return NewAccessor(result, JS_ObjectOf(&g), JS_ObjectOf(&s));
}

namespace {
// The calls of a function with its this and its whole argument list.
int CallWithArguments(QXObjectBase* self, RValue* result, CScriptRef* f, int32_t argc, RValue* args);

// The element storage of a bound function's "[[BoundArgs]]" Array, or null.
QXObjectBase* BoundArgumentStorage(CScriptRef* f)
{
    RValue list;
    JS_GetOwnProperty(f, &list, "[[BoundArgs]]");
    QXObjectBase* storage = rvalue_kind(&list) == VALUE_OBJECT ? JS_ArrayStorage(list.pObj) : nullptr;
    return storage && storage->slotCount > 0 && storage->slots ? storage : nullptr;
}
}  // namespace

// Calls a function object: bound this and bound leading arguments first, natives directly,
// scripts with their arguments filled up to "length" and their locals.
int JS_CallFunction(QXObjectBase* self, RValue* result, QXObjectBase* function, int32_t argc, RValue* args)
{
    if (!JS_IsFunctionObject(function))
        return 1;
    CScriptRef* f = static_cast<CScriptRef*>(function);
    if (QXObjectBase* bound = rvalue_kind(&f->boundSelf) == VALUE_OBJECT ? f->boundSelf.pObj : nullptr)
        self = bound;
    if (argc < 0 || !args)
        argc = 0;
    QXObjectBase* storage = BoundArgumentStorage(f);
    if (!storage)
        return CallWithArguments(self, result, f, argc, args);
    const int32_t k = int32_t(std::min(storage->slotCount, std::min(storage->slotCapacity, uint32_t(kMaxLength))));
    RValue* joined = static_cast<RValue*>(MEM_ALLOC(sizeof(RValue) * size_t(k + argc)));
    for (int32_t i = 0; i < k; i++)
        joined[i] = JS_IsUnset(&storage->slots[i]) ? JS_Undefined() : storage->slots[i];
    for (int32_t i = 0; i < argc; i++)
        joined[k + i] = args[i];
    const int code = CallWithArguments(self, result, f, k + argc, joined);
    MemFree(joined);
    return code;
}

namespace {
int CallWithArguments(QXObjectBase* self, RValue* result, CScriptRef* f, int32_t argc, RValue* args)
{
    if (!ScriptOf(f)) {
        if (JSBuiltin native = NativeOf(f)) {
            ContextStackScope receiving(self);
            native(result, self, self, argc, args);
        }
        return JS_IsUnwinding() ? 2 : 0;
    }
    const int32_t n = std::max(argc, LengthOf(f));
    RValue* values = args;
    if (argc < n) {
        values = static_cast<RValue*>(MEM_ALLOC(sizeof(RValue) * size_t(n)));
        for (int32_t k = 0; k < argc; k++)
            values[k] = args[k];
        for (int32_t k = argc; k < n; k++)
            values[k] = JS_Undefined();
    }
    RunScript(f, self, result, n, values);
    if (values != args)
        MemFree(values);
    return JS_IsUnwinding() ? 2 : 0;
}
}  // namespace

// 1 for a value that is not a function object.
int Method_Call(QXObjectBase* self, RValue* result, const RValue* value, int32_t argc, RValue* args)
{
    CScriptRef* f = rvalue_kind(value) == VALUE_OBJECT ? JS_AsFunction(value) : nullptr;
    return f ? JS_CallFunction(self, result, f, argc, args) : 1;
}

void JS_CallGetter(QXObjectBase* self, RValue* result, const RValue* accessor)
{
    CallAccessorPart(self, result, accessor, 0, nullptr);
}

void JS_CallSetter(QXObjectBase* self, const RValue* value, const RValue* accessor)
{
    RValue ignored = JS_Undefined();
    CallAccessorPart(self, &ignored, accessor, 1, value);
    rvalue_destroy(&ignored);
}

// Element names read the storage (below its slot count), others the own map.
void JS_ArgumentsGetOwnProperty(QXObjectBase* o, RValue* out, const char* name)
{
    ContextStackScope receiving(o);
    *out = JS_Unset();
    int64_t index;
    QXObjectBase* storage = JS_ArrayStorage(o);
    if (storage && JS_IsDigitName(name, &index) && index < int64_t(storage->slotCount)) {
        const RValue* cell = storage->PeekSlot(int32_t(index));
        if (cell)
            std::memcpy(static_cast<void*>(out), cell, sizeof *out);
        else
            *out = JS_Undefined();  // an element never written holds the storage's default
        return;
    }
    JS_DefaultGetOwnProperty(o, out, name);
}

// The Arguments object: "length", the element storage sized for the callee, "callee".
QXObjectBase* JS_CreateArgumentsObject(RValue* result, QXObjectBase* callee, int32_t argc, const RValue* args,
                                       bool strict)
{
    QXObjectBase* o = JS_NewPlainObject(result);
    ContextStackScope receiving(o);
    o->flags |= 1u;
    o->hookGetOwn = reinterpret_cast<void*>(&JS_ArgumentsGetOwnProperty);
    o->classText = "Arguments";
    JS_SetNumber(o, "length", argc, JS_CONFIGURABLE | JS_WRITABLE);
    int32_t length = 0;
    if (callee) {
        RValue declared;
        JS_GetProperty(callee, &declared, "length");
        length = rvalue_kind(&declared) == VALUE_NUMBER && declared.val > 0
                     ? int32_t(std::min(declared.val, double(kMaxLength)))
                     : 0;
    }
    const int32_t slots = std::max(argc, length);
    QXObjectBase* storage = QXObjectBase::Alloc(uint32_t(slots), VALUE_UNDEFINED, false);
    storage->slotCount = uint32_t(slots);
    JS_SetSlotObject(o, 1, storage, JS_CONFIGURABLE | JS_WRITABLE);
    {
        ContextStackScope receivingStorage(storage);
        for (int32_t k = argc - 1; k >= 0; k--)
            JS_StoreCell(storage->FindSlot(k), &args[k], JS_ENUMERABLE | JS_CONFIGURABLE | JS_WRITABLE);
    }
    if (!strict && callee) {
        RValue desc{{.pObj = callee}, JS_CONFIGURABLE | JS_WRITABLE, VALUE_OBJECT};
        JS_DefineOwnProperty(o, "callee", &desc, false);
    }
    return o;
}

// Walks the value's prototypes for the function's prototype object.
int JS_HasInstance(QXObjectBase* function, const RValue* value)
{
    if (rvalue_kind(value) != VALUE_OBJECT || !value->pObj)
        return 0;
    QXObjectBase* prototype = JS_SlotObject(function, 0);
    if (!prototype)
        return 2;
    int32_t n = 0;
    for (QXObjectBase* o = value->pObj->prototype; o && n < 100000; o = o->prototype, n++)
        if (o == prototype)
            return 1;
    return 0;
}

// The result becomes a new plain object.
void JS_ConstructPlainObject(RValue* result, QXObjectBase*, QXObjectBase*, int, RValue*)
{
    rvalue_set_undefined(result);
    JS_NewPlainObject(result);
}

// A new object inheriting the function's prototype slot, with the script run on it; the new
// object is the result whatever the script returns.
void JS_ConstructScriptObject(RValue* result, QXObjectBase* function, QXObjectBase*, int argc, RValue* args)
{
    rvalue_set_undefined(result);
    QXObjectBase* o = JS_NewPlainObject(result);
    if (!JS_IsFunctionObject(function))
        return;
    o->prototype = JS_SlotObject(function, 0);
    if (!ScriptOf(static_cast<CScriptRef*>(function)))
        return;
    ContextStackScope holding(o);
    RValue ignored = JS_Undefined();
    JS_CallFunction(o, &ignored, function, argc, args);
    rvalue_destroy(&ignored);
}

// @@script_ref@@(100000 + n): a script function closed over the running locals.
void JS_ScriptRef(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    if (argc < 1)
        return;
    CScript* script = Script_Get(arg_int32(args, 0) - 100000);
    if (!script)
        return;
    rvalue_set_undefined(result);
    CScriptRef* f = SetupFunction(result);
    ContextStackScope receiving(f);
    if (QXObjectBase* locals = g_JSInterpreter.capture_locals ? g_JSInterpreter.capture_locals() : nullptr) {
        f->callee.pObj = locals, f->callee.flags = 0, f->callee.kind = VALUE_OBJECT;
    }
    f->word0 = script;
    CCode* code = script->GetCode();
    f->words[0] = code;
    JS_SetNumber(f, "length", code ? code->argumentCount : 0, 0);
    f->words[2] = reinterpret_cast<void*>(&JS_ConstructScriptObject);
    QXObjectBase* prototype = JS_NewBareObject();
    prototype->prototype = g_JS.objectPrototype;
    prototype->classText = "FunctionPrototype";
    JS_SetObject(prototype, "constructor", f, JS_CONFIGURABLE | JS_WRITABLE);
    JS_SetSlotObject(f, 0, prototype, JS_CONFIGURABLE | JS_WRITABLE);
}
