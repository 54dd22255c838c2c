// script/js_library.h: the library builtins over the object model: Function.prototype's
// methods, the Object constructor with its functions and Object.prototype's methods, Math,
// Boolean.prototype, Number.prototype's formatting, Date and JSON. JS_GlobalInit binds them to
// the built-in objects; all have the builtin signature.
#pragma once
#include "core/rvalue.h"
#include "script/js_builtins.h"

#include <cstdint>

struct QXObjectBase;
struct json_object;

#define JS_LIBRARY_BUILTIN(name) \
    void name(RValue* result, QXObjectBase* self, QXObjectBase* other, int argc, RValue* args)

// Function.prototype and the Function constructor (which makes nothing from text).
JS_LIBRARY_BUILTIN(JS_FunctionToString);
JS_LIBRARY_BUILTIN(JS_FunctionApply);
JS_LIBRARY_BUILTIN(JS_FunctionCall);
JS_LIBRARY_BUILTIN(JS_FunctionBind);
JS_LIBRARY_BUILTIN(JS_FunctionConstructor);
JS_LIBRARY_BUILTIN(JS_FunctionPrototypeCall);
// The getter and setter of a bound function's "caller" and "arguments": TypeError "NoMessage".
JS_LIBRARY_BUILTIN(JS_ThrowerAccessorFunction);

// The Object function called (JS_ObjectCall) and constructed (JS_ObjectConstruct, its
// construct hook), and its functions.
JS_LIBRARY_BUILTIN(JS_ObjectCall);
JS_LIBRARY_BUILTIN(JS_ObjectConstruct);
JS_LIBRARY_BUILTIN(JS_ObjectGetPrototypeOf);
JS_LIBRARY_BUILTIN(JS_ObjectGetOwnPropertyDescriptor);
JS_LIBRARY_BUILTIN(JS_ObjectGetOwnPropertyNames);
JS_LIBRARY_BUILTIN(JS_ObjectCreate);
JS_LIBRARY_BUILTIN(JS_ObjectDefineProperty);
JS_LIBRARY_BUILTIN(JS_ObjectDefineProperties);
JS_LIBRARY_BUILTIN(JS_ObjectSeal);
JS_LIBRARY_BUILTIN(JS_ObjectFreeze);
JS_LIBRARY_BUILTIN(JS_ObjectPreventExtensions);
JS_LIBRARY_BUILTIN(JS_ObjectIsSealed);
JS_LIBRARY_BUILTIN(JS_ObjectIsFrozen);
JS_LIBRARY_BUILTIN(JS_ObjectIsExtensible);
JS_LIBRARY_BUILTIN(JS_ObjectKeys);
// Object.prototype.
JS_LIBRARY_BUILTIN(JS_ObjectToString);
JS_LIBRARY_BUILTIN(JS_ObjectToLocaleString);
JS_LIBRARY_BUILTIN(JS_ObjectValueOf);
JS_LIBRARY_BUILTIN(JS_ObjectHasOwnProperty);
JS_LIBRARY_BUILTIN(JS_ObjectIsPrototypeOf);
JS_LIBRARY_BUILTIN(JS_ObjectPropertyIsEnumerable);

// Math's methods, in the object's order.
extern const JSMethod g_JSMathMethods[];
extern const int32_t g_JSMathMethodCount;
// Math.round's number: nearest integer, ties to even; NaN, infinities and magnitudes of 2^63
// and more are returned as they are.
double JS_MathRound(double x);
// Boolean.prototype.
JS_LIBRARY_BUILTIN(JS_BooleanToString);
JS_LIBRARY_BUILTIN(JS_BooleanValueOf);

// Number.prototype.
JS_LIBRARY_BUILTIN(JS_NumberToString);
JS_LIBRARY_BUILTIN(JS_NumberToLocaleString);
JS_LIBRARY_BUILTIN(JS_NumberValueOf);
JS_LIBRARY_BUILTIN(JS_NumberToFixed);
JS_LIBRARY_BUILTIN(JS_NumberToExponential);
JS_LIBRARY_BUILTIN(JS_NumberToPrecision);

// Date: the constructor called (its ToString) and constructed, its functions and toISOString.
JS_LIBRARY_BUILTIN(JS_DateCall);
JS_LIBRARY_BUILTIN(JS_DateConstruct);
JS_LIBRARY_BUILTIN(JS_DateNow);
JS_LIBRARY_BUILTIN(JS_DateUTC);
JS_LIBRARY_BUILTIN(JS_DateParse);
JS_LIBRARY_BUILTIN(JS_DateToISOString);
// The time value of an ISO-like text (Date.parse's scan).
double JS_DateParseText(const char* text);

// JSON.parse and JSON.stringify.
JS_LIBRARY_BUILTIN(JS_JSONParse);
JS_LIBRARY_BUILTIN(JS_JSONStringify);
// A new json-c object of a script object's enumerable properties (null when the value is not
// an object, the runtime is not running, or the object is already being converted).
json_object* JS_ObjectToJSON(const RValue* value);

#undef JS_LIBRARY_BUILTIN
