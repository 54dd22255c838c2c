// tests/ds/ds_fixture.h: the area's builtins registered and called by name (support/builtin_calls.h),
// with the containers, precision and epsilon reset around every test.
#pragma once
#include "core/builtin_table.h"
#include "core/epsilon.h"
#include "core/error.h"
#include "core/rvalue.h"
#include "ds/ds_compare.h"
#include "ds/ds_handles.h"
#include "ds/ds_register.h"
#include "ds/math_builtins.h"
#include "io/ds_secure.h"
#include "support/builtin_calls.h"
#include "support/console_capture.h"
#include "support/test_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// Registers the area's builtins once; resets the containers and tolerances around each test.
class DsTest : public ::testing::Test, public BuiltinCaller {
protected:
    static void SetUpTestSuite()
    {
        int32_t index;
        if (!find_function("ds_exists", &index)) {
            RegisterDsBuiltins();
            RegisterDsSecureBuiltins();
            RegisterMathBuiltins();
            RegisterWin8Stubs();
        }
    }
    void SetUp() override
    {
        Error_SetHeadless(true);
        Error_SetReportsSuppressed(false);
        DsFreeAll();
        SetDsPrecision(1e-8);
        g_MathEpsilon = 1e-10;
        RegisterDsGridFastPaths(true);
    }
    void TearDown() override
    {
        DsFreeAll();
        Error_SetReportsSuppressed(false);
    }
};

// A value of the undefined kind.
inline Val Undefined() { return Val(); }
