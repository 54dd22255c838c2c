// vm/vm_script_bridge.h: what the interpreter asks of the script-object runtime: throwing its
// TypeError and ReferenceError, conversions to objects and texts, property reads, writes and
// deletes with accessors, arguments objects and the ECMAScript comparisons.
//
// While the runtime runs (script/, started by JS_RuntimeInit) these calls go to it. Otherwise
// they keep the plain behaviour a program without script objects sees: a throw has no handler
// and ends in the unhandled-exception report, only object values are objects, accessors read
// undefined and ignore writes, properties are plain named slots, and the ECMAScript operator
// modes report that they cannot run. The comparisons follow the ECMAScript rules for
// primitive values (objects by identity) either way.
#pragma once
#include <cstdint>

struct QXObjectBase;
struct RValue;
struct VMExec;

// Throws an error of the type with the text; the interpreter then unwinds to its handler.
void VMScript_ThrowTypeError(const char* text);
void VMScript_ThrowReferenceError(const char* text);
// The object a value stands for: an object value's object; other values are converted, the
// made value put in *made (release it after use); null when there is none.
QXObjectBase* VMScript_ToObject(const RValue* value, RValue* made);
// ToString into a new string value: 0 done, 1 an object gave no primitive, 2 a throw.
int VMScript_ToString(RValue* out, const RValue* value);
// True for an object value holding an accessor (object kind 2).
bool VMScript_IsAccessor(const RValue* value);
// The element of an "Array" object by key into result (left unset when absent).
void VMScript_GetIndexed(const RValue* container, const RValue* key, RValue* result);
// [[Get]]: a named property along the prototype chain, getters called; unset when absent.
void VMScript_GetPropertyValue(QXObjectBase* object, RValue* result, const char* name);
// [[GetProperty]] without getters; unset when absent.
void VMScript_GetProperty(QXObjectBase* object, RValue* result, const char* name);
// Calls an accessor's getter with object as this (result undefined without one), or its setter.
void VMScript_CallGetter(QXObjectBase* object, RValue* result, const RValue* accessor);
void VMScript_CallSetter(QXObjectBase* object, const RValue* value, const RValue* accessor);
// [[CanPut]] and [[Put]] (not strict) of a named property.
bool VMScript_CanPut(QXObjectBase* object, const char* name);
void VMScript_Put(QXObjectBase* object, const RValue* value, const char* name);
// The object's delete-property operation: result becomes a bool.
void VMScript_DeleteProperty(QXObjectBase* object, RValue* result, const char* name);
// The arguments object of a call of function, or null.
QXObjectBase* VMScript_CreateArgumentsObject(QXObjectBase* function, int32_t argc, const RValue* args);
// ECMAScript x < y into result (a bool, or undefined with NaN); non-zero when it threw.
int VMScript_CompareRelational(RValue* result, const RValue* x, const RValue* y, bool leftFirst);
// ECMAScript x == y into result (a bool); non-zero when it threw.
int VMScript_LooseEquals(RValue* result, const RValue* x, const RValue* y);
// ECMAScript x === y.
bool VMScript_StrictEquals(const RValue* x, const RValue* y);
// The ECMAScript mode of an arithmetic, bit, unary or conversion instruction (its word's mode
// field chose it): the new stack pointer. The runtime's conversions are not in this build, so
// the instruction reports that it cannot run and the code stops.
uint8_t* VMScript_OperatorMode(const char* handler, uint32_t word, uint8_t* sp, VMExec* exec);
// Releases a call frame's try-record list.
void VMScript_ReleaseTryRecord(void* record);
// The ECMAScript mode of an instruction with the runtime running (vm_script_ops.cpp).
uint8_t* VM_ScriptOperator(const char* handler, uint32_t word, uint8_t* sp, VMExec* exec);
// Installs the interpreter's hooks for the runtime (running code, try records, exceptions).
void VMScript_InstallHooks();
