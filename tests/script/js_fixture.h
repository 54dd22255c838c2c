// tests/script/js_fixture.h: the script runtime's test fixture (the objects area started, the
// runtime built over the global object, error reports captured) and small value helpers.
#pragma once
#include "core/error.h"
#include "object/globals.h"
#include "object/object_base.h"
#include "script/js_builtins.h"
#include "script/js_convert.h"
#include "script/js_function.h"
#include "script/js_object.h"
#include "support/console_capture.h"
#include "support/object_world.h"
#include "support/test_values.h"

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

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

// The runtime with its global object and built-ins made (JS_GlobalInit), call helpers, string
// values kept for the test and the thrown error as a text.
class JSGlobalTest : public JSTest {
protected:
    void SetUp() override
    {
        JSTest::SetUp();
        JS_GlobalInit();
    }
    void TearDown() override
    {
        kept_.clear();
        JSTest::TearDown();
    }
    // A string value kept until the test ends.
    RValue S(const char* text)
    {
        kept_.emplace_back(text);
        return kept_.back().v;
    }
    // The pending exception as "Name: message" ("" when none), then the exception state cleared.
    static std::string Thrown()
    {
        std::string text;
        if (rvalue_kind(&g_JSException.pending) == VALUE_OBJECT)
            text = PendingErrorName() + ": " + Text(g_JSException.pending.pObj, "message");
        rvalue_set_undefined(&g_JSException.pending);
        g_JSException.raised = false;
        return text;
    }
    // Calls holder's method name with self as this; the result (owned by the caller) and the
    // call's code in *code when asked.
    static RValue Call(QXObjectBase* holder, const char* name, QXObjectBase* self, std::vector<RValue> args = {},
                       int* code = nullptr)
    {
        RValue f;
        JS_GetPropertyValue(holder, &f, name);
        RValue result = JS_Undefined();
        const int c = JS_IsCallable(&f) ? JS_CallFunction(self, &result, f.pObj, int32_t(args.size()), args.data()) : -1;
        if (code)
            *code = c;
        return result;
    }
    // An Array literal of the values (as @@NewArray@@ makes it).
    static QXObjectBase* Array(std::initializer_list<RValue> values)
    {
        std::vector<RValue> v(values);
        RValue result = JS_Undefined();
        JS_NewArrayBuiltin(&result, nullptr, nullptr, int(v.size()), v.data());
        return result.pObj;
    }
    // Array.prototype's method on an Array.
    static RValue Method(QXObjectBase* array, const char* name, std::vector<RValue> args = {}, int* code = nullptr)
    {
        return Call(array, name, array, std::move(args), code);
    }
    // join() of an object through Array.prototype.join.
    static std::string Join(QXObjectBase* o)
    {
        RValue r = Call(g_JS.arrayPrototype, "join", o);
        const std::string text = StringOf(&r);
        rvalue_destroy(&r);
        return text;
    }
    static RValue N(double d) { return RValue{{d}, 0, VALUE_NUMBER}; }
    static RValue Obj(QXObjectBase* o)
    {
        RValue v{{0.0}, 0, VALUE_OBJECT};
        v.pObj = o;
        return v;
    }
    // A native function object.
    static RValue Fn(JSBuiltin builtin)
    {
        RValue f;
        JS_CreateBuiltinFunction(&f, builtin, 0, true);
        return f;
    }

private:
    std::deque<Val> kept_;
};
