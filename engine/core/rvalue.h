// core/rvalue.h: the dynamically typed script value RValue, its kinds, the shared text record
// RefString, and the primitive operations (free, copy-construct, assign, make a string).
// Values are used on the main thread only; reference counts are plain integers.
#pragma once
#include <cstdint>
#include <cstring>

struct QXObjectBase;
struct RValue;

// Kinds: the low 24 bits of the kind word.
enum : uint32_t {
    VALUE_NUMBER = 0,
    VALUE_STRING = 1,
    VALUE_ARRAY = 2,
    VALUE_PTR = 3,
    VALUE_VEC3 = 4,
    VALUE_UNDEFINED = 5,
    VALUE_OBJECT = 6,
    VALUE_INT32 = 7,
    VALUE_VEC4 = 8,
    VALUE_VEC44 = 9,
    VALUE_INT64 = 10,
    VALUE_ACCESSOR = 11,
    VALUE_NULL = 12,
    VALUE_BOOL = 13,
    VALUE_ITERATOR = 14,
    VALUE_UNSET = 0x00FFFFFF,  // a value that was never given one
};
// Mask of the kind bits in the kind word.
constexpr uint32_t VALUE_KIND_MASK = 0x00FFFFFF;
// Flags bit: the pointer payload is owned and destroyed with the value.
constexpr uint32_t VALUE_FLAG_OWNED = 8;

// The shared, reference-counted text of a string value. The record comes from the general
// heap, its text from the memory manager.
struct RefString {
    char* m_text;        // zero-terminated copy, or null
    int32_t m_refcount;  // values holding this record
    int32_t m_length;    // bytes without the terminator; 0 for a null text
    int32_t m_capacity;  // bytes the text's block holds (terminator included); appends grow it

    // A new record holding a copy of text (null gives a null text), refcount 1.
    static RefString* Create(const char* text);
    // A new record holding a copy of the first length bytes of text, refcount 1.
    static RefString* CreateN(const char* text, int32_t length);
    // A new record taking over a memory-manager text of the given length, refcount 1.
    static RefString* Adopt(char* text, int32_t length);
    // Drops one reference; the last one frees the text and the record.
    static void Release(RefString* record);
};

// One row of an array: its cells in one block.
struct ArrayRow {
    int32_t length;  // number of cells
    RValue* cells;   // length cells, or null
};

// The shared, reference-counted two-dimensional array of an array value (operations in
// core/refarray.h).
struct RefArray {
    int32_t refcount;     // values holding the array
    ArrayRow* rows;       // row table
    RValue* owner;        // the value that last claimed the array for writing; only compared
    int64_t visit_stamp;  // recursion guard of value-to-text
    int32_t row_count;    // rows in the row table
};

// An object that a pointer value may own (flags bit 3): freeing the value deletes it.
struct RValueOwnedObject {
    virtual ~RValueOwnedObject() = default;
};

// The one script value: a 64-bit payload, a flags word and a kind word (16 bytes).
struct RValue {
    union {
        double val;
        int32_t v32;
        int64_t v64;
        void* ptr;
        RefString* pStr;
        RefArray* pArr;
        QXObjectBase* pObj;
    };
    uint32_t flags;
    uint32_t kind;
};
static_assert(sizeof(RValue) == 16, "RValue must stay 16 bytes");

// The kind of a value (low 24 bits of its kind word).
inline uint32_t rvalue_kind(const RValue* v) { return v->kind & VALUE_KIND_MASK; }
// True for the kinds whose payload a value must release: string, array, ptr, vec3.
inline bool rvalue_holds_ref(const RValue* v) { return ((v->kind - 1) & VALUE_KIND_MASK) < 4; }
// True for the kinds that read as a double (number and bool).
inline bool rvalue_is_real(const RValue* v)
{
    uint32_t k = rvalue_kind(v);
    return k == VALUE_NUMBER || k == VALUE_BOOL;
}

// Releases a string payload (used by the inline operations below).
void rvalue_release_string(RValue* v);
// Drops v's reference to its array, freeing the array with its last reference (refarray.cpp).
void RefArray_Release(RValue* v);
// Deletes an owned pointer payload.
void rvalue_release_owned(RValue* v);
// Reports a copied object reference to the object collector's hook.
void rvalue_note_object(QXObjectBase* obj);

