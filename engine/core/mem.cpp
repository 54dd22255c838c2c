// core/mem.cpp: guarded heap blocks {size, 0xDEADC0DE, 0xBAADB00B} behind a 32-byte header.
#include "core/mem.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
constexpr uint32_t kGuard1 = 0xDEADC0DE;
constexpr uint32_t kGuard2 = 0xBAADB00B;
constexpr size_t kHeader = 32;

bool IsHeapBlock(const void* p)
{
    const uint8_t* b = static_cast<const uint8_t*>(p);
    uint32_t g1, g2;
    std::memcpy(&g1, b - 28, 4);
    std::memcpy(&g2, b - 24, 4);
    return g1 == kGuard1 && g2 == kGuard2;
}
}  // namespace

void MemInit() {}

void* MemAlloc(size_t size, const char*, int, bool clear)
{
    if (size == 0 || size > UINT32_MAX)
        return nullptr;
    uint8_t* b = static_cast<uint8_t*>(std::malloc(size + kHeader));
    if (!b)
        return nullptr;
    uint32_t n = uint32_t(size);
    std::memcpy(b, &n, 4);
    std::memcpy(b + 4, &kGuard1, 4);
    std::memcpy(b + 8, &kGuard2, 4);
    std::memset(b + 16, 0, 8);
    if (clear)
        std::memset(b + kHeader, 0, size);
    return b + kHeader;
}

void MemFree(void* p)
{
    if (!p)
        return;
    if (IsHeapBlock(p))
        std::free(static_cast<uint8_t*>(p) - kHeader);
    else
        std::free(p);
}

void* MemRealloc(void* p, size_t size, const char* file, int line)
{
    if (!p)
        return size ? MemAlloc(size, file, line, true) : nullptr;
    uint32_t old;
    std::memcpy(&old, static_cast<uint8_t*>(p) - kHeader, 4);
    if (old >= size)
        return p;
    void* n = MemAlloc(size, file, line, true);
    if (!n)
        return nullptr;
    std::memcpy(n, p, old);
    MemFree(p);
    return n;
}

void* MemReallocPtr(void** p, size_t size, const char* file, int line)
{
    *p = MemRealloc(*p, size, file, line);
    return *p;
}

bool MemIsValid(const void* p) { return p && IsHeapBlock(p); }
