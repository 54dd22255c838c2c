// tests/support/builtin_calls.cpp: builtin calls by name through the dispatcher.
#include "support/builtin_calls.h"

#include "core/builtin_table.h"
#include "core/error.h"

#include <gtest/gtest.h>

#include <cmath>

// A null text leaves v_ undefined and owned_ false, so there is nothing to free.
BuiltinArg::BuiltinArg(const char* text)
{
    if (text) {
        RValue_InitString(&v_, text);
        owned_ = true;
    }
}

// Building the argument vector from a braced list copies each element, so an owned text needs its
// own rvalue_init_copy: both destructors run. A borrowed value is copied as plain bits and never
// freed here.
BuiltinArg::BuiltinArg(const BuiltinArg& other) : owned_(other.owned_)
{
    if (owned_)
        rvalue_init_copy(&v_, &other.v_);
    else
        v_ = other.v_;
}

// Values taken from a Val or RValue stay with their owner, which must outlive the call.
BuiltinArg::~BuiltinArg()
{
    if (owned_)
        rvalue_destroy(&v_);
}

Val Builtin_Call(const char* name, std::vector<BuiltinArg> args) { return Builtin_CallAs(nullptr, nullptr, name, std::move(args)); }

Val Builtin_CallAs(QXObjectBase* self, QXObjectBase* other, const char* name, std::vector<BuiltinArg> args)
{
    Val result;
    int32_t index = -1;
    EXPECT_TRUE(find_function(name, &index)) << "no builtin " << name;
    // EXPECT_TRUE does not stop the function, so a failed lookup has to leave here before the
    // index is used.
    if (index < 0)
        return result;
    // These pointers reach into args, which must not grow or shrink until the call returns.
    std::vector<RValue*> values;
    for (BuiltinArg& a : args)
        values.push_back(a.value());
    Error_SetReportsSuppressed(false);
    Call_BuiltinFunction(self, other, &result.v, static_cast<int>(values.size()), index, values.data());
    return result;
}

// Strict about the kind: a bool or integer result also gives NaN, where Builtin_Numeric would
// convert it.
double Builtin_Number(const Val& result)
{
    return rvalue_kind(&result.v) == VALUE_NUMBER ? result.v.val : std::nan("");
}

double Builtin_Numeric(const Val& result)
{
    switch (rvalue_kind(&result.v)) {
    case VALUE_NUMBER:
    case VALUE_BOOL: return result.v.val;
    case VALUE_INT32: return result.v.v32;
    case VALUE_INT64: return static_cast<double>(result.v.v64);
    default: return std::nan("");
    }
}

// Compares the registered names and argument counts from the first entry's index on.
int32_t Builtin_ExpectRegisteredInOrder(const std::pair<const char*, int>* entries, size_t n)
{
    int32_t first = -1;
    // Testing n first keeps entries[0] from being read when the table is empty.
    if (n == 0 || !find_function(entries[0].first, &first)) {
        ADD_FAILURE() << (n ? entries[0].first : "(no entries)") << " is not registered";
        return -1;
    }
    // With a first index of 120, entry 2 is checked at index 122. A wrong name or count is
    // reported and the loop goes on; an index without a builtin ends it. The first index is
    // returned either way.
    for (size_t k = 0; k < n; k++) {
        const char* name = nullptr;
        int32_t argc = -2;
        if (!builtin_get_info(first + int32_t(k), &name, nullptr, &argc)) {
            ADD_FAILURE() << "no builtin at " << first + int32_t(k) << " for " << entries[k].first;
            break;
        }
        EXPECT_STREQ(name, entries[k].first) << "position " << k;
        EXPECT_EQ(argc, entries[k].second) << entries[k].first;
    }
    return first;
}
