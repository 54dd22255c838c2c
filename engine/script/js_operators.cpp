// script/js_operators.cpp: the builtins through which compiled code performs the language's
// object operators: this, other, null and the global scope as values, object literals and
// their accessor members, typeof, new, delete, instanceof, and the test harness's output.
#include "core/arg_readers.h"
#include "core/console.h"
#include "core/error.h"
#include "object/context_stack.h"
#include "object/object_base.h"
#include "object/variable_names.h"
#include "script/js_builtins.h"
#include "script/js_function.h"
#include "script/js_object.h"

namespace {
// An object value of o (undefined for null).
void SetObject(RValue* result, QXObjectBase* o)
{
    // Cleared first, so a null o returns with undefined already in place and the fields below are
    // written over an empty value.
    rvalue_set_undefined(result);
    if (!o)
        return;
    result->pObj = o;
    result->kind = VALUE_OBJECT;
    rvalue_note_object(o);
}
}  // namespace

// @@This@@, @@Other@@, @@Null@@, @@GlobalScope@@.
void JS_ThisBuiltin(RValue* result, QXObjectBase* self, QXObjectBase*, int, RValue*) { SetObject(result, self); }
void JS_OtherBuiltin(RValue* result, QXObjectBase*, QXObjectBase* other, int, RValue*) { SetObject(result, other); }
void JS_NullBuiltin(RValue* result, QXObjectBase*, QXObjectBase*, int, RValue*)
{
    // The clear comes first because it sets the kind itself; only the kind is then changed, which
    // is what typeof and the Object functions test for null.
    rvalue_set_undefined(result);
    result->kind = VALUE_NULL;
}
// g_JS.global is read at each call, and while it is null the result is undefined.
void JS_GlobalScopeBuiltin(RValue* result, QXObjectBase*, QXObjectBase*, int, RValue*) { SetObject(result, g_JS.global); }

// @@NewObject@@(name, value, ...): a plain object whose members have attribute word 7; an odd
// last argument is ignored.
void JS_NewObjectBuiltin(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    rvalue_set_undefined(result);
    QXObjectBase* o = JS_NewPlainObject(result);
    ContextStackScope receiving(o);
    // Names sit at even positions and values at odd ones. With argc 5 the pairs start at 0 and 2;
    // k = 4 fails the test because 5 < 5 is false, so args[4] is never read.
    for (int k = 0; k + 1 < argc; k += 2) {
        const char* name = arg_string(args, k);
        // A null name text becomes the empty name, so the pair is still stored. A negative slot or
        // a missing cell drops just that pair and the loop goes on.
        const int32_t slot = Variable_SlotOfOrAdd(o, name ? name : "");
        RValue* cell = slot >= 0 ? o->FindSlot(slot) : nullptr;
        if (cell)
            JS_StoreCell(cell, &args[k + 1], JS_ENUMERABLE | JS_CONFIGURABLE | JS_WRITABLE);
    }
}

// @@NewProperty@@(setter, getter): an accessor object (getter in slot 0, setter in slot 1).
void JS_NewPropertyBuiltin(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    rvalue_set_undefined(result);
    QXObjectBase* a = QXObjectBase::Alloc(2, VALUE_UNSET, false);
    a->kind = JS_OBJKIND_ACCESSOR;
    ContextStackScope receiving(a);
    for (int32_t slot = 0; slot < 2; slot++) {
        // The arguments arrive setter first but are stored getter first, so the indexes cross:
        // slot 0 takes args[1] and slot 1 takes args[0].
        const int k = slot == 0 ? 1 : 0;
        RValue* cell = a->FindSlot(slot);
        // An accessor may have only one half. With argc 1 the getter cell gets a null pointer, yet
        // it is still marked as an accessor cell below.
        cell->pObj = k < argc ? JS_ObjectOf(&args[k]) : nullptr;
        cell->flags = 0;
        cell->kind = VALUE_ACCESSOR;
    }
    result->pObj = a;
    result->kind = VALUE_OBJECT;
}

// @@typeof@@(value).
void JS_TypeofBuiltin(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    // Kinds without a case below, such as arrays and pointers, keep this text.
    const char* text = "[[unknown]]";
    switch (argc > 0 ? rvalue_kind(&args[0]) : VALUE_UNDEFINED) {
    case VALUE_NUMBER: case VALUE_INT32: case VALUE_INT64: text = "number"; break;
    case VALUE_STRING: text = "string"; break;
    // An unset value, such as a name that does not exist, gives "undefined" without an error,
    // whereas new and instanceof throw a ReferenceError for it.
    case VALUE_UNDEFINED: case VALUE_UNSET: text = "undefined"; break;
    // The pointer is tested before the function check, so an object value holding null reads as
    // "object".
    case VALUE_OBJECT: text = args[0].pObj && JS_IsFunctionObject(args[0].pObj) ? "function" : "object"; break;
    case VALUE_NULL: text = "object"; break;
    case VALUE_BOOL: text = "boolean"; break;
    default: break;
    }
    rvalue_set_undefined(result);
    RValue_InitString(result, text);
}

