// tests/script/js_text_fixture.h: helpers of the text library's tests: calls of the global
// functions and of String methods on a String object, RegExp objects and Array elements as
// texts.
#pragma once
#include "js_fixture.h"
#include "script/js_strings.h"

#include <string>
#include <vector>

class JSTextTest : public JSGlobalTest {
protected:
    static RValue Undef() { return JS_Undefined(); }
    // The text of a result ("<kind N>" when not a string), the result released.
    static std::string Take(RValue r)
    {
        std::string text = rvalue_kind(&r) == VALUE_STRING ? StringOf(&r) : "<kind " + std::to_string(rvalue_kind(&r)) + ">";
        rvalue_destroy(&r);
        return text;
    }
    // The number of a result (NaN when not a number; bools as 1 or 0).
    static double TakeNumber(RValue r)
    {
        const uint32_t k = rvalue_kind(&r);
        const double d = k == VALUE_NUMBER || k == VALUE_BOOL ? r.val : JS_NaN();
        rvalue_destroy(&r);
        return d;
    }
    // A global function's result.
    static RValue Global(const char* name, std::vector<RValue> args = {})
    {
        return Call(g_JS.global, name, g_JS.global, std::move(args));
    }
    // A String object of text.
    QXObjectBase* StringObject(const char* text)
    {
        RValue t = S(text), wrapper = JS_Undefined();
        JS_NewStringObject(&wrapper, nullptr, nullptr, 1, &t);
        return wrapper.pObj;
    }
    // String.prototype's method called on a String object of text.
    RValue Str(const char* text, const char* method, std::vector<RValue> args = {})
    {
        return Call(g_JS.stringPrototype, method, StringObject(text), std::move(args));
    }
    // new RegExp(pattern[, flags]) (null when it threw).
    QXObjectBase* Re(const char* pattern, const char* flags = nullptr)
    {
        std::vector<RValue> args{S(pattern)};
        if (flags)
            args.push_back(S(flags));
        RValue r = JS_Undefined();
        JS_RegExpConstruct(&r, nullptr, nullptr, int(args.size()), args.data());
        return rvalue_kind(&r) == VALUE_OBJECT ? r.pObj : nullptr;
    }
    // An Array result's elements as texts ("<undefined>" for undefined), the result released;
    // {"<null>"} for null.
    static std::vector<std::string> Elements(RValue r)
    {
        std::vector<std::string> out;
        if (rvalue_kind(&r) == VALUE_NULL)
            return {"<null>"};
        QXObjectBase* storage = rvalue_kind(&r) == VALUE_OBJECT ? JS_ArrayStorage(r.pObj) : nullptr;
        for (uint32_t k = 0; storage && k < storage->slotCount; k++) {
            const RValue* e = &storage->slots[k];
            out.push_back(rvalue_kind(e) == VALUE_UNDEFINED ? "<undefined>" : StringOf(e));
        }
        rvalue_destroy(&r);
        return out;
    }
};
