// tests/script/object_functions_test.cpp: the Object function and its functions,
// Object.prototype's methods, and Function.prototype's toString, apply, call and bind.
#include "js_library_fixture.h"

#include "object/script.h"

#include <algorithm>

namespace {
// Records this and the arguments of its calls.
QXObjectBase* s_self = nullptr;
std::vector<double> s_args;
void Record(RValue* r, QXObjectBase* self, QXObjectBase*, int argc, RValue* args)
{
    s_self = self;
    s_args.clear();
    for (int i = 0; i < argc; i++)
        s_args.push_back(rvalue_kind(&args[i]) == VALUE_NUMBER ? args[i].val : -1);
    rvalue_set_real(r, argc);
}

RValue DataDescriptor(QXObjectBase* o, const char* name, double value, uint32_t attributes)
{
    RValue v{{value}, attributes, VALUE_NUMBER};
    JS_DefineOwnProperty(o, name, &v, false);
    return v;
}
}  // namespace

// keys lists the enumerable own names, getOwnPropertyNames all but the bracketed ones; for an
// Array the element indices follow and only getOwnPropertyNames has "length".
TEST_F(JSLibraryTest, KeysAndOwnPropertyNames)
{
    QXObjectBase* o = Plain();
    DataDescriptor(o, "a", 1, 7);
    DataDescriptor(o, "b", 2, 6);
    DataDescriptor(o, "[[PrimitiveValue]]", 3, 7);
    RValue keys = On("Object", "keys", {Obj(o)});
    ASSERT_EQ(rvalue_kind(&keys), VALUE_OBJECT);
    EXPECT_EQ(Elements(keys.pObj), (std::vector<std::string>{"a"}));
    RValue names = On("Object", "getOwnPropertyNames", {Obj(o)});
    std::vector<std::string> all = Elements(names.pObj);
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Number(names.pObj, "length"), 2);

    QXObjectBase* array = Array({N(5), N(6)});
    std::vector<std::string> arrayNames = Elements(On("Object", "getOwnPropertyNames", {Obj(array)}).pObj);
    EXPECT_NE(std::find(arrayNames.begin(), arrayNames.end(), "length"), arrayNames.end());
    ASSERT_GE(arrayNames.size(), 2u);
    EXPECT_EQ(arrayNames[arrayNames.size() - 2], "0");
    EXPECT_EQ(arrayNames.back(), "1");
    EXPECT_EQ(Elements(On("Object", "keys", {Obj(array)}).pObj), (std::vector<std::string>{"0", "1"}));

    // Not an object: TypeError, no result.
    for (RValue bad : {N(1), Undef(), S("x")}) {
        RValue r = On("Object", "keys", {bad});
        EXPECT_EQ(rvalue_kind(&r), VALUE_UNDEFINED);
        EXPECT_EQ(Thrown(), "TypeError: NoMessage");
    }
}

// create with null has no prototype; with properties they are defined on the new object only.
TEST_F(JSLibraryTest, CreateAndGetPrototypeOf)
{
    RValue bare = On("Object", "create", {Null()});
    ASSERT_EQ(rvalue_kind(&bare), VALUE_OBJECT);
    EXPECT_EQ(bare.pObj->prototype, nullptr);
    EXPECT_EQ(KindOf(On("Object", "getPrototypeOf", {bare})), VALUE_NULL);

    QXObjectBase* p = Plain();
    QXObjectBase* spec = Plain();
    QXObjectBase* x = Plain();
    DataDescriptor(x, "value", 1, 7);
    DataDescriptor(spec, "x", 0, 7);
    RValue xv = Obj(x);
    xv.flags = 7;
    JS_DefineOwnProperty(spec, "x", &xv, false);
    RValue made = On("Object", "create", {Obj(p), Obj(spec)});
    ASSERT_EQ(rvalue_kind(&made), VALUE_OBJECT);
    EXPECT_EQ(made.pObj->prototype, p);
    EXPECT_EQ(Number(made.pObj, "x"), 1);
    RValue own;
    JS_GetOwnProperty(made.pObj, &own, "x");
    EXPECT_EQ(own.flags, 0u);  // absent attributes are false
    EXPECT_FALSE(JS_HasProperty(p, "x"));
    EXPECT_EQ(ObjOf(On("Object", "getPrototypeOf", {made})), p);

    // An undefined Properties argument throws; so does a prototype that is not an object.
    On("Object", "create", {Obj(p), Undef()});
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");
    On("Object", "create", {N(3)});
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");
}