// Releases the payload's reference by kind; the kind word and flags are left alone.
inline void rvalue_free(RValue* v)
{
    switch (rvalue_kind(v)) {
    case VALUE_STRING:
        rvalue_release_string(v);
        break;
    case VALUE_ARRAY:
        if (v->pArr)
            RefArray_Release(v);
        break;
    case VALUE_PTR:
        if ((v->flags & VALUE_FLAG_OWNED) && v->ptr)
            rvalue_release_owned(v);
        break;
    default:
        break;
    }
}

// Frees the value (kinds 1 to 4) and makes it undefined: flags 0, kind 5, payload 0.
inline void rvalue_set_undefined(RValue* v)
{
    if (rvalue_holds_ref(v))
        rvalue_free(v);
    v->v64 = 0;
    v->flags = 0;
    v->kind = VALUE_UNDEFINED;
}

// Takes one extra reference on src's string or array and copies its 16 bytes into held, so
// the payload stays alive while its holder is overwritten. Ends with rvalue_adopt.
inline void rvalue_hold(RValue* held, const RValue* src)
{
    uint32_t k = rvalue_kind(src);
    if (k == VALUE_STRING) {
        if (src->pStr)
            ++src->pStr->m_refcount;
    } else if (k == VALUE_ARRAY && src->pArr) {
        ++src->pArr->refcount;
    }
    std::memcpy(static_cast<void*>(held), src, sizeof(RValue));
}

// Finishes a copy of a value of kind k into dst: an array without an owner (or owned by the
// temporary it came from) gets dst as owner, an object is reported to the collector hook.
inline void rvalue_claim(RValue* dst, uint32_t k, const RValue* from)
{
    if (k == VALUE_ARRAY) {
        RefArray* a = dst->pArr;
        if (a && (!a->owner || a->owner == from))
            a->owner = dst;
    } else if (k == VALUE_OBJECT) {
        rvalue_note_object(dst->pObj);
    }
}

// Makes dst the value in held, taking over held's reference (a bitwise move): an array without
// an owner, or owned by held, gets dst as owner; an object is reported to the collector hook.
inline void rvalue_adopt(RValue* dst, const RValue* held)
{
    uint32_t k = rvalue_kind(held);
    std::memcpy(static_cast<void*>(dst), held, sizeof(RValue));
    rvalue_claim(dst, k, held);
}

// Copy-constructs dst from src without looking at dst's old contents: the payload bits are
// copied, strings and arrays are shared by one more reference.
inline void rvalue_init_copy(RValue* dst, const RValue* src)
{
    uint32_t k = rvalue_kind(src);
    rvalue_hold(dst, src);
    rvalue_claim(dst, k, nullptr);
}

// dst = src: nothing for the same value; the source stays alive while dst is freed, so it
// may live inside dst (an element of the array dst holds).
inline RValue* rvalue_assign(RValue* dst, const RValue* src)
{
    if (dst == src)
        return dst;
    uint32_t k = rvalue_kind(src);
    RValue held;
    rvalue_hold(&held, src);
    if (rvalue_holds_ref(dst))
        rvalue_free(dst);
    std::memcpy(static_cast<void*>(dst), &held, sizeof(RValue));
    rvalue_claim(dst, k, nullptr);
    return dst;
}

// The destructor of a value: frees kinds 1 to 4.
inline void rvalue_destroy(RValue* v)
{
    if (rvalue_holds_ref(v))
        rvalue_free(v);
}

// Makes v a string holding a copy of text without looking at its old contents; flags kept.
void RValue_InitString(RValue* v, const char* text);
// Frees v and makes it a string holding a copy of text (text may point into v's own string).
void RValue_SetString(RValue* v, const char* text);
// Frees v and makes it a string holding its own copy of the record's text.
void RValue_SetStringRecord(RValue* v, const RefString* record);
// The name of v's kind: "number", "string", ... "method" for a function object, "unknown".
const char* rvalue_kind_name(const RValue* v);

// Frees v and makes it the number d (inline: most builtins end with it).
inline void rvalue_set_real(RValue* v, double d)
{
    rvalue_set_undefined(v);
    v->val = d;
    v->kind = VALUE_NUMBER;
}
// Frees v and makes it the bool b (the double 1.0 or 0.0).
void rvalue_set_bool(RValue* v, bool b);
// Frees v and makes it the int32 n.
void rvalue_set_int32(RValue* v, int32_t n);
// Frees v and makes it the int64 n.
void rvalue_set_int64(RValue* v, int64_t n);
// Frees v and makes it a pointer value; owned pointers must derive from RValueOwnedObject.
void rvalue_set_ptr(RValue* v, void* p, bool owned);
