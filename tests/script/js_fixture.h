// tests/script/js_fixture.h: the script runtime's test fixture (the objects area started, the
// runtime built over the global object, error reports captured) and small value helpers.
#pragma once
#include "core/error.h"
#include "object/globals.h"
#include "object/object_base.h"
#include "script/js_convert.h"
#include "script/js_function.h"
#include "script/js_object.h"
#include "support/console_capture.h"
#include "support/object_world.h"
#include "support/test_values.h"

#include <gtest/gtest.h>

#include <string>

class JSTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        world = new ObjectWorld(16, 8);
        errors = new ErrorCapture();
        Error_SetContinueMode(false);
        JS_RuntimeInit(Variable_CreateGlobalObject());
    }
    void TearDown() override
    {
        JS_RuntimeShutdown();
        delete errors;
        delete world;
    }
    // A new plain object (the pool keeps it; tests do not free objects).
    static QXObjectBase* Plain()
    {
        RValue v;
        return JS_NewPlainObject(&v);
    }
    // [[Get]] of a name as a number (NaN when not a number).
    static double Number(QXObjectBase* o, const char* name)
    {
        RValue v;
        JS_GetPropertyValue(o, &v, name);
        return rvalue_kind(&v) == VALUE_NUMBER ? v.val : JS_NaN();
    }
    // [[Get]] of a name as a text ("<kind N>" when not a string).
    static std::string Text(QXObjectBase* o, const char* name)
    {
        RValue v;
        JS_GetPropertyValue(o, &v, name);
        if (rvalue_kind(&v) != VALUE_STRING)
            return "<kind " + std::to_string(rvalue_kind(&v)) + ">";
        return v.pStr && v.pStr->m_text ? v.pStr->m_text : "";
    }
    // The pending exception's class and "name" ("" when it is not an error object).
    static std::string PendingErrorName()
    {
        if (rvalue_kind(&g_JSException.pending) != VALUE_OBJECT)
            return "";
        return Text(g_JSException.pending.pObj, "name");
    }

    ObjectWorld* world = nullptr;
    ErrorCapture* errors = nullptr;
};
