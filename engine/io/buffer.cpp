// io/buffer.cpp: buffer construction, typed reads and writes, seeking, resizing, and the
// text helpers.
#include "io/buffer.h"

#include "core/arg_readers.h"
#include "core/mem.h"
#include "core/string_util.h"

#include <algorithm>
#include <cstring>

namespace {

// The smallest power of two at least the request, from 1 to 1024.
int32_t AlignmentFor(int32_t request)
{
    int32_t a = 1;
    while (a < request && a < 1024)
        a <<= 1;
    return a;
}

// Stores the low n bytes of bits little-endian.
void StoreLE(uint8_t* out, uint64_t bits, int n)
{
    for (int k = 0; k < n; ++k)
        out[k] = uint8_t(bits >> (8 * k));
}

// Loads n bytes little-endian.
uint64_t LoadLE(const uint8_t* in, int n)
{
    uint64_t bits = 0;
    for (int k = 0; k < n; ++k)
        bits |= uint64_t(in[k]) << (8 * k);
    return bits;
}

// Encodes a non-text value of a data type into out; its size, or -1 when the type has no
// conversion.
int EncodeValue(int32_t type, const RValue* value, uint8_t* out)
{
    switch (type) {
    case buffer_u8:
    case buffer_s8: StoreLE(out, uint32_t(arg_int32(value, 0)), 1); return 1;
    case buffer_u16: StoreLE(out, arg_uint32(value, 0), 2); return 2;
    case buffer_s16: StoreLE(out, uint32_t(arg_int32(value, 0)), 2); return 2;
    case buffer_u32: StoreLE(out, arg_uint32(value, 0), 4); return 4;
    case buffer_s32: StoreLE(out, uint32_t(arg_int32(value, 0)), 4); return 4;
    case buffer_f32: {
        float f = arg_float(value, 0);
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        StoreLE(out, bits, 4);
        return 4;
    }
    case buffer_f64: {
        double d = arg_real(value, 0);
        uint64_t bits;
        std::memcpy(&bits, &d, 8);
        StoreLE(out, bits, 8);
        return 8;
    }
    case buffer_bool: out[0] = arg_bool(value, 0) ? 1 : 0; return 1;
    case buffer_u64: StoreLE(out, uint64_t(arg_int64(value, 0)), 8); return 8;
    default: return -1;
    }
}

// Makes out the value of n bytes of a data type; false for a type with no conversion.
bool DecodeValue(int32_t type, const uint8_t* in, RValue* out)
{
    uint64_t bits = LoadLE(in, Buffer_SizeOf(type));
    switch (type) {
    case buffer_u8: rvalue_set_int32(out, int32_t(uint8_t(bits))); return true;
    case buffer_s8: rvalue_set_int32(out, int8_t(uint8_t(bits))); return true;
    case buffer_u16: rvalue_set_int32(out, int32_t(uint16_t(bits))); return true;
    case buffer_s16: rvalue_set_int32(out, int16_t(uint16_t(bits))); return true;
    case buffer_u32: rvalue_set_int64(out, int64_t(uint32_t(bits))); return true;
    case buffer_s32: rvalue_set_int32(out, int32_t(uint32_t(bits))); return true;
    case buffer_f32: {
        float f;
        uint32_t b32 = uint32_t(bits);
        std::memcpy(&f, &b32, 4);
        rvalue_set_real(out, double(f));
        return true;
    }
    case buffer_f64: {
        double d;
        std::memcpy(&d, &bits, 8);
        rvalue_set_real(out, d);
        return true;
    }
    case buffer_bool: rvalue_set_int32(out, bits ? 1 : 0); return true;
    case buffer_u64: rvalue_set_int64(out, int64_t(bits)); return true;
    default: rvalue_set_real(out, 0.0); return false;
    }
}

}  // namespace

int32_t Buffer_SizeOf(int32_t type)
{
    static const int32_t kSizes[] = {0, 1, 1, 2, 2, 4, 4, 2, 4, 8, 1, 0, 8, 0};
    return type >= 1 && type <= 13 ? kSizes[type] : 0;
}

IBuffer::IBuffer() = default;

