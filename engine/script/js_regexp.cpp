// script/js_regexp.cpp: RegExp objects (construction, exec, test, toString, RegExp called as a
// function) and the String methods that search: match, replace, search and split. A RegExp
// object keeps its compiled pattern in the object record's pattern field, freed with the
// object. Positions handed to scripts are byte offsets into the UTF-8 text. A search that
// finds nothing from its start ends (the matcher itself tries every later start); a matcher
// error writes its console line, is tried once more from the same start and, when it repeats,
// counts as no match.
#include "script/js_strings.h"

#include "core/arg_readers.h"
#include "core/console.h"
#include "core/error.h"
#include "object/object_base.h"
#include "script/js_convert.h"
#include "script/js_function.h"
#include "script/js_object.h"
#include "script/js_regex.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr int32_t kVectorPairs = JSREGEX_MAX_PAIRS;  // a vector of 100 offsets
constexpr int32_t kSearchPairs = 10;                 // a vector of 30 offsets (search, test)
constexpr int32_t kMaxReplaceRecords = 100;
const char kConvertPattern[] = "Could not convert pattern argument to a string in new RegExp";

RValue ObjectValue(QXObjectBase* o)
{
    RValue v{{0.0}, 0, VALUE_OBJECT};
    v.pObj = o;
    return v;
}
RValue NumberValue(double d) { return RValue{{d}, 0, VALUE_NUMBER}; }
// [[Get]] of a name as a number (0 when it is not one).
double Number(QXObjectBase* o, const char* name)
{
    RValue v;
    JS_GetPropertyValue(o, &v, name);
    return rvalue_kind(&v) == VALUE_NUMBER ? v.val : 0;
}

// The RegExp object a value holds, or null.
QXObjectBase* RegExpOf(const RValue* v)
{
    QXObjectBase* o = JS_ObjectOf(v);
    return o && JS_HasClass(o, "RegExp") ? o : nullptr;
}
const JSRegex* PatternOf(QXObjectBase* o) { return o ? static_cast<const JSRegex*>(o->pattern) : nullptr; }

// [[Get]] of a name read as a bool, an int32 or a text.
bool GetBool(QXObjectBase* o, const char* name)
{
    RValue v;
    JS_GetPropertyValue(o, &v, name);
    return !JS_IsUnset(&v) && arg_bool(&v, 0);
}
int32_t GetInt32(QXObjectBase* o, const char* name)
{
    RValue v;
    JS_GetPropertyValue(o, &v, name);
    return JS_IsUnset(&v) ? 0 : arg_int32(&v, 0);
}
std::string GetText(QXObjectBase* o, const char* name)
{
    RValue v;
    JS_GetPropertyValue(o, &v, name);
    return rvalue_kind(&v) == VALUE_STRING ? JS_TextOf(&v) : "";
}
void PutLastIndex(QXObjectBase* o, double n, bool throwFlag)
{
    const RValue v = NumberValue(n);
    JS_Put(o, &v, "lastIndex", throwFlag);
}

// A text conversion: 0 done (out a string value), else the status (out released).
int ToText(const RValue* v, RValue* out)
{
    *out = JS_Unset();
    const int code = F_JS_ToString(out, v);
    if (code != 0)
        rvalue_destroy(out);
    else if (rvalue_kind(out) != VALUE_STRING)
        RValue_SetString(out, "");
    return code;
}

// this as the subject text of a String method: 0 done, else the status (1 has thrown).
int ThisSubject(QXObjectBase* self, RValue* out)
{
    const RValue thisValue = self ? ObjectValue(self) : JS_Undefined();
    const int code = ToText(&thisValue, out);
    if (code == 1)
        JS_ThrowTypeError("NoMessage");
    return code;
}

