// io/buffer.cpp: IBuffer and its two classes: construction, the typed access of each kind
// with its boundary rules, seeking, resizing, the copy engine, files, Base64, digests, fill,
// surfaces, zlib compression and raw block transfers.
#include "io/buffer.h"

#include "core/arg_readers.h"
#include "core/console.h"
#include "core/md5.h"
#include "core/mem.h"
#include "core/sha1.h"
#include "core/string_util.h"
#include "io/base64.h"
#include "io/surface_access.h"
#include "io/whole_file.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

// A value encoded for storage: numbers in bytes[], texts pointing at their bytes.
struct Encoded {
    unsigned char bytes[8];
    const unsigned char* data;
    int length;
};

// The text bytes a value holds (a string's own bytes, else the argument reader's text).
const char* Buffer_ValueText(const RValue* v, int* length)
{
    if (rvalue_kind(v) == VALUE_STRING) {
        if (!v->pStr || !v->pStr->m_text)
            return nullptr;
        *length = v->pStr->m_length;
        return v->pStr->m_text;
    }
    const char* text = arg_string(v, 0);
    if (text)
        *length = int(std::strlen(text));
    return text;
}

// Stores n little-endian bytes of x.
void Buffer_PutLE(unsigned char* out, uint64_t x, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = static_cast<unsigned char>(x >> (8 * i));
}

// Reads n little-endian bytes.
uint64_t Buffer_GetLE(const unsigned char* in, int n)
{
    uint64_t x = 0;
    for (int i = 0; i < n; ++i)
        x |= uint64_t(in[i]) << (8 * i);
    return x;
}

// Encodes a value as a data type; false for buffer_f16, unknown types and missing texts.
bool Buffer_Encode(int type, const RValue* v, Encoded* e)
{
    e->data = e->bytes;
    switch (type) {
    case buffer_u8:
    case buffer_s8:
        Buffer_PutLE(e->bytes, uint32_t(arg_int32(v, 0)), e->length = 1);
        return true;
    case buffer_u16:
        Buffer_PutLE(e->bytes, arg_uint32(v, 0), e->length = 2);
        return true;
    case buffer_s16:
        Buffer_PutLE(e->bytes, uint32_t(arg_int32(v, 0)), e->length = 2);
        return true;
    case buffer_u32:
        Buffer_PutLE(e->bytes, arg_uint32(v, 0), e->length = 4);
        return true;
    case buffer_s32:
        Buffer_PutLE(e->bytes, uint32_t(arg_int32(v, 0)), e->length = 4);
        return true;
    case buffer_f32: {
        float f = arg_float(v, 0);
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        Buffer_PutLE(e->bytes, bits, e->length = 4);
        return true;
    }
    case buffer_f64: {
        double d = arg_real(v, 0);
        uint64_t bits;
        std::memcpy(&bits, &d, 8);
        Buffer_PutLE(e->bytes, bits, e->length = 8);
        return true;
    }
    case buffer_bool:
        e->bytes[0] = arg_bool(v, 0) ? 1 : 0;
        e->length = 1;
        return true;
    case buffer_u64:
        Buffer_PutLE(e->bytes, uint64_t(arg_int64(v, 0)), e->length = 8);
        return true;
    case buffer_string:
    case buffer_text: {
        int n = 0;
        const char* text = Buffer_ValueText(v, &n);
        if (!text)
            return false;
        e->data = reinterpret_cast<const unsigned char*>(text);
        e->length = n + (type == buffer_string ? 1 : 0);  // texts are zero-terminated after their bytes
        return true;
    }
    default:
        return false;
    }
}

