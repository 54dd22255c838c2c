// core/ring_buffer.cpp: RingBuffer. Each call reads the positions in one locked section and
// copies in a second, so with one writer and one reader the first count can only grow.
#include "core/ring_buffer.h"

#include "core/mem.h"
#include "core/mutex.h"

#include <algorithm>
#include <cstring>

// Allocates the cleared data and the lock.
RingBuffer::RingBuffer(size_t size)
    : lock_(new Mutex("QXRingBufferMutex")),
      data_(static_cast<uint8_t*>(MemAlloc(size, "Platform/RingBuffer", __LINE__, true))),
      size_(data_ ? size : 0)
{
}

// Frees the data and the lock.
RingBuffer::~RingBuffer()
{
    MemFree(data_);
    delete lock_;
}

// (size + write - read) mod size, under the lock.
size_t RingBuffer::Available()
{
    MutexGuard g(*lock_);
    return size_ ? size_t((size_ + writePos_ - readPos_) % size_) : 0;
}

// (size + read - write - 1) mod size, under the lock.
size_t RingBuffer::FreeSpace()
{
    MutexGuard g(*lock_);
    return size_ ? size_t((size_ + readPos_ - writePos_ - 1) % size_) : 0;
}

// Copies in at the write position, wrapping at the end in two copies.
size_t RingBuffer::Write(const void* source, size_t n)
{
    size_t count = std::min(n, FreeSpace());
    if (count == 0)
        return 0;
    MutexGuard g(*lock_);
    size_t first = std::min(count, size_t(size_ - writePos_));
    std::memcpy(data_ + writePos_, source, first);
    std::memcpy(data_, static_cast<const uint8_t*>(source) + first, count - first);
    writePos_ = int32_t((writePos_ + count) % size_);
    return count;
}

// Copies out from the read position, wrapping at the end in two copies.
size_t RingBuffer::Read(void* destination, size_t n)
{
    size_t count = std::min(n, Available());
    if (count == 0)
        return 0;
    MutexGuard g(*lock_);
    size_t first = std::min(count, size_t(size_ - readPos_));
    std::memcpy(destination, data_ + readPos_, first);
    std::memcpy(static_cast<uint8_t*>(destination) + first, data_, count - first);
    readPos_ = int32_t((readPos_ + count) % size_);
    return count;
}
