// script/js_exception.cpp: script exceptions (the pending value, throwing, the unhandled
// report, the try builtins, the throw operations) and the Error family (prototypes,
// constructors, the error maker and Error.prototype.toString).
#include "core/arg_readers.h"
#include "core/error.h"
#include "core/mem.h"
#include "core/stack_trace.h"
#include "object/context_stack.h"
#include "object/object_base.h"
#include "script/js_convert.h"
#include "script/js_function.h"
#include "script/js_object.h"

#include <string>

// Keeps one pending script exception in a global state and carries it from the throw to a handler
// or to the unhandled report. JS_ThrowError builds an error object through JS_MakeError and passes
// it to JS_Throw, which stores the value, marks it raised and lets Raise ask the interpreter's
// hook for a handler. The try builtins keep a linked list of records that the interpreter holds
// and hands out through its get and set hooks. The raised mark stays set until JS_FinishCatch
// clears it, and JS_FinishFinally reads it to decide whether to raise the same value again.
// JS_InitErrorTypes has to run before errors are made, because JS_MakeError takes its prototypes
// from g_JS.
JSExceptionState g_JSException = {RValue{{0.0}, 0, VALUE_UNDEFINED}, false, false};

namespace {
// Indexed by JSErrorType, so the order here must match the enum, as must kConstructors in
// JS_InitErrorTypes.
constexpr const char* kErrorNames[JS_ERROR_TYPE_COUNT] = {"Error",          "EvalError",   "RangeError", "ReferenceError",
                                                          "SyntaxError",    "TypeError",   "URIError"};
const char* TextOf(const RValue* v) { return v->pStr && v->pStr->m_text ? v->pStr->m_text : ""; }

// The handler search found nothing: the pending exception's text and call stack, reported.
void ReportUnhandled()
{
    RValue text = JS_Unset();
    // A pending value that does not convert to a string ends the report here, before the message
    // and before the stop hook.
    if (F_JS_ToString(&text, &g_JSException.pending) != 0 || rvalue_kind(&text) != VALUE_STRING) {
        rvalue_destroy(&text);
        return;
    }
    // Stays as the text for a thrown value that is not an object, such as the number 5, and for an
    // object without its own string "callstack".
    std::string callstack = "NO CALLSTACK";
    if (QXObjectBase* o = rvalue_kind(&g_JSException.pending) == VALUE_OBJECT ? g_JSException.pending.pObj : nullptr) {
        RValue own;
        JS_GetOwnProperty(o, &own, "callstack");
        if (rvalue_kind(&own) == VALUE_STRING)
            callstack = TextOf(&own);
    }
    Error_Formatted("Unable to find a handler for exception %s\n%s\n", TextOf(&text), callstack.c_str());
    rvalue_destroy(&text);
    // In continue mode the error is reported but the interpreter is not told to stop.
    if (!Error_GetContinueMode() && g_JSInterpreter.stop)
        g_JSInterpreter.stop();
}

// The search for a handler, then the report when there is none.
void Raise()
{
    // The hook receives the address of the stored value, so pending must be filled in before this
    // call. With no hook installed the exception counts as unhandled.
    g_JSException.handled = g_JSInterpreter.raise && g_JSInterpreter.raise(&g_JSException.pending);
    if (!g_JSException.handled)
        ReportUnhandled();
}
}  // namespace

// Keeps a counted copy of the value and hands it to the nearest handler.
void JS_Throw(const RValue* value)
{
    RValue copy;
    // Copied before the old pending value is released, since the argument may be that value itself
    // or be kept alive by it.
    rvalue_init_copy(&copy, value);
    rvalue_set_undefined(&g_JSException.pending);
    // A plain struct assignment hands the copy's count over to pending, which is why copy is not
    // destroyed afterwards.
    g_JSException.pending = copy;
    g_JSException.raised = true;
    Raise();
}

// An error object of the type with the text, thrown.
void JS_ThrowError(JSErrorType type, const char* text)
{
    RValue message;
    RValue_InitString(&message, text ? text : "");
    message.flags = 0;
    // Must start as unset, because JS_MakeError resets its result before filling it.
    RValue error = JS_Unset();
    JS_MakeError(type, &error, 1, &message);
    rvalue_destroy(&message);
    JS_Throw(&error);
}

void JS_ThrowTypeError(const char* text) { JS_ThrowError(JS_TYPE_ERROR, text); }
void JS_ThrowReferenceError(const char* text) { JS_ThrowError(JS_REFERENCE_ERROR, text); }
void JS_ThrowSyntaxError(const char* text) { JS_ThrowError(JS_SYNTAX_ERROR, text); }
void JS_ThrowRangeError(const char* text) { JS_ThrowError(JS_RANGE_ERROR, text); }

