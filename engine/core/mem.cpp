// core/mem.cpp: the memory manager: the seven registered buckets, the sorted page-range table
// that tells which bucket owns a pointer, guarded heap blocks and their counters.
#include "core/mem.h"

#include "core/bucket.h"
#include "core/console.h"
#include "core/error.h"
#include "core/mutex.h"
#include "core/sanitizer.h"

#include <cstdlib>
#include <cstring>

namespace {
constexpr uint32_t kGuard1 = 0xDEADC0DE;
constexpr uint32_t kGuard2 = 0xBAADB00B;
constexpr size_t kHeader = 32;
constexpr size_t kMaxHeapBlock = UINT32_MAX - kHeader;  // the header records a u32 size

struct PageRange {
    uintptr_t first, last;
};

// Everything below is touched only under the manager's mutex.
PageRange* s_ranges = nullptr;
int s_rangeCount = 0;
int s_rangeCapacity = 0;
bool s_bucketsEnabled = false;
bool s_bucketsPrepared = false;
MemStats s_stats = {};

CBucket<8u, 131072u, true> s_bucket8;
CBucket<16u, 262144u, true> s_bucket16;
CBucket<32u, 262144u, true> s_bucket32;
CBucket<64u, 524288u, true> s_bucket64;
CBucket<128u, 524288u, true> s_bucket128;
CBucket<256u, 1048576u, true> s_bucket256;
CBucket<16384u, 262144u, true> s_bucket16384;
CBucketBase* const s_buckets[] = {&s_bucket8,   &s_bucket16,  &s_bucket32,   &s_bucket64,
                                  &s_bucket128, &s_bucket256, &s_bucket16384};

// "MemoryManagerMutex", made by whichever call comes first and never destroyed.
Mutex& ManagerMutex()
{
    static Mutex* mutex = new Mutex("MemoryManagerMutex");
    return *mutex;
}

// The bucket for n bytes, null when n is served from the heap.
CBucketBase* BucketFor(size_t n)
{
    if (n == 16384)
        return &s_bucket16384;
    if (n > 256)
        return nullptr;
    int i = 0;
    for (size_t size = 8; size < n; size <<= 1)
        ++i;
    return s_buckets[i];
}

// First bucket allocation: an empty page-range table of 16 and empty buckets.
void PrepareBuckets()
{
    s_rangeCapacity = 16;
    s_rangeCount = 0;
    s_ranges = static_cast<PageRange*>(std::malloc(sizeof(PageRange) * s_rangeCapacity));
    if (!s_ranges)
        Error_InternalFault("MemoryManager: out of memory for the page table\n");
    for (CBucketBase* b : s_buckets)
        b->Reset();
    s_bucketsPrepared = true;
}

// Binary search over the table as one sorted array (first, last, first, last, ...): the first
// element not below p at an odd position means p lies in that page; the page names its bucket.
CBucketBase* FindOwner(const void* p)
{
    uintptr_t a = reinterpret_cast<uintptr_t>(p);
    int lo = 0, hi = 2 * s_rangeCount;
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        uintptr_t v = (mid & 1) ? s_ranges[mid / 2].last : s_ranges[mid / 2].first;
        if (v < a)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (!(lo & 1))
        return nullptr;
    CBucketBase* owner;
    std::memcpy(&owner, reinterpret_cast<const uint8_t*>(s_ranges[lo / 2].first) + 8, sizeof owner);
    return owner;
}

// True when the two guard words stand 28 and 24 bytes before p (memory the sanitizer knows to
// be off limits never is a header).
bool IsHeapBlock(const void* p)
{
    const uint8_t* guards = static_cast<const uint8_t*>(p) - 28;
    if (Asan_IsPoisoned(guards, 8))
        return false;
    uint32_t g[2];
    std::memcpy(g, guards, sizeof g);
    return g[0] == kGuard1 && g[1] == kGuard2;
}

// The size recorded in a heap block's header.
uint32_t HeapBlockSize(const void* p)
{
    uint32_t n;
    std::memcpy(&n, static_cast<const uint8_t*>(p) - kHeader, sizeof n);
    return n;
}

// Adds (or with a negative n removes) one heap block of |n| bytes to the counters.
void CountHeapBlock(int64_t n, int32_t blocks)
{
    s_stats.totalBytes += n;
    s_stats.totalBytes2 += n;
    s_stats.totalBytes3 = int32_t(uint32_t(s_stats.totalBytes3) + uint32_t(n));  // wraps past 2 GiB, as 32 bits do
    s_stats.heapBlocks += blocks;
}

// A system block of n + 32 bytes with its header; null when the system has none.
void* HeapAlloc(size_t n)
{
    if (n > kMaxHeapBlock)
        return nullptr;
    uint8_t* b = static_cast<uint8_t*>(std::malloc(n + kHeader));
    if (!b)
        return nullptr;
    uint32_t size = uint32_t(n);
    std::memcpy(b, &size, 4);
    std::memcpy(b + 4, &kGuard1, 4);
    std::memcpy(b + 8, &kGuard2, 4);
    std::memset(b + 16, 0, 8);
    CountHeapBlock(int64_t(n), 1);
    return b + kHeader;
}

// Allocation steps under the lock: a bucket block after MemInit, else a heap block.
void* AllocLocked(size_t n, bool clear)
{
    if (s_bucketsEnabled) {
        if (!s_bucketsPrepared)
            PrepareBuckets();
        if (CBucketBase* bucket = BucketFor(n)) {
            void* block = bucket->Alloc();
            if (clear)
                std::memset(block, 0, bucket->BlockSize());
            return block;
        }
    }
    void* block = HeapAlloc(n);
    if (block && clear)
        std::memset(block, 0, n);
    return block;
}
}  // namespace