// Converts stored bytes of a numeric type into out; false (out = 0) for types without one.
bool Buffer_Decode(int type, const unsigned char* b, RValue* out)
{
    switch (type) {
    case buffer_u8: rvalue_set_int32(out, b[0]); return true;
    case buffer_s8: rvalue_set_int32(out, int8_t(b[0])); return true;
    case buffer_u16: rvalue_set_int32(out, int32_t(Buffer_GetLE(b, 2))); return true;
    case buffer_s16: rvalue_set_int32(out, int16_t(Buffer_GetLE(b, 2))); return true;
    case buffer_u32: rvalue_set_int64(out, int64_t(Buffer_GetLE(b, 4))); return true;
    case buffer_s32: rvalue_set_int32(out, int32_t(uint32_t(Buffer_GetLE(b, 4)))); return true;
    case buffer_f32: {
        uint32_t bits = uint32_t(Buffer_GetLE(b, 4));
        float f;
        std::memcpy(&f, &bits, 4);
        rvalue_set_real(out, f);
        return true;
    }
    case buffer_f64: {
        uint64_t bits = Buffer_GetLE(b, 8);
        double d;
        std::memcpy(&d, &bits, 8);
        rvalue_set_real(out, d);
        return true;
    }
    case buffer_bool: rvalue_set_int32(out, b[0] ? 1 : 0); return true;
    case buffer_u64: rvalue_set_int64(out, int64_t(Buffer_GetLE(b, 8))); return true;
    default: rvalue_set_real(out, 0); return false;
    }
}

// x reduced into 0 .. n - 1 (negative values counted from the end); n > 0.
int64_t Buffer_Mod(int64_t x, int64_t n)
{
    int64_t r = x % n;
    return r < 0 ? r + n : r;
}

// Smallest multiple of a power of two at least x.
int64_t Buffer_RoundUp(int64_t x, int64_t alignment) { return (x + alignment - 1) & ~(alignment - 1); }

}  // namespace

// Sizes by data type; buffer_f16 has a size but no conversion.
int Buffer_SizeOf(int type)
{
    static const int kSizes[] = {0, 1, 1, 2, 2, 4, 4, 2, 4, 8, 1, 0, 8, 0};
    return type >= 1 && type <= 13 ? kSizes[type] : 0;
}

// Doubles from 1 until the request is met, stopping at 1024.
int Buffer_AlignmentFor(int request)
{
    int a = 1;
    while (a < request && a < 1024)
        a <<= 1;
    return a;
}

// An empty grow buffer that owns no block yet.
IBuffer::IBuffer()
    : m_pData(nullptr), m_AllocatedLength(0), m_pAlignedData(nullptr), m_Size(0), m_Alignment(1),
      m_Kind(buffer_grow), m_Position(0), m_UsedSize(0), m_WrapPhase(0), m_UseCount(0), m_Scratch{},
      m_OwnsData(true)
{
    m_Scratch.kind = VALUE_UNDEFINED;
}

// A zero-filled block of size + alignment bytes, its contents aligned.
IBuffer::IBuffer(int size, int kind, int alignment) : IBuffer()
{
    m_Size = std::max(size, 0);
    m_Kind = kind;
    m_Alignment = Buffer_AlignmentFor(alignment);
    m_AllocatedLength = uint32_t(m_Size + m_Alignment);
    m_pData = static_cast<unsigned char*>(MemAlloc(m_AllocatedLength, __FILE__, __LINE__, true));
    m_pAlignedData = m_pData ? reinterpret_cast<unsigned char*>(
                                   Buffer_RoundUp(int64_t(reinterpret_cast<uintptr_t>(m_pData)), m_Alignment))
                             : nullptr;
    if (!m_pData)
        m_Size = 0;
    m_UsedSize = m_Size;
}

// Existing memory taken as it is (no re-alignment).
IBuffer::IBuffer(void* data, int size, int kind, int alignment, bool ownsData) : IBuffer()
{
    m_pData = static_cast<unsigned char*>(data);
    m_pAlignedData = m_pData;
    m_Size = data ? std::max(size, 0) : 0;
    m_Kind = kind;
    m_Alignment = Buffer_AlignmentFor(alignment);
    m_AllocatedLength = uint32_t(m_Size + m_Alignment);
    m_UsedSize = m_Size;
    m_OwnsData = ownsData;
}