// After freeze assignments and additions are refused and isFrozen holds; seal keeps values
// writable; isSealed and isFrozen look only at enumerable properties.
TEST_F(JSLibraryTest, FreezeSealAndTheirTests)
{
    QXObjectBase* o = Plain();
    DataDescriptor(o, "a", 1, 7);
    RValue r = On("Object", "freeze", {Obj(o)});
    EXPECT_EQ(JS_ObjectOf(&r), o);
    RValue two = N(2);
    JS_Put(o, &two, "a", false);
    JS_Put(o, &two, "b", false);
    EXPECT_EQ(Number(o, "a"), 1);
    EXPECT_FALSE(JS_HasProperty(o, "b"));
    JS_Put(o, &two, "a", true);
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");
    EXPECT_EQ(On("Object", "isFrozen", {Obj(o)}).val, 1);
    EXPECT_EQ(On("Object", "isExtensible", {Obj(o)}).val, 0);

    QXObjectBase* s = Plain();
    DataDescriptor(s, "a", 1, 7);
    On("Object", "seal", {Obj(s)});
    JS_Put(s, &two, "a", false);
    EXPECT_EQ(Number(s, "a"), 2);
    EXPECT_EQ(On("Object", "isSealed", {Obj(s)}).val, 1);
    EXPECT_EQ(On("Object", "isFrozen", {Obj(s)}).val, 0);

    // Not enumerable: not examined.
    QXObjectBase* hidden = Plain();
    DataDescriptor(hidden, "w", 1, JS_WRITABLE | JS_CONFIGURABLE);
    EXPECT_EQ(On("Object", "isFrozen", {Obj(hidden)}).val, 0);  // still extensible
    On("Object", "preventExtensions", {Obj(hidden)});
    EXPECT_EQ(On("Object", "isFrozen", {Obj(hidden)}).val, 1);
    EXPECT_EQ(On("Object", "isSealed", {Obj(hidden)}).val, 1);
    EXPECT_EQ(KindOf(On("Object", "isSealed", {Obj(hidden)})), VALUE_BOOL);
}

// defineProperty, defineProperties (all descriptors converted before any is defined) and
// getOwnPropertyDescriptor.
TEST_F(JSLibraryTest, DefinePropertiesAndDescriptors)
{
    QXObjectBase* o = Plain();
    QXObjectBase* attributes = Plain();
    DataDescriptor(attributes, "value", 4, 7);
    RValue yes = B(true);
    yes.flags = 7;
    JS_DefineOwnProperty(attributes, "enumerable", &yes, false);
    EXPECT_EQ(ObjOf(On("Object", "defineProperty", {Obj(o), S("k"), Obj(attributes)})), o);
    RValue desc = On("Object", "getOwnPropertyDescriptor", {Obj(o), S("k")});
    ASSERT_EQ(rvalue_kind(&desc), VALUE_OBJECT);
    EXPECT_EQ(Number(desc.pObj, "value"), 4);
    RValue flag;
    JS_GetPropertyValue(desc.pObj, &flag, "enumerable");
    EXPECT_EQ(flag.val, 1);
    JS_GetPropertyValue(desc.pObj, &flag, "writable");
    EXPECT_EQ(flag.val, 0);
    EXPECT_EQ(KindOf(On("Object", "getOwnPropertyDescriptor", {Obj(o), S("none")})), VALUE_UNDEFINED);
    // Redefining a non-configurable property's value is refused.
    DataDescriptor(attributes, "value", 5, 7);
    On("Object", "defineProperty", {Obj(o), S("k"), Obj(attributes)});
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");
    EXPECT_EQ(Number(o, "k"), 4);

    // One bad descriptor: nothing is defined.
    QXObjectBase* target = Plain();
    QXObjectBase* list = Plain();
    QXObjectBase* good = Plain();
    DataDescriptor(good, "value", 1, 7);
    QXObjectBase* bad = Plain();
    DataDescriptor(bad, "value", 1, 7);
    DataDescriptor(bad, "get", 1, 7);  // a getter that is not a function
    RValue gv = Obj(good), bv = Obj(bad);
    gv.flags = bv.flags = 7;
    JS_DefineOwnProperty(list, "g", &gv, false);
    JS_DefineOwnProperty(list, "h", &bv, false);
    On("Object", "defineProperties", {Obj(target), Obj(list)});
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");
    EXPECT_FALSE(JS_HasProperty(target, "g"));
    JS_DefineOwnProperty(list, "h", &gv, false);
    EXPECT_EQ(ObjOf(On("Object", "defineProperties", {Obj(target), Obj(list)})), target);
    EXPECT_EQ(Number(target, "g"), 1);
    EXPECT_EQ(Number(target, "h"), 1);

    // A number as the list: the console line, then TypeError.
    OutputCapture output;
    On("Object", "defineProperties", {Obj(target), N(5)});
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");
    EXPECT_NE(output.Text().find("should be converting this to a Boolean or Number"), std::string::npos);
}

