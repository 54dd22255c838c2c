// script/js_global.cpp: the start-up of the runtime's language objects: the global object's
// values, the engine object (builtins, constants and global builtin variables), the built-in
// constructors and prototypes with their methods, and the builtin-variable accessors of game
// instances. Methods whose behaviour the runtime does not have are bound to JS_Unimplemented.
#include "core/builtin_table.h"
#include "core/constant_table.h"
#include "core/error.h"
#include "ds/ds_json.h"
#include "object/builtin_vars.h"
#include "object/context_stack.h"
#include "object/object_base.h"
#include "script/js_builtins.h"
#include "script/js_convert.h"
#include "script/js_function.h"
#include "script/js_library.h"
#include "script/js_object.h"
#include "script/js_strings.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
// Builds the environment that scripts see: it fills the prototypes already held in g_JS, makes the
// constructors and publishes them on the global object. JS_GlobalInit runs the Init steps in a
// fixed order; a typical step fills a prototype from a method table with AddMethods, makes a
// constructor with NewConstructor and ties the two together with Link. InitGlobalValues also
// creates the engine object and stores it in g_JS, where the end of JS_GlobalInit picks it up
// again. Builtin variables are divided by JS_IsNonAccessorVariable: listed names become accessors
// on the engine object, the others go on instances through JS_AddInstanceAccessors.
constexpr uint32_t kCW = JS_CONFIGURABLE | JS_WRITABLE;  // attribute word 6

using Method = JSMethod;  // a null function: unimplemented

// The global builtin variables: they live on the engine object, never on instances.
const char* const kGlobalVariables[] = {
    "application_surface", "argument", "argument0", "argument1", "argument2", "argument3", "argument4", "argument5",
    "argument6", "argument7", "argument8", "argument9", "argument10", "argument11", "argument12", "argument13",
    "argument14", "argument15", "argument_count", "argument_relative", "async_load", "background_alpha",
    "background_blend", "background_color", "background_colour", "background_foreground", "background_height",
    "background_hspeed", "background_htiled", "background_index", "background_showcolor", "background_showcolour",
    "background_visible", "background_vspeed", "background_vtiled", "background_width", "background_x",
    "background_xscale", "background_y", "background_yscale", "browser_height", "browser_width", "caption_health",
    "caption_lives", "caption_score", "current_day", "current_hour", "current_minute", "current_month",
    "current_second", "current_time", "current_weekday", "current_year", "cursor_sprite", "debug_mode", "delta_time",
    "display_aa", "error_last", "error_occurred", "event_action", "event_number", "event_object", "event_type", "fps",
    "fps_real", "game_display_name", "game_id", "game_project_name", "game_save_id", "craftloom_version", "health",
    "instance_count", "instance_id", "keyboard_key", "keyboard_lastchar", "keyboard_lastkey", "keyboard_string",
    "lives", "mouse_button", "mouse_lastbutton", "mouse_x", "mouse_y", "os_browser", "os_device", "os_type",
    "os_version", "pointer_invalid", "pointer_null", "program_directory", "room", "room_caption", "room_first",
    "room_height", "room_last", "room_persistent", "room_speed", "room_width", "score", "secure_mode", "show_health",
    "show_lives", "show_score", "temp_directory", "transition_color", "transition_kind", "transition_steps",
    "undefined", "view_angle", "view_current", "view_enabled", "view_hborder", "view_hport", "view_hspeed",
    "view_hview", "view_object", "view_surface_id", "view_camera", "view_vborder", "view_visible", "view_vspeed",
    "view_wport", "view_wview", "view_xport", "view_xview", "view_yport", "view_yview",
};

// A native function object in a value.
CScriptRef* NewFunction(RValue* out, JSBuiltin function, int32_t length)
{
    // A null function still yields a real function object, so the property exists and can be
    // looked up; the ReferenceError comes only when a script calls it.
    return JS_CreateBuiltinFunction(out, function ? function : JS_Unimplemented, length, false);
}