// One search from start: the pair count (1 or more) or 0 for no match. An error result writes
// its line and is tried once more from the same start; a repeated error is no match.
int32_t Search(const JSRegex* regex, const char* subject, int32_t length, int32_t start, int32_t* offsets,
               int32_t pairs, tagIConsole* console, const char* fallback)
{
    for (int attempt = 0; attempt < 2; attempt++) {
        const int32_t rc = JSRegex_Match(regex, subject, size_t(length), size_t(start), offsets, pairs);
        if (rc > 0)
            return rc;
        if (rc == JSREGEX_NOMATCH)
            return 0;
        if (attempt == 0 && console)
            console->Output("%s", JSRegex_ErrorLine(rc, fallback));
    }
    return 0;
}

// Appends a string element at the end of an Array's storage.
void AppendElement(QXObjectBase* array, const std::string& text)
{
    QXObjectBase* storage = JS_ArrayStorage(array);
    RValue v;
    RValue_InitString(&v, text.c_str());
    JS_ArrayStorageWrite(storage, storage->slotCount, &v);
    rvalue_destroy(&v);
}
uint32_t ElementCount(QXObjectBase* array) { return JS_ArrayStorage(array)->slotCount; }

// Frees a disposed object's compiled pattern.
void FreePattern(void* pattern, void*) { JSRegex_Free(static_cast<JSRegex*>(pattern)); }

// Makes a RegExp object from a pattern text and a flags text into result (undefined, with an
// exception thrown, for bad flags or a pattern that does not compile).
void MakeRegExp(RValue* result, const char* source, const char* flags)
{
    bool global = false, ignoreCase = false, multiline = false;
    for (const char* f = flags; *f; f++) {
        bool* flag = *f == 'g' ? &global : *f == 'i' ? &ignoreCase : *f == 'm' ? &multiline : nullptr;
        if (!flag || *flag) {
            JS_ThrowSyntaxError("malformed flags in RegExp");
            return;
        }
        *flag = true;
    }
    char error[320];
    JSRegex* regex = JSRegex_Compile(source, ignoreCase, multiline, error, sizeof error);
    if (!regex) {
        JS_ThrowSyntaxError(error);
        return;
    }
    g_ObjectPatternFree = FreePattern;
    QXObjectBase* o = JS_NewPlainObject(result);
    o->classText = "RegExp";
    o->prototype = g_JS.regexpPrototype;
    o->flags |= 1;
    o->pattern = regex;
    RValue b{{0.0}, 0, VALUE_BOOL};
    JS_SetString(o, "source", source, 0);
    b.val = global;
    JS_SetValue(o, "global", &b, 0);
    b.val = ignoreCase;
    JS_SetValue(o, "ignoreCase", &b, 0);
    b.val = multiline;
    JS_SetValue(o, "multiline", &b, 0);
    JS_SetNumber(o, "lastIndex", 0, JS_WRITABLE);
}

// Exec's work on a subject from lastIndex (0 unless global): the match Array or null.
void ExecText(RValue* result, QXObjectBase* self, const RValue* subject)
{
    const char* s = JS_TextOf(subject);
    const int32_t length = int32_t(std::strlen(s));
    const int32_t i = GetBool(self, "global") ? GetInt32(self, "lastIndex") : 0;
    int32_t offsets[2 * kVectorPairs];
    const int32_t r = i < 0 || i > length
                          ? 0
                          : Search(PatternOf(self), s, length, i, offsets, kVectorPairs, g_OutputConsole, "unkown error\n");
    if (r == 0) {
        PutLastIndex(self, 0, false);
        rvalue_set_undefined(result);
        result->kind = VALUE_NULL;
        return;
    }
    PutLastIndex(self, offsets[1], true);
    const int32_t m = JSRegex_CaptureCount(PatternOf(self));
    rvalue_set_undefined(result);
    QXObjectBase* a = JS_CreateArray(result, uint32_t(m + 1));
    JS_SetNumber(a, "index", offsets[0], JS_ENUMERABLE | JS_CONFIGURABLE | JS_WRITABLE);
    JS_SetValue(a, "input", subject, JS_ENUMERABLE | JS_CONFIGURABLE | JS_WRITABLE);
    QXObjectBase* storage = JS_ArrayStorage(a);
    for (int32_t k = 0; k <= m; k++) {
        RValue text = JS_Undefined();  // beyond the pairs reported
        if (k < r && offsets[2 * k] < 0)
            RValue_InitString(&text, "");
        else if (k < r)
            RValue_InitString(&text, std::string(s + offsets[2 * k], size_t(offsets[2 * k + 1] - offsets[2 * k])).c_str());
        JS_ArrayStorageWrite(storage, uint32_t(k), &text);
        rvalue_destroy(&text);
    }
}