IBuffer::IBuffer(int32_t size, int32_t kind, int32_t alignment)
{
    m_Size = std::max(size, 0);
    m_Alignment = AlignmentFor(alignment);
    m_Kind = kind;
    m_AllocatedLength = uint32_t(m_Size) + uint32_t(m_Alignment);
    m_pData = static_cast<uint8_t*>(MEM_CALLOC(m_AllocatedLength));
    uintptr_t at = (reinterpret_cast<uintptr_t>(m_pData) + uintptr_t(m_Alignment) - 1) & ~uintptr_t(m_Alignment - 1);
    m_pAlignedData = reinterpret_cast<uint8_t*>(at);
    m_UsedSize = m_Size;
}

IBuffer::IBuffer(void* data, int32_t size, int32_t kind, int32_t alignment, bool ownsData)
{
    m_Size = std::max(size, 0);
    m_Alignment = AlignmentFor(alignment);
    m_Kind = kind;
    m_AllocatedLength = uint32_t(m_Size);
    m_pData = static_cast<uint8_t*>(data);
    m_pAlignedData = m_pData;
    m_UsedSize = m_Size;
    m_OwnsData = ownsData;
}

IBuffer::~IBuffer()
{
    rvalue_set_undefined(&m_Scratch);
    if (m_OwnsData)
        MemFree(m_pData);
}

int IBuffer::WriteString(const char* text)
{
    RValue_SetString(&m_Scratch, text ? text : "\x04");
    int result = Write(buffer_string, &m_Scratch);
    rvalue_set_undefined(&m_Scratch);
    return result;
}

char* IBuffer::ReadString()
{
    Read(buffer_string, &m_Scratch);
    char* copy = nullptr;
    if (rvalue_kind(&m_Scratch) == VALUE_STRING && m_Scratch.pStr)
        copy = String_Duplicate(m_Scratch.pStr->m_text);
    rvalue_set_undefined(&m_Scratch);
    return copy;
}

void Buffer_Standard::AlignPosition()
{
    int64_t a = m_Alignment;
    int64_t p = ((int64_t(m_Position) + m_WrapPhase + a - 1) / a) * a - m_WrapPhase;
    if (m_Kind == buffer_wrap && m_Size > 0) {
        while (p >= m_Size) {
            m_WrapPhase = int32_t((m_WrapPhase + int64_t(m_Size)) % a);
            p -= m_Size;
        }
    }
    m_Position = int32_t(std::min<int64_t>(p, INT32_MAX));
}

void Buffer_Standard::CopyAtPosition(uint8_t* bytes, int32_t n, bool toBuffer)
{
    if (m_Kind != buffer_wrap) {
        if (toBuffer)
            std::memcpy(m_pAlignedData + m_Position, bytes, size_t(n));
        else
            std::memcpy(bytes, m_pAlignedData + m_Position, size_t(n));
        m_Position += n;
        return;
    }
    for (int32_t k = 0; k < n; ++k) {
        if (toBuffer)
            m_pAlignedData[m_Position] = bytes[k];
        else
            bytes[k] = m_pAlignedData[m_Position];
        if (++m_Position >= m_Size) {
            m_Position = 0;
            m_WrapPhase = int32_t((m_WrapPhase + int64_t(m_Size)) % m_Alignment);
        }
    }
}

int Buffer_Standard::Write(int32_t type, const RValue* value)
{
    if (m_Kind == buffer_wrap && m_Size <= 0)
        return -2;
    AlignPosition();
    if (m_Position >= m_Size && m_Kind != buffer_grow)
        return -2;

    uint8_t encoded[8];
    uint8_t* bytes = encoded;
    int64_t length;
    size_t scratch = arg_scratch_mark();
    if (type == buffer_string || type == buffer_text) {
        const char* text = arg_string(value, 0);
        if (!text) {
            arg_scratch_release(scratch);
            return -1;
        }
        bytes = reinterpret_cast<uint8_t*>(const_cast<char*>(text));
        length = int64_t(std::strlen(text)) + (type == buffer_string ? 1 : 0);
    } else {
        length = EncodeValue(type, value, encoded);
        if (length < 0)
            return -1;
    }

    int result = 0;
    if (int64_t(m_Position) + length > m_Size && m_Kind != buffer_wrap) {
        if (m_Kind == buffer_grow) {
            int64_t grown = m_Size > 0 ? m_Size : int64_t(m_Position) + length;
            while (grown < int64_t(m_Position) + length)
                grown *= 2;
            if (grown > INT32_MAX)
                result = -2;
            else
                Resize(int32_t(grown));
        } else {
            result = -2;
        }
    }
    if (result == 0) {
        CopyAtPosition(bytes, int32_t(length), true);
        m_UsedSize = std::min(m_Size, std::max(m_UsedSize, m_Position));
    }
    arg_scratch_release(scratch);
    return result;
}