// Methods on a holder with one attribute word.
void AddMethods(QXObjectBase* holder, const Method* methods, size_t count, uint32_t attributes)
{
    // The scope object lives until the function returns, so every function creation and property
    // write of the loop happens with the holder entered on the context stack.
    ContextStackScope receiving(holder);
    for (size_t k = 0; k < count; k++) {
        RValue f;
        NewFunction(&f, methods[k].function, methods[k].length);
        JS_SetObject(holder, methods[k].name, f.pObj, attributes);
    }
}
template <size_t N>
void AddMethods(QXObjectBase* holder, const Method (&methods)[N], uint32_t attributes)
{
    // N is deduced from the array, so a table can grow without a count to keep in step. The
    // pointer overload serves tables whose size is known only at run time, such as
    // g_JSArrayMethods, and the single entries made by InitDate.
    AddMethods(holder, methods, N, attributes);
}

// A constructor: native entry, construct hook (may be null) and "length".
CScriptRef* NewConstructor(JSBuiltin native, JSConstructHook hook, int32_t length)
{
    // The value is local and only the raw pointer is returned. Link then makes the constructor
    // reachable from its prototype and the global object, so each caller finishes with it.
    RValue v;
    CScriptRef* c = NewFunction(&v, native, length);
    // The hook has its own word, so a plain call and a construction can run different code:
    // String(x) enters StringCall, while new String(x) goes to JS_NewStringObject. It is stored as
    // an untyped pointer, so a reader must cast it back to JSConstructHook.
    c->words[2] = reinterpret_cast<void*>(hook);
    return c;
}

// prototype.constructor and the constructor's slot 0, then the global name (attribute word 0).
void Link(CScriptRef* constructor, QXObjectBase* prototype, uint32_t constructorAttributes, uint32_t slotAttributes,
          const char* globalName)
{
    // The two objects refer to each other, and each direction has its own attribute word because
    // the built-ins differ: Array passes 0 for both, Object passes kCW for both, and Date fixes
    // "constructor" but leaves the slot kCW.
    JS_SetObject(prototype, "constructor", constructor, constructorAttributes);
    JS_SetSlotObject(constructor, 0, prototype, slotAttributes);
    // Without a global object or a name, the pair is still linked and only the publishing is
    // skipped.
    if (g_JS.global && globalName)
        JS_SetObject(g_JS.global, globalName, constructor, 0);
}

// A plain object of a class (the holders of Math and JSON).
QXObjectBase* NewHolder(const char* className)
{
    // Used for objects that are not constructors: they have no prototype partner and do not go
    // through Link, so the caller puts them on the global object itself.
    RValue v;
    QXObjectBase* o = JS_NewPlainObject(&v);
    o->classText = className;
    return o;
}

// Stores a double given by its exact bit pattern, so the result does not depend on how a decimal
// literal is rounded. The bits are copied with memcpy because reading a uint64_t through a double
// pointer would break the aliasing rules. Attribute word 0 leaves the property neither writable,
// enumerable nor configurable.
void SetNumberBits(QXObjectBase* o, const char* name, uint64_t bits)
{
    double d;
    std::memcpy(&d, &bits, sizeof d);
    JS_SetNumber(o, name, d, 0);
}

// Accessor of a registry entry on an object (attribute word 1).
void AddVariableAccessor(QXObjectBase* o, const BuiltinVarRecord* record)
{
    // The property holds the record's getter and setter, not a copy of the variable's present
    // value, so nothing has to be refreshed when the variable changes.
    RValue accessor;
    JS_CreateAccessor(&accessor, record->getter, record->setter);
    JS_SetValue(o, record->name, &accessor, JS_ENUMERABLE);
}

