// tests/script/fuzz_script_text.cpp: the fuzz entry over the script runtime's text readers
// (number texts, the UTF-8 decoder, the UTF-16 copy, the code-point order of comparisons, the
// regular-expression compiler and matcher and, while the runtime runs, JSON.parse, with the
// value it gives turned into text inside Arrays of holes that hold themselves, all collected
// before the next input).
// The text lies in a buffer of exactly its size, so a read past its zero is caught. Built alone
// with -fsanitize=fuzzer (SQ_FUZZ) as fuzz_script_text; the script tests call it over
// generated inputs.
#include "fuzz_script_text.h"

#include "core/error.h"
#include "object/collector.h"
#include "object/game_settings.h"
#include "object/object_base.h"
#include "script/js_builtins.h"
#include "script/js_convert.h"
#include "script/js_function.h"
#include "script/js_library.h"
#include "script/js_object.h"
#include "script/js_regex.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {
// A broken promise ends the run where a fuzzer sees it.
void Require(bool ok)
{
    if (!ok)
        std::abort();
}

// The value joins an Array of holes (as many as the text is long) that holds itself too, and
// an Array value gets that Array as its last element: turned into text and into a number,
// both end (an Array met again inside its own text gives the empty string) without throwing.
void HoldItself(RValue* value, size_t gap)
{
    RValue length{{double(gap % 4096 + 2)}, 0, VALUE_NUMBER}, holes = JS_Undefined();
    JS_ArrayConstruct(&holes, nullptr, nullptr, 1, &length);
    Require(rvalue_kind(&holes) == VALUE_OBJECT);
    QXObjectBase* storage = JS_ArrayStorage(holes.pObj);
    Require(JS_ArrayStorageWrite(storage, 0, &holes) && JS_ArrayStorageWrite(storage, storage->slotCount - 1, value));
    if (rvalue_kind(value) == VALUE_OBJECT && JS_HasClass(value->pObj, "Array")) {
        QXObjectBase* own = JS_ArrayStorage(value->pObj);
        Require(own && JS_ArrayStorageWrite(own, own->slotCount, &holes));
    }
    for (const RValue* v : {static_cast<const RValue*>(&holes), static_cast<const RValue*>(value)}) {
        RValue text = JS_Unset(), number = JS_Unset();
        Require(F_JS_ToString(&text, v) == 0 && rvalue_kind(&text) == VALUE_STRING && !g_JSException.raised);
        Require(F_JS_ToNumber(&number, v) == 0 && !g_JSException.raised);
        rvalue_destroy(&text);
        rvalue_destroy(&number);
    }
}

// JSON.parse of the text gives a value or throws a SyntaxError; a value's JSON.stringify text
// parses again.
void ParseJson(const char* text)
{
    RValue source = JS_Undefined(), value = JS_Undefined(), written = JS_Undefined(), again = JS_Undefined();
    RValue_InitString(&source, text);
    JS_JSONParse(&value, nullptr, nullptr, 1, &source);
    if (g_JSException.raised) {
        Require(rvalue_kind(&g_JSException.pending) == VALUE_OBJECT && JS_HasClass(g_JSException.pending.pObj, "Error"));
        rvalue_set_undefined(&g_JSException.pending);
        g_JSException.raised = false;
    } else {
        JS_JSONStringify(&written, nullptr, nullptr, 1, &value);
        Require(rvalue_kind(&written) == VALUE_STRING);
        JS_JSONParse(&again, nullptr, nullptr, 1, &written);
        Require(!g_JSException.raised);
        HoldItself(&value, std::strlen(text));
    }
    for (RValue* v : {&source, &value, &written, &again})
        rvalue_destroy(v);
}

// Disposes of the objects the input made, which nothing holds now: the next input starts with
// the table as this one found it (left to pile up, every input cost the leak checker more).
void CollectGarbage()
{
    const bool on = g_ObjectSettings.collectorSwitch;
    g_ObjectSettings.collectorSwitch = true;
    GC_Collect(nullptr);
    g_ObjectSettings.collectorSwitch = on;
}
}  // namespace