// Object called and constructed.
TEST_F(JSLibraryTest, ObjectCalledAndConstructed)
{
    QXObjectBase* o = Plain();
    RValue same = Keep(Call(g_JS.global, "Object", g_JS.global, {Obj(o)}));
    EXPECT_EQ(JS_ObjectOf(&same), o);
    RValue plain = Keep(Call(g_JS.global, "Object", g_JS.global, {Undef()}));
    ASSERT_EQ(rvalue_kind(&plain), VALUE_OBJECT);
    EXPECT_TRUE(JS_HasClass(plain.pObj, "Object"));
    RValue wrapped = New("Object", {N(5)});
    ASSERT_EQ(rvalue_kind(&wrapped), VALUE_OBJECT);
    EXPECT_TRUE(JS_HasClass(wrapped.pObj, "Number"));
    EXPECT_EQ(ObjOf(New("Object", {Obj(o)})), o);
    RValue fresh = New("Object", {Undef()});
    ASSERT_EQ(rvalue_kind(&fresh), VALUE_OBJECT);
    EXPECT_NE(fresh.pObj, o);
    EXPECT_TRUE(JS_HasClass(fresh.pObj, "Object"));
}

// Object.prototype: toString by class, hasOwnProperty, isPrototypeOf, propertyIsEnumerable as
// numbers, toLocaleString through toString.
TEST_F(JSLibraryTest, ObjectPrototypeMethods)
{
    QXObjectBase* o = Plain();
    EXPECT_EQ(Str(Proto("Object", "toString", o)), "[object Object]");
    EXPECT_EQ(Str(Proto("Object", "toString", G("Math"))), "[object Math]");
    EXPECT_EQ(Str(Proto("Object", "toString", Array({N(1)}))), "[object Array]");
    EXPECT_EQ(Str(Proto("Object", "toString", g_JS.objectPrototype)), "[object [[Object]]]");
    EXPECT_EQ(Str(Proto("Object", "toLocaleString", o)), "[object Object]");

    const RValue undefined = JS_Undefined();
    JS_SetValue(o, "u", &undefined, 7);
    DataDescriptor(o, "e", 1, 7);
    DataDescriptor(o, "h", 1, 6);
    QXObjectBase* child = Plain();
    child->prototype = o;
    const struct {
        QXObjectBase* self;
        const char* name;
        bool own;
        double enumerable;
    } kRows[] = {{o, "u", true, 0}, {o, "e", true, 1}, {o, "h", true, 0}, {child, "e", false, 0}, {o, "none", false, 0}};
    for (const auto& row : kRows) {
        RValue own = Proto("Object", "hasOwnProperty", row.self, {S(row.name)});
        EXPECT_EQ(rvalue_kind(&own), VALUE_BOOL) << row.name;
        EXPECT_EQ(own.val != 0, row.own) << row.name;
        RValue enumerable = Proto("Object", "propertyIsEnumerable", row.self, {S(row.name)});
        EXPECT_EQ(rvalue_kind(&enumerable), VALUE_NUMBER) << row.name;
        EXPECT_EQ(enumerable.val, row.enumerable) << row.name;
    }
    EXPECT_EQ(Proto("Object", "propertyIsEnumerable", Array({N(1)}), {S("length")}).val, 0);

    EXPECT_EQ(Proto("Object", "isPrototypeOf", g_JS.objectPrototype, {Obj(o)}).val, 1);
    EXPECT_EQ(Proto("Object", "isPrototypeOf", o, {Obj(child)}).val, 1);
    EXPECT_EQ(Proto("Object", "isPrototypeOf", o, {Obj(o)}).val, 0);
    EXPECT_EQ(Proto("Object", "isPrototypeOf", o, {N(5)}).val, 0);
    EXPECT_EQ(ObjOf(Proto("Object", "valueOf", o)), o);

    // toString replaced by a number: TypeError.
    DataDescriptor(o, "toString", 3, 7);
    Proto("Object", "toLocaleString", o);
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");
}