// Wrapper constructors' native entries: the conversions.
void StringCall(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    rvalue_set_undefined(result);
    // The argument count is tested first because args[0] may be read only when argc is at least 1.
    // An unset argument is treated like a missing one and skips the conversion.
    if (argc < 1 || JS_IsUnset(&args[0])) {
        RValue_InitString(result, "");
        return;
    }
    // Only code 1 raises the TypeError here. Other failure codes get no second throw, the same
    // rule as NumberArgument in the Math code, where an exception may already be pending.
    if (F_JS_ToString(result, &args[0]) == 1)
        JS_ThrowTypeError("NoMessage");
}
void BooleanCall(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    // The count test short-circuits, so Boolean() gives false without touching args.
    rvalue_set_bool(result, argc > 0 && JS_ToBoolean(&args[0]));
}
void NumberCall(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    rvalue_set_undefined(result);
    // Number() without arguments is 0, unlike the one-argument Math methods, which answer NaN in
    // that case.
    if (argc < 1) {
        rvalue_set_real(result, 0);
        return;
    }
    if (F_JS_ToNumber(result, &args[0]) == 1)
        JS_ThrowTypeError("Could not convert to a number");
}

// The Function step: Function.prototype's methods, then the Function constructor.
void InitFunction()
{
    static const Method kMethods[] = {{"toString", JS_FunctionToString, 0}, {"apply", JS_FunctionApply, 1},
                                      {"call", JS_FunctionCall, 1}, {"bind", JS_FunctionBind, 1}};
    AddMethods(g_JS.functionPrototype, kMethods, kCW);
    // One native serves as both the call entry and the construct hook, so Function(...) and new
    // Function(...) behave alike.
    CScriptRef* c = NewConstructor(JS_FunctionConstructor, JS_FunctionConstructor, 0);
    Link(c, g_JS.functionPrototype, 0, kCW, "Function");
}

// The global values and the engine object.
void InitGlobalValues()
{
    QXObjectBase* g = g_JS.global;
    ContextStackScope receiving(g);
    // The four URI functions have a null entry, so AddMethods binds them to JS_Unimplemented: they
    // can be found by name but throw when called.
    static const Method kGlobalFunctions[] = {
        {"isNaN", JS_isNaN, 0}, {"isFinite", JS_isFinite, 0}, {"parseInt", JS_parseInt, 0}, {"parseFloat", JS_parseFloat, 0},
        {"decodeURI", nullptr, 0}, {"decodeURIComponent", nullptr, 0}, {"encodeURI", nullptr, 0},
        {"encodeURIComponent", nullptr, 0}};
    AddMethods(g, kGlobalFunctions, kCW);
    RValue holder;
    QXObjectBase* engine = JS_NewPlainObject(&holder);
    // Must be set before JS_GlobalInit reaches its last lines, which write through g_JS.engine
    // without testing it.
    g_JS.engine = engine;
    ContextStackScope filling(engine);
    for (int32_t n = 0; n < builtin_count(); n++) {
        const char* name;
        TBuiltinFunction function;
        int32_t argc;
        // Table entries without information are skipped, so a gap in the numbering does not stop
        // the loop.
        if (!builtin_get_info(n, &name, &function, &argc))
            continue;
        RValue f;
        JS_CreateBuiltinFunction(&f, function, argc, false);
        // Enumerable only: builtins show up when the engine object's properties are listed, but
        // they are neither writable nor configurable. The constants and variable accessors below
        // follow the same rule.
        JS_SetObject(engine, name, f.pObj, JS_ENUMERABLE);
    }
    for (int n = 0; n < constant_count(); n++) {
        const char* name;
        const RValue* value;
        // A constant called "global" is left out because that name belongs to the global object,
        // which stores a reference to itself under it further down.
        if (constant_get_info(n, &name, &value) && std::strcmp(name, "global") != 0)
            JS_SetValue(engine, name, value, JS_ENUMERABLE);
    }
    for (int32_t id = 0; id < Variable_BuiltinCount(); id++) {
        const BuiltinVarRecord* record = Variable_BuiltinRecord(id);
        // The opposite test stands in JS_AddInstanceAccessors, so a named registry record goes to
        // the engine object or to instances, never to both.
        if (record && record->name && JS_IsNonAccessorVariable(record->name))
            AddVariableAccessor(engine, record);
    }
    JS_SetObject(g, "cl", engine, JS_ENUMERABLE);
    // The global object holds itself here as an enumerable property, so code that walks properties
    // recursively must expect a cycle. JS_ObjectToJSON, for one, writes null for an object that is
    // still being converted.
    JS_SetObject(g, "global", g, JS_ENUMERABLE);
    g->classText = "Object";
    // The secondLink fields make a chain of two: the global object leads to the engine object, and
    // the null there ends it.
    g->secondLink = engine;
    engine->secondLink = nullptr;
}