int FuzzScriptText_Run(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    const size_t length = strnlen(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<char[]> text(new char[length + 1]);
    std::memcpy(text.get(), data, length);
    text[length] = 0;

    // The decoder stops at the zero, and every step consumes at least one byte before it.
    int32_t units = 0;
    const char* p = text.get();
    for (uint32_t cp; (cp = JS_DecodeUTF8(&p)) != 0;) {
        Require(p <= text.get() + length && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF));
        units += cp > 0xFFFF ? 2 : 1;
    }
    Require(p == text.get() + length);

    // The UTF-16 copy has as many units, surrogates only in well-formed pairs.
    C_UTF16String copy(text.get());
    Require(copy.count == units);
    for (int32_t k = 0; k < copy.count; k++) {
        const uint16_t u = copy.units[k];
        if (u >= 0xD800 && u <= 0xDBFF)
            Require(k + 1 < copy.count && copy.units[++k] >= 0xDC00 && copy.units[k] <= 0xDFFF);
        else
            Require(!(u >= 0xDC00 && u <= 0xDFFF));
    }

    // A number read from the text prints as a text that reads back as the same number.
    const double d = JS_StringToNumber(text.get());
    char printed[64];
    JS_NumberToText(d, printed, sizeof printed);
    const double again = JS_StringToNumber(printed);
    Require(std::isnan(d) ? std::isnan(again) : again == d);

    // The relational order of texts (any bytes) is a strict order: never both ways, never a
    // text before itself, and a proper prefix always first.
    const size_t half = length / 2;
    RValue a, b, whole;
    RValue_InitString(&a, std::string(text.get(), half).c_str());
    RValue_InitString(&b, text.get() + half);
    RValue_InitString(&whole, text.get());
    auto less = [](const RValue& x, const RValue& y) {
        RValue r{{0.0}, 0, VALUE_UNDEFINED};
        Require(JS_CompareRelational(&r, &x, &y, true) == 0 && rvalue_kind(&r) == VALUE_NUMBER);
        return r.val != 0;
    };
    Require(!(less(a, b) && less(b, a)));
    Require(!less(whole, whole));
    Require(half == length || less(a, whole));
    rvalue_destroy(&a);
    rvalue_destroy(&b);
    rvalue_destroy(&whole);

    // The text as a pattern (flags from the length): compiled or refused with a message; a
    // compiled one searched in the text gives ordered pairs inside it, or an error result.
    char error[320];
    if (JSRegex* regex = JSRegex_Compile(text.get(), length % 2 == 1, length % 4 >= 2, error, sizeof error)) {
        Require(JSRegex_CaptureCount(regex) >= 0);
        int32_t offsets[2 * JSREGEX_MAX_PAIRS];
        for (size_t start = 0; start <= length; start += length / 3 + 1) {
            const int32_t pairs = JSRegex_Match(regex, text.get(), length, start, offsets, JSREGEX_MAX_PAIRS);
            Require(pairs != 0 && pairs <= JSREGEX_MAX_PAIRS);
            for (int32_t k = 0; k < pairs; k++)
                Require(offsets[2 * k] < 0 ? offsets[2 * k + 1] < 0 && k > 0
                                           : offsets[2 * k] <= offsets[2 * k + 1] && size_t(offsets[2 * k + 1]) <= length);
            Require(pairs < 0 || size_t(offsets[0]) >= start);
        }
        JSRegex_Free(regex);
    } else {
        Require(error[0] != 0);
    }
    if (g_JS.running) {
        ParseJson(text.get());
        CollectGarbage();
    }
    return 0;
}

#ifdef SQ_FUZZ_SCRIPT_TEXT_ENTRY
#include "object/globals.h"
#include "object/object_area.h"

// The objects area and the script runtime with its built-in objects, errors not shown.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_ObjectSettings = ObjectGameSettings{};
    g_ObjectSettings.instanceVarCount = 4;
    g_ObjectSettings.globalVarCount = 8;
    Error_SetHeadless(true);
    Error_SetReportsSuppressed(true);
    Error_SetContinueMode(true);
    ObjectArea_Init();
    JS_RuntimeInit(Variable_CreateGlobalObject());
    JS_GlobalInit();
    return 0;
}

// The fuzz target's entry.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzScriptText_Run(data, size);
}
#endif
