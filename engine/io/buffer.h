// io/buffer.h: IBuffer, the engine's binary buffer: a block of bytes with a kind, an alignment,
// a read/write position and a used size, read and written as typed little-endian values.
// Buffer_Standard serves the fixed, grow, wrap and vertex kinds.
#pragma once
#include "core/rvalue.h"

#include <cstdint>

// Buffer kinds.
enum : int32_t {
    buffer_fixed = 0,    // a typed access that does not fit fails
    buffer_grow = 1,     // a typed write past the end doubles the size until it fits
    buffer_wrap = 2,     // positions wrap round to the start
    buffer_fast = 3,     // bytes only
    buffer_vbuffer = 4,  // behaves as fixed
    buffer_network = 5,  // named only; treated as fixed
};

// Data types of typed reads and writes.
enum : int32_t {
    buffer_u8 = 1,
    buffer_s8 = 2,
    buffer_u16 = 3,
    buffer_s16 = 4,
    buffer_u32 = 5,
    buffer_s32 = 6,
    buffer_f16 = 7,  // has a size but no conversion
    buffer_f32 = 8,
    buffer_f64 = 9,
    buffer_bool = 10,
    buffer_string = 11,  // the text's bytes and a zero byte
    buffer_u64 = 12,
    buffer_text = 13,  // the text's bytes without a terminator
};

// Seek bases.
enum : int32_t {
    buffer_seek_start = 0,
    buffer_seek_relative = 1,
    buffer_seek_end = 2,
};

// The byte size of a data type (0 for strings, texts and types outside 1..13).
int32_t Buffer_SizeOf(int32_t type);

class IBuffer {
public:
    // An empty grow buffer, alignment 1, owning no data yet.
    IBuffer();
    // A zero-filled buffer of size bytes; the alignment is the smallest power of two at
    // least the request, from 1 to 1024.
    IBuffer(int32_t size, int32_t kind, int32_t alignment);
    // A buffer over existing memory (used as it is, not re-aligned); freed on destruction when owned.
    IBuffer(void* data, int32_t size, int32_t kind, int32_t alignment, bool ownsData);
    // Frees the data block when the buffer owns it.
    virtual ~IBuffer();
    IBuffer(const IBuffer&) = delete;
    IBuffer& operator=(const IBuffer&) = delete;

    // Writes one value of a data type at the aligned position and advances: 0, -1 (type not
    // supported or no text) or -2 (no room).
    virtual int Write(int32_t type, const RValue* value) = 0;
    // Reads one value of a data type at the aligned position into out and advances: 0, or -1
    // with out the number -3 (past the end) or 0 (type not supported).
    virtual int Read(int32_t type, RValue* out) = 0;
    // Moves the position from a base; returns the new position.
    virtual int32_t Seek(int32_t base, int32_t offset) = 0;
    // Changes the size, keeping the bytes that fit and zeroing new ones.
    virtual void Resize(int32_t size) = 0;

    // Writes text as buffer_string (a null text as the one character of code 4).
    int WriteString(const char* text);
    // Reads a buffer_string: a new copy (String_Duplicate) the caller frees, or null.
    char* ReadString();

    uint8_t* m_pData = nullptr;         // the data block (size + alignment bytes when allocated)
    uint32_t m_AllocatedLength = 0;     // size + alignment
    uint8_t* m_pAlignedData = nullptr;  // first byte of the contents
    int32_t m_Size = 0;                 // capacity in bytes
    int32_t m_Alignment = 1;            // a power of two, 1 to 1024
    int32_t m_Kind = buffer_grow;
    int32_t m_Position = 0;             // read/write position
    int32_t m_UsedSize = 0;             // high-water mark of written bytes, at most the size
    int32_t m_WrapPhase = 0;            // offset of the alignment grid caused by wrapping
    int32_t m_UseCount = 0;             // sounds made from this buffer
    RValue m_Scratch = {{0.0}, 0, VALUE_UNDEFINED};  // value used by WriteString and ReadString
    bool m_OwnsData = true;
};

// The buffer of the fixed, grow, wrap and vertex kinds.
class Buffer_Standard : public IBuffer {
public:
    using IBuffer::IBuffer;
    int Write(int32_t type, const RValue* value) override;
    int Read(int32_t type, RValue* out) override;
    int32_t Seek(int32_t base, int32_t offset) override;
    void Resize(int32_t size) override;

private:
    // Aligns the position to the grid and wraps it into the buffer for wrap buffers.
    void AlignPosition();
    // Copies n bytes to or from the position, byte by byte with wrapping for wrap buffers.
    void CopyAtPosition(uint8_t* bytes, int32_t n, bool toBuffer);
};
