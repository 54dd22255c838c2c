// script/js_convert.cpp: ToPrimitive and the default value, ToNumber, ToString, ToBoolean,
// ToObject with the wrapper objects, the integer conversions and the callability test.
#include "script/js_convert.h"

#include "core/dtoa.h"
#include "core/error.h"
#include "core/console.h"
#include "core/string_util.h"
#include "object/context_stack.h"
#include "object/object_base.h"
#include "object/variable_names.h"
#include "script/js_function.h"
#include "script/js_object.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {
// Kinds that are primitives of the conversions.
bool IsPrimitiveKind(uint32_t k)
{
    // An object or an engine-only kind (array, pointer, vector, accessor, iterator) gives false.
    // F_JS_ToPrimitive copies a kind accepted here as it is, and JS_Object_DefaultValue accepts a
    // method's answer by the same test.
    switch (k) {
    case VALUE_NUMBER: case VALUE_STRING: case VALUE_UNDEFINED: case VALUE_INT32: case VALUE_INT64:
    case VALUE_NULL: case VALUE_BOOL: return true;
    default: return false;
    }
}

// Kinds the callability test reports as unhandled.
bool IsForeignKind(uint32_t k)
{
    switch (k) {
    case VALUE_ARRAY: case VALUE_PTR: case VALUE_VEC3: case VALUE_VEC4: case VALUE_VEC44: case VALUE_ACCESSOR:
    case VALUE_ITERATOR: return true;
    default: return false;
    }
}

// A number kind's value as a double.
double NumberValue(const RValue* v)
{
    // A bool keeps its 1 or 0 in val, so the default branch reads it too. An int64 beyond 2^53 may
    // round when it becomes a double.
    switch (rvalue_kind(v)) {
    case VALUE_INT32: return double(v->v32);
    case VALUE_INT64: return double(v->v64);
    default: return v->val;
    }
}

const char* TextOf(const RValue* v) { return v->pStr && v->pStr->m_text ? v->pStr->m_text : ""; }

// Skips white-space characters.
const char* SkipWhiteSpace(const char* p)
{
    for (;;) {
        const char* q = p;
        // The decoder moves q, and p follows only once the character proves to be white space, so
        // the returned pointer stands on the first character to keep. The terminator decodes to 0
        // and ends the loop.
        const uint32_t cp = JS_DecodeUTF8(&q);
        if (cp == 0 || !JS_IsWhiteSpace(cp))
            return p;
        p = q;
    }
}

// The length of a decimal literal's longest prefix at p (sign, digits, fraction, exponent), or
// of one of strtod's infinity and NaN words after the sign; 0 when none.
size_t DecimalPrefix(const char* p)
{
    const char* q = p;
    if (*q == '+' || *q == '-')
        q++;
    // "infinity" has to come before "inf": with the order reversed, "-infinity" would match 4
    // characters instead of 9 and leave "inity" behind as trailing text.
    for (const char* word : {"infinity", "inf", "nan"})
        if (strncasecmp(q, word, std::strlen(word)) == 0)
            return size_t(q - p) + std::strlen(word);
    const char* digitsStart = q;
    while (*q >= '0' && *q <= '9')
        q++;
    // Digits on both sides of the point count together, so "5." and ".5" are literals of length 2,
    // while a lone "." or a bare sign has no digit and gives 0.
    size_t digits = size_t(q - digitsStart);
    if (*q == '.') {
        const char* f = ++q;
        while (*q >= '0' && *q <= '9')
            q++;
        digits += size_t(q - f);
    }
    if (digits == 0)
        return 0;
    // The exponent joins the prefix only when a digit follows it. "1e5" has length 3, but "1e" and
    // "1e+" stop after the 1, and the leftover "e" then makes JS_StringToNumber answer NaN.
    if (*q == 'e' || *q == 'E') {
        const char* e = q + 1;
        if (*e == '+' || *e == '-')
            e++;
        if (*e >= '0' && *e <= '9') {
            while (*e >= '0' && *e <= '9')
                e++;
            q = e;
        }
    }
    return size_t(q - p);
}

// The wrapper set-up: a plain object of a class with a prototype.
QXObjectBase* NewWrapper(RValue* result, const char* className, QXObjectBase* prototype)
{
    // JS_NewPlainObject puts the new object in result and returns it as well, so the class and
    // prototype set here show through the caller's result. The caller adds the primitive value.
    QXObjectBase* o = JS_NewPlainObject(result);
    o->classText = className;
    o->prototype = prototype;
    return o;
}

