// core/value_text.cpp: value-to-text conversion with its call counter, nesting depth and top
// stamp, and the stack of arrays whose rows are being written.
#include "core/value_text.h"

#include "core/error.h"
#include "core/mem.h"
#include "core/rvalue.h"
#include "core/script_hooks.h"
#include "core/value_convert.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

int64_t s_callCounter = 0;            // every conversion call, nested ones included
int32_t s_depth = 0;                  // nesting depth of conversion calls
int64_t s_topStamp = 0;               // call counter at the start of the outermost call
std::vector<const RefArray*> s_open;  // arrays whose rows are being written

// The caller's growable text.
struct TextSink {
    char** cursor;
    char** buffer;
    int32_t* capacity;

    // Appends n bytes and keeps the text terminated.
    void Append(const char* text, size_t n)
    {
        size_t used = *buffer ? size_t(*cursor - *buffer) : 0;
        size_t need = used + n + 1;
        if (!*buffer || need > size_t(*capacity)) {
            size_t grown = size_t(*capacity) * 2;
            size_t cap = grown > need ? grown : need + 1;
            *buffer = static_cast<char*>(MEM_REALLOC(*buffer, cap));
            *capacity = int32_t(cap);
            *cursor = *buffer + used;
        }
        std::memcpy(*cursor, text, n);
        *cursor += n;
        **cursor = '\0';
    }
    // Appends a zero-terminated text.
    void Append(const char* text) { Append(text, std::strlen(text)); }
};

// True when the array's rows are being written around the current cell.
bool IsOpen(const RefArray* a)
{
    for (const RefArray* open : s_open)
        if (open == a)
            return true;
    return false;
}

// Appends a number: integral values (and NaN) as integers, others with two decimals.
void NumberText(TextSink& out, double d)
{
    char text[400];
    if (std::isnan(d)) {
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(Value_DoubleToInt64(d)));
    } else {
        int64_t whole = Value_DoubleToInt64(d);
        bool integral = d >= -9223372036854775808.0 && d < 9223372036854775808.0 && static_cast<double>(whole) == d;
        if (integral)
            std::snprintf(text, sizeof text, "%lld", static_cast<long long>(whole));
        else
            std::snprintf(text, sizeof text, "%.2f", d);
    }
    out.Append(text);
}

void ValueText(TextSink& out, const RValue* v, int64_t call);

// Appends an array's rows, or "{  }" when it is absent, already written or encloses us.
void ArrayText(TextSink& out, RefArray* a, int64_t call)
{
    if (!a || a->visit_stamp >= s_topStamp || IsOpen(a)) {
        out.Append("{ ");
        out.Append(" }");
        return;
    }
    a->visit_stamp = call;
    out.Append("{ ");
    s_open.push_back(a);
    for (int32_t r = 0; r < a->row_count; ++r) {
        out.Append("{ ");
        const ArrayRow& row = a->rows[r];
        for (int32_t c = 0; c < row.length; ++c) {
            if (c > 0) {
                out.Append(",");
                s_topStamp = s_callCounter;
            }
            ++s_callCounter;
            ValueText(out, &row.cells[c], s_callCounter);
        }
        out.Append(" }, ");
    }
    s_open.pop_back();
    out.Append(" }");
}

// Appends the text of a script object's callable "toString", when it has one.
void ObjectText(TextSink& out, QXObjectBase* obj, int64_t call)
{
    const ScriptObjectHooks& h = g_ScriptObjectHooks;
    if (!h.visit_stamp || !h.get_property || !h.is_callable || !h.method_call)
        return;
    int64_t* stamp = h.visit_stamp(obj);
    if (!stamp || *stamp >= s_topStamp)
        return;
    *stamp = call;
    RValue fn = {{0.0}, 0, VALUE_UNDEFINED};
    h.get_property(obj, &fn, "toString");
    if (h.is_callable(&fn)) {
        RValue result = {{0.0}, 0, VALUE_UNDEFINED};
        h.method_call(obj, &result, &fn, 0, nullptr);
        if (rvalue_kind(&result) == VALUE_STRING && result.pStr && result.pStr->m_text)
            out.Append(result.pStr->m_text, size_t(result.pStr->m_length));
        rvalue_set_undefined(&result);
    }
    rvalue_set_undefined(&fn);
}

// Appends the text of one value; call is this conversion's number.
void ValueText(TextSink& out, const RValue* v, int64_t call)
{
    if (s_depth == 0)
        s_topStamp = call;
    ++s_depth;
    char text[64];
    switch (rvalue_kind(v)) {
    case VALUE_NUMBER:
        NumberText(out, v->val);
        break;
    case VALUE_STRING:
        if (v->pStr && v->pStr->m_text)
            out.Append(v->pStr->m_text, size_t(v->pStr->m_length));
        break;
    case VALUE_ARRAY:
        ArrayText(out, v->pArr, call);
        break;
    case VALUE_PTR:
        std::snprintf(text, sizeof text, "%p", v->ptr);
        out.Append(text);
        break;
    case VALUE_UNDEFINED:
        out.Append("undefined");
        break;
    case VALUE_OBJECT:
        if (!v->pObj)
            out.Append("null");
        else
            ObjectText(out, v->pObj, call);
        break;
    case VALUE_INT32:
        std::snprintf(text, sizeof text, "%d", v->v32);
        out.Append(text);
        break;
    case VALUE_INT64:
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(v->v64));
        out.Append(text);
        break;
    case VALUE_BOOL:
        out.Append(v->val != 0.0 && !std::isnan(v->val) ? "1" : "0");
        break;
    case VALUE_UNSET:
        Error_Formatted("STRING argument is unset");
        break;
    default:  // vec3, vec4, vec44, accessor, null, iterator and unknown kinds
        break;
    }
    --s_depth;
}

}  // namespace

void rvalue_to_text(char** cursor, char** buffer, int32_t* capacity, const RValue* v)
{
    TextSink out{cursor, buffer, capacity};
    if (!*buffer)
        *cursor = nullptr;
    ++s_callCounter;
    ValueText(out, v, s_callCounter);
    // An empty text still leaves a terminated buffer.
    if (!*buffer)
        out.Append("", 0);
}
