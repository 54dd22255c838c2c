// script/js_function.h: function objects and calls (native, script and variable-accessor
// functions, accessors, the Arguments object, has-instance and construct), script exceptions
// (throw, the handler search across interpreted frames, the try builtins, the throw operations)
// and the Error family (prototypes, constructors, the error maker, Error.prototype.toString).
//
// The interpreter sits above this area; it installs JSInterpreterHooks so that the runtime can
// run script code, search its frames for try records and stop the running code.
#pragma once
#include "core/rvalue.h"
#include "script/js_object.h"

#include <cstdint>

struct CCode;
struct CScriptRef;
struct QXObjectBase;

using JSBuiltin = void (*)(RValue* result, QXObjectBase* self, QXObjectBase* other, int argc, RValue* args);
using JSHasInstanceHook = int (*)(QXObjectBase* function, const RValue* value);
using JSConstructHook = void (*)(RValue* result, QXObjectBase* function, QXObjectBase* other, int argc, RValue* args);

// A try record, pushed per try statement on the running call's list (newest first).
struct JSTryRecord {
    JSTryRecord* next;
    int32_t catchOffset;   // -1: none
    int32_t finallyOffset; // -1: none
};

// What the interpreter gives the runtime (all null until the interpreter starts).
struct JSInterpreterHooks {
    // Runs code as VM_ExecuteCode does.
    void (*execute)(CCode* code, QXObjectBase* self, QXObjectBase* other, RValue* result, QXObjectBase* locals,
                    int32_t argc, const RValue* args, QXObjectBase* argumentsObject);
    // The running call's try-record list (false when no call runs), and its replacement.
    bool (*get_try_list)(JSTryRecord** head);
    void (*set_try_list)(JSTryRecord* head);
    // Searches the running contexts for a try record, leaving the calls in between, and hands
    // value to the handler found: true when one was found.
    bool (*raise)(const RValue* value);
    // True while a raised exception is on its way to its handler.
    bool (*unwinding)();
    // Stops the running code (after a fatal report).
    void (*stop)();
    // The running context's locals object (null without one); counts a capture of it.
    QXObjectBase* (*capture_locals)();
};
extern JSInterpreterHooks g_JSInterpreter;

// Exception state.
struct JSExceptionState {
    RValue pending;                // the thrown value (owned)
    bool raised = false;           // set by a throw, cleared by @@finish_catch@@
    bool handled = false;          // a handler was found for the last throw
};
extern JSExceptionState g_JSException;

// Throws a value: pending exception, raised flag, handler search (the unhandled report when
// there is none).
void JS_Throw(const RValue* value);
// Makes an error object of the type with the text and throws it.
void JS_ThrowError(JSErrorType type, const char* text);
void JS_ThrowTypeError(const char* text);
void JS_ThrowReferenceError(const char* text);
void JS_ThrowSyntaxError(const char* text);
void JS_ThrowRangeError(const char* text);
// True while a thrown exception is being handed to its handler (a native caller returns 2).
bool JS_IsUnwinding();
// Frees a try-record list.
void JS_FreeTryRecords(JSTryRecord* list);
// The try builtins and @@throw@@.
void JS_ThrowBuiltin(RValue* result, QXObjectBase* self, QXObjectBase* other, int argc, RValue* args);
void JS_TryHook(RValue* result, QXObjectBase* self, QXObjectBase* other, int argc, RValue* args);
void JS_TryUnhook(RValue* result, QXObjectBase* self, QXObjectBase* other, int argc, RValue* args);
void JS_FinishCatch(RValue* result, QXObjectBase* self, QXObjectBase* other, int argc, RValue* args);
void JS_FinishFinally(RValue* result, QXObjectBase* self, QXObjectBase* other, int argc, RValue* args);