// A fresh object whose "constructor" refers back to o, in o's slot 0.
void LinkConstructor(QXObjectBase* o)
{
    RValue link;
    JS_NewPlainObject(&link);
    JS_SetObject(link.pObj, "constructor", o, JS_CONFIGURABLE | JS_WRITABLE);
    JS_SetSlotObject(o, 0, link.pObj, JS_CONFIGURABLE | JS_WRITABLE);
}
}  // namespace

// The ToNumber of a text.
double JS_StringToNumber(const char* text)
{
    // A null, empty or all-blank text is 0, not NaN.
    const char* p = SkipWhiteSpace(text ? text : "");
    if (*p == 0)
        return 0.0;
    // NaN stands when no branch below recognises the text. In that case p has not moved either, so
    // the trailing-text test at the end gives NaN as well.
    double value = JS_NaN();
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        p += 2;
        uint32_t n = 0;
        int digits = 0;
        for (int d; (d = String_HexDigit(*p)) >= 0; p++, digits++)
            n = n * 16 + uint32_t(d);
        // "0x" with no digit after it is no number. A signed form such as "-0x10" does not come
        // this way: it goes to the decimal branch, which takes "-0" and leaves "x10", so it is
        // NaN.
        if (digits == 0)
            return JS_NaN();
        value = double(int32_t(n));
    } else if (std::strncmp(p, "+Infinity", 9) == 0 || std::strncmp(p, "-Infinity", 9) == 0) {
        value = p[0] == '-' ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        p += 9;
    } else if (std::strncmp(p, "Infinity", 8) == 0) {
        value = std::numeric_limits<double>::infinity();
        p += 8;
    } else if (*p == '+' || *p == '-' || *p == '.' || (*p >= '0' && *p <= '9')) {
        const size_t n = DecimalPrefix(p);
        // strtod gets a copy of just the measured prefix. Given the whole text it would apply its
        // own wider grammar and read "+0x10" as 16, where the prefix here is "+0".
        const std::string literal(p, n);
        value = n ? std::strtod(literal.c_str(), nullptr) : JS_NaN();
        // strtod can return a NaN with another sign or payload, for instance for "-nan"; this
        // replaces it with the runtime's own NaN value.
        if (std::isnan(value))
            value = JS_NaN();
        p += n;
    }
    // White space may follow the number, but nothing else may: "12 " gives 12 and "12px" gives
    // NaN.
    p = SkipWhiteSpace(p);
    return *p ? JS_NaN() : value;
}

// The shortest round-trip digits in the ECMAScript layout; "0" for both zeros.
void JS_NumberToText(double d, char* buffer, int size)
{
    if (std::isnan(d)) {
        std::snprintf(buffer, size_t(size), "NaN");
    } else if (std::isinf(d)) {
        // NaN and the infinities are handled before any digit formatting, and the next test
        // catches -0 as well, since -0.0 == 0.0, so no sign is printed for it.
        std::snprintf(buffer, size_t(size), "%s", d < 0 ? "-Infinity" : "Infinity");
    } else if (d == 0.0) {
        std::snprintf(buffer, size_t(size), "0");
    } else if (!Dtoa_Format(buffer, &d, 0, size)) {
        // Fallback when Dtoa_Format reports failure: 17 significant digits are enough to read the
        // same double back, though not always the shortest form.
        std::snprintf(buffer, size_t(size), "%.17g", d);
    }
}

// The low 32 bits are reread as signed: 2147483648 becomes -2147483648, and 4294967295 becomes -1.
int32_t JS_DoubleToInt32(double d) { return int32_t(JS_DoubleToUint32(d)); }

// sign * floor(|x|) modulo 2^32.
uint32_t JS_DoubleToUint32(double d)
{
    if (!std::isfinite(d) || d == 0.0)
        return 0;
    // Truncating first makes the remainder a whole number. fmod keeps the sign of its first
    // operand, so -1 leaves -1 and is lifted to 4294967295, while 4294967301 leaves 5. The sum
    // stays below 2^32, which keeps the final cast in range.
    const double t = std::trunc(d);
    const double m = std::fmod(t, 4294967296.0);
    const double u = m < 0 ? m + 4294967296.0 : m;
    return uint32_t(u);
}

