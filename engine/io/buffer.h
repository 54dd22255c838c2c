// io/buffer.h: the binary buffer IBuffer: a block of bytes with a kind, an alignment, a
// read/write position and a used size, read and written as typed little-endian values.
// Buffer_Standard serves the fixed, grow, wrap and vbuffer kinds; Buffer_Fast serves byte
// streams. Buffers belong to the main thread and carry no lock.
#pragma once
#include <cstdint>

#include "core/rvalue.h"

// Buffer kinds (the buffer_* constants).
enum BufferKind {
    buffer_fixed = 0,
    buffer_grow = 1,
    buffer_wrap = 2,
    buffer_fast = 3,
    buffer_vbuffer = 4,
    buffer_network = 5,  // named only: no buffer of this kind can be made
};

// Data types of typed access (the buffer_* constants).
enum BufferType {
    buffer_u8 = 1,
    buffer_s8 = 2,
    buffer_u16 = 3,
    buffer_s16 = 4,
    buffer_u32 = 5,
    buffer_s32 = 6,
    buffer_f16 = 7,  // has a size but no conversion: refused
    buffer_f32 = 8,
    buffer_f64 = 9,
    buffer_bool = 10,
    buffer_string = 11,  // text and a zero byte
    buffer_u64 = 12,
    buffer_text = 13,  // text without terminator
};

// Seek bases.
enum BufferSeek {
    buffer_seek_start = 0,
    buffer_seek_relative = 1,
    buffer_seek_end = 2,
};

// Byte size of a data type (buffer_sizeof): 0 for the text types and unknown types.
int Buffer_SizeOf(int type);
// The alignment a request gives: the smallest power of two at least the request, 1 to 1024.
int Buffer_AlignmentFor(int request);

class IBuffer {
public:
    // Empty grow buffer (size 0, alignment 1).
    IBuffer();
    // Zero-filled buffer of size bytes; used size = size.
    IBuffer(int size, int kind, int alignment);
    // Buffer over existing memory (not re-aligned); freed at destruction when ownsData.
    IBuffer(void* data, int size, int kind, int alignment, bool ownsData);
    virtual ~IBuffer();
    IBuffer(const IBuffer&) = delete;
    IBuffer& operator=(const IBuffer&) = delete;

    // Typed write at the aligned position: 0, -1 (type refused or no text), -2 (no room).
    virtual int Write(int type, const RValue* value);
    // Typed read at the aligned position into out: 0, or -1 (out is -3 past the end).
    virtual int Read(int type, RValue* out);
    // Moves the position; returns the new position.
    virtual int Seek(int base, int offset);
    // Typed read at an offset without moving; out untouched when the offset doesn't fit.
    virtual void Peek(int offset, int type, RValue* out);
    // Typed write at an offset without moving; never grows.
    virtual void Poke(int offset, int type, const RValue* value);
    // Writes a range to a save-area file; true when written.
    virtual bool Save(const char* name, int offset, int size);
    // Copies a file (save area first, then the packaged files) into the buffer; false when missing.
    virtual bool Load(const char* name, int srcOffset, int size, int dstOffset);
    // out = Base64 text of a range.
    virtual void EncodeBase64(RValue* out, int offset, int size);
    // Decodes Base64 text into the buffer at dstOffset; false without a text.
    virtual bool DecodeBase64(const char* text, int dstOffset, int size);
    // out = MD5 of a range as 32 hex digits (wrap buffers hash round the end).
    virtual void MD5(RValue* out, int offset, int size);
    // out = SHA-1 of a range as 40 hex digits (wrap buffers hash round the end).
    virtual void SHA1(RValue* out, int offset, int size);
    // Changes the size, keeping the bytes that fit; refused (false) while the buffer is in use.
    virtual bool Resize(int newSize);
    // Copies a range of this buffer into another at dstOffset.
    virtual void CopyTo(int srcOffset, int size, IBuffer* dst, int dstOffset);
    // Repeats a value over a range, placed by stride or by alignment.
    virtual void Fill(int offset, int size, int type, const RValue* value, int stride, bool zeroGaps);
    // Copies a surface's pixels into the buffer, rows rowGap bytes apart.
    virtual void GetSurface(int surface, int mode, int offset, int rowGap);
    // Copies pixels from the buffer into a surface.
    virtual void SetSurface(int surface, int offset);
    // A zlib stream of a range (memory manager block; the caller frees it) or null.
    virtual void* Compress(int offset, int size, int* outLength);
    // The inflated bytes 0 .. used size - 1 (memory manager block) or null.
    virtual void* Decompress(int* outLength);

    // The copy engine behind Load, CopyTo, DecodeBase64 and the vertex conversions; returns
    // the destination offset after the copy, or -1.
    int CopyFromMemory(const void* src, int srcLength, int srcOffset, int count, int dstOffset, bool grow,
                       bool wrapDst, bool wrapSrc);
    // Write of a zero-terminated text as buffer_string (null is written as the text "\x04").
    int WriteString(const char* text);
    // Read of a buffer_string as a new text (memory manager; the caller frees it), or null.
    char* ReadString();
    // Untyped block write at the position (no alignment); returns the bytes written.
    int WriteRaw(const void* src, int elementSize, int count);
    // Untyped block read at the position (no alignment); returns the bytes read.
    int ReadRaw(void* dst, int elementSize, int count);

    // Users that need the bytes to stay where they are (a pending request, an audio buffer
    // sound): while the count is above 0 the buffer is neither deleted nor resized.
    void AddUse() { ++m_UseCount; }
    void ReleaseUse()
    {
        if (m_UseCount > 0)
            --m_UseCount;
    }

    unsigned char* m_pData;         // the allocated block (size + alignment bytes) or foreign memory
    uint32_t m_AllocatedLength;         // size + alignment
    unsigned char* m_pAlignedData;  // first byte of the contents
    int32_t m_Size;                 // capacity in bytes
    int32_t m_Alignment;            // power of two, 1 to 1024
    int32_t m_Kind;                 // BufferKind
    int32_t m_Position;             // read/write position
    int32_t m_UsedSize;             // high-water mark of written bytes, never above m_Size
    int32_t m_WrapPhase;            // alignment-grid offset caused by wrapping
    int32_t m_UseCount;             // see AddUse
    RValue m_Scratch;               // used by WriteString and ReadString
    bool m_OwnsData;                // the destructor frees m_pData

protected:
    // Aligns (and, in a wrap buffer, wraps) the position before a typed access.
    void AlignPosition();
    // Clamps (offset, size) to the buffer as Save, EncodeBase64 and Compress take them.
    void ClampRange(int* offset, int* size) const;
    // used size = min(size, max(used size, end)).
    void MarkUsed(int64_t end);
};

// Every kind but buffer_fast.
class Buffer_Standard : public IBuffer {
public:
    using IBuffer::IBuffer;
};

// buffer_fast: Write, Read, Peek and Poke move single bytes (buffer_u8 only) with no
// alignment and no used-size bookkeeping.
class Buffer_Fast : public IBuffer {
public:
    using IBuffer::IBuffer;
    int Write(int type, const RValue* value) override;
    int Read(int type, RValue* out) override;
    void Peek(int offset, int type, RValue* out) override;
    void Poke(int offset, int type, const RValue* value) override;
};
