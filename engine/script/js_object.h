// script/js_object.h: the script object model: ECMAScript-style objects over QXObjectBase, with
// properties in the property map (attribute word in each cell's flags: 1 enumerable, 2
// configurable, 4 writable), prototype chains, the get-own, define and delete hooks found along
// the chain, [[Get]], [[CanPut]] and [[Put]], the Array object's element storage, and the
// runtime's well-known objects.
//
// Operations that can fail answer a status: 0 done, 1 not convertible or not callable (the
// caller throws its own TypeError), 2 an exception is already pending (return at once).
#pragma once
#include "core/rvalue.h"

#include <cstdint>

struct QXObjectBase;

// Attribute bits of a property.
enum : uint32_t { JS_ENUMERABLE = 1, JS_CONFIGURABLE = 2, JS_WRITABLE = 4 };
// Object kinds beyond the object base's: an accessor holds a getter (slot 0) and setter (slot 1).
enum : int32_t { JS_OBJKIND_ACCESSOR = 2 };

// Hook types, kept in the object base's hook fields.
using JSGetOwnHook = void (*)(QXObjectBase* object, RValue* out, const char* name);
using JSDeleteHook = void (*)(QXObjectBase* object, RValue* out, const char* name, bool strict);
using JSDefineHook = int (*)(QXObjectBase* object, const char* name, RValue* descriptor, bool throwFlag);

// The objects the runtime holds for the program's lifetime (null until JS_RuntimeInit).
enum JSErrorType : int32_t {
    JS_ERROR = 0,
    JS_EVAL_ERROR,
    JS_RANGE_ERROR,
    JS_REFERENCE_ERROR,
    JS_SYNTAX_ERROR,
    JS_TYPE_ERROR,
    JS_URI_ERROR,
    JS_ERROR_TYPE_COUNT
};
struct JSRuntime {
    bool running = false;
    QXObjectBase* global = nullptr;
    QXObjectBase* engine = nullptr;
    QXObjectBase* objectPrototype = nullptr;
    QXObjectBase* functionPrototype = nullptr;
    QXObjectBase* arrayPrototype = nullptr;
    QXObjectBase* stringPrototype = nullptr;
    QXObjectBase* booleanPrototype = nullptr;
    QXObjectBase* numberPrototype = nullptr;
    QXObjectBase* datePrototype = nullptr;
    QXObjectBase* regexpPrototype = nullptr;
    QXObjectBase* objectConstructor = nullptr;
    QXObjectBase* errorPrototype[JS_ERROR_TYPE_COUNT] = {};
    QXObjectBase* errorConstructor[JS_ERROR_TYPE_COUNT] = {};
};
extern JSRuntime g_JS;

// The runtime's NaN (bit pattern 0x7FFFFFFFFFFFFFFF).
double JS_NaN();

// Values: an unset value, undefined, and whether a value is an object value (of an accessor).
inline RValue JS_Unset() { return RValue{{0.0}, 0, VALUE_UNSET}; }
inline RValue JS_Undefined() { return RValue{{0.0}, 0, VALUE_UNDEFINED}; }
inline bool JS_IsUnset(const RValue* v) { return rvalue_kind(v) == VALUE_UNSET; }
QXObjectBase* JS_ObjectOf(const RValue* v);
bool JS_IsAccessorDescriptor(const RValue* v);
bool JS_IsDataDescriptor(const RValue* v);
bool JS_IsUnsetDescriptor(const RValue* v);
// The define operation's value comparison (NaN counts as the same as anything numeric).
bool JS_SameValue(const RValue* a, const RValue* b);
// True when the object's class name is the text.
bool JS_HasClass(const QXObjectBase* object, const char* className);
// True for a non-empty name of ASCII digits only; its value through atol in *index.
bool JS_IsDigitName(const char* name, int64_t* index);

// Set-ups: a plain object (Object.prototype, class "Object", extensible, default hooks) in a
// new object value; the same on an object made elsewhere.
QXObjectBase* JS_NewPlainObject(RValue* out);
void JS_SetupPlainObject(QXObjectBase* object);
// A bare object base with the engine's instance-variable count of slots (at least 2).
QXObjectBase* JS_NewBareObject();

// The hooks found for an object (prototype walk; null when none).
JSGetOwnHook JS_FindGetOwnHook(QXObjectBase* object);
JSDefineHook JS_FindDefineHook(QXObjectBase* object);
JSDeleteHook JS_FindDeleteHook(QXObjectBase* object);
// The own property through the hook found for the object (unset when none); borrowed.
void JS_GetOwnProperty(QXObjectBase* object, RValue* out, const char* name);