// apply and call: the this-object rules and the argument list of an array-like object.
TEST_F(JSLibraryTest, FunctionApplyAndCall)
{
    RValue f = Fn(Record);
    QXObjectBase* o = Plain();
    EXPECT_EQ(Call(f.pObj, "apply", f.pObj, {Obj(o), Obj(Array({N(1), N(2)}))}).val, 2);
    EXPECT_EQ(s_self, o);
    EXPECT_EQ(s_args, (std::vector<double>{1, 2}));
    QXObjectBase* like = Plain();
    DataDescriptor(like, "length", 2.7, 7);
    DataDescriptor(like, "1", 9, 7);
    Call(f.pObj, "apply", f.pObj, {Obj(o), Obj(like)});
    EXPECT_EQ(s_args, (std::vector<double>{-1, 9}));  // a missing element is undefined
    for (RValue none : {Undef(), Null()}) {
        EXPECT_EQ(Call(f.pObj, "apply", f.pObj, {Obj(o), none}).val, 0);
        EXPECT_EQ(s_self, o);
    }
    EXPECT_EQ(Call(f.pObj, "apply", f.pObj, {Obj(o)}).val, 0);
    Call(f.pObj, "apply", f.pObj, {Obj(o), N(5)});
    EXPECT_EQ(Thrown(), "TypeError: Second argument to Function.prototype.apply is not an object");

    EXPECT_EQ(Call(f.pObj, "call", f.pObj, {Obj(o), N(7), N(8)}).val, 2);
    EXPECT_EQ(s_self, o);
    EXPECT_EQ(s_args, (std::vector<double>{7, 8}));
    Call(f.pObj, "call", f.pObj, {N(5)});
    EXPECT_TRUE(JS_HasClass(s_self, "Number"));
    Call(f.pObj, "call", f.pObj, {Null()});
    EXPECT_EQ(s_self, g_JS.global);
    Call(f.pObj, "call", f.pObj);
    EXPECT_EQ(s_self, g_JS.global);

    // On something that is not a function.
    const struct {
        const char* method;
        const char* error;
    } kRows[] = {{"apply", "TypeError: Using Function.prototype.apply on a non-callable object"},
                 {"call", "TypeError: Using Function.prototype.call on a non-callable object"},
                 {"bind", "TypeError: Using Function.prototype.bind on a non-callable object"},
                 {"toString", "TypeError: NoMessage"}};
    for (const auto& row : kRows) {
        Keep(Call(g_JS.functionPrototype, row.method, o));
        EXPECT_EQ(Thrown(), row.error) << row.method;
    }
}

// bind: length less the bound arguments (at least 0), "[[BoundArgs]]", a fixed this, and the
// thrower on "caller" and "arguments".
TEST_F(JSLibraryTest, FunctionBind)
{
    RValue f;
    JS_CreateBuiltinFunction(&f, Record, 3, false);
    QXObjectBase* o = Plain();
    RValue bound = Keep(Call(f.pObj, "bind", f.pObj, {Obj(o), N(1)}));
    ASSERT_TRUE(JS_IsFunctionObject(JS_ObjectOf(&bound)));
    EXPECT_EQ(Number(bound.pObj, "length"), 2);
    RValue list;
    JS_GetOwnProperty(bound.pObj, &list, "[[BoundArgs]]");
    ASSERT_EQ(rvalue_kind(&list), VALUE_OBJECT);
    EXPECT_EQ(Elements(list.pObj), (std::vector<std::string>{"1"}));
    RValue r = JS_Undefined();
    JS_CallFunction(Plain(), &r, bound.pObj, 0, nullptr);
    EXPECT_EQ(s_self, o);
    // Calls through call and apply get the bound arguments first; binding a bound function
    // keeps its this and appends arguments.
    Call(bound.pObj, "call", bound.pObj, {Obj(Plain()), N(2)});
    EXPECT_EQ(s_self, o);
    EXPECT_EQ(s_args, (std::vector<double>{1, 2}));
    Call(bound.pObj, "apply", bound.pObj, {Obj(Plain()), Obj(Array({N(5)}))});
    EXPECT_EQ(s_args, (std::vector<double>{1, 5}));
    RValue twice = Keep(Call(bound.pObj, "bind", bound.pObj, {Obj(Plain()), N(2)}));
    EXPECT_EQ(Number(twice.pObj, "length"), 1);
    RValue three = N(3);
    JS_CallFunction(Plain(), &r, twice.pObj, 1, &three);
    EXPECT_EQ(s_self, o);
    EXPECT_EQ(s_args, (std::vector<double>{1, 2, 3}));
    RValue many = Keep(Call(f.pObj, "bind", f.pObj, {Obj(o), N(1), N(2), N(3), N(4)}));
    EXPECT_EQ(Number(many.pObj, "length"), 0);

    for (const char* name : {"caller", "arguments"}) {
        RValue v;
        JS_GetPropertyValue(bound.pObj, &v, name);
        EXPECT_EQ(Thrown(), "TypeError: NoMessage") << name;
        const RValue one = N(1);
        JS_Put(bound.pObj, &one, name, false);
        EXPECT_EQ(Thrown(), "TypeError: NoMessage") << name;
    }
}