// Function objects. The CScriptRef fields: word0 the script, word1 the native entry, callee the
// closure scope, boundSelf the bound this, words[0] the code, words[1] the has-instance hook,
// words[2] the construct hook.
bool JS_IsFunctionObject(const QXObjectBase* object);
CScriptRef* JS_AsFunction(const RValue* value);
// The function set-up on a new CScriptRef held in result (no native entry, no "length").
CScriptRef* JS_NewFunctionObject(RValue* result);
// A native function: "length" = argc (attribute word 0), constructible gives it the plain
// construct hook.
CScriptRef* JS_CreateBuiltinFunction(RValue* result, JSBuiltin builtin, int32_t argc, bool constructible);
// Accessors: of builtin-variable getters and setters, and of native builtins.
// (the builtin-variable registry's getter and setter types; the accessors pass array index 0)
using JSVariableGetter = bool (*)(QXObjectBase* self, int32_t index, RValue* result);
using JSVariableSetter = bool (*)(QXObjectBase* self, int32_t index, RValue* value);
QXObjectBase* JS_CreateAccessor(RValue* result, JSVariableGetter getter, JSVariableSetter setter);
CScriptRef* JS_CreateVariableAccessorFunction(RValue* result, void* function, int32_t length);
QXObjectBase* JS_CreateNativeAccessor(RValue* result, JSBuiltin getter, JSBuiltin setter);
// Calls: 0 returned normally, 2 an exception is pending; Method_Call gives 1 for a value that
// is not a function.
int JS_CallFunction(QXObjectBase* self, RValue* result, QXObjectBase* function, int32_t argc, RValue* args);
int Method_Call(QXObjectBase* self, RValue* result, const RValue* value, int32_t argc, RValue* args);
void JS_CallGetter(QXObjectBase* self, RValue* result, const RValue* accessor);
void JS_CallSetter(QXObjectBase* self, const RValue* value, const RValue* accessor);
// The Arguments object of a call.
QXObjectBase* JS_CreateArgumentsObject(RValue* result, QXObjectBase* callee, int32_t argc, const RValue* args,
                                       bool strict);
void JS_ArgumentsGetOwnProperty(QXObjectBase* object, RValue* out, const char* name);
// instanceof's test: 0 false, 1 true, 2 the prototype slot holds no object.
int JS_HasInstance(QXObjectBase* function, const RValue* value);
// Construct hooks.
void JS_ConstructPlainObject(RValue* result, QXObjectBase* function, QXObjectBase* other, int argc, RValue* args);
void JS_ConstructScriptObject(RValue* result, QXObjectBase* function, QXObjectBase* other, int argc, RValue* args);
// @@script_ref@@(100000 + n): a script function of script n.
void JS_ScriptRef(RValue* result, QXObjectBase* self, QXObjectBase* other, int argc, RValue* args);

// Error objects: the maker, the seven constructors' builtins and Error.prototype.toString.
void JS_MakeError(JSErrorType type, RValue* result, int argc, RValue* args);
void JS_ErrorConstructor(RValue* result, QXObjectBase* self, QXObjectBase* other, int argc, RValue* args);
void JS_EvalErrorConstructor(RValue* result, QXObjectBase* self, QXObjectBase* other, int argc, RValue* args);
void JS_RangeErrorConstructor(RValue* result, QXObjectBase* self, QXObjectBase* other, int argc, RValue* args);
void JS_ReferenceErrorConstructor(RValue* result, QXObjectBase* self, QXObjectBase* other, int argc, RValue* args);
void JS_SyntaxErrorConstructor(RValue* result, QXObjectBase* self, QXObjectBase* other, int argc, RValue* args);
void JS_TypeErrorConstructor(RValue* result, QXObjectBase* self, QXObjectBase* other, int argc, RValue* args);
void JS_URIErrorConstructor(RValue* result, QXObjectBase* self, QXObjectBase* other, int argc, RValue* args);
void JS_ErrorToString(RValue* result, QXObjectBase* self, QXObjectBase* other, int argc, RValue* args);
// Builds the seven error types (Error first); the global object gets their constructors.
void JS_InitErrorTypes();

// Start-up of the part of the runtime built so far: the well-known prototypes, the wrapper and
// error prototypes, the global and engine objects, the script-object hooks of the value model.
// Shut-down drops the held objects (the collector or the pool frees them).
void JS_RuntimeInit(QXObjectBase* globalObject);
void JS_RuntimeShutdown();