// @@new@@(constructor, arguments...): the constructor's construct hook.
void JS_NewBuiltin(RValue* result, QXObjectBase*, QXObjectBase* other, int argc, RValue* args)
{
    if (argc >= 1 && rvalue_kind(&args[0]) == VALUE_OBJECT) {
        QXObjectBase* f = args[0].pObj;
        // This check must come before the cast below, since only a function object can be read as
        // a CScriptRef with hooks in its words.
        if (!JS_IsFunctionObject(f)) {
            JS_ThrowTypeError("Trying to construct something that isn't a function");
            return;
        }
        // Word 2 holds the construct hook; instanceof takes its own hook from word 1 of the same
        // record.
        auto hook = reinterpret_cast<JSConstructHook>(static_cast<CScriptRef*>(f)->words[2]);
        if (!hook) {
            JS_ThrowTypeError("Trying to construct something that does not have a constructor");
            return;
        }
        ContextStackScope holding(f);
        // The constructor is dropped from the arguments and passed as the hook's second parameter:
        // for new F(a, b) argc is 3 here, and the hook gets 2 with args starting at a.
        hook(result, f, other, argc - 1, args + 1);
        return;
    }
    // Unset means the constructor's name was not found, hence the ReferenceError. Other
    // non-objects, and a call with no arguments, get the TypeError.
    if (argc >= 1 && rvalue_kind(&args[0]) == VALUE_UNSET)
        JS_ThrowReferenceError("Trying to find a constructor which does not exist");
    else
        JS_ThrowTypeError("Trying to construct something which isn't an object");
}

// @@delete@@(value): the argument's value released; the result undefined.
void JS_DeleteBuiltin(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    if (argc > 0)
        rvalue_set_undefined(&args[0]);
    rvalue_set_undefined(result);
}

// @@instanceof@@(constructor, value).
void JS_InstanceofBuiltin(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    // The right operand comes first in the arguments. A missing argument is treated as unset and
    // so ends in one of the ReferenceErrors below.
    const RValue rhs = argc > 0 ? args[0] : JS_Unset();
    const RValue lhs = argc > 1 ? args[1] : JS_Unset();
    rvalue_set_undefined(result);
    // The left side is tested first, so its message is the one thrown when both are missing.
    if (JS_IsUnset(&lhs)) {
        JS_ThrowReferenceError("lhs of instanceof does not exist");
        return;
    }
    if (JS_IsUnset(&rhs)) {
        JS_ThrowReferenceError("rhs of instanceof does not exist");
        return;
    }
    // Set before the remaining checks, so the TypeError exits and the null object exit all leave
    // false as the result.
    rvalue_set_bool(result, false);
    if (rvalue_kind(&rhs) != VALUE_OBJECT) {
        JS_ThrowTypeError("Trying to look for instances of something which isn't an object");
        return;
    }
    if (!rhs.pObj)
        return;
    if (!JS_IsFunctionObject(rhs.pObj)) {
        JS_ThrowTypeError("Trying to find instances of something which isn't a function (2)");
        return;
    }
    auto hook = reinterpret_cast<JSHasInstanceHook>(static_cast<CScriptRef*>(rhs.pObj)->words[1]);
    if (!hook) {
        JS_ThrowTypeError("Trying to find instances of something which isn't a function (1)");
        return;
    }
    // The hook answers 1 for an instance and 2 when the left side is not an object; any other
    // answer gives false.
    const int answer = hook(rhs.pObj, &lhs);
    if (answer == 2) {
        JS_ThrowTypeError("Left-hand side of instanceof is not an object");
        return;
    }
    rvalue_set_bool(result, answer == 1);
}

// $PRINT(value): the value's text on the output console, as plain text.
void JS_PrintBuiltin(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    rvalue_set_undefined(result);
    const char* text = argc > 0 ? arg_string(args, 0) : nullptr;
    // The text goes through "%s", so a percent sign in it is printed as it stands and not taken as
    // a format.
    g_OutputConsole->Output("%s", text ? text : "");
}

// $FAIL(value) (also $ERROR, ERROR, testFailed): the value's text as a fatal report.
void JS_FailBuiltin(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    rvalue_set_undefined(result);
    const char* text = argc > 0 ? arg_string(args, 0) : nullptr;
    Error_Formatted("%s", text ? text : "");
}
