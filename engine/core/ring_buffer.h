// core/ring_buffer.h: a locked byte ring for exactly one writing and one reading thread
// (captured audio from the capture callback to the code that collects it).
#pragma once
#include <cstddef>
#include <cstdint>

class Mutex;

class RingBuffer {
public:
    // A ring of size bytes (it holds at most size - 1), cleared, with its "QXRingBufferMutex".
    explicit RingBuffer(size_t size);
    ~RingBuffer();
    RingBuffer(const RingBuffer&) = delete;
    RingBuffer& operator=(const RingBuffer&) = delete;

    // Bytes that can be read now.
    size_t Available();
    // Bytes that can be written now.
    size_t FreeSpace();
    // Copies up to count bytes in (what does not fit is dropped); returns how many were written.
    size_t Write(const void* source, size_t count);
    // Copies up to count bytes out; returns how many were read.
    size_t Read(void* destination, size_t count);

private:
    Mutex* lock_;
    uint8_t* data_;
    uint64_t size_;
    int32_t readPos_ = 0;
    int32_t writePos_ = 0;
};
