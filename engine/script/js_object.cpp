// script/js_object.cpp: the object model: set-ups, the hooks and their prototype walk, the
// default get-own, define and delete operations, [[Get]], [[CanPut]] and [[Put]].
#include "script/js_object.h"

#include "core/error.h"
#include "object/context_stack.h"
#include "object/game_settings.h"
#include "object/object_base.h"
#include "object/variable_names.h"
#include "script/js_function.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

JSRuntime g_JS;

namespace {
constexpr int32_t kChainLimit = 100000;  // a prototype cycle ends the walk here

// Whether a value's kind is one of the number kinds.
bool IsNumberKind(uint32_t k) { return k == VALUE_NUMBER || k == VALUE_INT32 || k == VALUE_INT64; }

// A number kind's value.
double NumberOf(const RValue* v)
{
    switch (rvalue_kind(v)) {
    case VALUE_INT32: return double(v->v32);
    case VALUE_INT64: return double(v->v64);
    default: return v->val;
    }
}

// The cell of a slot id as the object keeps it: slot array first, else the map (made).
RValue* CellOf(QXObjectBase* o, int32_t slot)
{
    return o->slots && uint32_t(slot) < o->slotCapacity ? &o->slots[slot] : o->FindSlot(slot);
}
}  // namespace

// The runtime's NaN.
double JS_NaN()
{
    const uint64_t bits = 0x7FFFFFFFFFFFFFFFull;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// The object of an object value (or of an accessor part), else null.
QXObjectBase* JS_ObjectOf(const RValue* v)
{
    const uint32_t k = rvalue_kind(v);
    return (k == VALUE_OBJECT || k == VALUE_ACCESSOR) ? v->pObj : nullptr;
}

// An object value of an accessor object.
bool JS_IsAccessorDescriptor(const RValue* v)
{
    return rvalue_kind(v) == VALUE_OBJECT && v->pObj && v->pObj->kind == JS_OBJKIND_ACCESSOR;
}

// Any set value that is not an accessor.
bool JS_IsDataDescriptor(const RValue* v) { return !JS_IsUnset(v) && !JS_IsAccessorDescriptor(v); }

// Only an unset value.
bool JS_IsUnsetDescriptor(const RValue* v) { return JS_IsUnset(v); }

// Kinds must match; numbers compare by value with NaN the same as anything; strings by bytes.
bool JS_SameValue(const RValue* a, const RValue* b)
{
    const uint32_t ka = rvalue_kind(a), kb = rvalue_kind(b);
    if (ka != kb)
        return false;
    if (IsNumberKind(ka)) {
        const double x = NumberOf(a), y = NumberOf(b);
        return !(x < y) && !(x > y);
    }
    switch (ka) {
    case VALUE_STRING: {
        const char* x = a->pStr && a->pStr->m_text ? a->pStr->m_text : "";
        const char* y = b->pStr && b->pStr->m_text ? b->pStr->m_text : "";
        return std::strcmp(x, y) == 0;
    }
    case VALUE_OBJECT: return a->pObj == b->pObj;
    case VALUE_UNDEFINED:
    case VALUE_NULL: return true;
    default: return false;
    }
}

// Class name comparison (null class names match nothing).
bool JS_HasClass(const QXObjectBase* o, const char* className)
{
    return o && o->classText && std::strcmp(o->classText, className) == 0;
}

// A non-empty name of ASCII digits; its atol value.
bool JS_IsDigitName(const char* name, int64_t* index)
{
    if (!name || !*name)
        return false;
    for (const char* p = name; *p; ++p)
        if (*p < '0' || *p > '9')
            return false;
    // atol of a long digit run: saturate instead of overflowing.
    int64_t n = 0;
    for (const char* p = name; *p; ++p) {
        n = n * 10 + (*p - '0');
        if (n > (int64_t(1) << 53)) {
            n = int64_t(1) << 53;
            break;
        }
    }
    *index = n;
    return true;
}

// A bare object base with the instance-variable count of slots, no slot array.
QXObjectBase* JS_NewBareObject()
{
    const uint32_t count = uint32_t(std::max(g_ObjectSettings.instanceVarCount, 2));
    return QXObjectBase::Alloc(count, VALUE_UNSET, false);
}

// The plain set-up on an existing object.
void JS_SetupPlainObject(QXObjectBase* o)
{
    o->prototype = g_JS.objectPrototype;
    o->classText = "Object";
    o->flags |= 1u;
    o->hookGetOwn = reinterpret_cast<void*>(&JS_DefaultGetOwnProperty);
    o->hookDefine = reinterpret_cast<void*>(&JS_DefaultDefineOwnProperty);
    o->hookDelete = reinterpret_cast<void*>(&JS_DefaultDeleteProperty);
}

// A new plain object in an object value.
QXObjectBase* JS_NewPlainObject(RValue* out)
{
    QXObjectBase* o = JS_NewBareObject();
    JS_SetupPlainObject(o);
    out->pObj = o;
    out->flags = 0;
    out->kind = VALUE_OBJECT;
    return o;
}

// The first hook of a field along the chain from the object.
JSGetOwnHook JS_FindGetOwnHook(QXObjectBase* o)
{
    for (int32_t n = 0; o && n < kChainLimit; o = o->prototype, n++)
        if (o->hookGetOwn)
            return reinterpret_cast<JSGetOwnHook>(o->hookGetOwn);
    return nullptr;
}

JSDefineHook JS_FindDefineHook(QXObjectBase* o)
{
    for (int32_t n = 0; o && n < kChainLimit; o = o->prototype, n++)
        if (o->hookDefine)
            return reinterpret_cast<JSDefineHook>(o->hookDefine);
    return nullptr;
}

JSDeleteHook JS_FindDeleteHook(QXObjectBase* o)
{
    for (int32_t n = 0; o && n < kChainLimit; o = o->prototype, n++)
        if (o->hookDelete)
            return reinterpret_cast<JSDeleteHook>(o->hookDelete);
    return nullptr;
}

// The own property through the hook found (objects the runtime did not set up, which have no
// hook anywhere on their chain, are read with the default hook).
void JS_GetOwnProperty(QXObjectBase* o, RValue* out, const char* name)
{
    *out = JS_Unset();
    if (!o)
        return;
    JSGetOwnHook hook = JS_FindGetOwnHook(o);
    (hook ? hook : JS_DefaultGetOwnProperty)(o, out, name);
}

// The map's entry of the name, copied without counting.
void JS_DefaultGetOwnProperty(QXObjectBase* o, RValue* out, const char* name)
{
    *out = JS_Unset();
    if (!o->map)
        return;
    // A name no object has ever held has no slot, and a read gives it none.
    const int32_t slot = Variable_SlotOf(o, name);
    if (const RValue* cell = slot >= 0 ? o->PeekMapSlot(slot) : nullptr)
        std::memcpy(static_cast<void*>(out), cell, sizeof *out);
}

// The first own result along the chain.
void JS_GetProperty(QXObjectBase* o, RValue* out, const char* name)
{
    *out = JS_Unset();
    for (int32_t n = 0; o && n < kChainLimit; o = o->prototype, n++) {
        JS_GetOwnProperty(o, out, name);
        if (!JS_IsUnset(out))
            return;
    }
}

bool JS_HasProperty(QXObjectBase* o, const char* name)
{
    RValue found;
    JS_GetProperty(o, &found, name);
    return !JS_IsUnset(&found);
}

// The define hook found, else the default.
int JS_DefineOwnProperty(QXObjectBase* o, const char* name, RValue* descriptor, bool throwFlag)
{
    JSDefineHook hook = JS_FindDefineHook(o);
    return (hook ? hook : JS_DefaultDefineOwnProperty)(o, name, descriptor, throwFlag);
}

// The delete hook found, else the default.
void JS_DeleteProperty(QXObjectBase* o, RValue* out, const char* name, bool strict)
{
    JSDeleteHook hook = JS_FindDeleteHook(o);
    (hook ? hook : JS_DefaultDeleteProperty)(o, out, name, strict);
}

// Releases the old value, keeps a counted copy and the attribute word.
void JS_StoreCell(RValue* cell, const RValue* value, uint32_t attributes)
{
    rvalue_assign(cell, value);
    cell->flags = attributes;
}

// ES5 [[DefineOwnProperty]] with the descriptor carried in one value (its flags the attributes).
int JS_DefaultDefineOwnProperty(QXObjectBase* o, const char* name, RValue* desc, bool throwFlag)
{
    ContextStackScope receiving(o);
    RValue current;
    JS_GetOwnProperty(o, &current, name);
    const auto reject = [&] { return throwFlag ? 2 : 0; };
    const uint32_t want = desc->flags;
    const uint32_t kindCurrent = rvalue_kind(&current);
    if (kindCurrent == VALUE_UNSET || kindCurrent == VALUE_UNDEFINED) {
        if (!o->IsExtensible())
            return reject();
        const int32_t slot = Variable_SlotOfOrAdd(o, name);
        if (slot < 0)
            return reject();
        JS_StoreCell(CellOf(o, slot), desc, want);
        return 1;
    }
    if (JS_IsUnset(desc))
        return 1;
    if (rvalue_kind(desc) == kindCurrent && JS_SameValue(desc, &current) && want == current.flags)
        return 1;
    const uint32_t have = current.flags;
    if (!(have & JS_CONFIGURABLE)) {
        if ((want & JS_CONFIGURABLE) || ((want & JS_ENUMERABLE) && !(have & JS_ENUMERABLE)))
            return reject();
    }
    uint32_t attributes = want;
    const bool accessorNow = JS_IsAccessorDescriptor(&current), accessorNew = JS_IsAccessorDescriptor(desc);
    if (accessorNow != accessorNew) {
        if (!(have & JS_CONFIGURABLE))
            return reject();
        attributes = (want & ~3u) | (want & have & 3u);
    } else if (accessorNow) {
        Error_Formatted("these are both accessors i guess??");
    } else if (!(have & (JS_CONFIGURABLE | JS_WRITABLE))) {
        if ((want & JS_WRITABLE) || !JS_SameValue(desc, &current))
            return reject();
    }
    RValue* cell = o->FindOrAddProperty(name);
    if (!cell)
        return reject();
    JS_StoreCell(cell, desc, attributes);
    return 1;
}

// The default delete: Array and Arguments elements by number, other names by slot.
void JS_DefaultDeleteProperty(QXObjectBase* o, RValue* out, const char* name, bool strict)
{
    rvalue_set_bool(out, true);
    int64_t index;
    if (JS_IsDigitName(name, &index) && (JS_HasClass(o, "Array") || JS_HasClass(o, "Arguments"))) {
        QXObjectBase* storage = JS_ArrayStorage(o);
        if (!storage || index >= int64_t(storage->slotCount)) {
            out->val = 0.0;
            return;
        }
        RValue* cell = CellOf(storage, int32_t(index));
        ContextStackScope receiving(storage);
        rvalue_set_undefined(cell);
        return;
    }
    const int32_t slot = Variable_SlotOf(o, name);
    RValue* cell = slot < 0 ? nullptr : o->PeekSlot(slot);
    if (!cell || JS_IsUnset(cell))
        return;
    if (!(cell->flags & JS_CONFIGURABLE)) {
        if (strict)
            JS_ThrowTypeError("Trying to delete a non-configurable variable in a strict mode script.");
        out->val = 0.0;
        return;
    }
    rvalue_set_undefined(cell);
    cell->kind = VALUE_UNSET;
}

// [[Get]] along the chain; accessors call their getter with the starting object as this.
void JS_GetPropertyValue(QXObjectBase* object, RValue* out, const char* name)
{
    JS_GetProperty(object, out, name);
    if (!JS_IsAccessorDescriptor(out))
        return;
    const RValue* getter = out->pObj->PeekSlot(0);
    if (!getter || JS_IsUnset(getter) || rvalue_kind(getter) == VALUE_UNDEFINED) {
        *out = JS_Undefined();
        return;
    }
    const RValue accessor = *out;
    *out = JS_Undefined();
    JS_CallGetter(object, out, &accessor);
}

// One call of the hook found for the object.
void JS_GetPropertyDirect(QXObjectBase* o, RValue* out, const char* name)
{
    *out = JS_Unset();
    if (JSGetOwnHook hook = o ? JS_FindGetOwnHook(o) : nullptr)
        hook(o, out, name);
}

// ES5 [[CanPut]]; an own undefined value counts as absent.
bool JS_CanPut(QXObjectBase* o, const char* name)
{
    RValue own;
    JS_GetOwnProperty(o, &own, name);
    const uint32_t k = rvalue_kind(&own);
    if (k != VALUE_UNSET && k != VALUE_UNDEFINED) {
        if (JS_IsAccessorDescriptor(&own)) {
            const RValue* setter = own.pObj->PeekSlot(1);
            return setter && !JS_IsUnset(setter) && rvalue_kind(setter) != VALUE_UNDEFINED;
        }
        return (own.flags & JS_WRITABLE) != 0;
    }
    if (!o->prototype)
        return o->IsExtensible();
    int32_t n = 0;
    for (QXObjectBase* p = o; p && n < kChainLimit; p = p->prototype, n++) {
        RValue found;
        JS_GetOwnProperty(p, &found, name);
        if (JS_IsUnset(&found))
            continue;
        if (rvalue_kind(&found) == VALUE_UNDEFINED || JS_IsAccessorDescriptor(&found))
            return o->IsExtensible();
        return (found.flags & JS_WRITABLE) != 0;
    }
    return o->IsExtensible();
}

// ES5 [[Put]].
void JS_Put(QXObjectBase* o, const RValue* value, const char* name, bool throwFlag)
{
    if (!o)
        return;
    if (!JS_CanPut(o, name)) {
        if (throwFlag)
            JS_ThrowTypeError("NoMessage");
        return;
    }
    RValue own;
    JS_GetOwnProperty(o, &own, name);
    if (!JS_IsUnset(&own) && !JS_IsAccessorDescriptor(&own)) {
        RValue desc = *value;
        desc.flags = own.flags;
        if (JS_HasClass(o, "Array"))
            JS_ArrayPutByName(o, &desc, name);
        else if (JS_HasClass(o, "Arguments"))
            JS_ArgumentsPutByName(o, &desc, name);
        else
            JS_DefineOwnProperty(o, name, &desc, throwFlag);
        return;
    }
    RValue found;
    JS_GetProperty(o, &found, name);
    if (JS_IsAccessorDescriptor(&found)) {
        JS_CallSetter(o, value, &found);
        return;
    }
    RValue desc = *value;
    desc.flags = JS_ENUMERABLE | JS_CONFIGURABLE | JS_WRITABLE;
    JS_DefineOwnProperty(o, name, &desc, throwFlag);
}

// Element names go to the storage write, others to the define hook.
void JS_ArrayPutByName(QXObjectBase* array, RValue* desc, const char* name)
{
    int64_t index;
    QXObjectBase* storage = JS_ArrayStorage(array);
    if (JS_IsDigitName(name, &index) && index <= INT32_MAX && storage) {
        JS_ArrayStorageWrite(storage, uint32_t(index), desc);
        return;
    }
    JS_DefineOwnProperty(array, name, desc, false);
}

// Element names go to the storage's map (its element count unchanged), others to the hook.
void JS_ArgumentsPutByName(QXObjectBase* args, RValue* desc, const char* name)
{
    ContextStackScope receiving(args);
    int64_t index;
    QXObjectBase* storage = JS_ArrayStorage(args);
    if (JS_IsDigitName(name, &index) && storage) {
        ContextStackScope receivingStorage(storage);
        RValue* cell = storage->FindSlot(int32_t(uint32_t(uint64_t(index))));
        JS_StoreCell(cell, desc, desc->flags);
        return;
    }
    JS_DefineOwnProperty(args, name, desc, false);
}

// Property setters with an attribute word (ignored on a non-extensible object).
void JS_SetValue(QXObjectBase* o, const char* name, const RValue* value, uint32_t attributes)
{
    o->SetPropertyValue(name, value, attributes);
}

void JS_SetObject(QXObjectBase* o, const char* name, QXObjectBase* value, uint32_t attributes)
{
    const RValue v{{.pObj = value}, 0, VALUE_OBJECT};
    JS_SetValue(o, name, &v, attributes);
}

void JS_SetNumber(QXObjectBase* o, const char* name, double value, uint32_t attributes)
{
    o->SetPropertyReal(name, value, attributes);
}

void JS_SetString(QXObjectBase* o, const char* name, const char* value, uint32_t attributes)
{
    o->SetPropertyString(name, value, attributes);
}

// A reserved slot's object value.
void JS_SetSlotObject(QXObjectBase* o, int32_t slot, QXObjectBase* value, uint32_t attributes)
{
    ContextStackScope receiving(o);
    const RValue v{{.pObj = value}, 0, VALUE_OBJECT};
    JS_StoreCell(CellOf(o, slot), &v, attributes);
}

QXObjectBase* JS_SlotObject(QXObjectBase* o, int32_t slot)
{
    const RValue* cell = o ? o->PeekSlot(slot) : nullptr;
    return cell && rvalue_kind(cell) == VALUE_OBJECT ? cell->pObj : nullptr;
}