// Frees the scratch value and, when owned, the block.
IBuffer::~IBuffer()
{
    rvalue_destroy(&m_Scratch);
    if (m_OwnsData)
        MemFree(m_pData);
}

// Rounds the position up on the grid shifted by the wrap phase; wrap buffers then wrap it.
void IBuffer::AlignPosition()
{
    int64_t p = Buffer_RoundUp(int64_t(m_Position) + m_WrapPhase, m_Alignment) - m_WrapPhase;
    if (m_Kind == buffer_wrap && m_Size > 0) {
        while (p >= m_Size) {
            m_WrapPhase = (m_WrapPhase + m_Size) % m_Alignment;
            p -= m_Size;
        }
    }
    m_Position = int32_t(std::min<int64_t>(p, INT32_MAX));
}

// Raises the used size to end, never above the size.
void IBuffer::MarkUsed(int64_t end)
{
    m_UsedSize = int32_t(std::min<int64_t>(m_Size, std::max<int64_t>(m_UsedSize, end)));
}

// Offset clamped into the buffer, a negative size meaning all, the size cut at the end.
void IBuffer::ClampRange(int* offset, int* size) const
{
    if (m_Size <= 0) {
        *offset = 0;
        *size = 0;
        return;
    }
    *offset = std::clamp(*offset, 0, m_Size - 1);
    if (*size < 0)
        *size = m_Size;
    *size = int(std::min<int64_t>(*size, int64_t(m_Size) - *offset));
}

// Aligns, checks room (growing a grow buffer by doubling), encodes and stores the value.
int IBuffer::Write(int type, const RValue* value)
{
    AlignPosition();
    if (m_Position >= m_Size && m_Kind != buffer_grow)
        return -2;
    Encoded e;
    if (!Buffer_Encode(type, value, &e))
        return -1;
    int64_t end = int64_t(m_Position) + e.length;
    if (end > m_Size) {
        if (m_Kind == buffer_grow) {
            if (end > INT32_MAX)
                return -2;
            int64_t newSize = m_Size > 0 ? m_Size : end;  // an empty grow buffer starts at the value's end
            while (newSize < end)
                newSize *= 2;
            if (!Resize(int(std::min<int64_t>(newSize, INT32_MAX))) || m_Size < end)
                return -2;
        } else if (m_Kind != buffer_wrap) {
            return -2;
        }
    }
    if (m_Kind == buffer_wrap) {
        for (int i = 0; i < e.length; ++i) {
            m_pAlignedData[m_Position] = e.data[i];
            if (++m_Position >= m_Size) {
                m_Position = 0;
                m_WrapPhase = (m_WrapPhase + m_Size) % m_Alignment;
            }
        }
    } else {
        std::memcpy(m_pAlignedData + m_Position, e.data, size_t(e.length));
        m_Position += e.length;
    }
    MarkUsed(m_Position);
    return 0;
}

// Aligns and reads a value; texts run to a zero byte or the used size.
int IBuffer::Read(int type, RValue* out)
{
    rvalue_set_real(out, 0);
    AlignPosition();
    if (m_Position >= m_Size) {
        rvalue_set_real(out, -3);
        return -1;
    }
    if (type == buffer_string || type == buffer_text) {
        int64_t limit = std::max<int64_t>(0, int64_t(m_UsedSize) - m_Position);
        const char* start = reinterpret_cast<const char*>(m_pAlignedData + m_Position);
        int n = int(String_LengthBounded(start, size_t(limit)));
        RefString* s = RefString::CreateN(start, n);
        rvalue_set_undefined(out);
        out->pStr = s;
        out->kind = VALUE_STRING;
        m_Position = int32_t(std::min<int64_t>(int64_t(m_Position) + n + 1, INT32_MAX));
        return 0;
    }
    int n = Buffer_SizeOf(type);
    if (int64_t(m_Position) + n > m_Size && m_Kind != buffer_wrap) {
        rvalue_set_real(out, -3);
        return -1;
    }
    unsigned char b[8] = {};
    if (m_Kind == buffer_wrap) {
        for (int i = 0; i < n; ++i) {
            b[i] = m_pAlignedData[m_Position];
            if (++m_Position >= m_Size) {
                m_Position = 0;
                m_WrapPhase = (m_WrapPhase + m_Size) % m_Alignment;
            }
        }
    } else {
        std::memcpy(b, m_pAlignedData + m_Position, size_t(n));
        m_Position += n;
    }
    return Buffer_Decode(type, b, out) ? 0 : -1;
}