// Primitives are copied; objects go to their default value.
int F_JS_ToPrimitive(RValue* result, const RValue* value, int hint)
{
    // On success the result is a new value for the caller to destroy. On status 1 or 2 it is not
    // written, which is why callers start it with JS_Unset before they destroy it on all paths.
    const uint32_t k = rvalue_kind(value);
    if (IsPrimitiveKind(k)) {
        rvalue_init_copy(result, value);
        return 0;
    }
    // The hint matters just for objects. An object value with a null pointer falls through to the
    // error below and gives 1.
    if (k == VALUE_OBJECT && value->pObj)
        return JS_Object_DefaultValue(value->pObj, result, hint);
    Error_Formatted("unhandled type for F_JS_ToPrimitive (%d)", int32_t(k));
    return 1;
}

// ES5 [[DefaultValue]]: valueOf and toString in the hint's order.
int JS_Object_DefaultValue(QXObjectBase* o, RValue* result, int hint)
{
    // Hints 0, 1, 7 and 10 are taken as given; with any other hint a Date prefers its text and the
    // rest prefer their number. The next test then folds 7 and 10 into 0, leaving two possible
    // orders.
    if (hint != 0 && hint != 1 && hint != 7 && hint != 10)
        hint = JS_HasClass(o, "Date") ? 1 : 0;
    if (hint != 1)
        hint = 0;
    const char* names[2] = {hint == 0 ? "valueOf" : "toString", hint == 0 ? "toString" : "valueOf"};
    for (int step = 0; step < 2; step++) {
        RValue method;
        JS_GetPropertyValue(o, &method, names[step]);
        const uint32_t mk = rvalue_kind(&method);
        if (!(mk == VALUE_OBJECT && JS_IsFunctionObject(method.pObj))) {
            // A missing or non-callable method is no error by itself: the other name gets its
            // turn, and status 1 follows when the second fails too. An engine-only kind is also
            // reported.
            if (IsForeignKind(mk))
                Error_Formatted("unhandled type for JS_IsCallable %d", int32_t(mk));
            if (step == 1)
                return 1;
            continue;
        }
        RValue called = JS_Undefined();
        // Status 2 from the call ends the conversion at once, without trying the second method,
        // and is passed up unchanged.
        if (JS_CallFunction(o, &called, method.pObj, 0, nullptr) == 2) {
            rvalue_destroy(&called);
            return 2;
        }
        // A primitive answer moves into the result, so called is not destroyed here. An object
        // answer is dropped and the next method tried: with hint 0, a valueOf that returns its own
        // object leads on to toString.
        if (IsPrimitiveKind(rvalue_kind(&called))) {
            rvalue_adopt(result, &called);
            return 0;
        }
        rvalue_destroy(&called);
    }
    return 1;
}

// ToNumber; an unhandled kind gives NaN (not whatever the caller left in the result).
int F_JS_ToNumber(RValue* result, const RValue* value)
{
    double d;
    switch (rvalue_kind(value)) {
    case VALUE_NUMBER: d = value->val; break;
    case VALUE_BOOL: d = value->val != 0.0 ? 1.0 : 0.0; break;
    case VALUE_INT32: case VALUE_INT64: d = NumberValue(value); break;
    case VALUE_NULL: d = 0.0; break;
    case VALUE_UNDEFINED: d = JS_NaN(); break;
    case VALUE_STRING: d = JS_StringToNumber(TextOf(value)); break;
    case VALUE_OBJECT: {
        RValue primitive = JS_Unset();
        const int code = F_JS_ToPrimitive(&primitive, value, 0);
        // The recursion goes one level deep at most, because the value passed on is no longer an
        // object. A failed conversion returns its status and leaves the result unwritten.
        if (code == 0 && rvalue_kind(&primitive) != VALUE_OBJECT) {
            const int inner = F_JS_ToNumber(result, &primitive);
            rvalue_destroy(&primitive);
            return inner;
        }
        rvalue_destroy(&primitive);
        return code ? code : 1;
    }
    // Engine-only kinds give NaN with status 0, so a caller can't recognise them by the status.
    default: d = JS_NaN(); break;
    }
    rvalue_set_real(result, d);
    return 0;
}

