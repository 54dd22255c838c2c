// io/rvalue_serial.cpp: writing and reading values in their binary buffer form, with the
// counts and nesting of a read bounded by the bytes the buffer holds.
#include "io/rvalue_serial.h"

#include "core/refarray.h"
#include "core/rvalue.h"
#include "io/buffer.h"

#include <vector>

namespace {

// Writes an int32 as buffer_s32.
void WriteInt32(IBuffer* b, int32_t n)
{
    RValue t = {{0.0}, 0, VALUE_INT32};
    t.v32 = n;
    b->Write(buffer_s32, &t);
}

// Writes one value; open holds the arrays being written around it.
void WriteValue(const RValue* v, IBuffer* b, std::vector<const RefArray*>& open)
{
    WriteInt32(b, int32_t(v->kind));
    switch (rvalue_kind(v)) {
    case VALUE_NUMBER:
    case VALUE_BOOL: {
        RValue t = {{v->val}, 0, VALUE_NUMBER};
        b->Write(buffer_f64, &t);
        break;
    }
    case VALUE_STRING: {
        // A string without text is written as the empty text, so the form stays readable.
        RValue empty = {{0.0}, 0, VALUE_STRING};
        RefString none = {const_cast<char*>(""), 1, 0, 0};
        empty.pStr = &none;
        b->Write(buffer_string, v->pStr && v->pStr->m_text ? v : &empty);
        break;
    }
    case VALUE_ARRAY: {
        const RefArray* a = v->pArr;
        bool enclosing = false;
        for (const RefArray* o : open)
            enclosing = enclosing || o == a;
        if (!a || enclosing || int(open.size()) >= RVALUE_SERIAL_MAX_DEPTH) {
            WriteInt32(b, 0);
            break;
        }
        open.push_back(a);
        WriteInt32(b, a->row_count);
        for (int32_t r = 0; r < a->row_count; ++r) {
            WriteInt32(b, a->rows[r].length);
            for (int32_t c = 0; c < a->rows[r].length; ++c)
                WriteValue(&a->rows[r].cells[c], b, open);
        }
        open.pop_back();
        break;
    }
    case VALUE_PTR:
    case VALUE_INT64: {
        RValue t = {{0.0}, 0, VALUE_INT64};
        t.v64 = v->v64;
        b->Write(buffer_u64, &t);
        break;
    }
    case VALUE_INT32:
        WriteInt32(b, v->v32);
        break;
    default:
        break;
    }
}

// The bytes between the position and the end: an upper bound on what can still be read.
int64_t Remaining(const IBuffer* b) { return int64_t(b->m_Size) - b->m_Position; }

// The next size of a table that is filled up to target as its entries are read.
int32_t GrowthStep(int32_t current, int32_t target)
{
    int64_t next = current < 8 ? 16 : int64_t(current) * 2;
    return next < target ? int32_t(next) : target;
}

// Reads a value of a data type into t; false when the buffer runs out.
bool ReadTyped(IBuffer* b, int32_t type, RValue* t) { return b->Read(type, t) == 0; }

// Reads one value into v (no live payload) at the given nesting depth; on failure v is
// left undefined.
bool ReadValue(RValue* v, IBuffer* b, int depth)
{
    RValue t = {{0.0}, 0, VALUE_UNDEFINED};
    v->v64 = 0;
    if (!ReadTyped(b, buffer_s32, &t) || rvalue_kind(&t) != VALUE_INT32) {
        rvalue_set_undefined(&t);
        v->flags = 0;
        v->kind = VALUE_UNDEFINED;
        return false;
    }
    v->kind = uint32_t(t.v32) & VALUE_KIND_MASK;
    bool ok = true;
    switch (v->kind) {
    case VALUE_NUMBER:
    case VALUE_BOOL:
        ok = ReadTyped(b, buffer_f64, &t);
        v->val = t.val;
        break;
    case VALUE_STRING:
        ok = ReadTyped(b, buffer_string, &t) && rvalue_kind(&t) == VALUE_STRING;
        if (ok) {
            v->pStr = t.pStr;  // take over the record read
            t.kind = VALUE_UNDEFINED;
        }
        break;
    case VALUE_ARRAY: {
        v->pArr = RefArray_Create(v);
        // Every row takes at least its 4-byte length and every cell its 4-byte kind word, and
        // rows and cells grow only as they are read, so memory follows the bytes present.
        ok = depth < RVALUE_SERIAL_MAX_DEPTH && ReadTyped(b, buffer_s32, &t) && t.v32 >= 0 && t.v32 <= Remaining(b) / 4;
        int32_t rows = ok ? t.v32 : 0;
        for (int32_t r = 0; ok && r < rows; ++r) {
            RefArray* a = v->pArr;
            if (r >= a->row_count)
                RefArray_GrowRows(a, GrowthStep(a->row_count, rows));
            ok = ReadTyped(b, buffer_s32, &t) && t.v32 >= 0 && t.v32 <= Remaining(b) / 4;
            int32_t cells = ok ? t.v32 : 0;
            for (int32_t c = 0; ok && c < cells; ++c) {
                if (c >= a->rows[r].length)
                    RefArray_GrowRow(a, r, GrowthStep(a->rows[r].length, cells));
                ok = ReadValue(&a->rows[r].cells[c], b, depth + 1);
            }
        }
        break;
    }
    case VALUE_PTR:
        v->flags &= ~VALUE_FLAG_OWNED;  // a pointer read back is never owned
        ok = ReadTyped(b, buffer_u64, &t);
        v->v64 = t.v64;
        break;
    case VALUE_INT64:
        ok = ReadTyped(b, buffer_u64, &t);
        v->v64 = t.v64;
        break;
    case VALUE_INT32:
        ok = ReadTyped(b, buffer_s32, &t);
        v->v64 = 0;
        v->v32 = t.v32;
        break;
    default:
        break;
    }
    rvalue_set_undefined(&t);
    if (!ok)
        rvalue_set_undefined(v);
    return ok;
}

}  // namespace

void rvalue_write_to_buffer(const RValue* v, IBuffer* buffer)
{
    std::vector<const RefArray*> open;
    WriteValue(v, buffer, open);
}

bool rvalue_read_from_buffer(RValue* v, IBuffer* buffer) { return ReadValue(v, buffer, 0); }