// this and the search text of exec and test: false (having thrown, or with an exception
// pending) when this is not a RegExp or the text does not convert.
bool RegExpAndSubject(RValue* result, QXObjectBase* self, int argc, RValue* args, RValue* subject)
{
    rvalue_set_undefined(result);
    if (!JS_HasClass(self, "RegExp")) {
        JS_ThrowTypeError("NoMessage");
        return false;
    }
    const int code = ToText(JS_TextArg(argc, args, 0), subject);
    if (code == 1)
        JS_ThrowTypeError(kConvertPattern);
    return code == 0;
}

// match, replace, search: the argument's RegExp object, else a new one made from it (null, with
// the exception pending, when that fails); *made holds the new object's value.
QXObjectBase* RegExpArgument(const RValue* value, RValue* made)
{
    if (QXObjectBase* r = RegExpOf(value))
        return r;
    RValue argument = *value;
    *made = JS_Undefined();
    JS_RegExpConstruct(made, nullptr, nullptr, 1, &argument);
    return rvalue_kind(made) == VALUE_OBJECT ? made->pObj : nullptr;
}

// One match of a replace: the pairs' offsets.
struct MatchRecord {
    std::vector<int32_t> offsets;  // 2 per pair, -1 for a group that did not take part
    int32_t pairs() const { return int32_t(offsets.size() / 2); }
    int32_t start() const { return offsets[0]; }
    int32_t end() const { return offsets[1]; }
    std::string Capture(const char* s, int32_t k) const
    {
        return offsets[2 * k] < 0 ? std::string() : std::string(s + offsets[2 * k], size_t(offsets[2 * k + 1] - offsets[2 * k]));
    }
};

// Calls the replace function with args and appends its result as text: false when an
// exception is pending.
bool AppendCallResult(std::string* out, QXObjectBase* function, std::vector<RValue>* args)
{
    RValue r = JS_Undefined();
    const int code = JS_CallFunction(g_JS.global, &r, function, int32_t(args->size()), args->data());
    for (RValue& a : *args)
        rvalue_destroy(&a);
    if (code == 2) {
        rvalue_destroy(&r);
        return false;
    }
    RValue text;
    const int status = ToText(&r, &text);
    rvalue_destroy(&r);
    if (status == 2)
        return false;
    if (status == 0)
        *out += JS_TextOf(&text);
    rvalue_destroy(&text);
    return true;
}
RValue StringValue(const std::string& text)
{
    RValue v;
    RValue_InitString(&v, text.c_str());
    return v;
}

// Expands a replacement text for one match: $$, $&, $`, $', and $d or $dd below the pair count
// when captures are given (a text search passes none and copies digits literally).
void Expand(std::string* out, const char* v, const char* s, int32_t length, const MatchRecord& m, bool captures)
{
    for (const char* p = v; *p; p++) {
        if (*p != '$' || !p[1]) {
            out->push_back(*p);
            continue;
        }
        const char c = p[1];
        if (c == '$') {
            out->push_back('$');
        } else if (c == '&') {
            out->append(s + m.start(), size_t(m.end() - m.start()));
        } else if (c == '`') {
            out->append(s, size_t(m.start()));
        } else if (c == '\'') {
            out->append(s + m.end(), size_t(length - m.end()));
        } else if (captures && c >= '0' && c <= '9') {
            int32_t k = c - '0';
            if (m.pairs() >= 10 && p[2] >= '0' && p[2] <= '9') {
                k = k * 10 + (p[2] - '0');
                p++;
            }
            if (k < m.pairs())
                *out += m.Capture(s, k);
        } else {
            out->push_back('$');
            out->push_back(c);
        }
        p++;
    }
}