// ToString; a kind the runtime does not know reads "[[unknown]]".
int F_JS_ToString(RValue* result, const RValue* value)
{
    char text[256];
    switch (rvalue_kind(value)) {
    case VALUE_NUMBER: case VALUE_INT32: case VALUE_INT64:
        JS_NumberToText(NumberValue(value), text, sizeof text);
        break;
    case VALUE_STRING:
        rvalue_init_copy(result, value);
        // The flags word of a value can carry property attributes, so it is cleared to keep those
        // of the source out of the new text.
        result->flags = 0;
        return 0;
    case VALUE_UNDEFINED: std::snprintf(text, sizeof text, "undefined"); break;
    case VALUE_NULL: std::snprintf(text, sizeof text, "null"); break;
    case VALUE_BOOL: std::snprintf(text, sizeof text, "%s", value->val != 0.0 ? "true" : "false"); break;
    case VALUE_OBJECT: {
        RValue primitive = JS_Unset();
        // Hint 1 asks for toString first, where F_JS_ToNumber passes 0 and asks for valueOf. An
        // object with both methods can therefore give unrelated text and number.
        const int code = F_JS_ToPrimitive(&primitive, value, 1);
        if (code == 0 && rvalue_kind(&primitive) != VALUE_OBJECT) {
            const int inner = F_JS_ToString(result, &primitive);
            rvalue_destroy(&primitive);
            return inner;
        }
        rvalue_destroy(&primitive);
        return code ? code : 1;
    }
    default: std::snprintf(text, sizeof text, "[[unknown]]"); break;
    }
    RValue_InitString(result, text);
    result->flags = 0;
    return 0;
}

// ToBoolean.
bool JS_ToBoolean(const RValue* value)
{
    switch (rvalue_kind(value)) {
    case VALUE_NUMBER: case VALUE_INT32: case VALUE_INT64: {
        const double d = NumberValue(value);
        return d != 0.0 && !std::isnan(d);
    }
    case VALUE_UNDEFINED: case VALUE_NULL: return false;
    // Just the empty text is false; "0" and "false" are true. Likewise an object is true even when
    // it wraps false or 0.
    case VALUE_STRING: return TextOf(value)[0] != 0;
    case VALUE_OBJECT: return true;
    case VALUE_BOOL: return value->val != 0.0;
    default:
        Error_Formatted("unhandled type (%d) for JS_ToBoolean", int32_t(rvalue_kind(value)));
        return false;
    }
}

// ToObject: wrappers for primitives, the object itself, code 1 for undefined and null.
int F_JS_ToObject(RValue* result, const RValue* value)
{
    // The wrapper constructors take a non-const argument array, so they are handed this local copy
    // instead of value.
    RValue arg = *value;
    switch (rvalue_kind(value)) {
    case VALUE_NUMBER: case VALUE_INT32: case VALUE_INT64: {
        RValue n = JS_Unset();
        F_JS_ToNumber(&n, value);
        JS_NewNumberObject(result, nullptr, nullptr, 1, &n);
        return 0;
    }
    case VALUE_STRING: JS_NewStringObject(result, nullptr, nullptr, 1, &arg); return 0;
    case VALUE_BOOL: JS_NewBooleanObject(result, nullptr, nullptr, 1, &arg); return 0;
    case VALUE_OBJECT: rvalue_init_copy(result, value); return 0;
    // Status 1 comes back without a throw, so raising the TypeError is up to the caller.
    case VALUE_UNDEFINED: case VALUE_NULL: return 1;
    default:
        Error_Formatted("unhandled type (%d) for F_JS_ToObject", int32_t(rvalue_kind(value)));
        return 1;
    }
}

// The Object constructor's ToObject: an unhandled kind leaves the result and gives 0.
int JS_ToObjectForConstructor(RValue* result, const RValue* value)
{
    // The known kinds are picked out first so that an unhandled one doesn't reach F_JS_ToObject,
    // which would answer 1. Status 0 from here is thus no proof that the result was written.
    switch (rvalue_kind(value)) {
    case VALUE_NUMBER: case VALUE_INT32: case VALUE_INT64: case VALUE_STRING: case VALUE_BOOL: case VALUE_OBJECT:
    case VALUE_UNDEFINED: case VALUE_NULL: return F_JS_ToObject(result, value);
    default: Error_Formatted("Calling ToObject on an unhandled type %d", int32_t(rvalue_kind(value))); return 0;
    }
}

// The earlier ToObject: only objects convert.
int JS_ToObjectLegacy(RValue* result, const RValue* value)
{
    switch (rvalue_kind(value)) {
    case VALUE_OBJECT: rvalue_init_copy(result, value); return 0;
    case VALUE_NUMBER: case VALUE_INT32: case VALUE_INT64: case VALUE_BOOL:
        g_OutputConsole->Output("should be converting this to a Boolean or Number but they don't exist yet\n");
        return 1;
    case VALUE_STRING: g_OutputConsole->Output("should be converting this to a String but they don't exist yet\n"); return 1;
    case VALUE_UNDEFINED: case VALUE_NULL: return 1;
    default: Error_Formatted("unhandled type for F_JS_ToObject"); return 1;
    }
}

