// vm/vm_conv.cpp: the conversion instruction DoConv in its typed mode (every operand type to
// every other, a variable source resolved by its kind first) and its prepared int32-to-number
// form DoConvIntToVariable. The ECMAScript conversions to boolean and to number belong to the
// script-object runtime (vm_script_bridge).
#include "core/value_convert.h"
#include "vm/vm_exec.h"
#include "vm/vm_handlers.h"
#include "vm/vm_operands.h"
#include "vm/vm_script_bridge.h"
#include "vm/vm_stack.h"

#include <cctype>
#include <cstdarg>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// The text of a string operand (empty for a null record or text).
const char* TextOf(const RefString* s) { return s && s->m_text ? s->m_text : ""; }

// The leading decimal integer of a text as the C library's atoi/atol read it (white space,
// a sign, digits), saturated to [low, high] instead of overflowing.
int64_t LeadingInteger(const char* text, int64_t low, int64_t high)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (std::isspace(*p))
        p++;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        p++;
    // Accumulated towards the sign, so the most negative value is reached without overflow.
    int64_t n = 0;
    for (; *p >= '0' && *p <= '9'; p++) {
        const int digit = *p - '0';
        if (negative) {
            if (n < (low + digit) / 10)
                return low;
            n = n * 10 - digit;
        } else {
            if (n > (high - digit) / 10)
                return high;
            n = n * 10 + digit;
        }
    }
    return n;
}

// A new text record of a formatted value (at most 63 characters).
RefString* Formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
RefString* Formatted(const char* format, ...)
{
    char text[64];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    return RefString::Create(text);
}

// The operand to convert: its resolved type nibble and value.
struct Source {
    uint32_t type;
    double d = 0;
    int64_t n = 0;
    RefString* s = nullptr;
};

// Resolves a variable source by its kind word; null when it resolves, else the error text.
const char* Resolve(const uint8_t* p, Source* out)
{
    const RValue v = VMS_Value(p);
    switch (VMS_Word(p + 12)) {
    case VALUE_NUMBER:
    case VALUE_BOOL: out->type = VMT_DOUBLE; out->d = v.val; return nullptr;
    case VALUE_STRING: out->type = VMT_STRING; out->s = v.pStr; return nullptr;
    case VALUE_INT32: out->type = VMT_INT32; out->n = v.v32; return nullptr;
    case VALUE_INT64: out->type = VMT_INT64; out->n = v.v64; return nullptr;
    case VALUE_UNDEFINED:
    case VALUE_NULL: out->type = VMT_BOOL; out->n = v.v32; return nullptr;
    case VALUE_ARRAY: return "DoConv :1: illegal array use";
    case VALUE_PTR: return "DoConv :1: illegal pointer use";
    case VALUE_UNSET: return "DoConv :1: Could not find variable";
    default: return "DoConv :1: Malformed variable";
    }
}