// The regular-expression half of replace.
void RegExpReplace(RValue* result, QXObjectBase* r, const RValue* subject, const RValue* replaceValue)
{
    const char* s = JS_TextOf(subject);
    const int32_t length = int32_t(std::strlen(s));
    const bool global = GetBool(r, "global");
    QXObjectBase* function = JS_IsCallable(replaceValue) ? JS_ObjectOf(replaceValue) : nullptr;
    RValue replaceText = JS_Unset();
    if (!function) {
        switch (rvalue_kind(replaceValue)) {
        case VALUE_NUMBER: case VALUE_STRING: case VALUE_UNDEFINED: case VALUE_INT32: case VALUE_INT64:
        case VALUE_NULL: case VALUE_BOOL: case VALUE_UNSET: case VALUE_OBJECT: break;
        default: Error_Formatted("unhandled type for JS_IsCallable %d", int(rvalue_kind(replaceValue)));
        }
        const int code = ToText(replaceValue, &replaceText);
        if (code != 0) {
            if (code == 1)
                JS_ThrowTypeError("NoMessage");
            return;
        }
    }
    std::vector<MatchRecord> records;
    int32_t offsets[2 * kVectorPairs], pairs = 0;
    if (global) {
        PutLastIndex(r, 0, false);
        for (int32_t start = 0, end; (end = JS_RegExpExecRaw(r, s, length, offsets, kVectorPairs, &pairs, start)) >= 0;) {
            if (int32_t(records.size()) < kMaxReplaceRecords)
                records.push_back({std::vector<int32_t>(offsets, offsets + 2 * pairs)});
            start = end == offsets[0] ? end + 1 : end;  // past an empty match, wherever it was
        }
    } else if (JS_RegExpExecRaw(r, s, length, offsets, kVectorPairs, &pairs, 0) >= 0) {
        records.push_back({std::vector<int32_t>(offsets, offsets + 2 * pairs)});
    }
    if (records.empty()) {
        rvalue_destroy(&replaceText);
        RValue_SetString(result, s);
        return;
    }
    std::string out;
    int32_t p = 0;
    for (const MatchRecord& m : records) {
        out.append(s + p, size_t(std::max(m.start() - p, 0)));
        if (function) {
            std::vector<RValue> args;
            for (int32_t k = 0; k < m.pairs(); k++)
                args.push_back(StringValue(m.Capture(s, k)));
            args.push_back(NumberValue(m.start()));
            args.push_back(StringValue(s));
            if (!AppendCallResult(&out, function, &args))
                return;
        } else {
            Expand(&out, JS_TextOf(&replaceText), s, length, m, true);
        }
        p = m.end();
    }
    out.append(s + p);
    rvalue_destroy(&replaceText);
    RValue_SetString(result, out.c_str());
}

// The regular-expression half of split (lim above 0).
void RegExpSplit(QXObjectBase* a, QXObjectBase* r, const char* s, uint32_t lim)
{
    const int32_t length = int32_t(std::strlen(s));
    int32_t offsets[2 * kVectorPairs];
    const JSRegex* regex = PatternOf(r);
    if (length == 0) {
        if (Search(regex, s, 0, 0, offsets, kVectorPairs, nullptr, nullptr) == 0 || offsets[0] != 0)
            AppendElement(a, s);
        return;
    }
    int32_t p = 0, q = 0;
    while (p < length) {
        const int32_t pairs = Search(regex, s, length, q, offsets, kVectorPairs, nullptr, nullptr);
        if (pairs == 0) {
            AppendElement(a, s + p);
            return;
        }
        const int32_t e = offsets[1];
        if (e == p) {
            if (++q >= length) {
                AppendElement(a, s + p);
                return;
            }
            continue;
        }
        AppendElement(a, std::string(s + p, size_t(std::max(offsets[0] - p, 0))));
        if (ElementCount(a) >= lim)
            return;
        for (int32_t k = 1; k < pairs; k++) {
            AppendElement(a, offsets[2 * k] < 0 ? std::string()
                                                : std::string(s + offsets[2 * k], size_t(offsets[2 * k + 1] - offsets[2 * k])));
            if (ElementCount(a) >= lim)
                return;
        }
        p = q = e;
    }
    AppendElement(a, "");
}
}  // namespace

