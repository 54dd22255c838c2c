// script/js_function_methods.cpp: Function.prototype's toString, apply, call and bind, the
// thrower of bound functions' "caller" and "arguments", Function.prototype's own call, and the
// Function constructor, which makes no function from text.
#include "core/mem.h"
#include "object/context_stack.h"
#include "object/object_base.h"
#include "object/script.h"
#include "script/js_convert.h"
#include "script/js_function.h"
#include "script/js_library.h"
#include "script/js_object.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {
// The this-object of apply, call and bind from their first argument: an object as itself,
// a primitive through ToObject, everything else (and a failed conversion) the global object.
// A wrapper made here is kept alive by the holder value until the call ends.
QXObjectBase* ThisObjectOf(int argc, const RValue* args, RValue* holder)
{
    if (argc < 1)
        return g_JS.global;
    switch (rvalue_kind(&args[0])) {
    case VALUE_OBJECT:
        return args[0].pObj ? args[0].pObj : g_JS.global;
    case VALUE_NUMBER: case VALUE_STRING: case VALUE_UNDEFINED: case VALUE_INT32: case VALUE_INT64:
    case VALUE_NULL: case VALUE_BOOL:
        if (F_JS_ToObject(holder, &args[0]) == 0 && rvalue_kind(holder) == VALUE_OBJECT && holder->pObj)
            return holder->pObj;
        return g_JS.global;
    default:
        return g_JS.global;
    }
}

// The function object this, or null.
CScriptRef* FunctionOf(QXObjectBase* self)
{
    return JS_IsFunctionObject(self) ? static_cast<CScriptRef*>(self) : nullptr;
}

// A count of elements from a "length" value: the integer part, 0 when absent, not a number or
// not positive; at most 65535 (the most arguments a call passes).
int32_t ArgumentCount(const RValue* length)
{
    RValue n = JS_Unset();
    double d = 0;
    const uint32_t k = rvalue_kind(length);
    if (k != VALUE_UNSET && k != VALUE_UNDEFINED && F_JS_ToNumber(&n, length) == 0 && rvalue_kind(&n) == VALUE_NUMBER)
        d = n.val;
    rvalue_destroy(&n);
    if (!(d >= 1))
        return 0;
    return d >= 65535 ? 65535 : int32_t(d);
}
}  // namespace

// "function <script name>() {}", or the native entry's address for a native function.
void JS_FunctionToString(RValue* result, QXObjectBase* self, QXObjectBase*, int, RValue*)
{
    CScriptRef* f = FunctionOf(self);
    if (!f || !JS_HasClass(self, "Function")) {
        JS_ThrowTypeError("NoMessage");
        return;
    }
    char text[1024];
    if (const CScript* script = static_cast<const CScript*>(f->word0))
        std::snprintf(text, sizeof text, "function %s() {}", script->name ? script->name : "");
    else
        std::snprintf(text, sizeof text, "function %p() {}", f->word1);
    rvalue_set_undefined(result);
    RValue_InitString(result, text);
}

// apply(thisArg, argArray): the elements of an array-like object as the arguments.
void JS_FunctionApply(RValue* result, QXObjectBase* self, QXObjectBase*, int argc, RValue* args)
{
    CScriptRef* f = FunctionOf(self);
    if (!f) {
        JS_ThrowTypeError("Using Function.prototype.apply on a non-callable object");
        return;
    }
    RValue holder = JS_Unset();
    const uint32_t k = argc > 1 ? rvalue_kind(&args[1]) : VALUE_UNDEFINED;
    if (k == VALUE_UNDEFINED || k == VALUE_NULL || k == VALUE_UNSET) {
        QXObjectBase* thisObject = ThisObjectOf(argc, args, &holder);
        JS_CallFunction(thisObject, result, f, 0, nullptr);
        rvalue_destroy(&holder);
        return;
    }
    if (k != VALUE_OBJECT || !args[1].pObj) {
        JS_ThrowTypeError("Second argument to Function.prototype.apply is not an object");
        return;
    }
    QXObjectBase* list = args[1].pObj;
    QXObjectBase* thisObject = ThisObjectOf(argc, args, &holder);
    RValue length;
    JS_GetPropertyValue(list, &length, "length");
    const int32_t n = ArgumentCount(&length);
    RValue* values = n > 0 ? static_cast<RValue*>(MEM_ALLOC(sizeof(RValue) * size_t(n))) : nullptr;
    for (int32_t i = 0; i < n; i++) {
        char name[16];
        std::snprintf(name, sizeof name, "%d", i);
        JS_GetPropertyValue(list, &values[i], name);
        if (JS_IsUnset(&values[i]))
            values[i] = JS_Undefined();
    }
    JS_CallFunction(thisObject, result, f, n, values);
    MemFree(values);
    rvalue_destroy(&holder);
}

