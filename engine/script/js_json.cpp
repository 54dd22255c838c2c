// script/js_json.cpp: JSON.parse (json-c's tokener, then the strict JSON reader, into plain
// objects and Arrays) and JSON.stringify (the value-to-JSON conversion of the ds area, whose
// script objects come here through JS_ObjectToJSON, written in the engine's JSON text form).
#include "ds/ds_json.h"
#include "ds/json_text.h"
#include "object/context_stack.h"
#include "object/object_base.h"
#include "script/js_builtins.h"
#include "script/js_convert.h"
#include "script/js_function.h"
#include "script/js_library.h"
#include "script/js_object.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <json-c/json.h>
#include <string>
#include <vector>

namespace {
// The script objects being converted (a structure that holds itself ends in null there).
std::vector<QXObjectBase*> s_open;

const char* TextOf(const RValue* v) { return v->pStr && v->pStr->m_text ? v->pStr->m_text : ""; }

// The script value of a json-c value: objects and Arrays new, booleans the numbers 1 and 0,
// integers and doubles numbers, null undefined.
void ValueOfJson(json_object* json, RValue* out)
{
    rvalue_set_undefined(out);
    switch (json_object_get_type(json)) {
    case json_type_null:
        break;
    case json_type_boolean:
        rvalue_set_real(out, json_object_get_boolean(json) ? 1 : 0);
        break;
    case json_type_double:
    case json_type_int:
        rvalue_set_real(out, json_object_get_double(json));
        break;
    case json_type_string:
        RValue_InitString(out, json_object_get_string(json));
        break;
    case json_type_object: {
        QXObjectBase* o = JS_NewPlainObject(out);
        ContextStackScope receiving(o);
        json_object_object_foreach(json, name, member)
        {
            RValue v = JS_Undefined();
            ValueOfJson(member, &v);
            JS_SetValue(o, name, &v, JS_ENUMERABLE | JS_CONFIGURABLE | JS_WRITABLE);
            rvalue_destroy(&v);
        }
        break;
    }
    case json_type_array: {
        const size_t n = json_object_array_length(json);
        QXObjectBase* storage = JS_ArrayStorage(JS_CreateArray(out, uint32_t(std::max<size_t>(n, 1))));
        ContextStackScope receiving(storage);
        for (size_t i = 0; i < n; i++) {
            RValue v = JS_Undefined();
            ValueOfJson(json_object_array_get_idx(json, i), &v);
            JS_ArrayStorageWrite(storage, uint32_t(i), &v);
            rvalue_destroy(&v);
        }
        break;
    }
    }
}

// The JSON of one property value: accessors are not called (null).
json_object* JsonOfProperty(const RValue* value)
{
    if (JS_IsAccessorDescriptor(value) || rvalue_kind(value) == VALUE_ACCESSOR)
        return nullptr;
    return JsonFromValue(value);
}
}  // namespace

// Enumerable properties (own first, then the prototypes' not shadowed, as for-in lists them)
// read without calling getters; an Array's elements as a JSON array.
json_object* JS_ObjectToJSON(const RValue* value)
{
    QXObjectBase* o = rvalue_kind(value) == VALUE_OBJECT ? value->pObj : nullptr;
    if (!g_JS.running || !o || int(s_open.size()) >= JSON_MAX_DEPTH ||
        std::find(s_open.begin(), s_open.end(), o) != s_open.end())
        return nullptr;
    s_open.push_back(o);
    json_object* json;
    if (JS_HasClass(o, "Array") && JS_ArrayStorage(o)) {
        QXObjectBase* storage = JS_ArrayStorage(o);
        json = json_object_new_array();
        for (uint32_t i = 0; i < storage->slotCount; i++) {
            const RValue* cell = storage->slots && i < storage->slotCapacity ? &storage->slots[i] : storage->PeekSlot(int32_t(i));
            json_object_array_add(json, cell && !JS_IsUnset(cell) ? JsonOfProperty(cell) : nullptr);
        }
    } else {
        json = json_object_new_object();
        ForInIterator it;
        ForInIterator_Init(&it, o, JS_ENUMERABLE);
        it.walkChain = 1;
        RValue name = JS_Unset();
        while (ForInIterator_Next(&it, &name)) {
            RValue property;
            JS_GetProperty(o, &property, TextOf(&name));
            json_object_object_add(json, TextOf(&name), JsonOfProperty(&property));
            rvalue_destroy(&name);
            name = JS_Unset();
        }
        ForInIterator_Free(it.chained);
    }
    s_open.pop_back();
    return json;
}

// JSON.parse(text).
void JS_JSONParse(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    RValue text = JS_Unset();
    const RValue arg = argc > 0 ? args[0] : JS_Undefined();
    const int code = F_JS_ToString(&text, &arg);
    if (code != 0 || rvalue_kind(&text) != VALUE_STRING) {
        rvalue_destroy(&text);
        if (code != 2)
            JS_ThrowTypeError("Could not convert JSON.parse argument to string before parsing");
        return;
    }
    const char* source = TextOf(&text);
    const size_t length = std::strlen(source);
    json_tokener* tokener = json_tokener_new_ex(JSON_MAX_DEPTH);
    // The terminating zero ends a number at the end of the text.
    json_object* json = tokener ? json_tokener_parse_ex(tokener, source, int(std::min<size_t>(length + 1, INT32_MAX))) : nullptr;
    const json_tokener_error error = tokener ? json_tokener_get_error(tokener) : json_tokener_error_parse_eof;
    const size_t end = tokener ? json_tokener_get_parse_end(tokener) : 0;
    if (tokener)
        json_tokener_free(tokener);
    if (error == json_tokener_success && end < length) {
        char message[128];
        std::snprintf(message, sizeof message, "JSON.parse - unexpected non-whitespace character at pos %d of input",
                      int(end));
        json_object_put(json);
        rvalue_destroy(&text);
        JS_ThrowSyntaxError(message);
        return;
    }
    // json-c takes more than JSON (single quotes, trailing commas, bare words): those are
    // refused too.
    if (error != json_tokener_success || !JsonText_IsValid(source, length)) {
        json_object_put(json);
        rvalue_destroy(&text);
        JS_ThrowSyntaxError("JSON.parse - error parsing input data");
        return;
    }
    rvalue_destroy(&text);
    ValueOfJson(json, result);
    json_object_put(json);
}

// JSON.stringify(value): the JSON text of the first argument.
void JS_JSONStringify(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    const RValue value = argc > 0 ? args[0] : JS_Undefined();
    json_object* json = JsonFromValue(&value);
    std::string text;
    JsonText_Write(json, text);
    json_object_put(json);
    rvalue_set_undefined(result);
    RValue_InitString(result, text.c_str());
}