// new RegExp(pattern, flags).
void JS_RegExpConstruct(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    rvalue_set_undefined(result);
    const RValue* pattern = JS_TextArg(argc, args, 0);
    const RValue* flags = JS_TextArg(argc, args, 1);
    if (QXObjectBase* from = RegExpOf(pattern)) {
        if (!JS_IsAbsent(flags)) {
            JS_ThrowTypeError("flags is not undefined at RegExp construction");
            return;
        }
        std::string letters;
        if (GetBool(from, "global"))
            letters += 'g';
        if (GetBool(from, "ignoreCase"))
            letters += 'i';
        if (GetBool(from, "multiline"))
            letters += 'm';
        MakeRegExp(result, GetText(from, "source").c_str(), letters.c_str());
        return;
    }
    RValue source = JS_Unset(), flagText = JS_Unset();
    if (!JS_IsAbsent(pattern)) {
        const int code = ToText(pattern, &source);
        if (code != 0) {
            if (code == 1)
                JS_ThrowTypeError(kConvertPattern);
            return;
        }
    }
    if (!JS_IsAbsent(flags)) {
        const int code = ToText(flags, &flagText);
        if (code != 0) {
            rvalue_destroy(&source);
            if (code == 1)
                JS_ThrowTypeError("Could not convert flags argument to a string in new RegExp");
            return;
        }
    }
    MakeRegExp(result, JS_IsUnset(&source) ? "" : JS_TextOf(&source), JS_IsUnset(&flagText) ? "" : JS_TextOf(&flagText));
    rvalue_destroy(&source);
    rvalue_destroy(&flagText);
}

// RegExp(pattern, flags) called as a function: the same as new RegExp.
void JS_RegExpCall(RValue* result, QXObjectBase*, QXObjectBase* other, int argc, RValue* args)
{
    JS_RegExpConstruct(result, nullptr, other, argc, args);
}

// RegExp.prototype.exec(string).
void JS_RegExpExec(RValue* result, QXObjectBase* self, QXObjectBase*, int argc, RValue* args)
{
    RValue subject;
    if (!RegExpAndSubject(result, self, argc, args, &subject))
        return;
    ExecText(result, self, &subject);
    rvalue_destroy(&subject);
}

// One search of a global replace from start.
int32_t JS_RegExpExecRaw(QXObjectBase* regexp, const char* subject, int32_t length, int32_t* offsets,
                         int32_t pairCapacity, int32_t* pairs, int32_t start)
{
    const int32_t r = start < 0 || start > length ? 0
                                                  : Search(PatternOf(regexp), subject, length, start, offsets,
                                                           pairCapacity, g_OutputConsole, "unkown error\n");
    if (r == 0) {
        PutLastIndex(regexp, 0, false);
        return -1;
    }
    PutLastIndex(regexp, offsets[1], true);
    *pairs = r;
    return offsets[1];
}

// RegExp.prototype.test(string): whether the pattern matches from lastIndex (global) or 0;
// lastIndex is left as it was.
void JS_RegExpTest(RValue* result, QXObjectBase* self, QXObjectBase*, int argc, RValue* args)
{
    RValue subject;
    if (!RegExpAndSubject(result, self, argc, args, &subject))
        return;
    const char* s = JS_TextOf(&subject);
    const int32_t length = int32_t(std::strlen(s));
    const int32_t start = GetBool(self, "global") ? GetInt32(self, "lastIndex") : 0;
    int32_t offsets[2 * kSearchPairs];
    const bool found = start >= 0 && start <= length &&
                       Search(PatternOf(self), s, length, start, offsets, kSearchPairs, g_DebugConsole, "unkown error\n") > 0;
    rvalue_destroy(&subject);
    rvalue_set_bool(result, found);
}