// Start and end reset the phase; relative moves wrap both ways in a wrap buffer.
int IBuffer::Seek(int base, int offset)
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
            int back = (m_Alignment - m_Size % m_Alignment) % m_Alignment;
            while (p < 0) {
                p += m_Size;
                m_WrapPhase = (m_WrapPhase + back) % m_Alignment;
            }
            while (p >= m_Size) {
                p -= m_Size;
                m_WrapPhase = (m_WrapPhase + m_Size) % m_Alignment;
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

// Reads a value at an offset (wrapping in a wrap buffer) without moving.
void IBuffer::Peek(int offset, int type, RValue* out)
{
    if (offset < 0 || m_Size <= 0)
        return;
    int n = Buffer_SizeOf(type);
    if (m_Kind == buffer_wrap)
        offset %= m_Size;
    else if (int64_t(offset) > int64_t(m_Size) - n)
        return;
    unsigned char b[8] = {};
    for (int i = 0; i < n; ++i)
        b[i] = m_pAlignedData[(int64_t(offset) + i) % m_Size];
    if (type == buffer_f16 || type == buffer_string || type == buffer_text || !Buffer_Decode(type, b, out))
        rvalue_set_real(out, 0);
}

// Writes a value at an offset (wrapping in a wrap buffer) without moving or growing.
void IBuffer::Poke(int offset, int type, const RValue* value)
{
    if (offset < 0 || m_Size <= 0)
        return;
    Encoded e;
    if (!Buffer_Encode(type, value, &e))
        return;
    if (m_Kind == buffer_wrap)
        offset %= m_Size;
    else if (int64_t(offset) > int64_t(m_Size) - e.length)
        return;
    MarkUsed(int64_t(offset) + e.length);
    for (int i = 0; i < e.length; ++i)
        m_pAlignedData[(int64_t(offset) + i) % m_Size] = e.data[i];
}

// Writes the clamped range through the save area.
bool IBuffer::Save(const char* name, int offset, int size)
{
    ClampRange(&offset, &size);
    return WriteSaveFile(name, size > 0 ? m_pAlignedData + offset : nullptr, size);
}

// Reads the file from the save area, else the packaged files, and copies it in.
bool IBuffer::Load(const char* name, int srcOffset, int size, int dstOffset)
{
    if (!name || std::strncmp(name, "http://", 7) == 0 || std::strncmp(name, "https://", 8) == 0)
        return false;
    int length = 0;
    void* file = ReadSaveOrBundleFile(name, &length);
    if (!file)
        return false;
    CopyFromMemory(file, length, srcOffset, size, dstOffset, m_Kind == buffer_grow || m_Size == 0,
                   m_Kind == buffer_wrap, false);
    MemFree(file);
    return true;
}

// Encodes the clamped range.
void IBuffer::EncodeBase64(RValue* out, int offset, int size)
{
    if (!out)
        return;
    ClampRange(&offset, &size);
    char* text = static_cast<char*>(MemAlloc(Base64_EncodedSize(size_t(size)), __FILE__, __LINE__, false));
    if (!text)
        return;
    Base64Encode(m_pAlignedData ? m_pAlignedData + offset : nullptr, size_t(size), text);
    RValue_SetString(out, text);
    MemFree(text);
}

// Decodes into a zero-filled block of 3 x length / 4 + 4 bytes and copies the whole block in.
bool IBuffer::DecodeBase64(const char* text, int dstOffset, int size)
{
    if (!text)
        return false;
    size_t length = std::strlen(text);
    size_t blockSize = 3 * length / 4 + 4;
    if (blockSize > size_t(INT32_MAX))
        return false;
    void* block = MemAlloc(blockSize, __FILE__, __LINE__, true);
    if (!block)
        return false;
    Base64Decode(text, blockSize, block, false);
    CopyFromMemory(block, int(blockSize), 0, size, dstOffset, m_Kind == buffer_grow || m_Size == 0,
                   m_Kind == buffer_wrap, false);
    MemFree(block);
    return true;
}

// Feeds the bytes of a digest range to update(ctx, bytes, n): wrap buffers run round the end.
template <typename Update>
static void Buffer_DigestRange(const IBuffer* b, int offset, int size, Update update)
{
    if (size < 0)
        size = b->m_Size;
    if (b->m_Kind == buffer_wrap) {
        int64_t at = Buffer_Mod(offset, b->m_Size);
        int64_t left = size;
        while (left > 0) {
            int64_t chunk = std::min<int64_t>(left, b->m_Size - at);
            update(b->m_pAlignedData + at, size_t(chunk));
            left -= chunk;
            at = 0;
        }
        return;
    }
    offset = std::clamp(offset, 0, b->m_Size - 1);
    size = int(std::min<int64_t>(size, int64_t(b->m_Size) - offset));
    if (size > 0)
        update(b->m_pAlignedData + offset, size_t(size));
}

// MD5 of a range as lower-case hex.
void IBuffer::MD5(RValue* out, int offset, int size)
{
    if (!out || m_Size <= 0)
        return;
    Md5Context c;
    Md5_Init(&c);
    Buffer_DigestRange(this, offset, size, [&](const void* p, size_t n) { Md5_Update(&c, p, n); });
    Md5_Final(&c);
    char hex[33];
    Md5_DigestHex(&c, hex);
    RValue_SetString(out, hex);
}

// SHA-1 of a range as lower-case hex.
void IBuffer::SHA1(RValue* out, int offset, int size)
{
    if (!out || m_Size <= 0)
        return;
    Sha1Context c;
    Sha1_Reset(&c);
    Buffer_DigestRange(this, offset, size, [&](const void* p, size_t n) { Sha1_Input(&c, p, n); });
    if (!Sha1_Result(&c))
        return;
    char hex[41];
    Sha1_DigestHex(&c, hex);
    RValue_SetString(out, hex);
}

// Moves the contents into a new block of the new size; the buffer owns it from then on.
bool IBuffer::Resize(int newSize)
{
    if (newSize < 0 || m_UseCount > 0)
        return false;
    uint32_t alloc = uint32_t(newSize) + uint32_t(m_Alignment);
    unsigned char* block = static_cast<unsigned char*>(MemAlloc(alloc, __FILE__, __LINE__, true));
    if (!block)
        return false;
    unsigned char* aligned =
        reinterpret_cast<unsigned char*>(Buffer_RoundUp(int64_t(reinterpret_cast<uintptr_t>(block)), m_Alignment));
    if (m_pAlignedData)
        std::memcpy(aligned, m_pAlignedData, size_t(std::min(m_Size, newSize)));
    if (m_OwnsData)
        MemFree(m_pData);
    m_pData = block;
    m_pAlignedData = aligned;
    m_AllocatedLength = alloc;
    m_OwnsData = true;
    m_Size = newSize;
    if (m_Position >= newSize) {
        m_Position = 0;
        m_WrapPhase = 0;
    }
    MarkUsed(m_Position);
    return true;
}

// Copies count bytes from src, growing or cutting at the destination, wrapping either side.
int IBuffer::CopyFromMemory(const void* src, int srcLength, int srcOffset, int count, int dstOffset, bool grow,
                            bool wrapDst, bool wrapSrc)
{
    if (!src || srcLength <= 0)
        return -1;
    const unsigned char* s = static_cast<const unsigned char*>(src);
    int64_t n = count < 0 ? srcLength : count;
    int64_t so;
    if (wrapSrc) {
        so = Buffer_Mod(srcOffset, srcLength);
    } else {
        so = std::clamp(srcOffset, 0, srcLength - 1);
        n = std::min<int64_t>(n, srcLength - so);
    }
    int64_t d = std::max(0, dstOffset);
    if (grow && n + d > m_Size && !(n + d <= INT32_MAX && Resize(int(n + d))))
        grow = false;  // a buffer in use keeps its size: the copy is cut instead
    if (!grow) {
        if (m_Size < 1)
            return -1;
        if (wrapDst) {
            d = Buffer_Mod(dstOffset, m_Size);
        } else {
            if (d >= m_Size)
                return -1;
            n = std::min<int64_t>(n, m_Size - d);
        }
    }
    bool dstWraps = wrapDst && !grow;
    while (n > 0) {
        int64_t chunk = n;
        if (dstWraps)
            chunk = std::min<int64_t>(chunk, m_Size - d);
        if (wrapSrc)
            chunk = std::min<int64_t>(chunk, srcLength - so);
        std::memcpy(m_pAlignedData + d, s + so, size_t(chunk));
        d += chunk;
        MarkUsed(d);
        so += chunk;
        n -= chunk;
        if (dstWraps && d >= m_Size)
            d = 0;
        if (wrapSrc && so >= srcLength)
            so = 0;
    }
    return int(d);
}

// Copies through the destination's CopyFromMemory with its kind's rules.
void IBuffer::CopyTo(int srcOffset, int size, IBuffer* dst, int dstOffset)
{
    if (!dst)
        return;
    dst->CopyFromMemory(m_pAlignedData, m_Size, srcOffset, size, dstOffset,
                        dst->m_Kind == buffer_grow || dst->m_Size == 0, dst->m_Kind == buffer_wrap,
                        m_Kind == buffer_wrap);
}

// Places the encoded value from offset: at each stride, or on the alignment grid.
void IBuffer::Fill(int offset, int size, int type, const RValue* value, int stride, bool zeroGaps)
{
    if (m_Size <= 0)
        return;
    Encoded e;
    if (type == buffer_u32)
        type = buffer_s32;  // both take the value as an int32; the bytes are the same
    if (!Buffer_Encode(type, value, &e))
        return;
    if (size < 0)
        size = m_Size;
    if (m_Kind == buffer_wrap) {
        offset = int(Buffer_Mod(offset, m_Size));
    } else {
        if (offset < 0 || offset >= m_Size)
            return;
        size = int(std::min<int64_t>(size, int64_t(m_Size) - offset));
    }
    int64_t elem = stride > 0 ? std::min(e.length, stride) : e.length;
    int64_t end = int64_t(offset) + size;
    // Writes n bytes (or zeros) at unwrapped position at, wrapping round the buffer's end.
    auto put = [&](int64_t at, const unsigned char* bytes, int64_t n) {
        for (int64_t i = 0; i < n; ++i) {
            int64_t p = (at + i) % m_Size;
            m_pAlignedData[p] = bytes ? bytes[i] : 0;
        }
        MarkUsed(std::min<int64_t>(at + n, m_Size));
    };
    int64_t u = offset;
    bool first = true;
    while (u < end) {
        int64_t slot = u;
        bool place = u + elem <= end && (stride > 0 || !first || offset % m_Alignment == 0);
        if (place) {
            put(u, e.data, elem);
            u += elem;
        }
        int64_t next = stride > 0 ? slot + stride : Buffer_RoundUp(u, m_Alignment);
        if (next <= slot || next > end)
            next = end;  // no further progress (element longer than what is left, or empty)
        if (next > u) {
            if (zeroGaps)
                put(u, nullptr, next - u);
            else
                MarkUsed(std::min<int64_t>(next, m_Size));
        }
        u = next;
        first = false;
    }
}

// Copies the surface's rows into the buffer when they all fit.
void IBuffer::GetSurface(int surface, int mode, int offset, int rowGap)
{
    const SurfaceAccess& sa = SurfaceAccess_Get();
    if (!sa.exists(surface) || offset < 0 || rowGap < 0)
        return;
    int64_t w = sa.width(surface), h = sa.height(surface);
    if (w <= 0 || h <= 0)
        return;
    int64_t row = 4 * w;
    if (offset + (h - 1) * (row + rowGap) + row > m_Size)
        return;
    unsigned char* pixels = static_cast<unsigned char*>(sa.readPixels(surface));
    if (!pixels)
        return;
    for (int64_t i = 0; i < h; ++i)
        std::memcpy(m_pAlignedData + offset + i * (row + rowGap), pixels + i * row, size_t(row));
    MemFree(pixels);
}

// Copies the buffer's pixels into the surface when they all fit.
void IBuffer::SetSurface(int surface, int offset)
{
    const SurfaceAccess& sa = SurfaceAccess_Get();
    if (!sa.exists(surface) || offset < 0)
        return;
    int64_t w = sa.width(surface), h = sa.height(surface);
    if (w <= 0 || h <= 0 || 4 * w * h + offset > m_Size)
        return;
    sa.writePixels(surface, m_pAlignedData + offset);
}

// zlib's compress at the default level over the clamped range.
void* IBuffer::Compress(int offset, int size, int* outLength)
{
    *outLength = 0;
    ClampRange(&offset, &size);
    if (size <= 0)
        return nullptr;
    uLongf room = std::max<uLongf>(uLongf(size) + uLongf(size) / 100 + 12, compressBound(uLong(size)));
    void* out = MemAlloc(room, __FILE__, __LINE__, false);
    if (!out)
        return nullptr;
    if (compress(static_cast<Bytef*>(out), &room, m_pAlignedData + offset, uLong(size)) != Z_OK) {
        MemFree(out);
        return nullptr;
    }
    *outLength = int(room);
    return out;
}

// Inflates the used bytes as one zlib stream, growing the output block as needed.
void* IBuffer::Decompress(int* outLength)
{
    *outLength = 0;
    if (!m_pAlignedData || m_UsedSize <= 0)
        return nullptr;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        g_OutputConsole->Output("inflateInit failed with error:{0}\n");
        return nullptr;
    }
    size_t step = std::max<size_t>(8192, size_t(m_UsedSize) * 2);
    size_t capacity = step;
    unsigned char* out = static_cast<unsigned char*>(MemAlloc(capacity, __FILE__, __LINE__, false));
    z.next_in = m_pAlignedData;
    z.avail_in = uInt(m_UsedSize);
    for (;;) {
        z.next_out = out ? out + z.total_out : nullptr;
        z.avail_out = uInt(capacity - z.total_out);
        int r = out ? inflate(&z, Z_NO_FLUSH) : Z_MEM_ERROR;
        if (r == Z_STREAM_END)
            break;
        bool moreRoom = (r == Z_OK || r == Z_BUF_ERROR) && z.avail_out == 0 && capacity + step <= size_t(INT32_MAX);
        if (!moreRoom) {  // an error, or the input ended before the stream did
            g_OutputConsole->Output("inflate failed with error:{0}\n");
            inflateEnd(&z);
            MemFree(out);
            return nullptr;
        }
        capacity += step;
        out = static_cast<unsigned char*>(MemRealloc(out, capacity, __FILE__, __LINE__));
    }
    *outLength = int(z.total_out);
    inflateEnd(&z);
    return out;
}

