// tests/support/test_values.h: small helpers for value tests: a self-freeing value and the text
// of a value.
#pragma once
#include "core/rvalue.h"
#include "core/string_builder.h"

#include <string>

// An RValue that is freed when the test is done with it.
struct Val {
    RValue v = {{0.0}, 0, VALUE_UNDEFINED};

    Val() = default;
    // A number.
    explicit Val(double d) { rvalue_set_real(&v, d); }
    // A string (null gives a string without text).
    explicit Val(const char* text) { RValue_InitString(&v, text); }
    ~Val() { rvalue_set_undefined(&v); }
    Val(const Val&) = delete;
    Val& operator=(const Val&) = delete;
    // Takes over o's value (an array o owned becomes ours).
    Val(Val&& o) noexcept
    {
        rvalue_adopt(&v, &o.v);
        o.v = {{0.0}, 0, VALUE_UNDEFINED};
    }

    // An int32, int64 or bool value.
    static Val I32(int32_t n) { Val x; rvalue_set_int32(&x.v, n); return x; }
    static Val I64(int64_t n) { Val x; rvalue_set_int64(&x.v, n); return x; }
    static Val Bool(bool b) { Val x; rvalue_set_bool(&x.v, b); return x; }
    // A value of the given kind with a zero payload (undefined, null, unset, ...).
    static Val Kind(uint32_t kind) { Val x; x.v.kind = kind; return x; }

    RValue* operator->() { return &v; }
};

// The text of a value (core/value_text.h).
inline std::string TextOf(const RValue* v)
{
    StringBuilder b;
    b.AppendValue(v);
    return b.Text();
}

// The text of a string value ("" when it has none).
inline std::string StringOf(const RValue* v)
{
    return rvalue_kind(v) == VALUE_STRING && v->pStr && v->pStr->m_text ? v->pStr->m_text : "";
}