bool JS_IsUnwinding() { return g_JSInterpreter.unwinding && g_JSInterpreter.unwinding(); }

// Frees a whole list.
void JS_FreeTryRecords(JSTryRecord* list)
{
    while (list) {
        // Read before the record is freed, as the link lives inside it.
        JSTryRecord* next = list->next;
        MemFree(list);
        list = next;
    }
}

// @@throw@@(value).
void JS_ThrowBuiltin(RValue*, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    const RValue undefined = JS_Undefined();
    JS_Throw(argc > 0 ? &args[0] : &undefined);
}

// @@try_hook@@(catch offset, finally offset): a new record on the running call's list.
void JS_TryHook(RValue*, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    JSTryRecord* head;
    if (!g_JSInterpreter.get_try_list || !g_JSInterpreter.get_try_list(&head) || argc < 2)
        return;
    JSTryRecord* r = static_cast<JSTryRecord*>(MEM_ALLOC(sizeof(JSTryRecord)));
    r->catchOffset = arg_int32(args, 0);
    r->finallyOffset = arg_int32(args, 1);
    // Pushing at the front makes the list innermost first: hooking A and then B gives B, A, and
    // the next unhook drops B.
    r->next = head;
    g_JSInterpreter.set_try_list(r);
}

// @@try_unhook@@(): drops the newest record.
void JS_TryUnhook(RValue*, QXObjectBase*, QXObjectBase*, int, RValue*)
{
    JSTryRecord* head;
    if (!g_JSInterpreter.get_try_list || !g_JSInterpreter.get_try_list(&head) || !head)
        return;
    // The list is moved past the record before it is freed, so the interpreter is not left with a
    // dangling head.
    g_JSInterpreter.set_try_list(head->next);
    MemFree(head);
}

// @@finish_catch@@(): the exception is handled.
void JS_FinishCatch(RValue*, QXObjectBase*, QXObjectBase*, int, RValue*)
{
    // The pending value itself stays stored; with raised cleared, a following JS_FinishFinally
    // returns at once.
    g_JSException.raised = false;
    g_JSException.handled = false;
}

// @@finish_finally@@(): an exception no catch took goes on outward; the result is the
// pending exception (uncounted).
void JS_FinishFinally(RValue* result, QXObjectBase*, QXObjectBase*, int, RValue*)
{
    // With nothing raised the result is left exactly as the caller passed it.
    if (!g_JSException.raised)
        return;
    Raise();
    rvalue_init_copy(result, &g_JSException.pending);
}

// The error maker: message, name and callstack (attribute word 0), the type's prototype and
// a constructor link object in slot 0.
void JS_MakeError(JSErrorType type, RValue* result, int argc, RValue* args)
{
    rvalue_set_undefined(result);
    QXObjectBase* o = JS_NewPlainObject(result);
    ContextStackScope receiving(o);
    o->classText = "Error";
    o->prototype = g_JS.errorPrototype[type];
    // A missing argument still creates an own, empty "message", which hides the one on the
    // prototype.
    JS_SetString(o, "message", argc > 0 ? arg_string(args, 0) : "", 0);
    JS_SetString(o, "name", kErrorNames[type], 0);
    // Taken when the error is made, not when it is thrown, so throwing the same object later
    // reports where it was created.
    JS_SetString(o, "callstack", VM_GetCallstack(), 0);
    RValue link;
    JS_NewPlainObject(&link);
    // The link's "constructor" refers back to the error object itself, so the two objects
    // reference each other.
    JS_SetObject(link.pObj, "constructor", o, JS_CONFIGURABLE | JS_WRITABLE);
    JS_SetSlotObject(o, 0, link.pObj, JS_CONFIGURABLE | JS_WRITABLE);
}

// The self argument is ignored in these constructors: a new error object goes into the result
// whichever object they are invoked on.
void JS_ErrorConstructor(RValue* r, QXObjectBase*, QXObjectBase*, int argc, RValue* a) { JS_MakeError(JS_ERROR, r, argc, a); }
void JS_EvalErrorConstructor(RValue* r, QXObjectBase*, QXObjectBase*, int argc, RValue* a)
{
    JS_MakeError(JS_EVAL_ERROR, r, argc, a);
}
void JS_RangeErrorConstructor(RValue* r, QXObjectBase*, QXObjectBase*, int argc, RValue* a)
{
    JS_MakeError(JS_RANGE_ERROR, r, argc, a);
}
void JS_ReferenceErrorConstructor(RValue* r, QXObjectBase*, QXObjectBase*, int argc, RValue* a)
{
    JS_MakeError(JS_REFERENCE_ERROR, r, argc, a);
}
void JS_SyntaxErrorConstructor(RValue* r, QXObjectBase*, QXObjectBase*, int argc, RValue* a)
{
    JS_MakeError(JS_SYNTAX_ERROR, r, argc, a);
}
void JS_TypeErrorConstructor(RValue* r, QXObjectBase*, QXObjectBase*, int argc, RValue* a)
{
    JS_MakeError(JS_TYPE_ERROR, r, argc, a);
}
void JS_URIErrorConstructor(RValue* r, QXObjectBase*, QXObjectBase*, int argc, RValue* a) { JS_MakeError(JS_URI_ERROR, r, argc, a); }

