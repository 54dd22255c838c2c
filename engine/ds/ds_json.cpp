// ds/ds_json.cpp: ds_map to JSON and back, over json-c values and the JSON text of ds/json_text.
#include "ds/ds_json.h"

#include "core/mem.h"
#include "core/rvalue.h"
#include "core/string_util.h"
#include "ds/ds_compare.h"
#include "ds/ds_handles.h"
#include "ds/ds_list.h"
#include "ds/ds_map.h"
#include "ds/json_text.h"

#include <cstdint>
#include <cstring>
#include <json-c/json.h>
#include <vector>

namespace {

// The largest integer magnitude a double holds exactly (2^53).
constexpr int64_t kJsonExactInteger = int64_t(1) << 53;

// The containers and arrays being converted, so a structure that holds itself ends in null.
struct JsonVisit {
    std::vector<const void*> open;

    bool Enter(const void* p)
    {
        for (const void* q : open)
            if (q == p)
                return false;
        open.push_back(p);
        return true;
    }
    void Leave() { open.pop_back(); }
};

json_object* FromValue(const RValue* v, JsonVisit& visit);

// A map as a JSON object of its entries in iteration order; null for none or a cycle.
json_object* FromMap(CDS_Map* m, JsonVisit& visit)
{
    if (!m || !visit.Enter(m))
        return nullptr;
    json_object* obj = json_object_new_object();
    for (DsMapNode* n = m->FindFirst(); n; n = m->Next(n)) {
        uint32_t k = rvalue_kind(&n->key);
        std::string name;
        if (k == VALUE_STRING)
            name = (n->key.pStr && n->key.pStr->m_text) ? n->key.pStr->m_text : "";
        else if (k == VALUE_NUMBER || k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_BOOL)
            name = std::to_string(Ds_ValueInt32(&n->key));
        else
            continue;  // other keys have no JSON name
        json_object_object_add(obj, name.c_str(), FromValue(&n->value, visit));
    }
    visit.Leave();
    return obj;
}

// A list as a JSON array; null for none or a cycle.
json_object* FromList(CDS_List* l, JsonVisit& visit)
{
    if (!l || !visit.Enter(l))
        return nullptr;
    json_object* arr = json_object_new_array();
    for (int32_t i = 0; i < l->Size(); ++i)
        json_object_array_add(arr, FromValue(l->Get(i), visit));
    visit.Leave();
    return arr;
}

// An array as one flat JSON array of every cell of every row.
json_object* FromArray(const RefArray* a, JsonVisit& visit)
{
    json_object* arr = json_object_new_array();
    if (!a || !visit.Enter(a))
        return arr;
    for (int32_t r = 0; r < a->row_count; ++r)
        for (int32_t c = 0; c < a->rows[r].length; ++c)
            json_object_array_add(arr, FromValue(&a->rows[r].cells[c], visit));
    visit.Leave();
    return arr;
}

json_object* FromValue(const RValue* v, JsonVisit& visit)
{
    if (v->kind & DS_MARK_MAP)
        return FromMap(g_DsMaps.Get(Ds_ValueInt32(v)), visit);
    if (v->kind & DS_MARK_LIST)
        return FromList(g_DsLists.Get(Ds_ValueInt32(v)), visit);
    switch (rvalue_kind(v)) {
    case VALUE_NUMBER:
        return json_object_new_double(v->val);
    case VALUE_STRING:
        return json_object_new_string((v->pStr && v->pStr->m_text) ? v->pStr->m_text : "");
    case VALUE_ARRAY:
        return FromArray(v->pArr, visit);
    case VALUE_INT32:
        return json_object_new_int(v->v32);
    case VALUE_INT64:
        return json_object_new_int64(v->v64);
    case VALUE_BOOL:
        return json_object_new_boolean(v->val != 0);
    case VALUE_OBJECT:
        return g_JsonScriptObjectHook ? g_JsonScriptObjectHook(v) : nullptr;
    default:
        return nullptr;  // pointers (an address means nothing in saved text), undefined and the rest
    }
}

// Builds the members of a JSON object into map m (nested objects and arrays become new marked
// maps and lists; null members are skipped).
void FillMap(CDS_Map* m, json_object* obj);

// Appends the elements of a JSON array to list l.
void FillList(CDS_List* l, json_object* arr);

// The value for one JSON member or element: a scalar, or a new nested container with its mark.
void MemberValue(json_object* j, RValue* out)
{
    json_type t = json_object_get_type(j);
    if (t == json_type_object) {
        int32_t h = Ds_CreateMap();
        if (h >= 0)
            FillMap(g_DsMaps.Get(h), j);
        rvalue_set_real(out, h);
        out->kind |= DS_MARK_MAP;
    } else if (t == json_type_array) {
        int32_t h = Ds_CreateList();
        if (h >= 0)
            FillList(g_DsLists.Get(h), j);
        rvalue_set_real(out, h);
        out->kind |= DS_MARK_LIST;
    } else if (t == json_type_null) {
        rvalue_set_real(out, 0);
    } else {
        JsonToValue(j, out);
    }
}

void FillMap(CDS_Map* m, json_object* obj)
{
    json_object_object_foreach(obj, name, member)
    {
        if (json_object_get_type(member) == json_type_null)
            continue;
        RValue key = {{0.0}, 0, VALUE_UNDEFINED}, value = key;
        RValue_SetString(&key, name);
        MemberValue(member, &value);
        if (!m->Add(&key, &value))
            Ds_ReleaseOwned(&value);  // the key was there: the new container is not kept
        rvalue_destroy(&key);
        value.kind &= ~DS_MARKS;
        rvalue_destroy(&value);
    }
}

void FillList(CDS_List* l, json_object* arr)
{
    size_t n = json_object_array_length(arr);
    for (size_t i = 0; i < n; ++i) {
        RValue value = {{0.0}, 0, VALUE_UNDEFINED};
        MemberValue(json_object_array_get_idx(arr, i), &value);
        l->Add(&value);
        value.kind &= ~DS_MARKS;
        rvalue_destroy(&value);
    }
}

} // namespace

