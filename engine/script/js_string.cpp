// script/js_string.cpp: the global functions isNaN, isFinite, parseInt and parseFloat, and the
// String methods that do not search with patterns: the UTF-8 text of a string value is seen as
// UTF-16 code units (C_UTF16String) for every position and length, and results are turned back
// into UTF-8. A code unit 0 ends a result (texts are zero-terminated).
#include "script/js_strings.h"

#include "script/js_convert.h"
#include "script/js_function.h"
#include "script/js_object.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
// A string result.
void SetText(RValue* result, const std::string& text) { RValue_SetString(result, text.c_str()); }

// Appends a code point in UTF-8 (1 to 4 bytes, up to U+1FFFFF; larger values write nothing).
void AppendCodePoint(std::string* out, uint32_t c)
{
    if (c < 0x80) {
        out->push_back(char(c));
    } else if (c < 0x800) {
        out->push_back(char(0xC0 | c >> 6));
        out->push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out->push_back(char(0xE0 | c >> 12));
        out->push_back(char(0x80 | (c >> 6 & 0x3F)));
        out->push_back(char(0x80 | (c & 0x3F)));
    } else if (c <= 0x1FFFFF) {
        out->push_back(char(0xF0 | c >> 18));
        out->push_back(char(0x80 | (c >> 12 & 0x3F)));
        out->push_back(char(0x80 | (c >> 6 & 0x3F)));
        out->push_back(char(0x80 | (c & 0x3F)));
    }
}

// Code units to UTF-8: a high surrogate joins a following low one, is dropped before any other
// unit and stands alone at the end; a lone low surrogate stands alone; unit 0 ends the text.
std::string FromUnits(const uint16_t* units, int32_t count)
{
    std::string out;
    for (int32_t k = 0; k < count; k++) {
        uint32_t u = units[k];
        if (u >= 0xD800 && u <= 0xDBFF && k + 1 < count) {
            const uint32_t next = units[k + 1];
            if (next < 0xDC00 || next > 0xDFFF)
                continue;  // dropped: the next unit is read by itself
            u = (u - 0xD800) * 0x400 + 0x10000 + (next - 0xDC00);
            k++;
        }
        if (u == 0)
            break;
        AppendCodePoint(&out, u);
    }
    return out;
}

// this as text: the conversion's status (a checked status 1 throws TypeError "NoMessage").
int ThisText(QXObjectBase* self, RValue* out, bool checked)
{
    RValue thisValue = JS_Undefined();
    if (self) {
        thisValue.kind = VALUE_OBJECT;
        thisValue.pObj = self;
    }
    *out = JS_Unset();
    const int code = F_JS_ToString(out, &thisValue);
    if (code == 1 && checked)
        JS_ThrowTypeError("NoMessage");
    if (code == 0 && rvalue_kind(out) != VALUE_STRING)
        RValue_SetString(out, "");
    return code;
}

// this as text, unchecked (the empty text when the conversion fails).
std::string ThisString(QXObjectBase* self)
{
    RValue s;
    ThisText(self, &s, false);
    std::string text = rvalue_kind(&s) == VALUE_STRING ? JS_TextOf(&s) : "";
    rvalue_destroy(&s);
    return text;
}

// A text argument (the empty text when its conversion fails).
std::string ArgText(const RValue* v, int* code = nullptr)
{
    RValue t = JS_Unset();
    const int c = F_JS_ToString(&t, v);
    if (code)
        *code = c;
    std::string text = c == 0 && rvalue_kind(&t) == VALUE_STRING ? JS_TextOf(&t) : "";
    rvalue_destroy(&t);
    return text;
}

// The number of a value through ToNumber (NaN when the conversion fails); *code its status.
double ArgNumber(const RValue* v, int* code = nullptr)
{
    RValue n = JS_Unset();
    const int c = F_JS_ToNumber(&n, v);
    if (code)
        *code = c;
    const double d = c == 0 && rvalue_kind(&n) == VALUE_NUMBER ? n.val : JS_NaN();
    rvalue_destroy(&n);
    return d;
}