// The Object step: Object.prototype's methods and the Object constructor with its functions.
void InitObject()
{
    static const Method kPrototype[] = {{"toString", JS_ObjectToString, 0},
                                        {"toLocaleString", JS_ObjectToLocaleString, 0},
                                        {"valueOf", JS_ObjectValueOf, 0},
                                        {"hasOwnProperty", JS_ObjectHasOwnProperty, 0},
                                        {"isPrototypeOf", JS_ObjectIsPrototypeOf, 0},
                                        {"propertyIsEnumerable", JS_ObjectPropertyIsEnumerable, 0}};
    // kCW leaves out the enumerable bit, which matters most on this prototype: JS_ObjectToJSON
    // walks the prototype chain for enumerable properties, so enumerable methods here would turn
    // up in the JSON of plain objects.
    AddMethods(g_JS.objectPrototype, kPrototype, kCW);
    static const Method kFunctions[] = {{"getPrototypeOf", JS_ObjectGetPrototypeOf, 1},
                                        {"getOwnPropertyDescriptor", JS_ObjectGetOwnPropertyDescriptor, 2},
                                        {"getOwnPropertyNames", JS_ObjectGetOwnPropertyNames, 1},
                                        {"create", JS_ObjectCreate, 2},
                                        {"defineProperty", JS_ObjectDefineProperty, 3},
                                        {"defineProperties", JS_ObjectDefineProperties, 2},
                                        {"seal", JS_ObjectSeal, 1},
                                        {"freeze", JS_ObjectFreeze, 1},
                                        {"preventExtensions", JS_ObjectPreventExtensions, 1},
                                        {"isSealed", JS_ObjectIsSealed, 1},
                                        {"isFrozen", JS_ObjectIsFrozen, 1},
                                        {"isExtensible", JS_ObjectIsExtensible, 1},
                                        {"keys", JS_ObjectKeys, 1}};
    CScriptRef* c = NewConstructor(JS_ObjectCall, JS_ObjectConstruct, 0);
    AddMethods(c, kFunctions, kCW);
    // The constructor was created with length 0; this stores an own "length" of 1 that scripts
    // cannot write.
    JS_SetNumber(c, "length", 1, 0);
    Link(c, g_JS.objectPrototype, kCW, kCW, "Object");
    g_JS.objectConstructor = c;
    // Joins the chains: whatever inherits from Function.prototype now also reaches
    // Object.prototype, so hasOwnProperty, for example, can be found on a function.
    g_JS.functionPrototype->prototype = g_JS.objectPrototype;
}

void InitArray()
{
    // The table and its count are defined outside this code, so the array size cannot be deduced
    // and the count is passed explicitly.
    AddMethods(g_JS.arrayPrototype, g_JSArrayMethods, size_t(g_JSArrayMethodCount), kCW);
    // Calling Array and constructing it run the same native, so Array(3) and new Array(3) take the
    // same path.
    CScriptRef* c = NewConstructor(JS_ArrayConstruct, JS_ArrayConstruct, 0);
    static const Method kOwn[] = {{"isArray", JS_ArrayIsArray, 0}};
    AddMethods(c, kOwn, 0);
    Link(c, g_JS.arrayPrototype, 0, 0, "Array");
}