// Converts the source into the target type's slot at out (the source read already).
void Convert(const Source& s, uint32_t target, uint8_t* out)
{
    const bool string = s.type == VMT_STRING;
    const char* text = string ? TextOf(s.s) : nullptr;
    const bool wholeNumber = s.type == VMT_INT32 || s.type == VMT_INT64;
    // The source as a double, a whole number and a truth value, each where it applies.
    const double d = s.type == VMT_DOUBLE || s.type == VMT_FLOAT ? s.d
                     : s.type == VMT_BOOL                        ? (s.n != 0 ? 1.0 : 0.0)
                     : string                                    ? std::strtod(text, nullptr)
                                                                 : double(s.n);
    switch (target) {
    case VMT_DOUBLE: VMS_SetDouble(out, d); break;
    case VMT_FLOAT: {
        const float f = wholeNumber ? float(s.n) : Value_DoubleToFloat(d);
        std::memcpy(out, &f, 4);
        break;
    }
    case VMT_INT32:
        VMS_SetInt32(out, string        ? int32_t(LeadingInteger(text, INT32_MIN, INT32_MAX))
                          : wholeNumber ? int32_t(s.n)
                          : s.type == VMT_BOOL ? int32_t(s.n != 0)
                                               : VM_Trunc32(d));
        break;
    case VMT_INT64:
        VMS_SetInt64(out, string        ? LeadingInteger(text, INT64_MIN, INT64_MAX)
                          : wholeNumber ? s.n
                          : s.type == VMT_BOOL ? int64_t(s.n != 0)
                                               : VM_Trunc64(d));
        break;
    case VMT_BOOL:
        VMS_SetInt32(out, string        ? std::strcmp(text, "true") == 0
                          : wholeNumber ? s.n > 0
                          : s.type == VMT_BOOL ? s.n != 0
                                               : d > 0.5 || std::isnan(d));
        break;
    case VMT_VARIABLE: {
        RValue v{{d}, 0, VALUE_NUMBER};
        if (s.type == VMT_INT64) {
            v.v64 = s.n;
            v.kind = VALUE_INT64;
        } else if (s.type == VMT_BOOL) {
            v.kind = VALUE_BOOL;
        } else if (string) {
            v.pStr = s.s;  // the slot's reference passes to the value
            v.kind = VALUE_STRING;
        }
        VMS_SetValue(out, &v);
        return;
    }
    case VMT_STRING: {
        RefString* r;
        switch (s.type) {
        case VMT_STRING: VMS_SetString(out, s.s); return;  // the same record
        case VMT_INT32: r = Formatted("%d", int32_t(s.n)); break;
        case VMT_INT64: r = Formatted("%" PRId64, s.n); break;
        case VMT_BOOL: r = RefString::Create(s.n != 0 ? "true" : "false"); break;
        default: r = Formatted("%g", d); break;
        }
        VMS_SetString(out, r);
        return;
    }
    default: return;
    }
    if (string)
        RefString::Release(s.s);
}

// The typed conversion: pop the source, resolve a variable, convert by the target type.
uint8_t* Typed(uint32_t word, uint8_t* sp, VMExec* e)
{
    const uint32_t from = VM_Type1(word), to = VM_Type2(word);
    const int32_t size = VM_TypeSlotSize(int32_t(from));
    if (!VM_StackHolds(e, sp, size, "DoConv"))
        return sp;
    Source s{from};
    switch (from) {
    case VMT_DOUBLE: s.d = VMS_Double(sp); break;
    case VMT_FLOAT: s.d = double(VMS_Float(sp)); break;
    case VMT_INT32:
    case VMT_BOOL: s.n = VMS_Int32(sp); break;
    case VMT_INT64: s.n = VMS_Int64(sp); break;
    case VMT_STRING: s.s = VMS_String(sp); break;
    case VMT_VARIABLE:
        if (const char* error = Resolve(sp, &s)) {
            VM_Error(e, "%s", error);
            return sp;
        }
        break;
    default: break;
    }
    if (from > VMT_STRING || to > VMT_STRING) {
        VM_Error(e, "DoConv :: Execution Error");
        return sp;
    }
    uint8_t* out = sp + size - VM_TypeSlotSize(int32_t(to));
    Convert(s, to, out);
    return out;
}
}  // namespace

// Bit 0 of the mode field: ECMAScript to boolean; else bit 1: to number; else typed.
uint8_t* VM_DoConv(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* e)
{
    return (word >> 8) & 3 ? VMScript_OperatorMode("DoConv", word, sp, e) : Typed(word, sp, e);
}

// The int32 on top becomes a number value in the 16 bytes that end where it ended.
uint8_t* VM_DoConvIntToVariable(uint32_t, uint8_t* sp, const uint8_t*, VMExec* e)
{
    if (!VM_StackHolds(e, sp, 4, "DoConv"))
        return sp;
    const double d = VMS_Int32(sp);
    sp -= 12;
    VMS_SetNumber(sp, d);
    return sp;
}