// The text argument of parseInt and parseFloat, with NaN as the result so far: false when
// there is none (a failed conversion has thrown its message).
bool ParseArgument(RValue* result, int argc, RValue* args, RValue* text, const char* message)
{
    rvalue_set_real(result, JS_NaN());
    *text = JS_Unset();
    if (argc < 1)
        return false;
    const int code = F_JS_ToString(text, &args[0]);
    if (code == 0)
        return true;
    rvalue_destroy(text);
    if (code == 1)
        JS_ThrowTypeError(message);
    return false;
}

// The parse functions' white space: tab, line feed, form feed, carriage return, space.
const char* SkipParseSpace(const char* p)
{
    while (*p == 9 || *p == 10 || *p == 12 || *p == 13 || *p == 32)
        p++;
    return p;
}
}  // namespace

// Digit value within a radix: 0-9, then letters of either case.
int32_t JS_DigitValue(uint32_t c, int32_t radix)
{
    int32_t v = -1;
    if (c >= '0' && c <= '9')
        v = int32_t(c - '0');
    else if (c >= 'a' && c <= 'z')
        v = int32_t(c - 'a') + 10;
    else if (c >= 'A' && c <= 'Z')
        v = int32_t(c - 'A') + 10;
    return v >= 0 && v < radix ? v : -1;
}

bool JS_IsRadixDigit(uint32_t c, int32_t radix) { return JS_DigitValue(c, radix) >= 0; }

bool JS_IsWhiteSpaceCodePoint(uint32_t c)
{
    return c == 9 || c == 10 || c == 12 || c == 13 || c == 32 || c == 160 || c == 8232 || c == 8233;
}

// NaN 0; finite non-zero values in int32 truncated; others (the infinities included) INT32_MIN.
int32_t JS_ToPosition(const RValue* value)
{
    const double d = ArgNumber(value);
    if (std::isnan(d) || d == 0)
        return 0;
    if (!std::isfinite(d) || d <= double(INT32_MIN) - 1 || d >= double(INT32_MAX) + 1)
        return INT32_MIN;
    return int32_t(std::trunc(d));
}

namespace {
// The first argument through ToNumber, 0 when the conversion fails.
double TestedNumber(int argc, const RValue* args)
{
    int code = 0;
    const double d = ArgNumber(JS_TextArg(argc, args, 0), &code);
    return code == 0 ? d : 0;
}
}  // namespace

// isNaN(value): ToNumber, then whether it is NaN.
void JS_isNaN(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    rvalue_set_bool(result, std::isnan(TestedNumber(argc, args)));
}

// isFinite(value): neither NaN nor an infinity.
void JS_isFinite(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    rvalue_set_bool(result, std::isfinite(TestedNumber(argc, args)));
}

// parseInt(text, radix): sign, "0x" for radix 0 or 16, digits summed in a wrapping 32-bit int.
void JS_parseInt(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    RValue text;
    if (!ParseArgument(result, argc, args, &text, "parseInt expects a string as the first argument"))
        return;
    const char* p = SkipParseSpace(JS_TextOf(&text));
    int32_t sign = 1;
    if (*p == '+' || *p == '-')
        sign = *p++ == '-' ? -1 : 1;
    int32_t radix = 0;
    if (argc > 1) {
        const double r = ArgNumber(&args[1]);
        radix = std::isnan(r) ? 0 : JS_DoubleToInt32(r);
    }
    if (radix != 0 && (radix < 2 || radix > 36)) {
        rvalue_destroy(&text);
        return;
    }
    if (radix == 0 || radix == 16) {
        if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
            p += 2;
            radix = 16;
        } else if (radix == 0) {
            radix = 10;
        }
    }
    if (JS_IsRadixDigit(uint8_t(*p), radix)) {
        uint32_t value = 0;
        for (int32_t d; (d = JS_DigitValue(uint8_t(*p), radix)) >= 0; p++)
            value = value * uint32_t(radix) + uint32_t(d);
        rvalue_set_real(result, double(int32_t(value * uint32_t(sign))));
    }
    rvalue_destroy(&text);
}

// parseFloat(text): the longest prefix strtod reads; an overflow gives NaN.
void JS_parseFloat(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    RValue text;
    if (!ParseArgument(result, argc, args, &text, "parseFloat expects a string as the first argument"))
        return;
    const char* p = SkipParseSpace(JS_TextOf(&text));
    char* end = nullptr;
    errno = 0;
    const double d = std::strtod(p, &end);
    const bool read = end && end > p;
    if (read && (errno != ERANGE || std::isfinite(d)))
        rvalue_set_real(result, d);
    rvalue_destroy(&text);
}

