// vm/vm_script_bridge.cpp: the interpreter's calls into the script-object runtime, answered
// here with the behaviour of a program without script objects until the runtime exists.
#include "vm/vm_script_bridge.h"

#include "core/dtoa.h"
#include "core/error.h"
#include "core/rvalue.h"
#include "core/value_convert.h"
#include "object/object_base.h"
#include "object/variable_names.h"
#include "vm/vm_exec.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
constexpr int32_t kAccessorKind = 2;

// A throw that no handler can take: the unhandled-exception report (the error object's text
// and its empty call stack); unless errors are continued the running code stops.
void Unhandled(const char* type, const char* text)
{
    Error_Formatted("Unable to find a handler for exception %s: %s\n%s\n", type, text ? text : "", "");
    if (!Error_GetContinueMode())
        VM_Stop(VM_CurrentExec);
}

// The own cell of a named property, or null.
RValue* OwnCell(QXObjectBase* o, const char* name)
{
    const int32_t slot = Variable_SlotOf(o, name);
    return slot < 0 ? nullptr : o->PeekSlot(slot);
}

// The first set cell of a name along the prototype chain, or null.
RValue* FindCell(QXObjectBase* o, const char* name)
{
    for (int32_t depth = 0; o && depth < 10000; o = o->prototype, depth++)
        if (RValue* cell = OwnCell(o, name); cell && rvalue_kind(cell) != VALUE_UNSET)
            return cell;
    return nullptr;
}

// Whether a kind is one of the number kinds.
bool IsNumberKind(uint32_t k) { return k == VALUE_NUMBER || k == VALUE_INT32 || k == VALUE_INT64; }

// A primitive's number (strings parsed, undefined NaN).
double NumberOf(const RValue* v)
{
    RValue n{};
    Value_ToNumber(&n, v);
    return n.val;
}

const char* TextOf(const RValue* v) { return v->pStr && v->pStr->m_text ? v->pStr->m_text : ""; }
}  // namespace

void VMScript_ThrowTypeError(const char* text) { Unhandled("TypeError", text); }

void VMScript_ThrowReferenceError(const char* text) { Unhandled("ReferenceError", text); }

// Only object values are objects without the runtime's wrappers.
QXObjectBase* VMScript_ToObject(const RValue* value, RValue* made)
{
    made->v64 = 0;
    made->flags = 0;
    made->kind = VALUE_UNDEFINED;
    return rvalue_kind(value) == VALUE_OBJECT ? value->pObj : nullptr;
}

// ToString of primitives; objects give no primitive.
int VMScript_ToString(RValue* out, const RValue* value)
{
    char text[64];
    switch (rvalue_kind(value)) {
    case VALUE_STRING: RValue_InitString(out, TextOf(value)); return 0;
    case VALUE_NUMBER: {
        const double d = value->val == 0.0 ? 0.0 : value->val;  // -0 reads "0"
        if (!Dtoa_Format(text, &d, 0, sizeof text))
            std::snprintf(text, sizeof text, "%g", d);
        break;
    }
    case VALUE_INT32: std::snprintf(text, sizeof text, "%d", value->v32); break;
    case VALUE_INT64: std::snprintf(text, sizeof text, "%" PRId64, value->v64); break;
    case VALUE_BOOL: std::snprintf(text, sizeof text, "%s", value->val != 0.0 ? "true" : "false"); break;
    case VALUE_UNDEFINED: std::snprintf(text, sizeof text, "undefined"); break;
    case VALUE_NULL: std::snprintf(text, sizeof text, "null"); break;
    default: return 1;
    }
    RValue_InitString(out, text);
    out->flags = 0;
    return 0;
}

// An object value whose object is an accessor.
bool VMScript_IsAccessor(const RValue* value)
{
    const uint32_t k = rvalue_kind(value);
    return (k == VALUE_OBJECT || k == VALUE_ACCESSOR) && value->pObj && value->pObj->kind == kAccessorKind;
}

// Element storage in slot 1, element i in its slot i.
void VMScript_GetIndexed(const RValue* container, const RValue* key, RValue* result)
{
    QXObjectBase* array = rvalue_kind(container) == VALUE_OBJECT ? container->pObj : nullptr;
    const RValue* storage = array ? array->PeekSlot(1) : nullptr;
    const double d = NumberOf(key);
    if (!storage || rvalue_kind(storage) != VALUE_OBJECT || !storage->pObj || !(d >= 0 && d < 2147483647.0))
        return;
    if (const RValue* cell = storage->pObj->PeekSlot(int32_t(d)))
        rvalue_init_copy(result, cell);
}

void VMScript_GetPropertyValue(QXObjectBase* object, RValue* result, const char* name)
{
    RValue* cell = FindCell(object, name);
    if (!cell)
        return;
    if (VMScript_IsAccessor(cell))
        VMScript_CallGetter(object, result, cell);
    else
        rvalue_init_copy(result, cell);
}