// Writes through the scratch value, which is left undefined.
int IBuffer::WriteString(const char* text)
{
    RValue_SetString(&m_Scratch, text ? text : "\x04");
    int r = Write(buffer_string, &m_Scratch);
    rvalue_set_undefined(&m_Scratch);
    return r;
}

// Reads through the scratch value, which is left undefined.
char* IBuffer::ReadString()
{
    Read(buffer_string, &m_Scratch);
    char* text = nullptr;
    if (rvalue_kind(&m_Scratch) == VALUE_STRING && m_Scratch.pStr)
        text = String_Duplicate(m_Scratch.pStr->m_text ? m_Scratch.pStr->m_text : "");
    rvalue_set_undefined(&m_Scratch);
    return text;
}

// Copies bytes at the position: grow buffers grow, wrap buffers wrap, others cut.
int IBuffer::WriteRaw(const void* src, int elementSize, int count)
{
    int64_t n = int64_t(elementSize) * count;
    if (!src || n <= 0 || n > INT32_MAX)
        return 0;
    const unsigned char* s = static_cast<const unsigned char*>(src);
    if (m_Kind == buffer_wrap) {
        if (m_Size < 1)
            return 0;
        int64_t p = Buffer_Mod(m_Position, m_Size);
        for (int64_t done = 0; done < n;) {
            int64_t chunk = std::min(n - done, m_Size - p);
            std::memcpy(m_pAlignedData + p, s + done, size_t(chunk));
            MarkUsed(p + chunk);
            done += chunk;
            p = (p + chunk) % m_Size;
        }
        m_Position = int32_t(p);
        return int(n);
    }
    int64_t p = std::max(0, m_Position);
    if (m_Kind == buffer_grow) {
        if (p + n > m_Size && (p + n > INT32_MAX || !Resize(int(p + n))))
            n = std::max<int64_t>(0, m_Size - p);  // a buffer in use keeps its size
    } else {
        if (m_Size < 1 || p >= m_Size)
            return 0;
        n = std::min<int64_t>(n, m_Size - p);
    }
    if (n <= 0)
        return 0;
    std::memcpy(m_pAlignedData + p, s, size_t(n));
    MarkUsed(p + n);
    m_Position = int32_t(p + n);
    return int(n);
}