// toString and valueOf: the primitive text of a String object.
void JS_StringToString(RValue* result, QXObjectBase* self, QXObjectBase*, int, RValue*)
{
    rvalue_set_undefined(result);
    if (!JS_HasClass(self, "String")) {
        JS_ThrowTypeError("NoMessage");
        return;
    }
    RValue text;
    JS_GetPropertyValue(self, &text, "[[PrimitiveValue]]");
    RValue_SetString(result, rvalue_kind(&text) == VALUE_STRING ? JS_TextOf(&text) : "");
}

namespace {
// charAt and charCodeAt: answer(units, pos) with this text's code units and the first argument's
// position; undefined when this has no text.
template <typename Answer>
void AtPosition(RValue* result, QXObjectBase* self, int argc, RValue* args, Answer answer)
{
    rvalue_set_undefined(result);
    RValue s;
    if (ThisText(self, &s, true) == 0) {
        const C_UTF16String units(JS_TextOf(&s));
        answer(units, JS_ToPosition(JS_TextArg(argc, args, 0)));
    }
    rvalue_destroy(&s);
}
}  // namespace

// charAt(pos): the one-unit string at pos, or the empty string.
void JS_StringCharAt(RValue* result, QXObjectBase* self, QXObjectBase*, int argc, RValue* args)
{
    AtPosition(result, self, argc, args, [result](const C_UTF16String& units, int32_t pos) {
        SetText(result, pos >= 0 && pos < units.count ? FromUnits(&units.units[pos], 1) : std::string());
    });
}

// charCodeAt(pos): the code unit at pos, 0 outside the text.
void JS_StringCharCodeAt(RValue* result, QXObjectBase* self, QXObjectBase*, int argc, RValue* args)
{
    AtPosition(result, self, argc, args, [result](const C_UTF16String& units, int32_t pos) {
        rvalue_set_real(result, pos >= 0 && pos < units.count ? units.units[pos] : 0);
    });
}

// concat(...): this text followed by every argument's text.
void JS_StringConcat(RValue* result, QXObjectBase* self, QXObjectBase*, int argc, RValue* args)
{
    rvalue_set_undefined(result);
    std::string out = ThisString(self);
    for (int k = 0; k < argc; k++)
        out += ArgText(&args[k]);
    SetText(result, out);
}

namespace {
// this and the search text as code units, for indexOf and lastIndexOf.
struct UnitPair {
    C_UTF16String s, t;
    UnitPair(const char* text, const std::string& search) : s(text), t(search.c_str()) {}
    bool EqualAt(int32_t k) const
    {
        return std::memcmp(&s.units[k], t.units, size_t(t.count) * sizeof(uint16_t)) == 0;
    }
};
}  // namespace

// indexOf(search, pos): the first unit position at or after pos, or -1.
void JS_StringIndexOf(RValue* result, QXObjectBase* self, QXObjectBase*, int argc, RValue* args)
{
    rvalue_set_undefined(result);
    const UnitPair p(ThisString(self).c_str(), ArgText(JS_TextArg(argc, args, 0)));
    int32_t start = argc >= 2 ? JS_ToPosition(&args[1]) : 0;
    if (start < 0)
        start = 0;
    const int32_t len = p.s.count, n = p.t.count;
    double found = -1;
    if (n == 0) {
        found = start < len ? start : len;
    } else {
        for (int64_t k = start; k + n <= len; k++)
            if (p.EqualAt(int32_t(k))) {
                found = double(k);
                break;
            }
    }
    rvalue_set_real(result, found);
}

// lastIndexOf(search, pos): the last unit position at or before pos, or -1.
void JS_StringLastIndexOf(RValue* result, QXObjectBase* self, QXObjectBase*, int argc, RValue* args)
{
    rvalue_set_undefined(result);
    const UnitPair p(ThisString(self).c_str(), ArgText(JS_TextArg(argc, args, 0)));
    const int32_t len = p.s.count, n = p.t.count;
    const int32_t b = argc >= 2 ? JS_ToPosition(&args[1]) : len;
    double found = -1;
    for (int32_t k = std::min(len - n, b); k >= 0; k--)
        if (p.EqualAt(k)) {
            found = k;
            break;
        }
    rvalue_set_real(result, found);
}

