// script/js_descriptor.cpp: property descriptors: a script descriptor object ("value",
// "writable", "enumerable", "configurable", "get", "set") to the internal descriptor (one value
// whose flags word is the attribute word, an accessor object for get and set), and back.
#include "object/context_stack.h"
#include "object/object_base.h"
#include "script/js_builtins.h"
#include "script/js_convert.h"
#include "script/js_function.h"
#include "script/js_object.h"

namespace {
// A getter or setter member: a function object or undefined (else invalid).
bool AccessorPart(const RValue* member, QXObjectBase** function)
{
    *function = nullptr;
    if (rvalue_kind(member) == VALUE_UNDEFINED)
        return true;
    if (!JS_IsCallable(member))
        return false;
    *function = member->pObj;
    return true;
}

// Stores a getter or setter (null: none) in a slot of an accessor object as an accessor part.
void SetPart(QXObjectBase* accessor, int32_t slot, QXObjectBase* function)
{
    ContextStackScope receiving(accessor);
    RValue* cell = accessor->FindSlot(slot);
    cell->pObj = function, cell->flags = 0, cell->kind = VALUE_ACCESSOR;
    if (function)
        rvalue_note_object(function);
}
}  // namespace

// ES5 ToPropertyDescriptor: members read through the get-own hooks along the chain (inherited
// members count, getters are not called).
int JS_ToPropertyDescriptor(RValue* result, const RValue* value)
{
    if (rvalue_kind(value) != VALUE_OBJECT || !value->pObj)
        return 1;
    QXObjectBase* o = value->pObj;
    rvalue_set_undefined(result);
    uint32_t attributes = 0;
    RValue member;
    JS_GetProperty(o, &member, "value");
    const bool hasValue = !JS_IsUnset(&member);
    if (hasValue)
        rvalue_assign(result, &member);
    static const struct {
        const char* name;
        uint32_t bit;
    } kBits[] = {{"enumerable", JS_ENUMERABLE}, {"configurable", JS_CONFIGURABLE}, {"writable", JS_WRITABLE}};
    for (const auto& b : kBits) {
        JS_GetProperty(o, &member, b.name);
        if (!JS_IsUnset(&member) && JS_ToBoolean(&member))
            attributes |= b.bit;
    }
    QXObjectBase* accessor = nullptr;
    for (int32_t slot = 0; slot < 2; slot++) {
        JS_GetProperty(o, &member, slot == 0 ? "get" : "set");
        if (JS_IsUnset(&member))
            continue;
        QXObjectBase* function;
        if (!AccessorPart(&member, &function) || hasValue)
            return 1;
        if (!accessor) {
            accessor = QXObjectBase::Alloc(2, VALUE_UNSET, false);
            accessor->kind = JS_OBJKIND_ACCESSOR;
            rvalue_set_undefined(result);
            result->pObj = accessor;
            result->kind = VALUE_OBJECT;
        }
        SetPart(accessor, slot, function);
    }
    result->flags = attributes;
    return 0;
}

// ES5 FromPropertyDescriptor: undefined for an absent or undefined property; else a plain
// object with get/set or value/writable, then enumerable and configurable (attribute word 7).
int JS_FromPropertyDescriptor(RValue* result, const RValue* property)
{
    const uint32_t k = rvalue_kind(property);
    if (k == VALUE_UNSET || k == VALUE_UNDEFINED) {
        rvalue_set_undefined(result);
        return 0;
    }
    const uint32_t attributes = property->flags;
    rvalue_set_undefined(result);
    QXObjectBase* d = JS_NewPlainObject(result);
    ContextStackScope receiving(d);
    int code = 0;
    auto define = [&](const char* name, RValue v) {
        v.flags = JS_ENUMERABLE | JS_CONFIGURABLE | JS_WRITABLE;
        code = JS_DefineOwnProperty(d, name, &v, false);
    };
    if (JS_IsAccessorDescriptor(property)) {
        for (int32_t slot = 0; slot < 2; slot++) {
            const RValue* part = property->pObj->PeekSlot(slot);
            RValue v = JS_Undefined();
            if (QXObjectBase* f = part ? JS_ObjectOf(part) : nullptr)
                v.pObj = f, v.kind = VALUE_OBJECT;
            define(slot == 0 ? "get" : "set", v);
        }
    } else {
        RValue copy = *property;  // define takes its own counted copy
        define("value", copy);
        define("writable", RValue{{(attributes & JS_WRITABLE) ? 1.0 : 0.0}, 0, VALUE_BOOL});
    }
    define("enumerable", RValue{{(attributes & JS_ENUMERABLE) ? 1.0 : 0.0}, 0, VALUE_BOOL});
    define("configurable", RValue{{(attributes & JS_CONFIGURABLE) ? 1.0 : 0.0}, 0, VALUE_BOOL});
    return code;
}