// Copies bytes from the position up to the size (wrapping in a wrap buffer).
int IBuffer::ReadRaw(void* dst, int elementSize, int count)
{
    int64_t n = int64_t(elementSize) * count;
    if (!dst || n <= 0 || m_Size < 1)
        return 0;
    unsigned char* d = static_cast<unsigned char*>(dst);
    if (m_Kind == buffer_wrap) {
        int64_t p = Buffer_Mod(m_Position, m_Size);
        for (int64_t done = 0; done < n;) {
            int64_t chunk = std::min(n - done, m_Size - p);
            std::memcpy(d + done, m_pAlignedData + p, size_t(chunk));
            done += chunk;
            p = (p + chunk) % m_Size;
        }
        m_Position = int32_t(p);
        return int(n);
    }
    int64_t p = std::max(0, m_Position);
    if (p >= m_Size)
        return 0;
    n = std::min<int64_t>(n, m_Size - p);
    std::memcpy(d, m_pAlignedData + p, size_t(n));
    m_Position = int32_t(p + n);
    return int(n);
}

// One byte at the position; -4 for other types, -2 past the end.
int Buffer_Fast::Write(int type, const RValue* value)
{
    if (type != buffer_u8)
        return -4;
    if (m_Position < 0 || m_Position >= m_Size)
        return -2;
    m_pAlignedData[m_Position++] = static_cast<unsigned char>(arg_int32(value, 0));
    return 0;
}

// One byte from the position; -4 for other types, -2 past the end.
int Buffer_Fast::Read(int type, RValue* out)
{
    rvalue_set_real(out, 0);
    if (type != buffer_u8)
        return -4;
    if (m_Position < 0 || m_Position >= m_Size)
        return -2;
    rvalue_set_real(out, m_pAlignedData[m_Position++]);
    return 0;
}

// The byte at an offset, else 0.
void Buffer_Fast::Peek(int offset, int type, RValue* out)
{
    rvalue_set_real(out, 0);
    if (type == buffer_u8 && offset >= 0 && offset < m_Size)
        rvalue_set_real(out, m_pAlignedData[offset]);
}

// Stores a byte at an offset inside the buffer.
void Buffer_Fast::Poke(int offset, int type, const RValue* value)
{
    if (type == buffer_u8 && offset >= 0 && offset < m_Size)
        m_pAlignedData[offset] = static_cast<unsigned char>(arg_int32(value, 0));
}
