// script/js_object_functions.cpp: the Object function called and constructed, its functions
// (getPrototypeOf, getOwnPropertyDescriptor, getOwnPropertyNames, create, defineProperty,
// defineProperties, seal, freeze, preventExtensions, isSealed, isFrozen, isExtensible, keys)
// and Object.prototype's methods.
#include "core/error.h"
#include "object/context_stack.h"
#include "object/object_base.h"
#include "script/js_builtins.h"
#include "script/js_convert.h"
#include "script/js_function.h"
#include "script/js_library.h"
#include "script/js_object.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {
constexpr int32_t kChainLimit = 100000;  // a prototype cycle ends a walk here

const char* TextOf(const RValue* v) { return v->pStr && v->pStr->m_text ? v->pStr->m_text : ""; }

void SetObjectResult(RValue* result, QXObjectBase* o)
{
    rvalue_set_undefined(result);
    result->pObj = o;
    result->kind = VALUE_OBJECT;
    rvalue_note_object(o);
}

// Argument 0 as an object; otherwise TypeError "NoMessage" and null.
QXObjectBase* ObjectArgument(int argc, const RValue* args)
{
    if (argc > 0 && rvalue_kind(&args[0]) == VALUE_OBJECT && args[0].pObj)
        return args[0].pObj;
    JS_ThrowTypeError("NoMessage");
    return nullptr;
}

// ToString of argument 1 as a property name; false after the TypeError with the text (or with
// an exception pending).
bool PropertyName(int argc, const RValue* args, const char* error, std::string* name)
{
    RValue text = JS_Unset();
    const RValue key = argc > 1 ? args[1] : JS_Undefined();
    const int code = F_JS_ToString(&text, &key);
    const bool ok = code == 0 && rvalue_kind(&text) == VALUE_STRING;
    if (ok)
        *name = TextOf(&text);
    rvalue_destroy(&text);
    if (!ok && code != 2)
        JS_ThrowTypeError(error);
    return ok;
}

// The own names of an object (bracketed internal names left out), all or only the enumerable.
std::vector<std::string> OwnNames(QXObjectBase* o, uint32_t filter)
{
    std::vector<std::string> names;
    ForInIterator it;
    ForInIterator_Init(&it, o, filter);
    RValue name = JS_Unset();
    while (ForInIterator_Next(&it, &name)) {
        names.emplace_back(TextOf(&name));
        rvalue_destroy(&name);
        name = JS_Unset();
    }
    return names;
}

// A new Array of the names (elements with attribute word 7).
void NamesArray(RValue* result, const std::vector<std::string>& names)
{
    std::vector<RValue> values(names.size());
    for (size_t i = 0; i < names.size(); i++) {
        values[i] = JS_Undefined();
        RValue_InitString(&values[i], names[i].c_str());
    }
    rvalue_set_undefined(result);
    JS_NewArrayBuiltin(result, nullptr, nullptr, int(values.size()), values.data());
    for (RValue& v : values)
        rvalue_destroy(&v);
}

// defineProperties' work on an object: every descriptor converted first, then defined in
// order; false after a thrown TypeError (definitions made before it stay).
bool DefineProperties(QXObjectBase* o, const RValue* properties)
{
    RValue converted = JS_Unset();
    if (JS_ToObjectLegacy(&converted, properties) != 0 || rvalue_kind(&converted) != VALUE_OBJECT) {
        rvalue_destroy(&converted);
        JS_ThrowTypeError("NoMessage");
        return false;
    }
    QXObjectBase* source = converted.pObj;
    std::vector<std::pair<std::string, RValue>> list;
    const auto freeList = [&list] {
        for (auto& entry : list)
            rvalue_destroy(&entry.second);
    };
    for (const std::string& name : OwnNames(source, JS_ENUMERABLE)) {
        RValue value;
        JS_GetPropertyValue(source, &value, name.c_str());
        if (JS_IsUnset(&value))
            continue;
        RValue desc = JS_Unset();
        if (JS_ToPropertyDescriptor(&desc, &value) != 0) {
            rvalue_destroy(&desc);
            freeList();
            JS_ThrowTypeError("NoMessage");
            return false;
        }
        list.emplace_back(name, desc);
    }
    for (auto& [name, desc] : list) {
        if (JS_DefineOwnProperty(o, name.c_str(), &desc, true) == 2) {
            freeList();
            JS_ThrowTypeError("NoMessage");
            return false;
        }
    }
    freeList();
    return true;
}

// seal and freeze: every own property loses its configurable bit (and its writable bit), then
// the object its extensible bit.
void Restrict(RValue* result, int argc, RValue* args, uint32_t clearBits)
{
    QXObjectBase* o = ObjectArgument(argc, args);
    if (!o)
        return;
    for (const std::string& name : OwnNames(o, 0)) {
        RValue desc;
        JS_GetOwnProperty(o, &desc, name.c_str());
        if (JS_IsUnset(&desc))
            continue;
        desc.flags &= ~clearBits;
        if (JS_DefaultDefineOwnProperty(o, name.c_str(), &desc, true) == 2) {
            JS_ThrowTypeError("NoMessage");
            return;
        }
    }
    o->flags &= ~1u;
    SetObjectResult(result, o);
}

