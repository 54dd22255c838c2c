// script/js_strings.h: the runtime's text library: the global functions (isNaN, isFinite,
// parseInt, parseFloat), the String.prototype methods and String.fromCharCode (positions in
// UTF-16 code units), RegExp objects over the regular-expression matcher (construction, exec,
// test, toString) and the String methods that search (match, replace, search, split; positions
// in UTF-8 bytes).
#pragma once
#include "core/rvalue.h"

#include <cstdint>

struct QXObjectBase;

#define JS_BUILTIN(name) void name(RValue* result, QXObjectBase* self, QXObjectBase* other, int argc, RValue* args)
// Global functions.
JS_BUILTIN(JS_isNaN);
JS_BUILTIN(JS_isFinite);
JS_BUILTIN(JS_parseInt);
JS_BUILTIN(JS_parseFloat);
// String.prototype and String.fromCharCode.
JS_BUILTIN(JS_StringToString);
JS_BUILTIN(JS_StringCharAt);
JS_BUILTIN(JS_StringCharCodeAt);
JS_BUILTIN(JS_StringConcat);
JS_BUILTIN(JS_StringIndexOf);
JS_BUILTIN(JS_StringLastIndexOf);
JS_BUILTIN(JS_StringLocaleCompare);
JS_BUILTIN(JS_StringSlice);
JS_BUILTIN(JS_StringSubstring);
JS_BUILTIN(JS_StringToLowerCase);
JS_BUILTIN(JS_StringToUpperCase);
JS_BUILTIN(JS_StringTrim);
JS_BUILTIN(JS_StringFromCharCode);
// The search methods.
JS_BUILTIN(JS_StringMatch);
JS_BUILTIN(JS_StringReplace);
JS_BUILTIN(JS_StringSearch);
JS_BUILTIN(JS_StringSplit);
// RegExp: the constructor (native entry and construct hook), exec, test, toString.
JS_BUILTIN(JS_RegExpCall);
JS_BUILTIN(JS_RegExpConstruct);
JS_BUILTIN(JS_RegExpExec);
JS_BUILTIN(JS_RegExpTest);
JS_BUILTIN(JS_RegExpToString);
#undef JS_BUILTIN

// The value of a digit character within a radix (-1 when it is not one), whether it is one,
// and the white space of the text positions (9, 10, 12, 13, 32, 160, 8232, 8233).
int32_t JS_DigitValue(uint32_t character, int32_t radix);
bool JS_IsRadixDigit(uint32_t character, int32_t radix);
bool JS_IsWhiteSpaceCodePoint(uint32_t codePoint);
// A position or length argument: NaN 0, other finite values truncated to int32, values
// outside int32 and the infinities -2147483648.
int32_t JS_ToPosition(const RValue* value);
// One search step of a global replace from start (the lastIndex bookkeeping included): the
// end offset of the match with its pairs in offsets and *pairs, or -1.
int32_t JS_RegExpExecRaw(QXObjectBase* regexp, const char* subject, int32_t length, int32_t* offsets,
                         int32_t pairCapacity, int32_t* pairs, int32_t start);

// Helpers of the text library's builtins: argument k (undefined when missing), whether a value
// is undefined or unset, and the text of a string value ("" without one).
inline const RValue* JS_TextArg(int argc, const RValue* args, int k)
{
    static const RValue undefined{{0.0}, 0, VALUE_UNDEFINED};
    return k < argc ? &args[k] : &undefined;
}
inline bool JS_IsAbsent(const RValue* v)
{
    const uint32_t k = rvalue_kind(v);
    return k == VALUE_UNDEFINED || k == VALUE_UNSET;
}
inline const char* JS_TextOf(const RValue* v) { return v->pStr && v->pStr->m_text ? v->pStr->m_text : ""; }