// ToInt32 and ToUint32: ToNumber, then the modular arithmetic.
int F_JS_ToInt32(RValue* result, const RValue* value)
{
    RValue n = JS_Unset();
    const int code = F_JS_ToNumber(&n, value);
    // The result is written only when ToNumber succeeds. 4294967301 gives 5 and 4294967295 gives
    // -1, both stored as doubles.
    if (code == 0)
        rvalue_set_real(result, double(JS_DoubleToInt32(n.val)));
    rvalue_destroy(&n);
    return code;
}

int F_JS_ToUint32(RValue* result, const RValue* value)
{
    RValue n = JS_Unset();
    const int code = F_JS_ToNumber(&n, value);
    if (code == 0) {
        const double d = n.val;
        // Truncated to 64 bits; magnitudes of 2^63 and more give 0.
        const bool fits = std::isfinite(d) && std::fabs(d) < 9223372036854775808.0;
        // Casting a double outside the int64 range is undefined in C++, hence the test before it.
        // Within range the unsigned steps keep the low 32 bits, so -1 gives 4294967295.
        rvalue_set_real(result, fits ? double(uint32_t(uint64_t(int64_t(d)))) : 0.0);
    }
    rvalue_destroy(&n);
    return code;
}

// ES5 ToInteger.
double JS_ToInteger(const RValue* value)
{
    RValue n = JS_Unset();
    F_JS_ToNumber(&n, value);
    // The status of ToNumber is ignored: after a failure n is still unset, so it counts as NaN and
    // the answer is 0.
    const double d = rvalue_kind(&n) == VALUE_NUMBER ? n.val : JS_NaN();
    rvalue_destroy(&n);
    if (std::isnan(d))
        return 0.0;
    if (d == 0.0 || std::isinf(d))
        return d;
    // Both signs round toward zero: -2.7 becomes -floor(2.7), which is -2, where a plain floor
    // would give -3.
    return d < 0 ? -std::floor(-d) : std::floor(d);
}

// Objects of kind 3 only.
bool JS_IsCallable(const RValue* value)
{
    const uint32_t k = rvalue_kind(value);
    // A null object is quietly not callable, as are the primitives; the engine-only kinds also
    // give false but are reported.
    if (k == VALUE_OBJECT)
        return value->pObj && JS_IsFunctionObject(value->pObj);
    if (IsForeignKind(k))
        Error_Formatted("unhandled type for JS_IsCallable %d", int32_t(k));
    return false;
}

bool JS_IsNonFinite(double d) { return !std::isfinite(d); }

// A Number object of ToNumber of the first argument (0 without one).
void JS_NewNumberObject(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    // The argument is converted before result is touched, so the call still works when result and
    // args[0] are the same storage. A failed conversion leaves n unset and yields a Number object
    // holding 0.
    RValue n = JS_Unset();
    if (argc > 0)
        F_JS_ToNumber(&n, &args[0]);
    const double d = rvalue_kind(&n) == VALUE_NUMBER ? n.val : 0.0;
    rvalue_destroy(&n);
    rvalue_set_undefined(result);
    QXObjectBase* o = NewWrapper(result, "Number", g_JS.numberPrototype);
    JS_SetNumber(o, "[[PrimitiveValue]]", d, 0);
}

// A Boolean object of ToBoolean of the first argument (false without one).
void JS_NewBooleanObject(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    const bool b = argc > 0 && JS_ToBoolean(&args[0]);
    rvalue_set_undefined(result);
    QXObjectBase* o = NewWrapper(result, "Boolean", g_JS.booleanPrototype);
    ContextStackScope receiving(o);
    o->SetPropertyBool("[[PrimitiveValue]]", b, 0);
    LinkConstructor(o);
}