// Default hooks.
void JS_DefaultGetOwnProperty(QXObjectBase* object, RValue* out, const char* name);
int JS_DefaultDefineOwnProperty(QXObjectBase* object, const char* name, RValue* descriptor, bool throwFlag);
void JS_DefaultDeleteProperty(QXObjectBase* object, RValue* out, const char* name, bool strict);

// [[GetProperty]] (no getters) and [[HasProperty]].
void JS_GetProperty(QXObjectBase* object, RValue* out, const char* name);
bool JS_HasProperty(QXObjectBase* object, const char* name);
// [[DefineOwnProperty]] through the hook found on the chain: 1 done, 0 rejected, 2 rejected
// with the throw flag (the caller throws).
int JS_DefineOwnProperty(QXObjectBase* object, const char* name, RValue* descriptor, bool throwFlag);
// The delete operation through the hook found on the chain (else the default); out a bool.
void JS_DeleteProperty(QXObjectBase* object, RValue* out, const char* name, bool strict);

// [[Get]]: the value along the chain (borrowed), getters called with object as this;
// undefined for an accessor without a getter; unset when absent.
void JS_GetPropertyValue(QXObjectBase* object, RValue* out, const char* name);
// The own property through the hook found for the object, once; no getter, no prototypes.
void JS_GetPropertyDirect(QXObjectBase* object, RValue* out, const char* name);
// [[CanPut]] and [[Put]] (a refused write throws TypeError "NoMessage" with the throw flag).
bool JS_CanPut(QXObjectBase* object, const char* name);
void JS_Put(QXObjectBase* object, const RValue* value, const char* name, bool throwFlag);
// The element writes [[Put]] uses for Array and Arguments objects.
void JS_ArrayPutByName(QXObjectBase* array, RValue* descriptor, const char* name);
void JS_ArgumentsPutByName(QXObjectBase* arguments, RValue* descriptor, const char* name);

// Stores a counted copy of value in a cell with an attribute word (the old value released).
void JS_StoreCell(RValue* cell, const RValue* value, uint32_t attributes);
// Shorthands of the property setters with an attribute word.
void JS_SetValue(QXObjectBase* object, const char* name, const RValue* value, uint32_t attributes);
void JS_SetObject(QXObjectBase* object, const char* name, QXObjectBase* value, uint32_t attributes);
void JS_SetNumber(QXObjectBase* object, const char* name, double value, uint32_t attributes);
void JS_SetString(QXObjectBase* object, const char* name, const char* value, uint32_t attributes);
// Stores an object value in a slot id (the reserved slots 0 and 1).
void JS_SetSlotObject(QXObjectBase* object, int32_t slot, QXObjectBase* value, uint32_t attributes);
// The object in a slot id, or null.
QXObjectBase* JS_SlotObject(QXObjectBase* object, int32_t slot);

// Array objects: class "Array", slot 1 the element storage (a slot array whose slot count is
// the length and whose capacity is the allocation), "length" an accessor.
QXObjectBase* JS_CreateArray(RValue* out, uint32_t capacity);
// The most elements an Array holds (every element has its cell, 16 bytes): a larger length, or
// an element write beyond it, throws RangeError "NoMessage" instead of allocating.
constexpr uint32_t JS_ARRAY_MAX_LENGTH = 1u << 24;
// The element storage of an Array or Arguments object, or null.
QXObjectBase* JS_ArrayStorage(QXObjectBase* array);
// The storage write: grows the storage, fills holes up to index with undefined, stores a
// counted copy with attribute word 6. An index at or beyond JS_ARRAY_MAX_LENGTH throws
// RangeError and writes nothing (false).
bool JS_ArrayStorageWrite(QXObjectBase* storage, uint32_t index, const RValue* value);
// Resizes the storage to n elements (cut elements released, new ones undefined); n beyond
// JS_ARRAY_MAX_LENGTH throws RangeError and changes nothing (false).
bool JS_ArrayStorageSetLength(QXObjectBase* storage, uint32_t n);
// The member read of a computed key: false when value is not an object or (non-Array) the
// property is absent; an Array index beyond the length gives undefined.
bool JS_GetIndexedProperty(const RValue* value, const RValue* key, RValue* out);
// Builtins of the "length" accessor.
void JS_ArrayLengthGet(RValue* result, QXObjectBase* self, QXObjectBase* other, int argc, RValue* args);
void JS_ArrayLengthSet(RValue* result, QXObjectBase* self, QXObjectBase* other, int argc, RValue* args);