// isSealed and isFrozen: no enumerable own property has the bits (data properties only for the
// writable bit), and the object is not extensible.
void IsRestricted(RValue* result, int argc, RValue* args, bool frozen)
{
    QXObjectBase* o = ObjectArgument(argc, args);
    if (!o)
        return;
    bool answer = !o->IsExtensible();
    for (const std::string& name : OwnNames(o, JS_ENUMERABLE)) {
        RValue property;
        JS_GetOwnProperty(o, &property, name.c_str());
        if ((property.flags & JS_CONFIGURABLE) ||
            (frozen && (property.flags & JS_WRITABLE) && !JS_IsAccessorDescriptor(&property)))
            answer = false;
    }
    rvalue_set_bool(result, answer);
}
}  // namespace

// Object(value): a new plain object for nothing, undefined or null; else ToObject.
void JS_ObjectCall(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    const uint32_t k = argc > 0 ? rvalue_kind(&args[0]) : VALUE_UNDEFINED;
    if (k == VALUE_UNDEFINED || k == VALUE_NULL || k == VALUE_UNSET) {
        rvalue_set_undefined(result);
        JS_NewPlainObject(result);
        return;
    }
    RValue converted = JS_Unset();
    const int code = JS_ToObjectForConstructor(&converted, &args[0]);
    if (code == 1)
        JS_ThrowTypeError("NoMessage");
    if (!JS_IsUnset(&converted)) {
        rvalue_set_undefined(result);
        *result = converted;
    }
}

// new Object(value): primitives wrapped, an object itself, anything else a new plain object.
void JS_ObjectConstruct(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    const uint32_t k = argc > 0 ? rvalue_kind(&args[0]) : VALUE_UNDEFINED;
    switch (k) {
    case VALUE_NUMBER: case VALUE_STRING: case VALUE_INT32: case VALUE_INT64: case VALUE_BOOL: {
        RValue converted = JS_Unset();
        if (F_JS_ToObject(&converted, &args[0]) == 1) {
            JS_ThrowTypeError("Could not convert argument to new Object");
            return;
        }
        rvalue_set_undefined(result);
        *result = converted;
        return;
    }
    case VALUE_OBJECT:
        if (args[0].pObj) {
            SetObjectResult(result, args[0].pObj);
            return;
        }
        [[fallthrough]];
    default:
        rvalue_set_undefined(result);
        JS_NewPlainObject(result);
    }
}

void JS_ObjectGetPrototypeOf(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    QXObjectBase* o = ObjectArgument(argc, args);
    if (!o)
        return;
    if (o->prototype) {
        SetObjectResult(result, o->prototype);
    } else {
        rvalue_set_undefined(result);
        result->kind = VALUE_NULL;
    }
}

void JS_ObjectGetOwnPropertyDescriptor(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    QXObjectBase* o = ObjectArgument(argc, args);
    if (!o)
        return;
    std::string name;
    if (!PropertyName(argc, args, "Could not convert property name to a string", &name))
        return;
    RValue property;
    JS_GetOwnProperty(o, &property, name.c_str());
    JS_FromPropertyDescriptor(result, &property);
}

void JS_ObjectGetOwnPropertyNames(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    if (QXObjectBase* o = ObjectArgument(argc, args))
        NamesArray(result, OwnNames(o, 0));
}

void JS_ObjectKeys(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    if (QXObjectBase* o = ObjectArgument(argc, args))
        NamesArray(result, OwnNames(o, JS_ENUMERABLE));
}

// create(O, Properties): a plain object with prototype O (none for null).
void JS_ObjectCreate(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    const uint32_t k = argc > 0 ? rvalue_kind(&args[0]) : VALUE_UNDEFINED;
    if (k != VALUE_NULL && (k != VALUE_OBJECT || !args[0].pObj)) {
        JS_ThrowTypeError("NoMessage");
        return;
    }
    RValue made = JS_Unset();
    QXObjectBase* o = JS_NewPlainObject(&made);
    ContextStackScope holding(o);
    o->prototype = k == VALUE_NULL ? nullptr : args[0].pObj;
    if (argc >= 2 && !DefineProperties(o, &args[1]))
        return;
    rvalue_set_undefined(result);
    *result = made;
}

// defineProperty(O, P, Attributes): O.
void JS_ObjectDefineProperty(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    QXObjectBase* o = ObjectArgument(argc, args);
    if (!o)
        return;
    std::string name;
    if (!PropertyName(argc, args, "NoMessage", &name))
        return;
    RValue desc = JS_Unset();
    const RValue attributes = argc > 2 ? args[2] : JS_Undefined();
    int defined = 0;
    if (JS_ToPropertyDescriptor(&desc, &attributes) == 0)
        defined = JS_DefineOwnProperty(o, name.c_str(), &desc, true);
    rvalue_destroy(&desc);
    if (defined != 1) {
        JS_ThrowTypeError("NoMessage");
        return;
    }
    SetObjectResult(result, o);
}