void InitString()
{
    QXObjectBase* p = g_JS.stringPrototype;
    JS_SetString(p, "[[PrimitiveValue]]", "", 0);
    // toString and valueOf share one native because both return the primitive text. The two locale
    // case methods have no native and throw when called, rather than falling back to the plain
    // versions.
    static const Method kMethods[] = {
        {"toString", JS_StringToString, 0},       {"valueOf", JS_StringToString, 0},
        {"charAt", JS_StringCharAt, 1},           {"charCodeAt", JS_StringCharCodeAt, 1},
        {"concat", JS_StringConcat, 1},           {"indexOf", JS_StringIndexOf, 1},
        {"lastIndexOf", JS_StringLastIndexOf, 1}, {"localeCompare", JS_StringLocaleCompare, 1},
        {"match", JS_StringMatch, 1},             {"replace", JS_StringReplace, 2},
        {"search", JS_StringSearch, 1},           {"slice", JS_StringSlice, 2},
        {"split", JS_StringSplit, 2},             {"substring", JS_StringSubstring, 2},
        {"toLowerCase", JS_StringToLowerCase, 0}, {"toLocaleLowerCase", nullptr, 0},
        {"toUpperCase", JS_StringToUpperCase, 0}, {"toLocaleUpperCase", nullptr, 0},
        {"trim", JS_StringTrim, 0}};
    AddMethods(p, kMethods, kCW);
    CScriptRef* c = NewConstructor(StringCall, JS_NewStringObject, 1);
    static const Method kOwn[] = {{"fromCharCode", JS_StringFromCharCode, 1}};
    AddMethods(c, kOwn, 0);
    Link(c, p, 0, 0, "String");
}

void InitMath()
{
    QXObjectBase* m = NewHolder("Math");
    ContextStackScope receiving(m);
    static const struct {
        const char* name;
        double value;
    } kNumbers[] = {{"E", 2.718281828459045},      {"LN10", 2.302585092994046},   {"LN2", 0.6931471805599453},
                    {"LOG2E", 1.4426950408889634}, {"LOG10E", 0.4342944819032518}, {"PI", 3.141592653589793},
                    {"SQRT1_2", 0.7071067811865476}, {"SQRT2", 1.4142135623730951}};
    for (const auto& n : kNumbers)
        JS_SetNumber(m, n.name, n.value, 0);
    // Attribute word 0 fixes Math's methods as well as its numbers, so a script cannot replace
    // Math.floor, whereas kCW methods such as those of String.prototype can be replaced.
    AddMethods(m, g_JSMathMethods, size_t(g_JSMathMethodCount), 0);
    JS_SetObject(g_JS.global, "Math", m, 0);
}

void InitBoolean()
{
    QXObjectBase* p = g_JS.booleanPrototype;
    p->classText = "Boolean";
    const RValue no{{0.0}, 0, VALUE_BOOL};
    // The prototype acts as a Boolean object holding false. BooleanPrimitive demands the class
    // text "Boolean" and then reads this own property, so Boolean.prototype.toString() finds v64
    // equal to 0 and answers "false"; without the property it would answer "unknown-bool".
    JS_SetValue(p, "[[PrimitiveValue]]", &no, 0);
    static const Method kMethods[] = {{"toString", JS_BooleanToString, 0}, {"valueOf", JS_BooleanValueOf, 0}};
    AddMethods(p, kMethods, 0);
    Link(NewConstructor(BooleanCall, JS_NewBooleanObject, 0), p, 0, kCW, "Boolean");
}

