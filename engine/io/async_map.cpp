// io/async_map.cpp: async_load maps on the ds_map table.
#include "io/async_map.h"

#include "core/rvalue.h"
#include "core/string_builder.h"
#include "core/string_util.h"
#include "ds/ds_handles.h"
#include "ds/ds_map.h"
#include "ds/ds_map_native.h"

#include <cstring>

namespace {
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

// Adds a number entry (a key already there keeps its value).
void AsyncMap_AddReal(int map, const char* key, double value) { DsMapTryAddReal(map, key, value); }

// Adds a text entry of at most n bytes, cut at a zero byte (a key already there keeps its value).
void AsyncMap_AddText(int map, const char* key, const char* text, size_t n)
{
    if (GetDsMap(map))
        DsMapAddString(map, key, std::string(text ? text : "", text ? String_LengthBounded(text, n) : 0).c_str());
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
    for (DsMapNode* n = m->FindFirst(); n; n = m->Next(n)) {  // by node: keys may compare equal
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
