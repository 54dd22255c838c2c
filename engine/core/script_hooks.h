// core/script_hooks.h: the services of the script object runtime and the object base that the
// value model calls. Those areas install their functions here when they start; until then each
// hook does the plain thing (numbers convert, objects are never functions and have no text).
#pragma once
#include <cstdint>

struct RValue;
struct QXObjectBase;

struct ScriptObjectHooks {
    // Converts a value to a number value (strings parsed, undefined NaN); never null.
    void (*to_number)(RValue* result, const RValue* v);
    // True when the object is a callable function object (its value is named "method").
    bool (*is_function_object)(QXObjectBase* obj);
    // Looks a named property up along the prototype chain; result left unset when absent.
    void (*get_property)(QXObjectBase* obj, RValue* result, const char* name);
    // True for an object value holding a callable function object.
    bool (*is_callable)(const RValue* v);
    // Calls a callable value with obj as self; 1 when it is not callable.
    int (*method_call)(QXObjectBase* obj, RValue* result, RValue* callable, int argc, RValue* args);
    // The object's value-to-text visit stamp.
    int64_t* (*visit_stamp)(QXObjectBase* obj);
    // The object collector's note of a new reference to obj.
    void (*note_reference)(QXObjectBase* obj);
    // A game instance was made (the runtime gives it its builtin-variable accessors).
    void (*instance_created)(QXObjectBase* instance);
};

// The installed hooks; fields other than to_number may be null (service not there yet).
extern ScriptObjectHooks g_ScriptObjectHooks;
