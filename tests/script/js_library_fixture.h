// tests/script/js_library_fixture.h: the fixture of the library builtins' tests: the runtime
// with its built-in objects, results kept until the test ends, and calls of a global object's
// methods.
#pragma once
#include "js_fixture.h"

#include "script/js_library.h"

#include <cmath>
#include <deque>
#include <string>
#include <vector>

class JSLibraryTest : public JSGlobalTest {
protected:
    void TearDown() override
    {
        for (RValue& v : owned)
            rvalue_destroy(&v);
        owned.clear();
        JSGlobalTest::TearDown();
    }
    // Keeps a result until the test ends and gives it back.
    RValue Keep(RValue v)
    {
        owned.push_back(v);
        return v;
    }
    static RValue Undef() { return JS_Undefined(); }
    static RValue Null() { return RValue{{0.0}, 0, VALUE_NULL}; }
    static RValue B(bool b) { return RValue{{b ? 1.0 : 0.0}, 0, VALUE_BOOL}; }
    // The object a global name holds.
    static QXObjectBase* G(const char* name)
    {
        RValue v;
        JS_GetPropertyValue(g_JS.global, &v, name);
        return rvalue_kind(&v) == VALUE_OBJECT ? v.pObj : nullptr;
    }
    // The prototype of a global constructor.
    static QXObjectBase* Proto(const char* constructor) { return JS_SlotObject(G(constructor), 0); }
    // Global holder's method with this (the holder when null); the result is kept.
    RValue On(const char* holder, const char* method, std::vector<RValue> args = {}, QXObjectBase* self = nullptr)
    {
        QXObjectBase* h = G(holder);
        return Keep(Call(h, method, self ? self : h, std::move(args)));
    }
    // A prototype method of a global constructor called on self.
    RValue Proto(const char* constructor, const char* method, QXObjectBase* self, std::vector<RValue> args = {})
    {
        return Keep(Call(Proto(constructor), method, self, std::move(args)));
    }
    // new <constructor>(args) through its construct hook.
    RValue New(const char* constructor, std::vector<RValue> args = {})
    {
        std::vector<RValue> all{Obj(G(constructor))};
        all.insert(all.end(), args.begin(), args.end());
        RValue made = JS_Undefined();
        JS_NewBuiltin(&made, nullptr, nullptr, int(all.size()), all.data());
        return Keep(made);
    }
    // A wrapper object of a number.
    QXObjectBase* NumberObject(double d)
    {
        RValue n = N(d);
        return New("Number", {n}).pObj;
    }
    // The text of a string result ("<kind N>" otherwise).
    static std::string Str(const RValue& v)
    {
        if (rvalue_kind(&v) != VALUE_STRING)
            return "<kind " + std::to_string(rvalue_kind(&v)) + ">";
        return StringOf(&v);
    }
    // The kind and the object of a result.
    static uint32_t KindOf(const RValue& v) { return rvalue_kind(&v); }
    static QXObjectBase* ObjOf(const RValue& v) { return JS_ObjectOf(&v); }
    // The number of a number result (NaN otherwise).
    static double Num(const RValue& v) { return rvalue_kind(&v) == VALUE_NUMBER ? v.val : std::nan(""); }
    // The elements of an Array as texts (numbers in ToString form).
    static std::vector<std::string> Elements(QXObjectBase* array)
    {
        std::vector<std::string> out;
        const double n = Number(array, "length");
        for (int i = 0; i < int(n); i++) {
            RValue v;
            JS_GetPropertyValue(array, &v, std::to_string(i).c_str());
            RValue text = JS_Unset();
            F_JS_ToString(&text, &v);
            out.push_back(StringOf(&text));
            rvalue_destroy(&text);
        }
        return out;
    }

    std::deque<RValue> owned;
};
