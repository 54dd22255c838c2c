// script/js_array_methods.cpp: the Array constructor, Array.isArray, every Array.prototype
// method, and the two array-literal builtins. Generic methods work on any object through
// [[Get]], [[Put]] and delete by element name; storage methods work on an Array's element
// storage and treat any other this as an empty array (they never read another object's slots).
#include "core/arg_readers.h"
#include "core/error.h"
#include "core/mem.h"
#include "core/refarray.h"
#include "object/context_stack.h"
#include "object/object_base.h"
#include "script/js_builtins.h"
#include "script/js_convert.h"
#include "script/js_function.h"
#include "script/js_object.h"

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {
// The decimal name of an element.
struct ElementName {
    char text[16];
    explicit ElementName(uint32_t k) { std::snprintf(text, sizeof text, "%u", k); }
};

const char* TextOf(const RValue* v) { return v->pStr && v->pStr->m_text ? v->pStr->m_text : ""; }

// An object value of o.
RValue ValueOf(QXObjectBase* o)
{
    RValue v{{0.0}, 0, VALUE_OBJECT};
    v.pObj = o;
    return v;
}

RValue Number(double d) { return RValue{{d}, 0, VALUE_NUMBER}; }

// "length" through [[Get]] as uint32 (0 when absent).
uint32_t LengthOf(QXObjectBase* o)
{
    RValue length;
    JS_GetPropertyValue(o, &length, "length");
    const uint32_t k = rvalue_kind(&length);
    if (k == VALUE_UNSET || k == VALUE_UNDEFINED)
        return 0;
    return arg_uint32(&length, 0);
}

// Element k along the chain (borrowed; unset when absent) and whether it exists.
void GetElement(QXObjectBase* o, uint32_t k, RValue* out) { JS_GetPropertyValue(o, out, ElementName(k).text); }
bool HasElement(QXObjectBase* o, uint32_t k) { return JS_HasProperty(o, ElementName(k).text); }
void PutElement(QXObjectBase* o, uint32_t k, const RValue* v) { JS_Put(o, v, ElementName(k).text, false); }
void DeleteElement(QXObjectBase* o, uint32_t k)
{
    RValue out;
    JS_DefaultDeleteProperty(o, &out, ElementName(k).text, true);
}
void PutLength(QXObjectBase* o, double n)
{
    const RValue v = Number(n);
    JS_Put(o, &v, "length", false);
}

// The storage of an Array this, else null (the storage methods' view of any other object).
QXObjectBase* StorageOf(QXObjectBase* self)
{
    return JS_HasClass(self, "Array") ? JS_ArrayStorage(self) : nullptr;
}
uint32_t StorageLength(QXObjectBase* storage) { return storage ? storage->slotCount : 0; }
// Element i of a storage, or null beyond its cells.
RValue* StorageCell(QXObjectBase* storage, uint32_t i)
{
    return storage && storage->slots && i < storage->slotCapacity && i < storage->slotCount ? &storage->slots[i] : nullptr;
}

// Stores a counted copy of v at index k of a new result Array through its define hook, with
// the attribute word or-ed with 7.
void DefineInResult(QXObjectBase* array, uint32_t k, const RValue* v)
{
    RValue copy = *v;
    copy.flags |= JS_ENUMERABLE | JS_CONFIGURABLE | JS_WRITABLE;
    JS_DefineOwnProperty(array, ElementName(k).text, &copy, false);
}

// A number argument read as int32 (missing: fallback).
int32_t IntArgument(int argc, RValue* args, int k, int32_t fallback) { return argc > k ? arg_int32(args, k) : fallback; }

// A relative position: negative counts from the end (at least 0), otherwise capped at n.
uint32_t Relative(int32_t value, uint32_t n)
{
    if (value < 0) {
        const int64_t p = int64_t(n) + value;
        return p < 0 ? 0 : uint32_t(p);
    }
    return uint32_t(value) > n ? n : uint32_t(value);
}

// The text of a value through ToString into s; false (message thrown) when it fails.
bool AppendText(std::string& s, const RValue* v, const char* failure, int* status)
{
    RValue text = JS_Unset();
    const int code = F_JS_ToString(&text, v);
    if (code == 0 && rvalue_kind(&text) == VALUE_STRING)
        s += TextOf(&text);
    rvalue_destroy(&text);
    if (code == 1)
        JS_ThrowTypeError(failure);
    *status = code;
    return code == 0;
}

// The objects whose join is under way, innermost last: an object met again inside its own join
// (an Array that holds itself, directly or through others) joins as the empty string instead of
// recursing without end.
std::vector<QXObjectBase*> g_ArrayJoining;

// Marks an object's join as under way for the scope.
struct JoinScope {
    explicit JoinScope(QXObjectBase* o) { g_ArrayJoining.push_back(o); }
    ~JoinScope() { g_ArrayJoining.pop_back(); }
    JoinScope(const JoinScope&) = delete;
    JoinScope& operator=(const JoinScope&) = delete;
};

// Whether an object's join is already under way.
bool Joining(QXObjectBase* o)
{
    return std::find(g_ArrayJoining.begin(), g_ArrayJoining.end(), o) != g_ArrayJoining.end();
}

// join's loop with a separator; each present element through convert.
template <typename Convert>
void JoinWith(RValue* result, QXObjectBase* self, const std::string& separator, Convert convert)
{
    if (Joining(self)) {
        rvalue_set_undefined(result);
        RValue_InitString(result, "");
        return;
    }
    JoinScope joining(self);
    const uint32_t n = LengthOf(self);
    std::string text;
    bool afterHole = false;
    for (uint32_t k = 0; k < n; k++) {
        if (k > 0 && !afterHole)
            text += separator;
        RValue element;
        GetElement(self, k, &element);
        afterHole = JS_IsUnset(&element);
        const uint32_t kind = rvalue_kind(&element);
        if (afterHole || kind == VALUE_UNDEFINED || kind == VALUE_NULL)
            continue;
        RValue held;
        rvalue_init_copy(&held, &element);
        const bool ok = convert(text, &held);
        rvalue_destroy(&held);
        if (!ok)
            return;
    }
    rvalue_set_undefined(result);
    RValue_InitString(result, text.c_str());
}

// The callback check of the callback methods and sort; the message names the method.
bool CheckCallback(int argc, RValue* args, const char* method, const char* text)
{
    if (argc > 0 && JS_IsCallable(&args[0]))
        return true;
    JS_ThrowTypeError((std::string(text) + method).c_str());
    return false;
}

// Calls the callback: 0 done, 2 an exception is pending.
int CallBack(QXObjectBase* self, RValue* result, const RValue* function, int32_t argc, RValue* args, const char* method)
{
    if (!JS_IsCallable(function)) {
        JS_ThrowTypeError((std::string("Type error occurred in function called by Array.prototype.") + method).c_str());
        return 2;
    }
    return JS_CallFunction(self, result, function->pObj, argc, args);
}

enum class Each { Every, Some, ForEach, Map, Filter };

// every, some, forEach, map, filter over the present elements of the storage.
void Iterate(Each what, const char* method, RValue* result, QXObjectBase* self, int argc, RValue* args)
{
    if (!CheckCallback(argc, args, method, "Could not call comparison function from Array.prototype."))
        return;
    const RValue function = args[0];
    QXObjectBase* thisArg = argc > 1 && rvalue_kind(&args[1]) == VALUE_OBJECT ? args[1].pObj : nullptr;
    const uint32_t n = StorageLength(StorageOf(self));
    RValue made = JS_Undefined();
    QXObjectBase* out = nullptr;
    if (what == Each::Map || what == Each::Filter)
        out = JS_CreateArray(&made, 0);
    ContextStackScope holding(out);
    for (uint32_t k = 0; k < n; k++) {
        RValue* cell = StorageCell(StorageOf(self), k);
        if (!cell || JS_IsUnset(cell)) {
            if (what == Each::Map) {
                const RValue absent = JS_Unset();
                JS_ArrayStorageWrite(JS_ArrayStorage(out), k, &absent);
            }
            continue;
        }
        RValue call[3];
        rvalue_init_copy(&call[0], cell);
        call[1] = Number(k);
        call[2] = ValueOf(self);
        RValue value = JS_Undefined();
        const int code = CallBack(thisArg, &value, &function, 3, call, method);
        rvalue_destroy(&call[0]);
        if (code == 2) {
            rvalue_destroy(&value);
            return;
        }
        const bool truth = what == Each::ForEach || what == Each::Map ? false : JS_ToBoolean(&value);
        switch (what) {
        case Each::Every:
            if (!truth) {
                rvalue_destroy(&value);
                rvalue_set_bool(result, false);
                return;
            }
            break;
        case Each::Some:
            if (truth) {
                rvalue_destroy(&value);
                rvalue_set_bool(result, true);
                return;
            }
            break;
        case Each::Map: JS_ArrayStorageWrite(JS_ArrayStorage(out), k, &value); break;
        case Each::Filter:
            if (truth)
                if (RValue* now = StorageCell(StorageOf(self), k)) {
                    RValue copy;
                    rvalue_init_copy(&copy, now);
                    JS_ArrayStorageWrite(JS_ArrayStorage(out), JS_ArrayStorage(out)->slotCount, &copy);
                    rvalue_destroy(&copy);
                }
            break;
        case Each::ForEach: break;
        }
        rvalue_destroy(&value);
    }
    rvalue_set_undefined(result);
    if (what == Each::Every || what == Each::Some)
        rvalue_set_bool(result, what == Each::Every);
    else if (out)
        *result = made;
}

// reduce and reduceRight; an empty array without an initial value throws TypeError.
void Reduce(bool right, RValue* result, QXObjectBase* self, int argc, RValue* args)
{
    const char* method = right ? "reduceRight" : "reduce";
    if (!CheckCallback(argc, args, method, "Could not call comparison function from Array.prototype."))
        return;
    const RValue function = args[0];
    const uint32_t n = StorageLength(StorageOf(self));
    RValue accumulator = JS_Undefined();
    int64_t k;
    if (argc >= 2) {
        rvalue_init_copy(&accumulator, &args[1]);
        k = right ? int64_t(n) - 1 : 0;
    } else {
        if (n == 0) {
            JS_ThrowTypeError("Reduce of empty array with no initial value");
            return;
        }
        const uint32_t first = right ? n - 1 : 0;
        if (RValue* cell = StorageCell(StorageOf(self), first))
            rvalue_init_copy(&accumulator, cell);
        k = right ? int64_t(n) - 2 : 1;
    }
    for (; right ? k >= 0 : k < int64_t(n); k += right ? -1 : 1) {
        RValue* cell = StorageCell(StorageOf(self), uint32_t(k));
        if (!cell || JS_IsUnset(cell))
            continue;
        RValue call[4];
        call[0] = accumulator;
        rvalue_init_copy(&call[1], cell);
        call[2] = Number(double(k));
        call[3] = ValueOf(self);
        RValue value = JS_Undefined();
        const int code = CallBack(nullptr, &value, &function, 4, call, method);
        rvalue_destroy(&call[1]);
        if (code == 2) {
            rvalue_destroy(&value);
            rvalue_destroy(&accumulator);
            return;
        }
        rvalue_destroy(&accumulator);
        accumulator = value;
    }
    rvalue_set_undefined(result);
    *result = accumulator;
}

// sort's comparison of two elements: <0, 0, >0, or -4 (an exception is pending) and -5 (the
// comparison function is gone or a conversion failed).
int32_t CompareElements(const RValue* function, const RValue* x, const RValue* y)
{
    if (function) {
        if (!JS_IsCallable(function))
            return -5;
        RValue call[2];
        rvalue_init_copy(&call[0], x);
        rvalue_init_copy(&call[1], y);
        RValue value = JS_Undefined();
        const int code = JS_CallFunction(nullptr, &value, function->pObj, 2, call);
        rvalue_destroy(&call[0]);
        rvalue_destroy(&call[1]);
        double d = 0;
        switch (rvalue_kind(&value)) {
        case VALUE_NUMBER: case VALUE_BOOL: d = value.val; break;
        case VALUE_INT32: d = value.v32; break;
        case VALUE_INT64: d = double(value.v64); break;
        default: break;
        }
        rvalue_destroy(&value);
        if (code == 2)
            return -4;
        return d <= -1 ? -1 : d >= 1 ? 1 : 0;  // truncated toward zero: 0.5 is equal
    }
    if (rvalue_kind(x) == VALUE_UNDEFINED)
        return 1;
    if (rvalue_kind(y) == VALUE_UNDEFINED)
        return -1;
    RValue a = JS_Unset(), b = JS_Unset();
    int code = F_JS_ToString(&a, x);
    if (code == 0)
        code = F_JS_ToString(&b, y);
    int32_t answer = 0;
    if (code == 0) {
        const int c = std::strcmp(TextOf(&a), TextOf(&b));
        answer = c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    rvalue_destroy(&a);
    rvalue_destroy(&b);
    return code == 0 ? answer : code == 2 ? -4 : -5;
}

// The exchange quicksort over the storage's cells (read afresh after every comparison, so a
// comparison function that changes the array never makes it read outside the storage).
int32_t Quicksort(QXObjectBase* self, const RValue* function, uint32_t lo, uint32_t hi)
{
    if (lo >= hi)
        return 0;
    auto swap = [self](uint32_t i, uint32_t j) {
        RValue* a = StorageCell(StorageOf(self), i);
        RValue* b = StorageCell(StorageOf(self), j);
        if (!a || !b)
            return false;
        RValue t;
        std::memcpy(static_cast<void*>(&t), a, sizeof t);
        std::memcpy(static_cast<void*>(a), b, sizeof t);
        std::memcpy(static_cast<void*>(b), &t, sizeof t);
        return true;
    };
    if (!swap(lo + (hi - lo) / 2, lo))
        return 0;
    uint32_t last = lo;
    for (uint32_t i = lo + 1; i <= hi; i++) {
        RValue* x = StorageCell(StorageOf(self), i);
        RValue* pivot = StorageCell(StorageOf(self), lo);
        if (!x || !pivot)
            return 0;
        RValue heldX, heldPivot;
        rvalue_init_copy(&heldX, x);
        rvalue_init_copy(&heldPivot, pivot);
        const int32_t c = CompareElements(function, &heldX, &heldPivot);
        rvalue_destroy(&heldX);
        rvalue_destroy(&heldPivot);
        if (c == -4 || c == -5)
            return c;
        if (c < 0 && !swap(i, ++last))
            return 0;
    }
    if (!swap(lo, last))
        return 0;
    if (last > lo) {
        const int32_t c = Quicksort(self, function, lo, last - 1);
        if (c != 0)
            return c;
    }
    return Quicksort(self, function, last + 1, hi);
}
}  // namespace

// The Array constructor: one number gives that length with holes, anything else the elements.
void JS_ArrayConstruct(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    rvalue_set_undefined(result);
    if (argc == 1) {
        const uint32_t k = rvalue_kind(&args[0]);
        double length = -1;
        bool numeric = true;
        if (k == VALUE_NUMBER)
            length = args[0].val;
        else if (k == VALUE_INT32)
            length = args[0].v32 < 0 ? -1 : double(args[0].v32);
        else if (k == VALUE_INT64)
            length = (uint64_t(args[0].v64) >> 32) != 0 ? -1 : double(args[0].v64);
        else
            numeric = false;
        if (numeric) {
            // Lengths up to 4294967295 are valid, but every element has its cell: beyond
            // the most an Array holds the length is refused like an invalid one.
            if (!(length >= 0 && length <= JS_ARRAY_MAX_LENGTH && length == std::floor(length))) {
                JS_ThrowRangeError("NoMessage");
                return;
            }
            QXObjectBase* array = JS_CreateArray(result, uint32_t(length));
            JS_ArrayStorage(array)->slotCount = uint32_t(length);
            return;
        }
        // The element is writable and configurable like every other element write (the
        // argument's own flags word would leave it read-only).
        QXObjectBase* array = JS_CreateArray(result, 1);
        QXObjectBase* storage = JS_ArrayStorage(array);
        ContextStackScope receiving(storage);
        storage->slotCount = 1;
        JS_StoreCell(&storage->slots[0], &args[0], JS_CONFIGURABLE | JS_WRITABLE);
        return;
    }
    const uint32_t n = uint32_t(argc < 0 ? 0 : argc);
    QXObjectBase* array = JS_CreateArray(result, n);
    QXObjectBase* storage = JS_ArrayStorage(array);
    ContextStackScope receiving(storage);
    storage->slotCount = n;
    for (uint32_t i = 0; i < n; i++)
        JS_StoreCell(&storage->slots[i], &args[i], JS_CONFIGURABLE | JS_WRITABLE);
}

// Array.isArray(value).
void JS_ArrayIsArray(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    rvalue_set_bool(result, argc > 0 && rvalue_kind(&args[0]) == VALUE_OBJECT && JS_HasClass(args[0].pObj, "Array"));
}

namespace {
// toString: this.join() when callable, else Object.prototype.toString.
void ArrayToString(RValue* result, QXObjectBase* self, QXObjectBase*, int, RValue*)
{
    RValue join;
    JS_GetPropertyValue(self, &join, "join");
    if (rvalue_kind(&join) == VALUE_OBJECT && JS_IsCallable(&join)) {
        RValue held;
        rvalue_init_copy(&held, &join);
        JS_CallFunction(self, result, held.pObj, 0, nullptr);
        rvalue_destroy(&held);
        return;
    }
    JS_IsCallable(&join);  // reports a kind the test does not know
    RValue fallback;
    JS_GetPropertyValue(g_JS.objectPrototype, &fallback, "toString");
    if (JS_IsCallable(&fallback))
        JS_CallFunction(self, result, fallback.pObj, 0, nullptr);
}

// toLocaleString: each element's own toLocaleString(), joined with ",".
void ArrayToLocaleString(RValue* result, QXObjectBase* self, QXObjectBase*, int, RValue*)
{
    JoinWith(result, self, ",", [](std::string& text, const RValue* element) {
        RValue object = JS_Unset();
        const int code = F_JS_ToObject(&object, element);
        if (code != 0 || rvalue_kind(&object) != VALUE_OBJECT) {
            rvalue_destroy(&object);
            if (code != 2)
                JS_ThrowTypeError("Array.toLocaleString : toString on element caused exception");
            return false;
        }
        RValue method;
        JS_GetPropertyValue(object.pObj, &method, "toLocaleString");
        bool ok = true;
        if (JS_IsCallable(&method)) {
            RValue value = JS_Undefined();
            if (JS_CallFunction(object.pObj, &value, method.pObj, 0, nullptr) == 2) {
                ok = false;
            } else {
                int status;
                ok = AppendText(text, &value, "Array.toLocaleString : toString on element caused exception", &status);
            }
            rvalue_destroy(&value);
        }
        rvalue_destroy(&object);
        return ok;
    });
}

// join(separator).
void ArrayJoin(RValue* result, QXObjectBase* self, QXObjectBase*, int argc, RValue* args)
{
    std::string separator = ",";
    if (argc > 0) {
        separator.clear();
        int status;
        if (!AppendText(separator, &args[0], "Array.join : toString on seperator caused exception", &status))
            return;
    }
    JoinWith(result, self, separator, [](std::string& text, const RValue* element) {
        int status;
        return AppendText(text, element, "Array.join : toString on element caused exception", &status);
    });
}

// concat(items...): this and the arguments; Arrays give their present elements, anything else
// its text.
void ArrayConcat(RValue* result, QXObjectBase* self, QXObjectBase*, int argc, RValue* args)
{
    RValue made;
    QXObjectBase* out = JS_CreateArray(&made, 0);
    ContextStackScope holding(out);
    uint32_t next = 0;
    for (int item = -1; item < argc; item++) {
        const RValue value = item < 0 ? ValueOf(self) : args[item];
        QXObjectBase* storage = rvalue_kind(&value) == VALUE_OBJECT ? StorageOf(value.pObj) : nullptr;
        if (storage) {
            for (uint32_t k = 0; k < storage->slotCount; k++)
                if (RValue* cell = StorageCell(storage, k); cell && !JS_IsUnset(cell))
                    if (!JS_ArrayStorageWrite(JS_ArrayStorage(out), next++, cell))
                        return;  // beyond the most elements: thrown once, not for every one left
            continue;
        }
        RValue text = JS_Unset();
        const int code = F_JS_ToString(&text, &value);
        if (code != 0) {
            rvalue_destroy(&text);
            if (code == 1)
                JS_ThrowTypeError("Array.concat : toString on element caused exception");
            return;
        }
        const bool written = JS_ArrayStorageWrite(JS_ArrayStorage(out), next++, &text);
        rvalue_destroy(&text);
        if (!written)
            return;
    }
    rvalue_set_undefined(result);
    *result = made;
}

// pop: removes and returns the last element.
void ArrayPop(RValue* result, QXObjectBase* self, QXObjectBase*, int, RValue*)
{
    rvalue_set_undefined(result);
    const uint32_t n = LengthOf(self);
    if (n == 0)
        return;
    RValue last;
    GetElement(self, n - 1, &last);
    if (!JS_IsUnset(&last))
        rvalue_init_copy(result, &last);
    DeleteElement(self, n - 1);
    PutLength(self, n - 1);
}

// push(values...): appends, returns the new length.
void ArrayPush(RValue* result, QXObjectBase* self, QXObjectBase*, int argc, RValue* args)
{
    const uint32_t n = LengthOf(self);
    QXObjectBase* storage = StorageOf(self);
    if (storage && argc == 1) {
        if (JS_ArrayStorageWrite(storage, n, &args[0]))
            rvalue_set_real(result, double(n) + 1);
        return;
    }
    for (int i = 0; i < argc; i++)
        PutElement(self, n + uint32_t(i), &args[i]);
    PutLength(self, double(n) + argc);
    rvalue_set_real(result, double(n) + argc);
}

// reverse: swaps in place, holes moving with their partners; returns this.
void ArrayReverse(RValue* result, QXObjectBase* self, QXObjectBase*, int, RValue*)
{
    const uint32_t n = LengthOf(self);
    for (uint32_t lower = 0; n >= 2 && lower < n / 2; lower++) {
        const uint32_t upper = n - 1 - lower;
        RValue a = JS_Unset(), b = JS_Unset(), found;
        GetElement(self, lower, &found);
        if (!JS_IsUnset(&found))
            rvalue_init_copy(&a, &found);
        GetElement(self, upper, &found);
        if (!JS_IsUnset(&found))
            rvalue_init_copy(&b, &found);
        const bool hasLower = HasElement(self, lower), hasUpper = HasElement(self, upper);
        if (hasLower && hasUpper) {
            PutElement(self, lower, &b);
            PutElement(self, upper, &a);
        } else if (hasUpper) {
            PutElement(self, lower, &b);
            DeleteElement(self, upper);
        } else if (hasLower) {
            PutElement(self, upper, &a);
            DeleteElement(self, lower);
        }
        rvalue_destroy(&a);
        rvalue_destroy(&b);
    }
    rvalue_set_undefined(result);
    *result = ValueOf(self);
}

// Moves element from to to ([[Put]] when it exists, else deletes the target).
void MoveElement(QXObjectBase* self, uint32_t from, uint32_t to)
{
    if (!HasElement(self, from)) {
        DeleteElement(self, to);
        return;
    }
    RValue v, held;
    GetElement(self, from, &v);
    rvalue_init_copy(&held, &v);
    PutElement(self, to, &held);
    rvalue_destroy(&held);
}

// shift: removes and returns the first element.
void ArrayShift(RValue* result, QXObjectBase* self, QXObjectBase*, int, RValue*)
{
    rvalue_set_undefined(result);
    const uint32_t n = LengthOf(self);
    if (n == 0) {
        PutLength(self, 0);
        return;
    }
    RValue first;
    GetElement(self, 0, &first);
    if (!JS_IsUnset(&first))
        rvalue_init_copy(result, &first);
    for (uint32_t k = 1; k < n; k++)
        MoveElement(self, k, k - 1);
    DeleteElement(self, n - 1);
    PutLength(self, n - 1);
}

// slice(start, end): a new Array of the range, holes kept as holes.
void ArraySlice(RValue* result, QXObjectBase* self, QXObjectBase*, int argc, RValue* args)
{
    const uint32_t n = LengthOf(self);
    const uint32_t start = Relative(IntArgument(argc, args, 0, 0), n);
    const uint32_t end = argc >= 2 ? Relative(arg_int32(args, 1), n) : n;
    RValue made;
    QXObjectBase* out = JS_CreateArray(&made, 0);
    ContextStackScope holding(out);
    for (uint32_t k = start; k < end; k++) {
        if (!HasElement(self, k))
            continue;
        RValue v;
        GetElement(self, k, &v);
        DefineInResult(out, k - start, &v);
    }
    rvalue_set_undefined(result);
    *result = made;
}

// splice(start, deleteCount, items...): removes and inserts; a new Array of the removed ones.
void ArraySplice(RValue* result, QXObjectBase* self, QXObjectBase*, int argc, RValue* args)
{
    const uint32_t n = LengthOf(self);
    const uint32_t start = Relative(IntArgument(argc, args, 0, 0), n);
    const int32_t wanted = IntArgument(argc, args, 1, 0);
    const uint32_t deleteCount = wanted < 1 ? 0 : std::min(uint32_t(wanted), n - start);
    const uint32_t itemCount = argc > 2 ? uint32_t(argc - 2) : 0;
    RValue made;
    QXObjectBase* out = JS_CreateArray(&made, 0);
    ContextStackScope holding(out);
    for (uint32_t k = 0; k < deleteCount; k++) {
        if (!HasElement(self, start + k))
            continue;
        RValue v;
        GetElement(self, start + k, &v);
        DefineInResult(out, k, &v);
    }
    if (itemCount < deleteCount) {
        for (uint32_t k = start; k < n - deleteCount; k++)
            MoveElement(self, k + deleteCount, k + itemCount);
        for (uint32_t k = n; k > n - deleteCount + itemCount; k--)
            DeleteElement(self, k - 1);
    } else if (itemCount > deleteCount) {
        for (uint32_t k = n - deleteCount; k > start; k--)
            MoveElement(self, k + deleteCount - 1, k + itemCount - 1);
    }
    for (uint32_t j = 0; j < itemCount; j++)
        PutElement(self, start + j, &args[2 + j]);
    PutLength(self, double(n) - deleteCount + itemCount);
    rvalue_set_undefined(result);
    *result = made;
}

// sort(comparefn): the storage sorted in place; returns this.
void ArraySort(RValue* result, QXObjectBase* self, QXObjectBase*, int argc, RValue* args)
{
    if (argc > 0 && !CheckCallback(argc, args, "sort", "Could not call comparison function from Array.prototype."))
        return;
    const RValue function = argc > 0 ? args[0] : JS_Unset();
    const uint32_t n = StorageLength(StorageOf(self));
    const int32_t code = n > 1 ? Quicksort(self, argc > 0 ? &function : nullptr, 0, n - 1) : 0;
    if (code == -4)
        return;
    if (code == -5) {
        JS_ThrowTypeError("Could not convert array entry to string in call to Array.prototype.sort.");
        return;
    }
    rvalue_set_undefined(result);
    *result = ValueOf(self);
}

// unshift(values...): the storage moved up; returns the new length.
void ArrayUnshift(RValue* result, QXObjectBase* self, QXObjectBase*, int argc, RValue* args)
{
    QXObjectBase* storage = StorageOf(self);
    const uint32_t n = StorageLength(storage), c = uint32_t(argc < 0 ? 0 : argc);
    rvalue_set_real(result, double(n) + c);
    if (!storage || c == 0)
        return;
    ContextStackScope receiving(storage);
    if (!JS_ArrayStorageSetLength(storage, uint32_t(std::min<uint64_t>(uint64_t(n) + c, UINT32_MAX)))) {
        rvalue_set_undefined(result);
        return;
    }
    std::memmove(static_cast<void*>(storage->slots + c), storage->slots, sizeof(RValue) * n);
    for (uint32_t i = 0; i < c; i++) {  // writable like every element write, not the argument's flags
        rvalue_init_copy(&storage->slots[i], &args[i]);
        storage->slots[i].flags = JS_CONFIGURABLE | JS_WRITABLE;
    }
}

// indexOf(search, fromIndex): the first strictly equal element from the start (unsigned).
void ArrayIndexOf(RValue* result, QXObjectBase* self, QXObjectBase*, int argc, RValue* args)
{
    rvalue_set_real(result, -1);
    QXObjectBase* storage = StorageOf(self);
    const uint32_t n = StorageLength(storage);
    const RValue search = argc > 0 ? args[0] : JS_Undefined();
    for (uint32_t k = uint32_t(IntArgument(argc, args, 1, 0)); k < n; k++)
        if (RValue* cell = StorageCell(storage, k); cell && JS_StrictEquals(&search, cell)) {
            rvalue_set_real(result, k);
            return;
        }
}

// lastIndexOf(search, fromIndex): the last strictly equal element at or below the start.
void ArrayLastIndexOf(RValue* result, QXObjectBase* self, QXObjectBase*, int argc, RValue* args)
{
    rvalue_set_real(result, -1);
    QXObjectBase* storage = StorageOf(self);
    const uint32_t n = StorageLength(storage);
    if (n == 0)
        return;
    const int32_t from = IntArgument(argc, args, 1, int32_t(n - 1));
    if (from < 0)
        return;
    const RValue search = argc > 0 ? args[0] : JS_Undefined();
    for (int64_t k = std::min<int64_t>(from, n - 1); k >= 0; k--)
        if (RValue* cell = StorageCell(storage, uint32_t(k)); cell && JS_StrictEquals(&search, cell)) {
            rvalue_set_real(result, double(k));
            return;
        }
}

void ArrayEvery(RValue* r, QXObjectBase* s, QXObjectBase*, int n, RValue* a) { Iterate(Each::Every, "every", r, s, n, a); }
void ArraySome(RValue* r, QXObjectBase* s, QXObjectBase*, int n, RValue* a) { Iterate(Each::Some, "some", r, s, n, a); }
void ArrayForEach(RValue* r, QXObjectBase* s, QXObjectBase*, int n, RValue* a) { Iterate(Each::ForEach, "forEach", r, s, n, a); }
void ArrayMap(RValue* r, QXObjectBase* s, QXObjectBase*, int n, RValue* a) { Iterate(Each::Map, "map", r, s, n, a); }
void ArrayFilter(RValue* r, QXObjectBase* s, QXObjectBase*, int n, RValue* a) { Iterate(Each::Filter, "filter", r, s, n, a); }
void ArrayReduce(RValue* r, QXObjectBase* s, QXObjectBase*, int n, RValue* a) { Reduce(false, r, s, n, a); }
void ArrayReduceRight(RValue* r, QXObjectBase* s, QXObjectBase*, int n, RValue* a) { Reduce(true, r, s, n, a); }
}  // namespace

namespace {
// A method called without a this object (a callback's missing this) throws TypeError, as
// ToObject of undefined does.
template <void (*F)(RValue*, QXObjectBase*, QXObjectBase*, int, RValue*)>
void WithThis(RValue* result, QXObjectBase* self, QXObjectBase* other, int argc, RValue* args)
{
    if (!self) {
        JS_ThrowTypeError("Array.prototype method called on null or undefined");
        return;
    }
    F(result, self, other, argc, args);
}
}  // namespace

const JSMethod g_JSArrayMethods[] = {
    {"toString", WithThis<ArrayToString>, 0},       {"toLocaleString", WithThis<ArrayToLocaleString>, 0},
    {"concat", WithThis<ArrayConcat>, 1},           {"join", WithThis<ArrayJoin>, 0},
    {"pop", WithThis<ArrayPop>, 0},                 {"push", WithThis<ArrayPush>, 1},
    {"reverse", WithThis<ArrayReverse>, 0},         {"shift", WithThis<ArrayShift>, 0},
    {"slice", WithThis<ArraySlice>, 2},             {"sort", WithThis<ArraySort>, 1},
    {"splice", WithThis<ArraySplice>, 2},           {"unshift", WithThis<ArrayUnshift>, 1},
    {"indexOf", WithThis<ArrayIndexOf>, 1},         {"lastIndexOf", WithThis<ArrayLastIndexOf>, 1},
    {"every", WithThis<ArrayEvery>, 1},             {"some", WithThis<ArraySome>, 1},
    {"forEach", WithThis<ArrayForEach>, 1},         {"map", WithThis<ArrayMap>, 1},
    {"filter", WithThis<ArrayFilter>, 1},           {"reduce", WithThis<ArrayReduce>, 1},
    {"reduceRight", WithThis<ArrayReduceRight>, 1},
};
const int32_t g_JSArrayMethodCount = int32_t(sizeof g_JSArrayMethods / sizeof g_JSArrayMethods[0]);

// @@NewArray@@(values...): an Array of the values (attribute word 7), capacity at least 8.
void JS_NewArrayBuiltin(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    const uint32_t n = uint32_t(argc < 0 ? 0 : argc);
    rvalue_set_undefined(result);
    QXObjectBase* storage = JS_ArrayStorage(JS_CreateArray(result, n < 8 ? 8 : n));
    ContextStackScope receiving(storage);
    storage->slotCount = n;
    for (uint32_t i = 0; i < n; i++)
        JS_StoreCell(&storage->slots[i], &args[i], JS_ENUMERABLE | JS_CONFIGURABLE | JS_WRITABLE);
}

// @@NewCLLArray@@(values...): an engine array of the values.
void JS_NewCLLArrayBuiltin(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    rvalue_set_undefined(result);
    result->pArr = RefArray_Create(result);
    result->kind = VALUE_ARRAY;
    ContextStackScope receiving(nullptr);
    for (int i = 0; i < argc; i++)
        array_set_value(result, &args[i], i);
}