void InitNumber()
{
    QXObjectBase* p = g_JS.numberPrototype;
    p->classText = "Number";
    JS_SetNumber(p, "[[PrimitiveValue]]", 0, 0);
    static const Method kMethods[] = {{"toString", JS_NumberToString, 0},   {"toLocaleString", JS_NumberToLocaleString, 0},
                                      {"valueOf", JS_NumberValueOf, 0},     {"toFixed", JS_NumberToFixed, 1},
                                      {"toExponential", JS_NumberToExponential, 1}, {"toPrecision", JS_NumberToPrecision, 1}};
    AddMethods(p, kMethods, kCW);
    CScriptRef* c = NewConstructor(NumberCall, JS_NewNumberObject, 0);
    // The largest finite double: the highest exponent below the one reserved for infinity and NaN,
    // with every fraction bit set, about 1.797e308.
    SetNumberBits(c, "MAX_VALUE", 0x7FEFFFFFFFFFFFFFull);
    // Bit pattern 1 is the smallest positive subnormal, 2^-1074 or about 4.94e-324, not the
    // smallest normal number.
    SetNumberBits(c, "MIN_VALUE", 1);
    // All exponent bits set with a nonzero fraction is a NaN; a zero fraction would make it
    // infinity.
    SetNumberBits(c, "NaN", 0x7FFFFFFFFFFFFFFFull);
    JS_SetNumber(c, "NEGATIVE_INFINITY", -HUGE_VAL, 0);
    JS_SetNumber(c, "POSITIVE_INFINITY", HUGE_VAL, 0);
    c->prototype = g_JS.objectPrototype;
    Link(c, p, 0, kCW, "Number");
}

void InitDate()
{
    QXObjectBase* p = g_JS.datePrototype;
    p->classText = "Date";
    // These names exist on Date.prototype but throw the "unimplemented function" ReferenceError
    // when called. To give one a behaviour, take it out of this list and add it to a table with
    // its native, as toISOString is.
    static const char* const kUnimplemented[] = {
        "toString", "toDateString", "toTimeString", "toLocaleString", "toLocaleDateString", "toLocaleTimeString",
        "valueOf", "getTime", "getFullYear", "getUTCFullYear", "getMonth", "getUTCMonth", "getDate", "getUTCDate",
        "getDay", "getUTCDay", "getHours", "getUTCHours", "getMinutes", "getUTCMinutes", "getSeconds",
        "getUTCSeconds", "getMilliseconds", "getUTCMilliseconds", "getTimezoneOffset", "setTime",
        "setMilliseconds", "setUTCMilliseconds", "setSeconds", "setUTCSeconds", "setMinutes", "setUTCMinutes",
        "setHours", "setUTCHours", "setDate", "setUTCDate", "setMonth", "setUTCMonth", "setFullYear",
        "setUTCFullYear", "toUTCString", "toJSON"};
    static const Method kISO[] = {{"toISOString", JS_DateToISOString, 0}};
    AddMethods(p, kISO, kCW);
    for (const char* name : kUnimplemented) {
        // A one-entry table on the stack is enough, because AddMethods reads it only during the
        // call.
        const Method m{name, nullptr, 0};
        AddMethods(p, &m, 1, kCW);
    }
    CScriptRef* c = NewConstructor(JS_DateCall, JS_DateConstruct, 7);
    static const Method kOwn[] = {{"now", JS_DateNow, 0}, {"UTC", JS_DateUTC, 7}, {"parse", JS_DateParse, 0}};
    AddMethods(c, kOwn, 0);
    Link(c, p, 0, kCW, "Date");
}

void InitRegExp()
{
    QXObjectBase* p = g_JS.regexpPrototype;
    p->classText = "RegExp";
    static const Method kMethods[] = {{"toString", JS_RegExpToString, 0}, {"exec", JS_RegExpExec, 1}, {"test", JS_RegExpTest, 1}};
    AddMethods(p, kMethods, kCW);
    // RegExp without new enters JS_RegExpCall and with new JS_RegExpConstruct; both belong to one
    // function object, so there is a single prototype.
    Link(NewConstructor(JS_RegExpCall, JS_RegExpConstruct, 2), p, 0, kCW, "RegExp");
}