// toString: the native entry's address, or the script's name.
TEST_F(JSLibraryTest, FunctionToString)
{
    RValue f = Fn(Record);
    char expected[64];
    std::snprintf(expected, sizeof expected, "function %p() {}", reinterpret_cast<void*>(&Record));
    EXPECT_EQ(Str(Keep(Call(f.pObj, "toString", f.pObj))), expected);
    CScript script;
    script.name = "gml_Script_hop";
    static_cast<CScriptRef*>(f.pObj)->word0 = &script;
    EXPECT_EQ(Str(Keep(Call(g_JS.functionPrototype, "toString", f.pObj))), "function gml_Script_hop() {}");
    static_cast<CScriptRef*>(f.pObj)->word0 = nullptr;
}

// Function.prototype is itself a function: called (directly, through call, apply or a bound
// copy) it gives undefined; typeof says "function"; it cannot construct; every function's
// chain runs through it to Object.prototype; its own toString refuses it (its class is
// "[[Function]]", not "Function").
TEST_F(JSLibraryTest, FunctionPrototypeIsACallableFunction)
{
    QXObjectBase* fp = g_JS.functionPrototype;
    ASSERT_EQ(Proto("Function"), fp);
    ASSERT_TRUE(JS_IsFunctionObject(fp));
    EXPECT_EQ(fp->prototype, g_JS.objectPrototype);
    EXPECT_EQ(Number(fp, "length"), 0);
    RValue result = N(5);
    RValue one = N(1);
    EXPECT_EQ(JS_CallFunction(Plain(), &result, fp, 1, &one), 0);
    EXPECT_EQ(KindOf(result), VALUE_UNDEFINED);
    RValue value = Obj(fp);
    RValue type = JS_Undefined();
    JS_TypeofBuiltin(&type, nullptr, nullptr, 1, &value);
    EXPECT_EQ(Str(Keep(type)), "function");

    QXObjectBase* o = Plain();
    for (const char* method : {"call", "apply", "bind"}) {
        int code = -1;
        RValue r = Keep(Call(fp, method, fp, {Obj(o), Obj(Array({N(1)}))}, &code));
        EXPECT_EQ(code, 0) << method;
        EXPECT_EQ(Thrown(), "") << method;
        if (std::string(method) == "bind") {
            ASSERT_TRUE(JS_IsFunctionObject(ObjOf(r)));
            result = N(5);
            EXPECT_EQ(JS_CallFunction(o, &result, r.pObj, 0, nullptr), 0);
            r = result;
        }
        EXPECT_EQ(KindOf(r), VALUE_UNDEFINED) << method;
    }
    RValue made = JS_Undefined();
    JS_NewBuiltin(&made, nullptr, nullptr, 1, &value);
    EXPECT_EQ(Thrown(), "TypeError: Trying to construct something that does not have a constructor");

    // An ordinary function reaches the methods through it and Object's through its prototype.
    RValue f = Fn(Record);
    EXPECT_EQ(f.pObj->prototype, fp);
    EXPECT_EQ(Call(f.pObj, "call", f.pObj, {Obj(o), N(7)}).val, 1);
    EXPECT_EQ(s_self, o);
    RValue own = Keep(Call(f.pObj, "hasOwnProperty", f.pObj, {S("length")}));
    EXPECT_TRUE(KindOf(own) == VALUE_BOOL && own.val == 1);
    Keep(Call(f.pObj, "toString", fp));
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");
}
