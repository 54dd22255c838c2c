// core/rvalue.cpp: RefString records, the out-of-line parts of freeing and copying values,
// string values, kind names and the typed setters.
#include "core/rvalue.h"

#include "core/mem.h"
#include "core/script_hooks.h"

#include <climits>
#include <cstring>

namespace {
// Kind names by kind number, 0 to 14.
const char* const kKindNames[] = {"number", "string", "array", "ptr",   "vec3",     "undefined", "object", "int32",
                                  "vec4",   "vec44",  "int64", "accessor", "null", "bool",      "iterator"};
}  // namespace

// Null text gives a record with null text whatever the length; a negative length counts as 0 and
// still gets a one-byte block for the terminator.
RefString* RefString::CreateN(const char* text, int32_t length)
{
    if (!text)
        return Adopt(nullptr, 0);
    if (length < 0)
        length = 0;
    char* copy = static_cast<char*>(MemAlloc(size_t(length) + 1, "string copy", __LINE__, false));
    if (copy) {
        std::memcpy(copy, text, size_t(length));
        copy[length] = '\0';
    }
    // If the allocation fails, the caller still gets a record, with null text and length 0.
    return Adopt(copy, copy ? length : 0);
}

RefString* RefString::Create(const char* text)
{
    size_t n = text ? std::strlen(text) : 0;
    // The cap keeps length + 1, which Adopt stores as the capacity, within int32_t.
    return CreateN(text, n > INT32_MAX - 1 ? INT32_MAX - 1 : int32_t(n));
}

// The text must come from the memory manager, because Release hands it to MemFree, and its block
// must hold length + 1 bytes: length 5 records capacity 6.
RefString* RefString::Adopt(char* text, int32_t length)
{
    RefString* r = new RefString;
    r->m_text = text;
    r->m_refcount = 1;
    r->m_length = text ? length : 0;
    r->m_capacity = text ? length + 1 : 0;
    return r;
}

void RefString::Release(RefString* record)
{
    // A count of 2 drops to 1 and returns here; a count of 1 drops to 0 and goes on to free.
    if (!record || --record->m_refcount > 0)
        return;
    MemFree(record->m_text);
    record->m_text = nullptr;
    record->m_length = 0;
    record->m_capacity = 0;
    delete record;
}

void rvalue_release_string(RValue* v)
{
    RefString::Release(v->pStr);
    v->pStr = nullptr;
}

void rvalue_release_owned(RValue* v)
{
    // The cast from void* adjusts nothing, so the stored address must be that of the
    // RValueOwnedObject base itself.
    delete static_cast<RValueOwnedObject*>(v->ptr);
    v->ptr = nullptr;
}

void rvalue_note_object(QXObjectBase* obj)
{
    if (obj && g_ScriptObjectHooks.note_reference)
        g_ScriptObjectHooks.note_reference(obj);
}

void RValue_InitString(RValue* v, const char* text)
{
    v->pStr = RefString::Create(text);
    v->kind = VALUE_STRING;
}

void RValue_SetString(RValue* v, const char* text)
{
    // Copy first: text may belong to the string v is about to release.
    RefString* record = RefString::Create(text);
    rvalue_set_undefined(v);
    v->pStr = record;
    v->kind = VALUE_STRING;
}

void RValue_SetStringRecord(RValue* v, const RefString* record)
{
    // Copied before v is freed, since record may be the one v holds; going by m_length keeps
    // embedded zero bytes.
    RefString* copy = record ? RefString::CreateN(record->m_text, record->m_length) : RefString::Create(nullptr);
    rvalue_set_undefined(v);
    v->pStr = copy;
    v->kind = VALUE_STRING;
}

const char* rvalue_kind_name(const RValue* v)
{
    uint32_t k = rvalue_kind(v);
    if (k == VALUE_OBJECT && v->pObj && g_ScriptObjectHooks.is_function_object &&
        g_ScriptObjectHooks.is_function_object(v->pObj))
        return "method";
    // VALUE_UNSET lies far past the table and so reads "unknown".
    return k < sizeof kKindNames / sizeof kKindNames[0] ? kKindNames[k] : "unknown";
}

void rvalue_set_bool(RValue* v, bool b)
{
    rvalue_set_undefined(v);
    v->val = b ? 1.0 : 0.0;
    v->kind = VALUE_BOOL;
}

void rvalue_set_int32(RValue* v, int32_t n)
{
    rvalue_set_undefined(v);
    // This writes only four payload bytes; the other four are already zero from
    // rvalue_set_undefined.
    v->v32 = n;
    v->kind = VALUE_INT32;
}

void rvalue_set_int64(RValue* v, int64_t n)
{
    rvalue_set_undefined(v);
    v->v64 = n;
    v->kind = VALUE_INT64;
}

void rvalue_set_ptr(RValue* v, void* p, bool owned)
{
    // An object v already owns is deleted here, so p must not be that object.
    rvalue_set_undefined(v);
    v->ptr = p;
    v->flags = owned ? VALUE_FLAG_OWNED : 0;
    v->kind = VALUE_PTR;
}