void VMScript_GetProperty(QXObjectBase* object, RValue* result, const char* name)
{
    if (RValue* cell = FindCell(object, name))
        rvalue_init_copy(result, cell);
}

// Accessor functions run in the runtime: without it a getter reads undefined.
void VMScript_CallGetter(QXObjectBase*, RValue* result, const RValue*)
{
    rvalue_set_undefined(result);
}

// Without the runtime a setter ignores the write.
void VMScript_CallSetter(QXObjectBase*, const RValue*, const RValue*) {}

// A plain object takes any name while it is extensible or has the name.
bool VMScript_CanPut(QXObjectBase* object, const char* name)
{
    return object->IsExtensible() || OwnCell(object, name);
}

// Stores a copy under the name (a new property gets the attribute word 7).
void VMScript_Put(QXObjectBase* object, const RValue* value, const char* name)
{
    if (!VMScript_CanPut(object, name))
        return;
    RValue* cell = object->FindOrAddProperty(name);
    if (!cell)
        return;
    const bool fresh = rvalue_kind(cell) == VALUE_UNSET;
    const uint32_t flags = cell->flags;
    rvalue_assign(cell, value);
    cell->flags = fresh ? 7u : flags;
}

// The default delete: an absent name gives true, a property without the configurable bit
// false, any other is made unset and gives true.
void VMScript_DeleteProperty(QXObjectBase* object, RValue* result, const char* name)
{
    RValue* cell = OwnCell(object, name);
    bool deleted = true;
    if (cell && rvalue_kind(cell) != VALUE_UNSET) {
        if (!(cell->flags & 2u)) {
            deleted = false;
        } else {
            rvalue_set_undefined(cell);
            cell->kind = VALUE_UNSET;
        }
    }
    rvalue_set_bool(result, deleted);
}

QXObjectBase* VMScript_CreateArgumentsObject(QXObjectBase*, int32_t, const RValue*) { return nullptr; }

// The abstract relational comparison of primitives: two strings by their bytes, anything else
// by number (NaN gives undefined).
int VMScript_CompareRelational(RValue* result, const RValue* x, const RValue* y, bool)
{
    if (rvalue_kind(x) == VALUE_STRING && rvalue_kind(y) == VALUE_STRING) {
        rvalue_set_bool(result, std::strcmp(TextOf(x), TextOf(y)) < 0);
        return 0;
    }
    const double a = NumberOf(x), b = NumberOf(y);
    if (std::isnan(a) || std::isnan(b))
        rvalue_set_undefined(result);
    else
        rvalue_set_bool(result, a < b);
    return 0;
}

// The abstract equality of primitives; objects equal only themselves.
int VMScript_LooseEquals(RValue* result, const RValue* x, const RValue* y)
{
    const uint32_t a = rvalue_kind(x), b = rvalue_kind(y);
    bool equal;
    if (a == b || (IsNumberKind(a) && IsNumberKind(b)))
        equal = VMScript_StrictEquals(x, y);
    else if ((a == VALUE_UNDEFINED || a == VALUE_NULL) && (b == VALUE_UNDEFINED || b == VALUE_NULL))
        equal = true;
    else if (a == VALUE_OBJECT || b == VALUE_OBJECT || a == VALUE_UNDEFINED || b == VALUE_UNDEFINED ||
             a == VALUE_NULL || b == VALUE_NULL)
        equal = false;
    else
        equal = NumberOf(x) == NumberOf(y);
    rvalue_set_bool(result, equal);
    return 0;
}

// Same kind (the number kinds counting as one) and same value.
bool VMScript_StrictEquals(const RValue* x, const RValue* y)
{
    const uint32_t a = rvalue_kind(x), b = rvalue_kind(y);
    if (IsNumberKind(a) && IsNumberKind(b))
        return NumberOf(x) == NumberOf(y);
    if (a != b)
        return false;
    switch (a) {
    case VALUE_STRING: return std::strcmp(TextOf(x), TextOf(y)) == 0;
    case VALUE_BOOL: return (x->val != 0.0) == (y->val != 0.0);
    case VALUE_UNDEFINED:
    case VALUE_NULL: return true;
    default: return x->ptr == y->ptr;
    }
}

// Reported, nothing popped.
uint8_t* VMScript_OperatorMode(const char* handler, uint32_t word, uint8_t* sp, VMExec* e)
{
    VM_Error(e, "%s :: Execution Error - operator mode %u needs the script-object runtime, which this build does not have",
             handler, (word >> 8) & 15);
    return sp;
}

// Try records come only from the runtime's try hook.
void VMScript_ReleaseTryRecord(void*) {}
