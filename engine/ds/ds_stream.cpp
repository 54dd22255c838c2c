// ds/ds_stream.cpp: the containers' text form over the byte stream: hexadecimal text, bounded
// reads, and the value encoding with its three read layouts.
#include "ds/ds_stream.h"

#include "core/console.h"
#include "core/mem.h"
#include "core/refarray.h"
#include "core/rvalue.h"
#include "ds/ds_handles.h"

namespace {

// Deepest nesting of arrays that a read accepts (text written by the engine is never deeper
// than the arrays scripts build; damaged text must not exhaust the stack).
constexpr int kMaxArrayDepth = 64;

// Writes an array's rows and cells.
void WriteArray(DsWriter& w, const RefArray* a)
{
    w.Int32(a ? a->row_count : 0);
    if (!a)
        return;
    for (int32_t r = 0; r < a->row_count; ++r) {
        const ArrayRow& row = a->rows[r];
        w.Int32(row.length);
        for (int32_t c = 0; c < row.length; ++c)
            DsStream_WriteValue(w, row.cells[c]);
    }
}

bool ReadValueAt(RValue& v, DsReader& r, DsLayout layout, int depth);

// Reads an array into v (already undefined): rows, then per row its cells.
bool ReadArray(RValue& v, DsReader& r, DsLayout layout, int depth)
{
    if (depth >= kMaxArrayDepth)
        return false;
    int32_t rows = r.Int32();
    if (r.CountTooLarge(rows, 4))
        return false;
    v.kind = VALUE_ARRAY;
    v.pArr = RefArray_Create(&v);
    if (rows > 0)
        RefArray_GrowRows(v.pArr, rows);
    for (int32_t row = 0; row < rows; ++row) {
        int32_t length = r.Int32();
        if (r.shortRead || r.CountTooLarge(length, DsStream_MinValueBytes(layout)))
            return false;
        if (length > 0)
            RefArray_GrowRow(v.pArr, row, length);
        for (int32_t c = 0; c < length; ++c)
            if (!ReadValueAt(v.pArr->rows[row].cells[c], r, layout, depth + 1))
                return false;
    }
    return !r.shortRead;
}

// Reads an int32 length and that many bytes as a string value into v.
bool ReadString(RValue& v, DsReader& r)
{
    int32_t length = r.Int32();
    std::string text;
    if (length > 0)
        r.Raw(text, static_cast<size_t>(length));
    RValue_InitString(&v, text.c_str());
    v.flags = 0;
    return !r.shortRead;
}

bool ReadValueAt(RValue& v, DsReader& r, DsLayout layout, int depth)
{
    rvalue_set_undefined(&v);
    uint32_t k = static_cast<uint32_t>(r.Int32());
    if (r.shortRead)
        return false;
    if (layout == DsLayout_Legacy) {
        // A kind word, a double and a text for every value: numbers come back as numbers,
        // everything else as the stored text.
        double d = r.Real();
        if (!ReadString(v, r))
            return false;
        if (k == VALUE_NUMBER) {
            rvalue_set_undefined(&v);
            v.kind = VALUE_NUMBER;
            v.val = d;
        }
        return true;
    }
    switch (k) {
    case VALUE_NUMBER:
        v.kind = k;
        v.val = r.Real();
        return !r.shortRead;
    case VALUE_STRING:
        return ReadString(v, r);
    case VALUE_ARRAY:
        return ReadArray(v, r, layout, depth);
    default:
        break;
    }
    if (layout == DsLayout_Older) {
        // The older layout keeps any other plain kind with a zero payload; kinds whose payload
        // would be a pointer, and marked kind words, come back undefined.
        if (k == VALUE_UNDEFINED || k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_BOOL || k == VALUE_NULL)
            v.kind = k;
        return true;
    }
    switch (k) {
    case VALUE_BOOL:
        v.kind = k;
        v.val = r.Real();
        return !r.shortRead;
    case VALUE_PTR:
    case VALUE_INT64:
        v.kind = k;
        v.v64 = r.Int64();
        return !r.shortRead;
    case VALUE_UNDEFINED:
        return true;
    case VALUE_INT32:
        v.kind = k;
        v.v64 = 0;
        v.v32 = r.Int32();
        return !r.shortRead;
    default:
        g_OutputConsole->Output("Attempting to ReadValue for unsupported type %d\n", static_cast<int32_t>(k));
        return true;
    }
}

} // namespace