// "name: message", or whichever of the two is not empty.
void JS_ErrorToString(RValue* result, QXObjectBase* self, QXObjectBase*, int, RValue*)
{
    // JS_MakeError gives its objects this class text, while the prototypes carry "[[Error]]".
    if (!JS_HasClass(self, "Error")) {
        JS_ThrowTypeError("NoMessage");
        return;
    }
    std::string parts[2];
    const char* names[2] = {"name", "message"};
    for (int k = 0; k < 2; k++) {
        RValue v, text = JS_Unset();
        JS_GetPropertyValue(self, &v, names[k]);
        // An absent member is converted as undefined rather than as an unset value.
        if (JS_IsUnset(&v))
            v = JS_Undefined();
        const int code = F_JS_ToString(&text, &v);
        // An exception is already pending, so the method leaves without throwing another or
        // touching the result. Code 1 instead leaves that part empty and goes on.
        if (code == 2) {
            rvalue_destroy(&text);
            return;
        }
        if (code == 0 && rvalue_kind(&text) == VALUE_STRING)
            parts[k] = TextOf(&text);
        rvalue_destroy(&text);
    }
    // Name "RangeError" with message "bad" gives "RangeError: bad"; with an empty message it gives
    // "RangeError" without the colon.
    const std::string out = parts[0].empty()   ? parts[1]
                            : parts[1].empty() ? parts[0]
                                               : parts[0] + ": " + parts[1];
    rvalue_set_undefined(result);
    RValue_InitString(result, out.c_str());
    result->flags = 0;
}

// The seven prototypes and constructors; the global object gets the constructors.
void JS_InitErrorTypes()
{
    static const JSBuiltin kConstructors[JS_ERROR_TYPE_COUNT] = {
        JS_ErrorConstructor,  JS_EvalErrorConstructor, JS_RangeErrorConstructor, JS_ReferenceErrorConstructor,
        JS_SyntaxErrorConstructor, JS_TypeErrorConstructor, JS_URIErrorConstructor};
    for (int t = 0; t < JS_ERROR_TYPE_COUNT; t++) {
        RValue holder;
        QXObjectBase* prototype = JS_NewPlainObject(&holder);
        ContextStackScope receiving(prototype);
        prototype->classText = "[[Error]]";
        // JS_ERROR has to be the first type handled, since the others chain to the prototype
        // stored at the end of its pass. A RangeError prototype thus leads to the Error prototype
        // and then to objectPrototype, which must already exist.
        prototype->prototype = t == JS_ERROR ? g_JS.objectPrototype : g_JS.errorPrototype[JS_ERROR];
        JS_SetString(prototype, "name", kErrorNames[t], JS_CONFIGURABLE | JS_WRITABLE);
        JS_SetString(prototype, "message", "", JS_CONFIGURABLE | JS_WRITABLE);
        RValue toString;
        JS_CreateBuiltinFunction(&toString, JS_ErrorToString, 0, false);
        JS_SetValue(prototype, "toString", &toString, JS_CONFIGURABLE | JS_WRITABLE);
        RValue constructor;
        CScriptRef* c = JS_CreateBuiltinFunction(&constructor, kConstructors[t], 0, false);
        c->words[2] = reinterpret_cast<void*>(kConstructors[t]);
        // Constructor and prototype are tied both ways: the prototype sits in the constructor's
        // slot 0, and the constructor is the prototype's "constructor" property.
        JS_SetSlotObject(c, 0, prototype, JS_CONFIGURABLE | JS_WRITABLE);
        JS_SetValue(prototype, "constructor", &constructor, 0);
        g_JS.errorPrototype[t] = prototype;
        g_JS.errorConstructor[t] = c;
        // Without a global object the constructors are still recorded in g_JS, but no global names
        // are defined for them.
        if (g_JS.global)
            JS_SetValue(g_JS.global, kErrorNames[t], &constructor, 0);
    }
}