json_object* (*g_JsonScriptObjectHook)(const RValue* value) = nullptr;

json_object* JsonFromValue(const RValue* value)
{
    DsLockGuard lock;
    JsonVisit visit;
    return FromValue(value, visit);
}

void JsonToValue(json_object* json, RValue* out)
{
    switch (json_object_get_type(json)) {
    case json_type_boolean:
        rvalue_set_real(out, json_object_get_boolean(json) ? 1 : 0);
        break;
    case json_type_double:
        rvalue_set_real(out, json_object_get_double(json));
        break;
    case json_type_int: {
        // A real while the double holds the integer exactly, else an int64 value; an integer
        // above the int64 range (json-c keeps those unsigned) becomes the nearest real.
        int64_t n = json_object_get_int64(json);
        if (n == INT64_MAX && json_object_get_uint64(json) > static_cast<uint64_t>(INT64_MAX))
            rvalue_set_real(out, static_cast<double>(json_object_get_uint64(json)));
        else if (n >= -kJsonExactInteger && n <= kJsonExactInteger)
            rvalue_set_real(out, static_cast<double>(n));
        else
            rvalue_set_int64(out, n);
        break;
    }
    case json_type_string:
        RValue_SetString(out, json_object_get_string(json));
        break;
    default:
        rvalue_set_undefined(out);
        break;
    }
}

bool DsMapToJsonText(int handle, std::string& out)
{
    DsLockGuard lock;
    CDS_Map* m = g_DsMaps.Get(handle);
    if (!m)
        return false;
    JsonVisit visit;
    json_object* obj = FromMap(m, visit);
    out.clear();
    JsonText_Write(obj, out);
    json_object_put(obj);
    return true;
}

void DsMapToJson(int handle, char** text)
{
    std::string json;
    if (!DsMapToJsonText(handle, json))
        return;
    MemFree(*text);
    *text = String_Duplicate(json.c_str());  // JSON text holds no zero byte
}

int JsonToDsMap(const char* text, int handle)
{
    if (!text)
        return -1;
    json_object* root = JsonText_Parse(text, std::strlen(text));
    if (!root || json_object_get_type(root) != json_type_object) {
        json_object_put(root);
        return -1;
    }
    DsLockGuard lock;
    int result = -1;
    if (handle == -1) {
        result = Ds_CreateMap();
        if (result >= 0)
            FillMap(g_DsMaps.Get(result), root);
    } else if (CDS_Map* m = g_DsMaps.Get(handle)) {
        FillMap(m, root);
    }
    json_object_put(root);
    return result;
}