// call(thisArg, ...args).
void JS_FunctionCall(RValue* result, QXObjectBase* self, QXObjectBase*, int argc, RValue* args)
{
    CScriptRef* f = FunctionOf(self);
    if (!f) {
        JS_ThrowTypeError("Using Function.prototype.call on a non-callable object");
        return;
    }
    RValue holder = JS_Unset();
    QXObjectBase* thisObject = ThisObjectOf(argc, args, &holder);
    JS_CallFunction(thisObject, result, f, argc > 1 ? argc - 1 : 0, argc > 1 ? args + 1 : nullptr);
    rvalue_destroy(&holder);
}

// bind(thisArg, ...args): a copy of the target with a fixed this and leading arguments.
void JS_FunctionBind(RValue* result, QXObjectBase* self, QXObjectBase*, int argc, RValue* args)
{
    CScriptRef* target = FunctionOf(self);
    if (!target) {
        JS_ThrowTypeError("Using Function.prototype.bind on a non-callable object");
        return;
    }
    RValue made = JS_Unset();
    CScriptRef* f = JS_NewFunctionObject(&made);
    ContextStackScope receiving(f);
    QXObjectBase::CopyProperties(f, target);
    f->word0 = target->word0;
    f->word1 = target->word1;
    rvalue_assign(&f->callee, &target->callee);
    f->words[0] = target->words[0];
    RValue thrower;
    JS_CreateNativeAccessor(&thrower, JS_ThrowerAccessorFunction, JS_ThrowerAccessorFunction);
    JS_SetValue(f, "caller", &thrower, 0);
    JS_SetValue(f, "arguments", &thrower, 0);
    RValue length;
    JS_GetOwnProperty(f, &length, "length");
    if (!JS_IsUnset(&length)) {
        RValue old = JS_Unset();
        const int code = F_JS_ToInt32(&old, &length);
        const double had = code == 0 && rvalue_kind(&old) == VALUE_NUMBER ? old.val : 0;
        rvalue_destroy(&old);
        RValue shorter{{std::max(0.0, had - double(argc > 0 ? argc - 1 : 0))}, length.flags, VALUE_NUMBER};
        JS_StoreCell(f->FindOrAddProperty("length"), &shorter, length.flags);
    }
    // A bound target keeps its this, and its bound arguments come before the new ones.
    RValue holder = JS_Unset();
    QXObjectBase* thisObject = rvalue_kind(&target->boundSelf) == VALUE_OBJECT && target->boundSelf.pObj
                                   ? target->boundSelf.pObj
                                   : ThisObjectOf(argc, args, &holder);
    f->boundSelf.pObj = thisObject;
    f->boundSelf.flags = 0;
    f->boundSelf.kind = VALUE_OBJECT;
    rvalue_note_object(thisObject);
    rvalue_destroy(&holder);
    std::vector<RValue> list;
    RValue earlier;
    JS_GetOwnProperty(target, &earlier, "[[BoundArgs]]");
    if (QXObjectBase* storage = rvalue_kind(&earlier) == VALUE_OBJECT ? JS_ArrayStorage(earlier.pObj) : nullptr)
        for (uint32_t i = 0; i < storage->slotCount && storage->slots && i < storage->slotCapacity; i++)
            list.push_back(JS_IsUnset(&storage->slots[i]) ? JS_Undefined() : storage->slots[i]);
    for (int i = 1; i < argc; i++)
        list.push_back(args[i]);
    RValue bound = JS_Undefined();
    JS_NewArrayBuiltin(&bound, nullptr, nullptr, int(list.size()), list.data());
    JS_SetValue(f, "[[BoundArgs]]", &bound, 0);
    rvalue_set_undefined(result);
    *result = made;
}

// Every use throws.
void JS_ThrowerAccessorFunction(RValue* result, QXObjectBase*, QXObjectBase*, int, RValue*)
{
    rvalue_set_undefined(result);
    JS_ThrowTypeError("NoMessage");
}

// Function.prototype called as a function: undefined.
void JS_FunctionPrototypeCall(RValue* result, QXObjectBase*, QXObjectBase*, int, RValue*)
{
    rvalue_set_undefined(result);
}

// The Function constructor makes nothing: the result stays as the caller set it.
void JS_FunctionConstructor(RValue*, QXObjectBase*, QXObjectBase*, int, RValue*) {}