// defineProperties(O, Properties): O.
void JS_ObjectDefineProperties(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    QXObjectBase* o = ObjectArgument(argc, args);
    if (!o)
        return;
    const RValue properties = argc > 1 ? args[1] : JS_Undefined();
    if (DefineProperties(o, &properties))
        SetObjectResult(result, o);
}

void JS_ObjectSeal(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    Restrict(result, argc, args, JS_CONFIGURABLE);
}

void JS_ObjectFreeze(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    Restrict(result, argc, args, JS_CONFIGURABLE | JS_WRITABLE);
}

void JS_ObjectPreventExtensions(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    if (QXObjectBase* o = ObjectArgument(argc, args)) {
        o->flags &= ~1u;
        SetObjectResult(result, o);
    }
}

void JS_ObjectIsSealed(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    IsRestricted(result, argc, args, false);
}

void JS_ObjectIsFrozen(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    IsRestricted(result, argc, args, true);
}

void JS_ObjectIsExtensible(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    if (QXObjectBase* o = ObjectArgument(argc, args))
        rvalue_set_bool(result, o->IsExtensible());
}

// "[object <class name>]".
void JS_ObjectToString(RValue* result, QXObjectBase* self, QXObjectBase*, int, RValue*)
{
    const std::string text = std::string("[object ") + (self && self->classText ? self->classText : "") + "]";
    rvalue_set_undefined(result);
    RValue_InitString(result, text.c_str());
}

// this.toString() found through the get-own hooks (no getter called).
void JS_ObjectToLocaleString(RValue* result, QXObjectBase* self, QXObjectBase*, int, RValue*)
{
    RValue method = JS_Unset();
    int32_t n = 0;
    for (QXObjectBase* o = self; o && n < kChainLimit && JS_IsUnset(&method); o = o->prototype, n++)
        JS_GetOwnProperty(o, &method, "toString");
    switch (rvalue_kind(&method)) {
    case VALUE_OBJECT:
        if (JS_IsFunctionObject(method.pObj)) {
            JS_CallFunction(self, result, method.pObj, 0, nullptr);
            return;
        }
        break;
    case VALUE_ARRAY: case VALUE_PTR: case VALUE_VEC3: case VALUE_VEC4: case VALUE_VEC44: case VALUE_ACCESSOR:
    case VALUE_ITERATOR:
        Error_Formatted("unhandled type for JS_IsCallable %d", int32_t(rvalue_kind(&method)));
        break;
    default:
        break;
    }
    JS_ThrowTypeError("NoMessage");
}

void JS_ObjectValueOf(RValue* result, QXObjectBase* self, QXObjectBase*, int, RValue*)
{
    if (self)
        SetObjectResult(result, self);
}

namespace {
// The own property named by ToString of argument 0 (unset when absent or not convertible).
void OwnPropertyOfArgument(QXObjectBase* self, int argc, const RValue* args, RValue* property)
{
    *property = JS_Unset();
    RValue name = JS_Unset();
    const RValue key = argc > 0 ? args[0] : JS_Undefined();
    F_JS_ToString(&name, &key);
    if (self && rvalue_kind(&name) == VALUE_STRING)
        JS_GetOwnProperty(self, property, TextOf(&name));
    rvalue_destroy(&name);
}
}  // namespace

// An own property counts even when its value is undefined.
void JS_ObjectHasOwnProperty(RValue* result, QXObjectBase* self, QXObjectBase*, int argc, RValue* args)
{
    RValue property;
    OwnPropertyOfArgument(self, argc, args, &property);
    rvalue_set_bool(result, !JS_IsUnset(&property));
}

// this on V's prototype chain (V itself not included).
void JS_ObjectIsPrototypeOf(RValue* result, QXObjectBase* self, QXObjectBase*, int argc, RValue* args)
{
    bool found = false;
    if (argc > 0 && rvalue_kind(&args[0]) == VALUE_OBJECT && args[0].pObj && self) {
        int32_t n = 0;
        for (QXObjectBase* p = args[0].pObj->prototype; p && n < kChainLimit && !found; p = p->prototype, n++)
            found = p == self;
    }
    rvalue_set_bool(result, found);
}

// The number 1 or 0 (an own property whose value is undefined counts as absent).
void JS_ObjectPropertyIsEnumerable(RValue* result, QXObjectBase* self, QXObjectBase*, int argc, RValue* args)
{
    RValue property;
    OwnPropertyOfArgument(self, argc, args, &property);
    const uint32_t k = rvalue_kind(&property);
    const bool enumerable = k != VALUE_UNSET && k != VALUE_UNDEFINED && (property.flags & JS_ENUMERABLE);
    rvalue_set_real(result, enumerable ? 1 : 0);
}
