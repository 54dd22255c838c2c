// runner/image_reader.h: bounds-checked little-endian reads over the loaded game-data image.
// The data file is untrusted input: every read checks its offset, every failed read yields 0
// and keeps the first failure text so the loader can say what was wrong.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

struct ImageReader {
    const uint8_t* base = nullptr;
    uint32_t size = 0;
    const char* failure = nullptr;  // first failure, a static text

    // True when [offset, offset + length) lies inside the image.
    bool Has(uint64_t offset, uint64_t length) const
    {
        return base && offset <= size && length <= size - offset;
    }
    // Keeps the first failure text; always false so callers can return it.
    bool Fail(const char* why)
    {
        if (!failure)
            failure = why;
        return false;
    }
    // u32 at offset (0 and a failure when out of range).
    uint32_t U32(uint64_t offset)
    {
        if (!Has(offset, 4)) {
            Fail("a field lies beyond the end of the file");
            return 0;
        }
        const uint8_t* p = base + offset;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    // i32 at offset.
    int32_t I32(uint64_t offset) { return int32_t(U32(offset)); }
    // f32 at offset.
    float F32(uint64_t offset)
    {
        uint32_t bits = U32(offset);
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    // Zero-terminated text at offset; null for offset 0 and (with a failure) for a text that
    // does not end inside the image.
    const char* Text(uint32_t offset)
    {
        if (offset == 0)
            return nullptr;
        if (!Has(offset, 1) || !std::memchr(base + offset, 0, size - offset)) {
            Fail("a text lies beyond the end of the file");
            return nullptr;
        }
        return reinterpret_cast<const char*>(base + offset);
    }
    // A list {u32 count, count u32 offsets} at offset: its count, when every offset word lies
    // inside the image and the count is at most maxCount; else -1 and a failure.
    int64_t ListCount(uint64_t offset, uint32_t maxCount = 0x7FFFFFFF)
    {
        uint32_t n = U32(offset);
        if (failure)
            return -1;
        if (n > maxCount) {
            Fail("a list holds more entries than allowed");
            return -1;
        }
        if (!Has(offset + 4, uint64_t(n) * 4)) {
            Fail("a list runs beyond the end of the file");
            return -1;
        }
        return n;
    }
};