int Buffer_Standard::Read(int32_t type, RValue* out)
{
    rvalue_set_real(out, 0.0);
    if (m_Kind == buffer_wrap && m_Size <= 0) {
        rvalue_set_real(out, -3.0);
        return -1;
    }
    AlignPosition();
    if (m_Position >= m_Size) {
        rvalue_set_real(out, -3.0);
        return -1;
    }
    if (type == buffer_string || type == buffer_text) {
        const char* start = reinterpret_cast<const char*>(m_pAlignedData + m_Position);
        int32_t bound = std::max(0, m_UsedSize - m_Position);
        int32_t length = int32_t(String_LengthBounded(start, size_t(bound)));
        if (rvalue_holds_ref(out))
            rvalue_free(out);
        out->pStr = RefString::CreateN(start, length);
        out->flags = 0;
        out->kind = VALUE_STRING;
        m_Position = int32_t(std::min<int64_t>(int64_t(m_Position) + length + 1, INT32_MAX));
        return 0;
    }
    int32_t n = Buffer_SizeOf(type);
    if (int64_t(m_Position) + n > m_Size && m_Kind != buffer_wrap) {
        rvalue_set_real(out, -3.0);
        return -1;
    }
    uint8_t bytes[8] = {};
    CopyAtPosition(bytes, n, false);
    return DecodeValue(type, bytes, out) ? 0 : -1;
}

int32_t Buffer_Standard::Seek(int32_t base, int32_t offset)
{
    switch (base) {
    case buffer_seek_start:
        m_Position = std::max(0, offset);
        m_WrapPhase = 0;
        break;
    case buffer_seek_end:
        m_Position = m_Size - std::min(m_Size, std::max(0, offset));
        m_WrapPhase = 0;
        break;
    case buffer_seek_relative: {
        int64_t p = int64_t(m_Position) + offset;
        if (m_Kind == buffer_wrap && m_Size > 0) {
            int64_t a = m_Alignment;
            while (p < 0) {
                p += m_Size;
                m_WrapPhase = int32_t((m_WrapPhase + a - m_Size % a) % a);
            }
            while (p >= m_Size) {
                p -= m_Size;
                m_WrapPhase = int32_t((m_WrapPhase + int64_t(m_Size)) % a);
            }
        } else if (p < 0) {
            p = 0;
        }
        m_Position = int32_t(std::min<int64_t>(p, INT32_MAX));
        break;
    }
    default:
        break;
    }
    return m_Position;
}

void Buffer_Standard::Resize(int32_t size)
{
    size = std::max(size, 0);
    uint32_t allocated = uint32_t(size) + uint32_t(m_Alignment);
    uint8_t* block = static_cast<uint8_t*>(MEM_CALLOC(allocated));
    uintptr_t at = (reinterpret_cast<uintptr_t>(block) + uintptr_t(m_Alignment) - 1) & ~uintptr_t(m_Alignment - 1);
    uint8_t* aligned = reinterpret_cast<uint8_t*>(at);
    if (m_pAlignedData)
        std::memcpy(aligned, m_pAlignedData, size_t(std::min(m_Size, size)));
    if (m_OwnsData)
        MemFree(m_pData);
    m_pData = block;
    m_AllocatedLength = allocated;
    m_pAlignedData = aligned;
    m_OwnsData = true;
    m_Size = size;
    if (m_Position >= size) {
        m_Position = 0;
        m_WrapPhase = 0;
    }
    m_UsedSize = std::min(size, std::max(m_UsedSize, m_Position));
}
