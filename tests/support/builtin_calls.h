// tests/support/builtin_calls.h: calling builtins by name as compiled code does: the name is
// looked up with find_function and the builtin called through Call_BuiltinFunction with the
// argument values; the result comes back as a self-freeing value. Error reports made by the
// calls are recorded by an ErrorCapture (support/console_capture.h) that the test holds.
#pragma once
#include "support/test_values.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <string>
#include <type_traits>
#include <vector>

// One argument of a builtin call: a number (or enumerator), a text (copied; a null text is
// undefined), the undefined value (nullptr), or an existing value (shared, as compiled code
// passes it).
class BuiltinArg {
public:
    template <class T, std::enable_if_t<std::is_arithmetic_v<T> || std::is_enum_v<T>, int> = 0>
    BuiltinArg(T number) { rvalue_set_real(&v_, static_cast<double>(number)); }
    BuiltinArg(std::nullptr_t) {}
    BuiltinArg(const char* text);
    BuiltinArg(const std::string& text) : BuiltinArg(text.c_str()) {}
    BuiltinArg(const Val& value) : v_(value.v) {}
    BuiltinArg(const RValue& value) : v_(value) {}
    BuiltinArg(const BuiltinArg& other);
    BuiltinArg& operator=(const BuiltinArg&) = delete;
    ~BuiltinArg();
    // The value handed to the builtin.
    RValue* value() { return &v_; }
    const RValue* value() const { return &v_; }

private:
    RValue v_ = {{0.0}, 0, VALUE_UNDEFINED};
    bool owned_ = false;  // a text this argument made
};

// Calls the builtin registered as name with the arguments; its result. A name that is not
// registered fails the test and gives undefined. Reports are reopened before the call, so an
// earlier fatal report does not silence this one.
Val Builtin_Call(const char* name, std::vector<BuiltinArg> args);
// The same with a calling instance (self) and its other instance.
Val Builtin_CallAs(QXObjectBase* self, QXObjectBase* other, const char* name, std::vector<BuiltinArg> args);
// The number a result holds; NaN when it is no number.
double Builtin_Number(const Val& result);
// The numeric value of a number, bool, int32 or int64 result; NaN for any other kind.
double Builtin_Numeric(const Val& result);

// Checks that the n builtins of entries (name, argument count) are registered one after
// another, in that order, from the first entry's index on; that index (-1 when the first
// name is not registered, which fails the test).
int32_t Builtin_ExpectRegisteredInOrder(const std::pair<const char*, int>* entries, size_t n);
template <size_t N>
int32_t Builtin_ExpectRegisteredInOrder(const std::pair<const char*, int> (&entries)[N])
{
    return Builtin_ExpectRegisteredInOrder(entries, N);
}

// The calls as members, for fixtures to inherit: Call("name", 1, "text", value).
class BuiltinCaller {
public:
    // Calls builtin name with the arguments; the result value.
    template <class... A>
    static Val Call(const char* name, const A&... a)
    {
        return Builtin_Call(name, {BuiltinArg(a)...});
    }
    // Calls builtin name on behalf of an instance (self); the result value.
    template <class... A>
    static Val CallOn(QXObjectBase* self, const char* name, const A&... a)
    {
        return Builtin_CallAs(self, nullptr, name, {BuiltinArg(a)...});
    }
    // The number a builtin called on behalf of self returns (NaN for another kind).
    template <class... A>
    static double NumOn(QXObjectBase* self, const char* name, const A&... a)
    {
        return Builtin_Number(CallOn(self, name, a...));
    }
    // The number a builtin returns (NaN when it returns another kind).
    template <class... A>
    static double Num(const char* name, const A&... a)
    {
        return Builtin_Number(Call(name, a...));
    }
    // The numeric value a builtin returns as a number, bool, int32 or int64 (NaN otherwise).
    template <class... A>
    static double Numeric(const char* name, const A&... a)
    {
        return Builtin_Numeric(Call(name, a...));
    }
    // The text a builtin returns ("" when it returns no string).
    template <class... A>
    static std::string Str(const char* name, const A&... a)
    {
        Val r = Call(name, a...);
        return StringOf(&r.v);
    }
};