// RegExp.prototype.toString(): "/" source "/" and the flags in the order g, i, m.
void JS_RegExpToString(RValue* result, QXObjectBase* self, QXObjectBase*, int, RValue*)
{
    rvalue_set_undefined(result);
    if (!JS_HasClass(self, "RegExp")) {
        JS_ThrowTypeError("NoMessage");
        return;
    }
    std::string text = "/";
    text += GetText(self, "source");
    text += '/';
    if (GetBool(self, "global"))
        text += 'g';
    if (GetBool(self, "ignoreCase"))
        text += 'i';
    if (GetBool(self, "multiline"))
        text += 'm';
    RValue_SetString(result, text.c_str());
}

// match(regexp): exec's result, or (global) an Array of every match's text, null for none.
void JS_StringMatch(RValue* result, QXObjectBase* self, QXObjectBase*, int argc, RValue* args)
{
    rvalue_set_undefined(result);
    RValue s, made = JS_Undefined();
    if (ThisSubject(self, &s) != 0)
        return;
    QXObjectBase* r = RegExpArgument(JS_TextArg(argc, args, 0), &made);
    if (!r) {
        rvalue_destroy(&s);
        return;
    }
    if (!GetBool(r, "global")) {
        ExecText(result, r, &s);
        rvalue_destroy(&s);
        return;
    }
    PutLastIndex(r, 0, false);
    QXObjectBase* a = JS_CreateArray(result, 0);
    int32_t previous = 0;
    for (;;) {
        RValue m = JS_Undefined();
        ExecText(&m, r, &s);
        if (rvalue_kind(&m) != VALUE_OBJECT)
            break;
        // Past an empty match, also one found beyond the previous end (a lookahead).
        const int32_t at = GetInt32(r, "lastIndex");
        if (at == previous || at == int32_t(Number(m.pObj, "index"))) {
            previous = at + 1;
            PutLastIndex(r, previous, false);
        } else {
            previous = at;
        }
        RValue first;
        const RValue zero = NumberValue(0);
        if (JS_GetIndexedProperty(&m, &zero, &first)) {
            JS_ArrayStorageWrite(JS_ArrayStorage(a), ElementCount(a), &first);
            rvalue_destroy(&first);
        }
        rvalue_destroy(&m);
    }
    if (ElementCount(a) == 0) {
        rvalue_set_undefined(result);
        result->kind = VALUE_NULL;
    }
    rvalue_destroy(&s);
}

// search(regexp): the byte offset of the first match, or -1; lastIndex untouched.
void JS_StringSearch(RValue* result, QXObjectBase* self, QXObjectBase*, int argc, RValue* args)
{
    rvalue_set_undefined(result);
    RValue s, made = JS_Undefined();
    if (ThisSubject(self, &s) != 0)
        return;
    QXObjectBase* r = RegExpArgument(JS_TextArg(argc, args, 0), &made);
    if (r) {
        const char* text = JS_TextOf(&s);
        int32_t offsets[2 * kSearchPairs];
        const bool found = Search(PatternOf(r), text, int32_t(std::strlen(text)), 0, offsets, kSearchPairs,
                                  g_OutputConsole, "unknown error\n") > 0;
        rvalue_set_real(result, found ? offsets[0] : -1);
    }
    rvalue_destroy(&s);
}

