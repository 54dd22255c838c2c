// io/async_map.cpp: async_load maps on the ds_map table.
#include "io/async_map.h"

#include "core/rvalue.h"
#include "core/string_builder.h"
#include "core/string_util.h"
#include "ds/ds_handles.h"
#include "ds/ds_map.h"

#include <cstring>

namespace {
// Adds key -> value to a map; with onlyNew an existing key keeps its value.
void AsyncMap_Put(int map, const char* key, const RValue* value, bool onlyNew)
{
    CDS_Map* m = GetDsMap(map);
    if (!m)
        return;
    RValue k = {{0.0}, 0, VALUE_UNDEFINED};
    RValue_InitString(&k, key);
    if (onlyNew)
        m->Add(&k, value);
    else
        m->Replace(&k, value);
    rvalue_set_undefined(&k);
}

// Adds a text of at most n bytes (cut at a zero byte).
void AsyncMap_PutText(int map, const char* key, const char* text, size_t n, bool onlyNew)
{
    RValue v = {{0.0}, 0, VALUE_UNDEFINED};
    size_t len = text ? String_LengthBounded(text, n) : 0;
    v.pStr = RefString::CreateN(text ? text : "", int32_t(len));
    v.kind = VALUE_STRING;
    AsyncMap_Put(map, key, &v, onlyNew);
    rvalue_set_undefined(&v);
}

// The text of a header key or value.
void AsyncMap_AppendText(StringBuilder& b, const RValue* v)
{
    if (rvalue_kind(v) == VALUE_STRING)
        b.Append(v->pStr && v->pStr->m_text ? v->pStr->m_text : "");
    else
        b.AppendValue(v);
}
}  // namespace

// A ds_map of the default size.
int AsyncMap_New() { return Ds_CreateMap(); }

// Adds or replaces a number entry.
void AsyncMap_AddReal(int map, const char* key, double value)
{
    RValue v = {{value}, 0, VALUE_NUMBER};
    AsyncMap_Put(map, key, &v, false);
}

// Adds or replaces a text entry.
void AsyncMap_AddText(int map, const char* key, const char* text, size_t n)
{
    AsyncMap_PutText(map, key, text, n, false);
}

// Adds a text entry unless the key is there.
void AsyncMap_AddTextIfAbsent(int map, const char* key, const char* text, size_t n)
{
    AsyncMap_PutText(map, key, text, n, true);
}

// Destroys the map of an index.
void AsyncMap_Destroy(int map)
{
    if (map >= 0)
        DestroyDsMapByIndex(map);
}

// A negative index means no headers.
bool AsyncMap_HeaderText(int map, std::string* out)
{
    out->clear();
    if (map < 0)
        return true;  // no header map: no headers
    DsLockGuard ds;
    CDS_Map* m = GetDsMap(map);
    if (!m)
        return false;
    StringBuilder b;
    for (DsMapNode* n = m->FindFirst(); n; n = m->FindNext(&n->key)) {
        b.Clear();
        AsyncMap_AppendText(b, &n->key);
        std::string key = b.Text();
        b.Clear();
        AsyncMap_AppendText(b, &n->value);
        std::string value = b.Text();
        if (key.find_first_of("\r\n") != std::string::npos || value.find_first_of("\r\n") != std::string::npos)
            return false;
        *out += key + ": " + value + "\r\n";
    }
    return true;
}
