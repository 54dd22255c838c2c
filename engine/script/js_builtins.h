// script/js_builtins.h: the runtime's language layer: the start-up of the global object, the
// engine object and the built-in constructors, property descriptors, for-in iteration, the
// interpreter's operator builtins, comparison and equality, the Array constructor and
// Array.prototype, and the registration of the runtime's internal builtins.
#pragma once
#include "core/rvalue.h"

#include <cstdint>

struct QXObjectBase;

// Start-up (after the header's room order, only with the script-object switch): Function, the
// global values and the engine object, Object, Array, String, Math, Boolean, the Error family,
// Number, Date, RegExp, JSON. Needs JS_RuntimeInit over the global object first.
void JS_GlobalInit();
// The "resource" object naming every asset with its index (after every chunk is read): made
// empty and published on the global object, then one JS_AddResource per asset in the order of
// the kinds (objects, sprites, sounds, audio sounds, backgrounds, paths, fonts, timelines,
// scripts, rooms, shaders); a later equal name overwrites an earlier one.
QXObjectBase* JS_CreateResourceObject();
void JS_AddResource(QXObjectBase* resources, const char* name, int32_t index);
// True for a builtin variable that lives on the engine object, not on instances.
bool JS_IsNonAccessorVariable(const char* name);
// Gives an instance the accessors of the instance builtin variables (when it is extensible).
void JS_AddInstanceAccessors(QXObjectBase* instance);
// The builtin that stands for every function the runtime does not implement: throws
// ReferenceError "unimplemented function".
void JS_Unimplemented(RValue* result, QXObjectBase* self, QXObjectBase* other, int argc, RValue* args);

// Property descriptors: a script descriptor object to the internal descriptor (0 done, 1 not
// an object or invalid) and a property's value to a new descriptor object (or undefined).
int JS_ToPropertyDescriptor(RValue* result, const RValue* value);
int JS_FromPropertyDescriptor(RValue* result, const RValue* property);

// For-in iteration: an iterator over an object's names in map order, then its elements, then
// (walking the chain) each prototype's names not shadowed.
struct ForInIterator {
    QXObjectBase* object;
    int32_t state;     // 0 property map, 1 elements, 2 own properties done
    int32_t position;  // entries listed in the current stage
    uint32_t filter;   // attribute bits a listed property needs one of; 0 lists all
    uint8_t walkChain;
    uint8_t includeInternal;
    QXObjectBase* startingObject;
    ForInIterator* chained;
};
void ForInIterator_Init(ForInIterator* iterator, QXObjectBase* object, uint32_t filter);
// The next listed name (a new string value in name), false at the end.
bool ForInIterator_Next(ForInIterator* iterator, RValue* name);
// The next own entry, unfiltered: its name (a new string value, or the empty text) and its
// value (borrowed).
bool ForInIterator_NextRaw(ForInIterator* iterator, RValue* name, RValue* value);
// Frees an iterator made by @@ForInIterator@@ and every chained iterator it holds.
void ForInIterator_Free(ForInIterator* iterator);
// The number of iterators alive (made by the for-in builtins or chained, not yet freed).
int32_t ForInIterator_LiveCount();

// Comparison and equality: status 0 done, 1 a TypeError was thrown, else a conversion's status.
// The relational result is the number 1 or 0, or undefined when a NaN took part; the loose one
// writes only the payload (1 or 0).
int JS_CompareRelational(RValue* result, const RValue* x, const RValue* y, bool leftFirst);
bool JS_StrictEquals(const RValue* x, const RValue* y);
int JS_LooseEquals(RValue* result, const RValue* x, const RValue* y);

// The Array constructor (native entry and construct hook) and Array.isArray.
void JS_ArrayConstruct(RValue* result, QXObjectBase* self, QXObjectBase* other, int argc, RValue* args);
void JS_ArrayIsArray(RValue* result, QXObjectBase* self, QXObjectBase* other, int argc, RValue* args);
// Array.prototype's methods, in the prototype's order.
struct JSMethod {
    const char* name;
    void (*function)(RValue* result, QXObjectBase* self, QXObjectBase* other, int argc, RValue* args);
    int32_t length;
};
extern const JSMethod g_JSArrayMethods[];
extern const int32_t g_JSArrayMethodCount;

// The internal builtins (builtin signature): operators and literals, for-in, test output.
#define JS_BUILTIN(name) void name(RValue* result, QXObjectBase* self, QXObjectBase* other, int argc, RValue* args)
JS_BUILTIN(JS_ThisBuiltin);
JS_BUILTIN(JS_OtherBuiltin);
JS_BUILTIN(JS_NullBuiltin);
JS_BUILTIN(JS_GlobalScopeBuiltin);
JS_BUILTIN(JS_NewObjectBuiltin);
JS_BUILTIN(JS_NewPropertyBuiltin);
JS_BUILTIN(JS_TypeofBuiltin);
JS_BUILTIN(JS_NewBuiltin);
JS_BUILTIN(JS_DeleteBuiltin);
JS_BUILTIN(JS_InstanceofBuiltin);
JS_BUILTIN(JS_PrintBuiltin);
JS_BUILTIN(JS_FailBuiltin);
JS_BUILTIN(JS_NewArrayBuiltin);
JS_BUILTIN(JS_NewCLLArrayBuiltin);
JS_BUILTIN(JS_ForInIteratorBuiltin);
JS_BUILTIN(JS_ForInIteratorGetNext);
JS_BUILTIN(JS_ForInIteratorDelete);
#undef JS_BUILTIN

// The 26 internal builtins, registered with flag 1 (the last step of the platform services'
// registration).
void JS_RegisterBuiltins();
