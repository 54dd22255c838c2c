// script/js_array.cpp: Array objects' layout: the element storage (a slot array whose slot
// count is the length), its write and resize, the "length" accessor, the numeric-name get-own
// and define hooks, and the interpreter's member read of a computed key.
#include "core/arg_readers.h"
#include "core/mem.h"
#include "core/value_convert.h"
#include "object/context_stack.h"
#include "object/object_base.h"
#include "script/js_convert.h"
#include "script/js_function.h"
#include "script/js_object.h"

#include <algorithm>
#include <cstring>

namespace {
// Array get-own hook: element names read the storage (borrowed), others the own map. Digit
// names beyond the element range are ordinary names here as they are for writes (read as a
// number key they would wrap onto element 0).
void ArrayGetOwn(QXObjectBase* o, RValue* out, const char* name)
{
    int64_t index;
    if (!JS_IsDigitName(name, &index) || index > INT32_MAX) {
        JS_DefaultGetOwnProperty(o, out, name);
        return;
    }
    *out = JS_Unset();
    QXObjectBase* storage = JS_ArrayStorage(o);
    if (!storage || !JS_HasClass(o, "Array"))
        return;
    const uint32_t i = uint32_t(index);
    if (i >= storage->slotCount) {
        *out = JS_Undefined();
        return;
    }
    std::memcpy(static_cast<void*>(out), &storage->slots[i], sizeof *out);
}

// Array define hook: element names of an Array write the storage, anything else the default.
int ArrayDefine(QXObjectBase* o, const char* name, RValue* desc, bool throwFlag)
{
    int64_t index;
    QXObjectBase* storage = JS_ArrayStorage(o);
    if (JS_IsDigitName(name, &index) && index <= INT32_MAX && storage && JS_HasClass(o, "Array"))
        return JS_ArrayStorageWrite(storage, uint32_t(index), desc) ? 1 : 0;
    return JS_DefaultDefineOwnProperty(o, name, desc, throwFlag);
}

// Grows a storage's slot array to at least capacity cells, the new ones unset.
void Reserve(QXObjectBase* storage, uint32_t capacity)
{
    if (capacity <= storage->slotCapacity && storage->slots)
        return;
    storage->slots = static_cast<RValue*>(MEM_REALLOC(storage->slots, sizeof(RValue) * std::max(capacity, 1u)));
    for (uint32_t k = storage->slotCapacity; k < capacity; k++)
        storage->slots[k] = JS_Unset();
    storage->slotCapacity = capacity;
}
}  // namespace

// The element storage in slot 1.
QXObjectBase* JS_ArrayStorage(QXObjectBase* array) { return JS_SlotObject(array, 1); }

// A new Array: slot 0 a constructor link object, slot 1 an empty storage, "length" accessor.
QXObjectBase* JS_CreateArray(RValue* out, uint32_t capacity)
{
    QXObjectBase* array = JS_NewPlainObject(out);
    ContextStackScope receiving(array);
    array->classText = "Array";
    array->prototype = g_JS.arrayPrototype;
    array->hookGetOwn = reinterpret_cast<void*>(&ArrayGetOwn);
    array->hookDefine = reinterpret_cast<void*>(&ArrayDefine);
    RValue link;
    JS_NewPlainObject(&link);
    JS_SetObject(link.pObj, "constructor", array, JS_CONFIGURABLE | JS_WRITABLE);
    JS_SetSlotObject(array, 0, link.pObj, JS_CONFIGURABLE | JS_WRITABLE);
    QXObjectBase* storage = QXObjectBase::Alloc(capacity, VALUE_UNSET, true);
    storage->slotCount = 0;
    JS_SetSlotObject(array, 1, storage, JS_CONFIGURABLE | JS_WRITABLE);
    RValue length;
    JS_CreateNativeAccessor(&length, JS_ArrayLengthGet, JS_ArrayLengthSet);
    JS_SetValue(array, "length", &length, JS_CONFIGURABLE | JS_WRITABLE);
    return array;
}

