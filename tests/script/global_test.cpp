// tests/script/global_test.cpp: the global object and the built-ins JS_GlobalInit makes, the
// engine object's builtins, constants and variables.
#include "js_fixture.h"

#include "core/builtin_table.h"
#include "core/constant_table.h"

#include <cstring>

namespace {
// The object a global name holds (null when it is not an object).
QXObjectBase* GlobalObjectNamed(const char* name)
{
    RValue v;
    JS_GetPropertyValue(g_JS.global, &v, name);
    return rvalue_kind(&v) == VALUE_OBJECT ? v.pObj : nullptr;
}
}  // namespace

// Constructors have their prototype in slot 0 and a native entry; Math and JSON do not.
TEST_F(JSGlobalTest, ConstructorsAndPlainHolders)
{
    for (const char* name : {"Function", "Object", "Array", "String", "Boolean", "Number", "Date", "RegExp", "Error",
                             "TypeError"}) {
        QXObjectBase* c = GlobalObjectNamed(name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_TRUE(JS_IsFunctionObject(c)) << name;
        QXObjectBase* prototype = JS_SlotObject(c, 0);
        ASSERT_NE(prototype, nullptr) << name;
        // Closes the circle: the constructor's slot 0 leads to the prototype, whose "constructor"
        // property must lead back to the same object.
        RValue back;
        JS_GetPropertyValue(prototype, &back, "constructor");
        EXPECT_EQ(JS_ObjectOf(&back), c) << name;
    }
    for (const char* name : {"Math", "JSON"}) {
        QXObjectBase* o = GlobalObjectNamed(name);
        ASSERT_NE(o, nullptr) << name;
        EXPECT_FALSE(JS_IsFunctionObject(o)) << name;
        EXPECT_EQ(JS_SlotObject(o, 0), nullptr) << name;
        EXPECT_TRUE(JS_HasClass(o, name));
        // JS_NewBuiltin takes the thing to construct as its first argument, so a count of 1 means
        // a construct call without arguments of its own.
        RValue holder = Obj(o), made = JS_Undefined();
        JS_NewBuiltin(&made, nullptr, nullptr, 1, &holder);
        EXPECT_EQ(PendingErrorName(), "TypeError") << name;
        EXPECT_EQ(Text(g_JSException.pending.pObj, "message"), "Trying to construct something that isn't a function");
    }
    EXPECT_EQ(Number(GlobalObjectNamed("Math"), "PI"), 3.141592653589793);
    EXPECT_EQ(Number(GlobalObjectNamed("Object"), "length"), 1);
    EXPECT_EQ(Number(GlobalObjectNamed("Date"), "length"), 7);
    EXPECT_EQ(g_JS.functionPrototype->prototype, g_JS.objectPrototype);
    // The global and engine objects end with Object.prototype.
    EXPECT_EQ(g_JS.global->prototype, g_JS.objectPrototype);
    EXPECT_EQ(g_JS.engine->prototype, g_JS.objectPrototype);
    // The engine object hangs on secondLink, apart from the prototype chain, which goes straight
    // to Object.prototype.
    EXPECT_EQ(g_JS.global->secondLink, g_JS.engine);
}

// Date.prototype.getTime is unimplemented (ReferenceError); toISOString works.
TEST_F(JSGlobalTest, DateMethods)
{
    int code = 0;
    RValue r = Call(g_JS.datePrototype, "getTime", g_JS.datePrototype, {}, &code);
    EXPECT_EQ(PendingErrorName(), "ReferenceError");
    EXPECT_EQ(Text(g_JSException.pending.pObj, "message"), "unimplemented function");
    rvalue_destroy(&r);
    RValue date;
    QXObjectBase* d = JS_NewPlainObject(&date);
    // A plain object stands in for a Date: it gets the methods from this prototype and its time
    // from the "[[PrimitiveValue]]" number set in the loop.
    d->prototype = g_JS.datePrototype;
    // Times are milliseconds since 1970 in UTC. The negative row is one day before the epoch; the
    // last is 59 days and 123 ms after the first, which lands on the leap day.
    for (const auto& row : {std::pair<double, const char*>{946684800000.0, "2000-01-01T00:00:00.000Z"},
                            {-86400000.0, "1969-12-31T00:00:00.000Z"},
                            {951782400123.0, "2000-02-29T00:00:00.123Z"}}) {
        JS_SetNumber(d, "[[PrimitiveValue]]", row.first, 0);
        RValue iso = Call(d, "toISOString", d);
        EXPECT_EQ(StringOf(&iso), row.second);
        rvalue_destroy(&iso);
    }
    // Drops the ReferenceError left by getTime, so that the error checked next can only come from
    // the toISOString call.
    rvalue_set_undefined(&g_JSException.pending);
    // This object has no "[[PrimitiveValue]]", so there is no valid time to print and the call
    // throws instead of returning a text.
    RValue none = Call(g_JS.datePrototype, "toISOString", Plain());
    EXPECT_EQ(PendingErrorName(), "RangeError");
    rvalue_destroy(&none);
}

// The engine object holds the builtins (with their argument counts), every constant, a user
// constant among them, but not "global"; the global holds "cl" and "global".
TEST_F(JSGlobalTest, EngineObject)
{
    // The fixture has already built the runtime from the earlier tables. It is taken down, the
    // tables are changed and it is built again, because JS_GlobalInit must run after the constants
    // and the builtin are registered for them to appear on the engine object. TearDown then shuts
    // down this second runtime.
    JS_RuntimeShutdown();
    free_constants();
    add_real_constant("c_white", 16777215);
    add_user_constant("my_setting");
    // A constant that shares its name with the global object's own "global" property; the engine
    // object must leave it out.
    add_real_constant("global", -5);
    register_builtin("engine_probe", [](RValue* r, QXObjectBase*, QXObjectBase*, int argc, RValue*) { rvalue_set_real(r, argc); }, 3);
    JS_RuntimeInit(Variable_CreateGlobalObject());
    JS_GlobalInit();
    EXPECT_EQ(Number(g_JS.engine, "c_white"), 16777215);
    RValue user;
    // Looks at own properties only, so a value found further up the prototype chain cannot satisfy
    // the check.
    JS_GetOwnProperty(g_JS.engine, &user, "my_setting");
    EXPECT_FALSE(JS_IsUnset(&user));
    EXPECT_EQ(user.flags, uint32_t(JS_ENUMERABLE));
    RValue global;
    JS_GetOwnProperty(g_JS.engine, &global, "global");
    EXPECT_TRUE(JS_IsUnset(&global));
    // The probe returns the count it was called with, here 2, while its "length" below gives the
    // registered 3: the declared count does not pad the call.
    RValue probe = Call(g_JS.engine, "engine_probe", g_JS.engine, {N(1), N(2)});
    EXPECT_EQ(probe.val, 2);
    RValue f;
    JS_GetOwnProperty(g_JS.engine, &f, "engine_probe");
    ASSERT_EQ(rvalue_kind(&f), VALUE_OBJECT);
    EXPECT_EQ(Number(f.pObj, "length"), 3);
    EXPECT_EQ(GlobalObjectNamed("cl"), g_JS.engine);
    EXPECT_EQ(GlobalObjectNamed("global"), g_JS.global);
    // The constant table outlives the runtime, so the test's entries are removed before another
    // test builds from it.
    free_constants();
}

// Needs no fixture, as the check goes by the name alone. The numbered arguments end at argument15,
// so argument16 is the first name past the range.
TEST(JSGlobal, NonAccessorVariables)
{
    EXPECT_TRUE(JS_IsNonAccessorVariable("room"));
    EXPECT_TRUE(JS_IsNonAccessorVariable("argument15"));
    EXPECT_FALSE(JS_IsNonAccessorVariable("x"));
    EXPECT_FALSE(JS_IsNonAccessorVariable("argument16"));
}