void InitJSON()
{
    QXObjectBase* j = NewHolder("JSON");
    static const Method kMethods[] = {{"parse", JS_JSONParse, 0}, {"stringify", JS_JSONStringify, 0}};
    AddMethods(j, kMethods, kCW);
    // Connects the ds area's value-to-JSON conversion with script objects. The two call each
    // other: JS_ObjectToJSON passes each property value to JsonFromValue, which comes back through
    // this hook for nested script objects.
    g_JsonScriptObjectHook = JS_ObjectToJSON;
    JS_SetObject(g_JS.global, "JSON", j, 0);
}
}  // namespace

// Throws ReferenceError "unimplemented function".
void JS_Unimplemented(RValue* result, QXObjectBase*, QXObjectBase*, int, RValue*)
{
    // The result is given a definite value before the throw, so a caller that looks at it finds
    // undefined.
    rvalue_set_undefined(result);
    JS_ThrowReferenceError("unimplemented function");
}

// An empty "resource" object on the global object (attribute word 1).
QXObjectBase* JS_CreateResourceObject()
{
    // Null means the runtime is not up. JS_AddResource ignores a null object, so a caller can add
    // its assets in a loop without testing this result.
    if (!g_JS.running || !g_JS.global)
        return nullptr;
    RValue v;
    QXObjectBase* resources = JS_NewPlainObject(&v);
    JS_SetObject(g_JS.global, "resource", resources, JS_ENUMERABLE);
    return resources;
}

// One asset's name with its index (attribute word 1).
void JS_AddResource(QXObjectBase* resources, const char* name, int32_t index)
{
    if (resources && name)
        JS_SetNumber(resources, name, index, JS_ENUMERABLE);
}

// Whether a name is one of the global builtin variables.
bool JS_IsNonAccessorVariable(const char* name)
{
    if (!name)
        return false;
    // An exact, case-sensitive scan of the whole list. A variable added to the registry but not to
    // the list ends up as an accessor on instances, so a new global variable has to be entered in
    // both.
    for (const char* v : kGlobalVariables)
        if (std::strcmp(v, name) == 0)
            return true;
    return false;
}

// Every instance builtin variable as an accessor (attribute word 1) on an extensible instance.
void JS_AddInstanceAccessors(QXObjectBase* instance)
{
    // An object that is not extensible must not gain properties, so it is left untouched.
    if (!g_JS.running || !instance || !instance->IsExtensible())
        return;
    // The accessors are installed on each instance separately rather than on a shared prototype,
    // so the whole registry is walked once for every instance passed in.
    ContextStackScope receiving(instance);
    for (int32_t id = 0; id < Variable_BuiltinCount(); id++) {
        const BuiltinVarRecord* record = Variable_BuiltinRecord(id);
        if (record && record->name && !JS_IsNonAccessorVariable(record->name))
            AddVariableAccessor(instance, record);
    }
}

// Builds the language objects in their order (the Error family was built with the runtime).
void JS_GlobalInit()
{
    // The prototypes filled below come from the started runtime, so an early call is reported and
    // builds nothing instead of leaving half an environment.
    if (!g_JS.running || !g_JS.global) {
        Error_Formatted("The script-object runtime was asked to build its global object before it started");
        return;
    }
    ContextStackScope receiving(g_JS.global);
    InitFunction();
    InitGlobalValues();
    InitObject();
    InitArray();
    InitString();
    InitMath();
    InitBoolean();
    InitNumber();
    InitDate();
    InitRegExp();
    InitJSON();
    // Done last because the engine object exists only after InitGlobalValues. From here on, both
    // objects inherit Object.prototype's methods.
    g_JS.global->prototype = g_JS.objectPrototype;
    g_JS.engine->prototype = g_JS.objectPrototype;
}