// Grows to hold index, fills holes below it with undefined, stores with attribute word 6; an
// index no Array reaches throws.
bool JS_ArrayStorageWrite(QXObjectBase* storage, uint32_t index, const RValue* value)
{
    if (index >= JS_ARRAY_MAX_LENGTH) {
        JS_ThrowRangeError("NoMessage");
        return false;
    }
    ContextStackScope receiving(storage);
    if (index >= storage->slotCapacity || !storage->slots)
        Reserve(storage, std::max(uint32_t(uint64_t(storage->slotCapacity) * 3 / 2), index + 1));
    if (index >= storage->slotCount) {
        for (uint32_t k = storage->slotCount; k < index; k++)
            if (JS_IsUnset(&storage->slots[k]))
                storage->slots[k] = JS_Undefined();
        storage->slotCount = index + 1;
    }
    JS_StoreCell(&storage->slots[index], value, JS_CONFIGURABLE | JS_WRITABLE);
    return true;
}

// Cuts (releasing) or pads (undefined) the storage to n elements; a length no Array has throws.
bool JS_ArrayStorageSetLength(QXObjectBase* storage, uint32_t n)
{
    if (n > JS_ARRAY_MAX_LENGTH) {
        JS_ThrowRangeError("NoMessage");
        return false;
    }
    ContextStackScope receiving(storage);
    const uint32_t c = storage->slotCapacity;
    if (n < c) {
        for (uint32_t k = n; k < c; k++) {
            rvalue_set_undefined(&storage->slots[k]);
            storage->slots[k] = JS_Unset();
        }
        storage->slots = static_cast<RValue*>(MEM_REALLOC(storage->slots, sizeof(RValue) * std::max(n, 1u)));
        storage->slotCapacity = n;
    } else if (n > c) {
        Reserve(storage, n);
        for (uint32_t k = c; k < n; k++)
            storage->slots[k] = JS_Undefined();
    }
    storage->slotCount = n;
    return true;
}

// "length" getter: the storage length, 0 for a non-Array this.
void JS_ArrayLengthGet(RValue* result, QXObjectBase* self, QXObjectBase*, int, RValue*)
{
    QXObjectBase* storage = JS_HasClass(self, "Array") ? JS_ArrayStorage(self) : nullptr;
    rvalue_set_real(result, storage ? double(storage->slotCount) : 0.0);
}

// "length" setter: the new length as uint32.
void JS_ArrayLengthSet(RValue*, QXObjectBase* self, QXObjectBase*, int argc, RValue* args)
{
    QXObjectBase* storage = JS_HasClass(self, "Array") ? JS_ArrayStorage(self) : nullptr;
    if (!storage || argc < 1)
        return;
    JS_ArrayStorageSetLength(storage, arg_uint32(args, 0));
}

// The member read of a computed key.
bool JS_GetIndexedProperty(const RValue* value, const RValue* key, RValue* out)
{
    if (rvalue_kind(value) != VALUE_OBJECT || !value->pObj)
        return false;
    QXObjectBase* o = value->pObj;
    if (!JS_HasClass(o, "Array")) {
        RValue name = JS_Unset();
        if (F_JS_ToString(&name, key) != 0) {
            rvalue_destroy(&name);
            return false;
        }
        RValue found;
        JS_GetPropertyValue(o, &found, name.pStr && name.pStr->m_text ? name.pStr->m_text : "");
        rvalue_destroy(&name);
        if (JS_IsUnset(&found))
            return false;
        rvalue_init_copy(out, &found);
        return true;
    }
    QXObjectBase* storage = JS_ArrayStorage(o);
    const uint32_t kk = rvalue_kind(key);
    if (kk == VALUE_UNDEFINED || !storage) {
        *out = JS_Undefined();
        return true;
    }
    const int32_t index = kk == VALUE_NUMBER ? Value_DoubleToInt32(key->val) : arg_int32(key, 0);
    if (uint32_t(index) >= storage->slotCount) {
        *out = JS_Undefined();
        return true;
    }
    rvalue_init_copy(out, &storage->slots[index]);
    return true;
}