std::string DsWriter::ToHex() const
{
    char* text = nullptr;
    stream.ToHex(&text);
    std::string hex = text ? text : "";
    MemFree(text);
    return hex;
}

int32_t DsReader::Int32()
{
    if (Remaining() < 4) {
        shortRead = true;
        return 0;
    }
    return stream.ReadInteger();
}

int64_t DsReader::Int64()
{
    if (Remaining() < 8) {
        shortRead = true;
        return 0;
    }
    return stream.ReadInt64();
}

double DsReader::Real()
{
    if (Remaining() < 8) {
        shortRead = true;
        return 0;
    }
    return stream.ReadReal();
}

void DsReader::Raw(std::string& out, size_t n)
{
    size_t take = n < Remaining() ? n : Remaining();
    if (take < n)
        shortRead = true;
    out.clear();
    if (take == 0)
        return;
    out.assign(reinterpret_cast<const char*>(stream.data) + stream.position, take);
    stream.position += int64_t(take);
}

bool DsReader::CountTooLarge(int64_t count, size_t minBytes) const
{
    return count < 0 || static_cast<uint64_t>(count) > Remaining() / (minBytes ? minBytes : 1);
}

void DsStream_WriteValue(DsWriter& w, const RValue& v)
{
    w.Int32(static_cast<int32_t>(v.kind));
    switch (v.kind) {
    case VALUE_NUMBER:
    case VALUE_BOOL:
        w.Real(v.val);
        break;
    case VALUE_STRING: {
        const char* text = v.pStr ? v.pStr->m_text : nullptr;
        int32_t length = text ? v.pStr->m_length : 0;
        w.Int32(length);
        if (length > 0)
            w.Raw(text, static_cast<size_t>(length));
        break;
    }
    case VALUE_ARRAY:
        WriteArray(w, v.pArr);
        break;
    case VALUE_PTR:
    case VALUE_INT64:
        w.Int64(v.v64);
        break;
    case VALUE_UNDEFINED:
        break;
    case VALUE_INT32:
        w.Int32(v.v32);
        break;
    default:
        g_OutputConsole->Output("Attempting to WriteValue for unsupported type %d\n", static_cast<int32_t>(v.kind));
        break;
    }
}

bool DsStream_ReadValue(RValue& v, DsReader& r, DsLayout layout)
{
    return ReadValueAt(v, r, layout, 0);
}

size_t DsStream_MinValueBytes(DsLayout layout)
{
    return layout == DsLayout_Legacy ? 16 : 4;
}

DsLayout DsStream_Layout(bool legacy, bool olderTag)
{
    if (legacy)
        return DsLayout_Legacy;
    return olderTag ? DsLayout_Older : DsLayout_Current;
}

bool DsStream_ReadValues(DsReader& r, DsLayout layout, int64_t count, RValue** out)
{
    *out = nullptr;
    if (r.CountTooLarge(count, DsStream_MinValueBytes(layout)))
        return false;
    if (count == 0)
        return true;
    RValue* block = static_cast<RValue*>(MEM_CALLOC(static_cast<size_t>(count) * sizeof(RValue)));
    if (!block)
        return false;
    for (int64_t i = 0; i < count; ++i) {
        if (!DsStream_ReadValue(block[i], r, layout)) {
            Ds_ReleaseValues(block, count);
            MemFree(block);
            return false;
        }
    }
    *out = block;
    return true;
}
