// vm/vm_stack.h: byte-level access to value-stack slots. Slots are 4, 8 or 16 bytes and may lie
// at any 4-byte boundary, so values are copied in and out rather than addressed in place.
#pragma once
#include "core/rvalue.h"

#include <cstdint>
#include <cstring>

// A 16-byte value slot as a value.
inline RValue VMS_Value(const uint8_t* p)
{
    RValue v;
    std::memcpy(static_cast<void*>(&v), p, sizeof v);
    return v;
}
// Writes a value into a slot, taking over what it holds; an array owned by the local copy
// gets the slot as owner (as it would had it been built there).
inline void VMS_SetValue(uint8_t* p, RValue* v)
{
    std::memcpy(p, static_cast<const void*>(v), sizeof *v);
    if (rvalue_kind(v) == VALUE_ARRAY && v->pArr && v->pArr->owner == v)
        v->pArr->owner = reinterpret_cast<RValue*>(p);
}
// Writes a counted copy of src into a slot.
inline void VMS_SetCopy(uint8_t* p, const RValue* src)
{
    RValue v;
    rvalue_init_copy(&v, src);
    VMS_SetValue(p, &v);
}
// The kind word of a value slot.
inline uint32_t VMS_Kind(const uint8_t* p)
{
    uint32_t k;
    std::memcpy(&k, p + 12, 4);
    return k & VALUE_KIND_MASK;
}
// Writes the undefined value (payload 0, flags 0, kind 5) into a slot.
inline void VMS_SetUndefined(uint8_t* p)
{
    static const RValue kUndefined{{0.0}, 0, VALUE_UNDEFINED};
    std::memcpy(p, static_cast<const void*>(&kUndefined), sizeof kUndefined);
}
// Writes the number d into a slot.
inline void VMS_SetNumber(uint8_t* p, double d)
{
    RValue v{{d}, 0, VALUE_NUMBER};
    std::memcpy(p, static_cast<const void*>(&v), sizeof v);
}
// Releases the value in a slot and makes it undefined.
inline void VMS_Release(uint8_t* p)
{
    RValue v = VMS_Value(p);
    if (rvalue_holds_ref(&v))
        rvalue_free(&v);
    VMS_SetUndefined(p);
}

// Typed slots.
inline int32_t VMS_Int32(const uint8_t* p)
{
    int32_t n;
    std::memcpy(&n, p, 4);
    return n;
}
inline void VMS_SetInt32(uint8_t* p, int32_t n) { std::memcpy(p, &n, 4); }
inline int64_t VMS_Int64(const uint8_t* p)
{
    int64_t n;
    std::memcpy(&n, p, 8);
    return n;
}
inline void VMS_SetInt64(uint8_t* p, int64_t n) { std::memcpy(p, &n, 8); }
inline double VMS_Double(const uint8_t* p)
{
    double d;
    std::memcpy(&d, p, 8);
    return d;
}
inline void VMS_SetDouble(uint8_t* p, double d) { std::memcpy(p, &d, 8); }
inline float VMS_Float(const uint8_t* p)
{
    float f;
    std::memcpy(&f, p, 4);
    return f;
}
inline RefString* VMS_String(const uint8_t* p)
{
    RefString* s;
    std::memcpy(&s, p, sizeof s);
    return s;
}
inline void VMS_SetString(uint8_t* p, RefString* s) { std::memcpy(p, &s, sizeof s); }
inline uint32_t VMS_Word(const uint8_t* p)
{
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

// A typed slot (types 0 to 6 of the operand table) as a 16-byte value, taking over a string's
// reference: double and float as numbers, int32 as a number, int64 as int64, bool as bool,
// string as a string value, variable as itself; any other type gives undefined.
inline RValue VMS_TypedValue(uint32_t type, const uint8_t* p)
{
    RValue v{{0.0}, 0, VALUE_UNDEFINED};
    switch (type) {
    case 0: v.val = VMS_Double(p); v.kind = VALUE_NUMBER; break;
    case 1: v.val = double(VMS_Float(p)); v.kind = VALUE_NUMBER; break;
    case 2: v.val = double(VMS_Int32(p)); v.kind = VALUE_NUMBER; break;
    case 3: v.v64 = VMS_Int64(p); v.kind = VALUE_INT64; break;
    case 4: v.val = VMS_Int32(p) != 0 ? 1.0 : 0.0; v.kind = VALUE_BOOL; break;
    case 5: v = VMS_Value(p); break;
    case 6: v.pStr = VMS_String(p); v.kind = VALUE_STRING; break;
    default: break;
    }
    return v;
}