// Inserts a page before the first range that starts above it, growing the table by half first.
void Mem_RegisterPage(const void* first, const void* last)
{
    if (s_rangeCount + 1 >= s_rangeCapacity) {
        int capacity = s_rangeCapacity * 3 / 2;
        auto* grown = static_cast<PageRange*>(std::realloc(s_ranges, sizeof(PageRange) * capacity));
        if (!grown)
            Error_InternalFault("MemoryManager: out of memory for the page table\n");
        s_ranges = grown;
        s_rangeCapacity = capacity;
    }
    uintptr_t start = reinterpret_cast<uintptr_t>(first);
    int at = 0;
    while (at < s_rangeCount && s_ranges[at].first <= start)
        ++at;
    std::memmove(s_ranges + at + 1, s_ranges + at, sizeof(PageRange) * (s_rangeCount - at));
    s_ranges[at] = {start, reinterpret_cast<uintptr_t>(last)};
    ++s_rangeCount;
}

// Private pools announce their pages here; nothing is recorded.
void Mem_NotePoolAlloc(size_t, size_t) {}

// Enables the buckets.
void MemInit()
{
    MutexGuard g(ManagerMutex());
    s_bucketsEnabled = true;
}

// 0 bytes give null without the lock; otherwise a bucket or heap block, cleared on request.
void* MemAlloc(size_t size, const char*, int, bool clear)
{
    if (size == 0)
        return nullptr;
    MutexGuard g(ManagerMutex());
    return AllocLocked(size, clear);
}

// Back to the owning bucket, or a heap block to the system with the counters lowered, or a
// foreign pointer to the system's free.
void MemFree(void* block)
{
    if (!block)
        return;
    MutexGuard g(ManagerMutex());
    if (CBucketBase* owner = FindOwner(block); owner && owner->Free(block))
        return;
    if (IsHeapBlock(block)) {
        uint8_t* base = static_cast<uint8_t*>(block) - kHeader;
        CountHeapBlock(-int64_t(HeapBlockSize(block)), -1);
        std::memset(base + 4, 0, 8);  // a second free of the same block is no longer taken for one
        std::free(base);
    } else {
        std::free(block);
    }
}

// Keeps a block that is large enough; otherwise moves it to a new cleared block of size bytes.
void* MemRealloc(void* block, size_t size, const char* file, int line)
{
    if (!block)
        return size ? MemAlloc(size, file, line, true) : nullptr;
    MutexGuard g(ManagerMutex());
    size_t old;
    if (CBucketBase* owner = FindOwner(block))
        old = owner->BlockSize();
    else if (IsHeapBlock(block))
        old = HeapBlockSize(block);
    else
        Error_InternalFault("Why are we reallocing a block that we didn't alloc?!\n");
    if (old >= size)
        return block;
    void* grown = AllocLocked(size, true);
    if (!grown)
        return nullptr;
    std::memcpy(grown, block, old);
    MemFree(block);
    return grown;
}

// Reallocates *block and stores the result back.
void* MemReallocPtr(void** block, size_t size, const char* file, int line)
{
    *block = MemRealloc(*block, size, file, line);
    return *block;
}

// Guard words before a pointer that lies in no bucket page.
bool MemIsValid(const void* block)
{
    if (!block)
        return false;
    MutexGuard g(ManagerMutex());
    return !FindOwner(block) && IsHeapBlock(block);
}

// Reports the live heap bytes.
void MemDumpTotal()
{
    int64_t total = Mem_GetStats().totalBytes;
    g_ErrorConsole->Output("Total memory used = %d(0x%08lx) bytes\n", int(total), (unsigned long)total);
}

// The allocation trace is never opened, so there is nothing to append to.
void MemTraceEvent(const char*, ...) {}

// No allocation tags exist.
const char* MemCurrentTag() { return nullptr; }

// Main loop entry: nothing to do.
void MemMainLoopHook() {}

// Frame boundary: nothing to do.
void MemNextFrame() {}

// Copies the counters under the lock.
MemStats Mem_GetStats()
{
    MutexGuard g(ManagerMutex());
    return s_stats;
}

// The owning bucket's block size.
size_t Mem_BucketBlockSize(const void* block)
{
    MutexGuard g(ManagerMutex());
    CBucketBase* owner = block ? FindOwner(block) : nullptr;
    return owner ? owner->BlockSize() : 0;
}