// replace(searchValue, replaceValue): with a RegExp, every (global) or the first match; with a
// text, its first occurrence.
void JS_StringReplace(RValue* result, QXObjectBase* self, QXObjectBase*, int argc, RValue* args)
{
    rvalue_set_undefined(result);
    RValue s;
    if (ThisSubject(self, &s) != 0)
        return;
    const RValue* replaceValue = JS_TextArg(argc, args, 1);
    if (QXObjectBase* r = RegExpOf(JS_TextArg(argc, args, 0))) {
        RegExpReplace(result, r, &s, replaceValue);
        rvalue_destroy(&s);
        return;
    }
    RValue t;
    const int code = ToText(JS_TextArg(argc, args, 0), &t);
    if (code != 0) {
        rvalue_destroy(&s);
        return;
    }
    const char* text = JS_TextOf(&s);
    const char* found = std::strstr(text, JS_TextOf(&t));
    std::string out;
    if (!found) {
        out = text;
    } else {
        const int32_t length = int32_t(std::strlen(text));
        MatchRecord m{{int32_t(found - text), int32_t(found - text + std::strlen(JS_TextOf(&t)))}};
        out.assign(text, size_t(m.start()));
        if (JS_IsCallable(replaceValue)) {
            std::vector<RValue> callArgs{StringValue(JS_TextOf(&t)), NumberValue(m.start()), StringValue(text)};
            if (!AppendCallResult(&out, JS_ObjectOf(replaceValue), &callArgs)) {
                rvalue_destroy(&t);
                rvalue_destroy(&s);
                return;
            }
        } else {
            RValue v;
            const int status = ToText(replaceValue, &v);
            if (status != 0) {
                if (status == 1)
                    JS_ThrowTypeError("NoMessage");
                rvalue_destroy(&t);
                rvalue_destroy(&s);
                return;
            }
            Expand(&out, JS_TextOf(&v), text, length, m, false);
            rvalue_destroy(&v);
        }
        out += text + m.end();
    }
    RValue_SetString(result, out.c_str());
    rvalue_destroy(&t);
    rvalue_destroy(&s);
}

// split(separator, limit): the pieces between the separator's matches (a RegExp's captures
// included), at most limit of them.
void JS_StringSplit(RValue* result, QXObjectBase* self, QXObjectBase*, int argc, RValue* args)
{
    rvalue_set_undefined(result);
    RValue s;
    const RValue thisValue = self ? ObjectValue(self) : JS_Undefined();
    if (ToText(&thisValue, &s) != 0)
        return;
    QXObjectBase* a = JS_CreateArray(result, 0);
    const char* text = JS_TextOf(&s);
    const RValue* limit = JS_TextArg(argc, args, 1);
    uint32_t lim = 0xFFFFFFFFu;
    if (!JS_IsAbsent(limit)) {
        RValue n = JS_Unset();
        const int code = F_JS_ToNumber(&n, limit);
        lim = code == 0 && rvalue_kind(&n) == VALUE_NUMBER ? JS_DoubleToUint32(n.val) : 0;
        rvalue_destroy(&n);
        if (lim >= 0x80000000u)
            lim = 0xFFFFFFFFu;
    }
    const RValue* separator = JS_TextArg(argc, args, 0);
    if (JS_IsAbsent(separator)) {
        AppendElement(a, text);
    } else if (QXObjectBase* r = RegExpOf(separator)) {
        if (lim > 0)
            RegExpSplit(a, r, text, lim);
    } else {
        RValue rt;
        const int code = ToText(separator, &rt);
        if (code != 0) {
            if (code == 1)
                JS_ThrowTypeError("NoMessage");
            rvalue_destroy(&s);
            return;
        }
        const std::string sep = JS_TextOf(&rt);
        rvalue_destroy(&rt);
        const size_t length = std::strlen(text), n = sep.size();
        if (lim == 0) {
        } else if (length == 0) {
            if (n != 0)
                AppendElement(a, text);
        } else {
            size_t p = 0;
            for (;;) {
                size_t f = p;
                bool found = false;
                for (; f + n <= length && (n > 0 || f < length); f++)
                    if ((n > 0 || f != p) && std::memcmp(text + f, sep.data(), n) == 0) {
                        found = true;
                        break;
                    }
                if (!found) {
                    AppendElement(a, text + p);
                    break;
                }
                AppendElement(a, std::string(text + p, f - p));
                if (ElementCount(a) >= lim)
                    break;
                p = f + n;
                if (p == length) {
                    AppendElement(a, "");
                    break;
                }
            }
        }
    }
    rvalue_destroy(&s);
}
