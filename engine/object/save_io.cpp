// object/save_io.cpp: typed 32-bit game-save reads and writes.
#include "object/save_io.h"

#include "core/arg_readers.h"
#include "core/rvalue.h"
#include "core/string_util.h"
#include "io/buffer.h"

namespace {
bool g_Overrun = false;

// Writes a number as a data type.
void WriteNumber(IBuffer* b, int32_t type, double d)
{
    RValue v{};
    v.val = d;
    v.kind = VALUE_NUMBER;
    b->Write(type, &v);
}

// Reads a data type into the scratch value.
RValue* ReadInto(IBuffer* b, int32_t type)
{
    rvalue_set_undefined(&b->m_Scratch);
    if (b->Read(type, &b->m_Scratch) != 0)
        g_Overrun = true;
    return &b->m_Scratch;
}
}  // namespace

// s32.
void SaveIO_WriteS32(IBuffer* b, int32_t value) { WriteNumber(b, buffer_s32, value); }
// u32.
void SaveIO_WriteU32(IBuffer* b, uint32_t value) { WriteNumber(b, buffer_u32, value); }
// f32.
void SaveIO_WriteF32(IBuffer* b, float value) { WriteNumber(b, buffer_f32, value); }
// s32.
int32_t SaveIO_ReadS32(IBuffer* b) { return arg_int32(ReadInto(b, buffer_s32), 0); }
// u32.
uint32_t SaveIO_ReadU32(IBuffer* b) { return uint32_t(arg_int32(ReadInto(b, buffer_u32), 0)); }
// f32.
float SaveIO_ReadF32(IBuffer* b)
{
    const RValue* v = ReadInto(b, buffer_f32);
    return rvalue_is_real(v) ? float(v->val) : 0.f;
}
// A flag.
bool SaveIO_ReadBool(IBuffer* b) { return arg_bool(ReadInto(b, buffer_s32), 0); }

// Bytes after the position.
int64_t SaveIO_Remaining(IBuffer* b)
{
    const int64_t left = int64_t(b->m_Size) - int64_t(b->m_Position);
    return left > 0 ? left : 0;
}

// The overrun flag.
void SaveIO_ResetOverrun() { g_Overrun = false; }
void SaveIO_MarkOverrun() { g_Overrun = true; }
bool SaveIO_Overrun() { return g_Overrun; }

// A text.
char* SaveIO_ReadString(IBuffer* b)
{
    rvalue_set_undefined(&b->m_Scratch);
    if (b->Read(buffer_string, &b->m_Scratch) != 0) {
        g_Overrun = true;
        return nullptr;
    }
    char* text = nullptr;
    if (rvalue_kind(&b->m_Scratch) == VALUE_STRING && b->m_Scratch.pStr)
        text = String_Duplicate(b->m_Scratch.pStr->m_text ? b->m_Scratch.pStr->m_text : "");
    rvalue_set_undefined(&b->m_Scratch);
    return text;
}