// A String object: the text, its UTF-16 copy, one undefined index property per code unit and
// "length" the unit count.
void JS_NewStringObject(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    RValue text = JS_Unset();
    const int code = argc > 0 ? F_JS_ToString(&text, &args[0]) : 0;
    rvalue_set_undefined(result);
    QXObjectBase* o = NewWrapper(result, "String", g_JS.stringPrototype);
    // From here on own-property reads can go through JS_StringGetOwnProperty, which produces the
    // characters on demand.
    o->hookGetOwn = reinterpret_cast<void*>(&JS_StringGetOwnProperty);
    // On both failure statuses the result is already a String object, but one without a primitive
    // value, units or length. Status 1 raises a TypeError here, while status 2 is left as it
    // stands.
    if (code == 2) {
        rvalue_destroy(&text);
        return;
    }
    if (code == 1) {
        rvalue_destroy(&text);
        JS_ThrowTypeError("Could not convert argument to a string in new String");
        return;
    }
    ContextStackScope receiving(o);
    if (argc == 0)
        RValue_InitString(&text, "");
    JS_SetValue(o, "[[PrimitiveValue]]", &text, 0);
    C_UTF16String* units = new C_UTF16String(TextOf(&text));
    // The owned flag hands units over to the property, so it is not deleted here. The cast to
    // RValueOwnedObject must match the one in JS_StringGetOwnProperty, which goes back through the
    // same base type from the raw pointer.
    o->SetPropertyPointer("[[PrimitiveValue_UTF16]]", static_cast<RValueOwnedObject*>(units), VALUE_FLAG_OWNED);
    const RValue undefined = JS_Undefined();
    char name[16];
    for (int32_t k = 0; k < units->count && argc > 0; k++) {
        std::snprintf(name, sizeof name, "%d", k);
        // These undefined entries make the index names exist and be enumerable without building a
        // string for each unit. The getter treats an undefined cell as not yet read.
        JS_SetValue(o, name, &undefined, JS_ENUMERABLE | JS_CONFIGURABLE | JS_WRITABLE);
    }
    // The length counts UTF-16 units, so a character outside the basic plane adds 2. Attribute
    // word 0 makes it neither enumerable, configurable nor writable.
    JS_SetNumber(o, "length", units->count, 0);
    rvalue_destroy(&text);
}

// A set own value first; an index name below the unit count reads that code unit as a one-unit
// string (attribute word 1), kept in the index's cell so later reads find it there.
void JS_StringGetOwnProperty(QXObjectBase* o, RValue* out, const char* name)
{
    *out = JS_Unset();
    const int32_t slot = Variable_FindInstanceSlot(name);
    RValue* cell = slot >= 0 ? o->PeekSlot(slot) : nullptr;
    if (cell && !JS_IsUnset(cell) && rvalue_kind(cell) != VALUE_UNDEFINED) {
        // A bitwise copy: out borrows what the cell holds and takes no reference of its own.
        std::memcpy(static_cast<void*>(out), cell, sizeof *out);
        return;
    }
    int64_t index;
    // "0" is an index but "07" is not, since an index has one spelling. Such names leave out
    // unset, unlike an index past the end, which gives undefined.
    if (!JS_IsDigitName(name, &index) || (name[0] == '0' && name[1] != 0))
        return;  // not the text of an index
    RValue utf16;
    JS_DefaultGetOwnProperty(o, &utf16, "[[PrimitiveValue_UTF16]]");
    // A String object whose construction failed has no such property; the kind test then gives a
    // null pointer, and the index reads as undefined.
    const C_UTF16String* units =
        rvalue_kind(&utf16) == VALUE_PTR ? static_cast<const C_UTF16String*>(static_cast<RValueOwnedObject*>(utf16.ptr)) : nullptr;
    if (!units || index >= units->count) {
        *out = JS_Undefined();
        return;
    }
    const uint32_t unit = units->units[index];
    char text[4] = {0, 0, 0, 0};
    // The unit is encoded as UTF-8 in one to three bytes: 0xE9 gives C3 A9 and 0x20AC gives E2 82
    // AC. Each half of a surrogate pair is encoded by itself, so 0xD83D gives ED A0 BD. The fourth
    // byte stays 0 as terminator.
    if (unit < 0x80) {
        text[0] = char(unit);
    } else if (unit < 0x800) {
        text[0] = char(0xC0 | (unit >> 6)), text[1] = char(0x80 | (unit & 0x3F));
    } else {
        text[0] = char(0xE0 | (unit >> 12)), text[1] = char(0x80 | ((unit >> 6) & 0x3F)), text[2] = char(0x80 | (unit & 0x3F));
    }
    ContextStackScope receiving(o);
    RValue* own = o->FindOrAddProperty(name);
    if (!own)
        return;
    RValue_SetString(own, text);
    // Once read, the index keeps just the enumerable attribute in place of the placeholder's
    // three. The next read finds the text in the cell and returns it at the top.
    own->flags = JS_ENUMERABLE;
    std::memcpy(static_cast<void*>(out), own, sizeof *out);
}