// localeCompare(that): the sign of a byte-wise comparison.
void JS_StringLocaleCompare(RValue* result, QXObjectBase* self, QXObjectBase*, int argc, RValue* args)
{
    rvalue_set_undefined(result);
    const int c = std::strcmp(ThisString(self).c_str(), ArgText(JS_TextArg(argc, args, 0)).c_str());
    rvalue_set_real(result, c < 0 ? -1 : c > 0 ? 1 : 0);
}

namespace {
// The code units of this text from..from+count (clamped) as a string result.
void UnitRange(RValue* result, QXObjectBase* self, int argc, RValue* args, bool isSlice)
{
    rvalue_set_undefined(result);
    const C_UTF16String units(ThisString(self).c_str());
    const int64_t len = units.count;
    int64_t a = JS_ToPosition(JS_TextArg(argc, args, 0));
    int64_t e = JS_IsAbsent(JS_TextArg(argc, args, 1)) ? len : JS_ToPosition(&args[1]);
    int64_t from, count;
    if (isSlice) {
        a = a < 0 ? std::max<int64_t>(len + a, 0) : std::min(a, len);
        e = e < 0 ? std::max<int64_t>(len + e, 0) : std::min(e, len);
        from = a, count = std::max<int64_t>(e - a, 0);
    } else {
        a = std::clamp<int64_t>(a, 0, len);
        e = std::clamp<int64_t>(e, 0, len);
        from = std::min(a, e), count = a > e ? a - e : e - a;
    }
    SetText(result, count > 0 ? FromUnits(&units.units[from], int32_t(count)) : std::string());
}

// The text with every code point mapped.
void MapCodePoints(RValue* result, QXObjectBase* self, uint32_t (*map)(uint32_t))
{
    rvalue_set_undefined(result);
    const std::string text = ThisString(self);
    const char* p = text.c_str();
    std::string out;
    for (uint32_t c; (c = JS_DecodeUTF8(&p)) != 0;)
        AppendCodePoint(&out, map(c));
    SetText(result, out);
}

bool IsTrimSpace(uint32_t c) { return JS_IsWhiteSpaceCodePoint(c); }
}  // namespace

// slice(start, end): negative positions count from the end.
void JS_StringSlice(RValue* result, QXObjectBase* self, QXObjectBase*, int argc, RValue* args)
{
    UnitRange(result, self, argc, args, true);
}

// substring(start, end): positions clamped to the text, in either order.
void JS_StringSubstring(RValue* result, QXObjectBase* self, QXObjectBase*, int argc, RValue* args)
{
    UnitRange(result, self, argc, args, false);
}

// toLowerCase and toUpperCase: simple one-to-one case mappings.
void JS_StringToLowerCase(RValue* result, QXObjectBase* self, QXObjectBase*, int, RValue*)
{
    MapCodePoints(result, self, Unicode_ToLower);
}
void JS_StringToUpperCase(RValue* result, QXObjectBase* self, QXObjectBase*, int, RValue*)
{
    MapCodePoints(result, self, Unicode_ToUpper);
}

// trim(): without leading and trailing white space of the trim set.
void JS_StringTrim(RValue* result, QXObjectBase* self, QXObjectBase*, int, RValue*)
{
    rvalue_set_undefined(result);
    const std::string text = ThisString(self);
    const char* p = text.c_str();
    std::string out;
    size_t keep = 0;
    bool started = false;
    for (uint32_t c; (c = JS_DecodeUTF8(&p)) != 0;) {
        if (!started && IsTrimSpace(c))
            continue;
        started = true;
        AppendCodePoint(&out, c);
        if (!IsTrimSpace(c))
            keep = out.size();
    }
    out.resize(keep);
    SetText(result, out);
}

// String.fromCharCode(...): each argument as a 16-bit unit, surrogate pairs joined.
void JS_StringFromCharCode(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    rvalue_set_undefined(result);
    std::u16string units;
    for (int k = 0; k < argc; k++) {
        const double d = ArgNumber(&args[k]);
        units.push_back(std::isfinite(d) ? char16_t(JS_DoubleToUint32(d) & 0xFFFF) : u'\0');
    }
    SetText(result, FromUnits(reinterpret_cast<const uint16_t*>(units.data()), int32_t(units.size())));
}
