// script/js_convert.h: the ECMAScript conversions over engine values (ToPrimitive with the
// objects' default value, ToNumber, ToString with its number layout, ToBoolean, ToObject with
// the Number, Boolean and String wrappers, ToInt32, ToUint32, ToInteger, the callability test),
// the Unicode property table they read, and C_UTF16String, the UTF-16 copy of a text.
//
// Fallible conversions answer 0 (result set), 1 (not convertible: the caller throws its own
// TypeError) or 2 (an exception is pending). Results are owned by the caller, who initialises
// them as unset (JS_Unset) and releases them.
#pragma once
#include "core/rvalue.h"

#include <cstdint>

struct QXObjectBase;

int F_JS_ToPrimitive(RValue* result, const RValue* value, int hint);
int JS_Object_DefaultValue(QXObjectBase* object, RValue* result, int hint);
int F_JS_ToNumber(RValue* result, const RValue* value);
int F_JS_ToString(RValue* result, const RValue* value);
bool JS_ToBoolean(const RValue* value);
int F_JS_ToObject(RValue* result, const RValue* value);
int JS_ToObjectForConstructor(RValue* result, const RValue* value);
int JS_ToObjectLegacy(RValue* result, const RValue* value);
int F_JS_ToInt32(RValue* result, const RValue* value);
int F_JS_ToUint32(RValue* result, const RValue* value);
double JS_ToInteger(const RValue* value);
bool JS_IsCallable(const RValue* value);
bool JS_IsNonFinite(double number);
// The number of a text (ToNumber of a string).
double JS_StringToNumber(const char* text);
// The text of a number in ECMAScript's layout, into a buffer of at least 32 bytes.
void JS_NumberToText(double number, char* buffer, int size);
// The 32-bit conversions of a number (ToInt32's and ToUint32's arithmetic).
int32_t JS_DoubleToInt32(double number);
uint32_t JS_DoubleToUint32(double number);

// Wrappers (builtin signature): the construct hooks of Number, Boolean and String.
void JS_NewNumberObject(RValue* result, QXObjectBase* self, QXObjectBase* other, int argc, RValue* args);
void JS_NewBooleanObject(RValue* result, QXObjectBase* self, QXObjectBase* other, int argc, RValue* args);
void JS_NewStringObject(RValue* result, QXObjectBase* self, QXObjectBase* other, int argc, RValue* args);
// The String object's get-own hook: index names read the UTF-16 copy's code units.
void JS_StringGetOwnProperty(QXObjectBase* object, RValue* out, const char* name);

// Unicode properties: general category (Cn 0, Lu 1, Ll 2, Lt 3, Lm 4, Lo 5, Mn 6, Mc 7, Me 8,
// Nd 9, Nl 10, No 11, Pc 12, Pd 13, Ps 14, Pe 15, Pi 16, Pf 17, Po 18, Sm 19, Sc 20, Sk 21,
// So 22, Zs 23, Zl 24, Zp 25, Cc 26, Cf 27, Cs 28, Co 29) and simple case mappings (-1: none).
struct UnicodeProperty {
    int32_t category;
    int32_t upper;
    int32_t lower;
};
UnicodeProperty Unicode_GetProperty(uint32_t codePoint);
uint32_t Unicode_ToUpper(uint32_t codePoint);
uint32_t Unicode_ToLower(uint32_t codePoint);
// The white space of ToNumber and trimming.
bool JS_IsWhiteSpace(uint32_t codePoint);
// Decodes one UTF-8 character of up to four bytes at *cursor and advances past it; stops at the
// terminating zero (code 0, cursor left there) and reads a malformed or cut sequence as
// U+FFFD, consuming only its bytes before the zero.
uint32_t JS_DecodeUTF8(const char** cursor);

// The UTF-16 copy of a text (an owned pointer value's object).
struct C_UTF16String : RValueOwnedObject {
    uint16_t* units = nullptr;
    int32_t count = 0;
    explicit C_UTF16String(const char* utf8);
    ~C_UTF16String() override;
    C_UTF16String(const C_UTF16String&) = delete;
    C_UTF16String& operator=(const C_UTF16String&) = delete;
};
