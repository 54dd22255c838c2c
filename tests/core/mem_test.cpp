// Memory manager: bucket selection, realloc rules, counters, MemIsValid, early heap blocks,
// page layout of a pool, internal faults and many threads at once.
#include "core/bucket.h"
#include "core/error.h"
#include "core/mem.h"
#include "core/sanitizer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {
// True when all n bytes at p are zero.
bool AllZero(const void* p, size_t n)
{
    const uint8_t* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i)
        if (b[i])
            return false;
    return true;
}
}  // namespace

// A suite of its own, so that its CTest entry runs it alone in a process where MemInit has not
// run yet (in a run of the whole binary another test has usually run it first, and this one
// then skips).
TEST(MemBeforeInit, BlocksFromBeforeMemInitStayValid)
{
    void* early = MemAlloc(20, __FILE__, __LINE__, false);
    if (Mem_BucketBlockSize(early) != 0) {
        MemFree(early);
        GTEST_SKIP() << "MemInit already ran in this process";
    }
    EXPECT_TRUE(MemIsValid(early));  // a heap block, although 20 bytes
    std::memcpy(early, "early block!", 13);
    MemInit();
    MemInit();
    void* grown = MemRealloc(early, 40, __FILE__, __LINE__);
    ASSERT_NE(grown, early);
    EXPECT_STREQ(static_cast<char*>(grown), "early block!");
    EXPECT_EQ(Mem_BucketBlockSize(grown), 64u);
    MemFree(grown);
    void* early2 = MemAlloc(10, __FILE__, __LINE__, false);
    EXPECT_EQ(Mem_BucketBlockSize(early2), 16u);
    MemFree(early2);
}

TEST(Mem, RequestSizePicksBucketOrHeap)
{
    MemInit();
    struct Case {
        size_t request;
        size_t bucket;  // 0: heap block
    } cases[] = {{1, 8},    {8, 8},     {9, 16},   {16, 16}, {17, 32},    {33, 64},     {65, 128},
                 {129, 256}, {256, 256}, {257, 0}, {16383, 0}, {16384, 16384}, {16385, 0}, {100000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        void* p = MemAlloc(c.request, __FILE__, __LINE__, true);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Mem_BucketBlockSize(p), c.bucket);
        EXPECT_EQ(MemIsValid(p), c.bucket == 0);
        if (c.bucket) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % c.bucket, 0u);
            EXPECT_TRUE(AllZero(p, c.bucket));  // a cleared bucket block is cleared whole
        } else {
            EXPECT_TRUE(AllZero(p, c.request));
        }
        std::memset(p, 0xAB, c.request);
        MemFree(p);
    }
    EXPECT_EQ(MemAlloc(0, __FILE__, __LINE__, true), nullptr);
    MemFree(nullptr);
    EXPECT_FALSE(MemIsValid(nullptr));
}

TEST(Mem, ReallocKeepsLargeEnoughBlocksAndMovesOthersCleared)
{
    MemInit();
    int64_t start = Mem_GetStats().totalBytes;
    // A 10-byte bucket block grown to 16 stays; to 17 it moves to the 32-byte bucket.
    auto* small = static_cast<uint8_t*>(MemAlloc(10, __FILE__, __LINE__, false));
    std::memset(small, 0x5A, 16);
    EXPECT_EQ(MemRealloc(small, 16, __FILE__, __LINE__), small);
    auto* moved = static_cast<uint8_t*>(MemRealloc(small, 17, __FILE__, __LINE__));
    ASSERT_NE(moved, small);
    EXPECT_EQ(Mem_BucketBlockSize(moved), 32u);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(moved[i], 0x5A);
    EXPECT_TRUE(AllZero(moved + 16, 16));

    // A bucket block grown past 256 becomes a heap block.
    auto* heap = static_cast<uint8_t*>(MemRealloc(moved, 1000, __FILE__, __LINE__));
    EXPECT_TRUE(MemIsValid(heap));
    EXPECT_EQ(heap[31], 0x00);
    EXPECT_EQ(heap[15], 0x5A);
    EXPECT_TRUE(AllZero(heap + 32, 1000 - 32));

    // A 300-byte heap block is kept (and still counts 300) for 100 bytes and for 0 bytes.
    int64_t before = Mem_GetStats().totalBytes;
    void* h300 = MemAlloc(300, __FILE__, __LINE__, false);
    EXPECT_EQ(MemRealloc(h300, 100, __FILE__, __LINE__), h300);
    EXPECT_EQ(MemRealloc(h300, 0, __FILE__, __LINE__), h300);
    EXPECT_EQ(Mem_GetStats().totalBytes, before + 300);
    // Growing a heap block keeps its bytes and clears the rest.
    std::memset(h300, 0x11, 300);
    void* h600 = nullptr;
    h600 = h300;
    MemReallocPtr(&h600, 600, __FILE__, __LINE__);
    ASSERT_NE(h600, h300);
    EXPECT_EQ(static_cast<uint8_t*>(h600)[299], 0x11);
    EXPECT_TRUE(AllZero(static_cast<uint8_t*>(h600) + 300, 300));
    EXPECT_EQ(Mem_GetStats().totalBytes, before + 600);

    // Null grows into a new cleared block; null to 0 stays null.
    void* fresh = MemRealloc(nullptr, 40, __FILE__, __LINE__);
    EXPECT_EQ(Mem_BucketBlockSize(fresh), 64u);
    EXPECT_TRUE(AllZero(fresh, 64));
    EXPECT_EQ(MemRealloc(nullptr, 0, __FILE__, __LINE__), nullptr);

    MemFree(fresh);
    MemFree(h600);
    MemFree(heap);
    EXPECT_EQ(Mem_GetStats().totalBytes, start);
}

TEST(Mem, CountersFollowHeapBlocksOnly)
{
    MemInit();
    MemStats start = Mem_GetStats();
    std::vector<void*> buckets;
    for (size_t n : {1, 50, 200, 16384})
        buckets.push_back(MemAlloc(n, __FILE__, __LINE__, false));
    EXPECT_EQ(Mem_GetStats().totalBytes, start.totalBytes);
    EXPECT_EQ(Mem_GetStats().heapBlocks, start.heapBlocks);

    void* a = MemAlloc(5000, __FILE__, __LINE__, false);
    void* b = MemAlloc(257, __FILE__, __LINE__, false);
    MemStats mid = Mem_GetStats();
    EXPECT_EQ(mid.totalBytes, start.totalBytes + 5257);
    EXPECT_EQ(mid.totalBytes2, start.totalBytes2 + 5257);
    EXPECT_EQ(mid.totalBytes3, start.totalBytes3 + 5257);
    EXPECT_EQ(mid.heapBlocks, start.heapBlocks + 2);
    MemFree(a);
    MemFree(b);
    for (void* p : buckets)
        MemFree(p);
    MemStats end = Mem_GetStats();
    EXPECT_EQ(end.totalBytes, start.totalBytes);
    EXPECT_EQ(end.heapBlocks, start.heapBlocks);

    // A block past 2 GiB (a buffer resized to 2^31 - 1 bytes): the 32-bit counter wraps as 32 bits
    // do, and comes back when the block goes (its sum overflowed int32 when freed).
    void* huge = MemAlloc(size_t(1) << 31, __FILE__, __LINE__, false);
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(Mem_GetStats().totalBytes, start.totalBytes + (int64_t(1) << 31));
    EXPECT_EQ(uint32_t(Mem_GetStats().totalBytes3), uint32_t(start.totalBytes3) + (uint32_t(1) << 31));
    MemFree(huge);
    EXPECT_EQ(Mem_GetStats().totalBytes3, start.totalBytes3);
}

TEST(Mem, IsValidOnlyForHeapBlocks)
{
    MemInit();
    void* big = MemAlloc(2000, __FILE__, __LINE__, false);
    void* small = MemAlloc(20, __FILE__, __LINE__, false);
    std::vector<char> image(4096, 'q');  // stands for the game-data image
    EXPECT_TRUE(MemIsValid(big));
    EXPECT_FALSE(MemIsValid(small));
    EXPECT_FALSE(MemIsValid(image.data() + 100));
    EXPECT_FALSE(MemIsValid(image.data()));
    MemFree(big);
    MemFree(small);
}

TEST(Mem, PrivatePoolPagesHandOutBlocksTopDown)
{
    static CBucket<8u, 131072u, false> pool;  // pools live as long as the process, like their pages
    void* first = pool.Alloc();
    EXPECT_EQ(pool.PageCount(), 1);
    EXPECT_EQ(pool.BlocksFree(), 16382);
    uint8_t* prev = static_cast<uint8_t*>(first);
    for (int i = 1; i < 16383; ++i) {
        auto* b = static_cast<uint8_t*>(pool.Alloc());
        ASSERT_EQ(b, prev - 8) << i;
        prev = b;
    }
    EXPECT_EQ(pool.PageCount(), 1);
    EXPECT_EQ(pool.BlocksInUse(), 16383);
    EXPECT_EQ(pool.BlocksFree(), 0);
    uint8_t* page = prev - 24;  // the lowest block sits 24 bytes into its page
    void* owner;
    std::memcpy(&owner, page + 8, sizeof owner);
    EXPECT_EQ(owner, static_cast<CBucketBase*>(&pool));
    Asan_Unpoison(prev + 8 * 16383, 8);
    EXPECT_EQ(*reinterpret_cast<char*>(prev + 8 * 16383), 'x');  // the unused last slot keeps its fill
    void* next = pool.Alloc();
    EXPECT_EQ(pool.PageCount(), 2);
    EXPECT_TRUE(pool.Owns(next));

    int outside = 0;
    EXPECT_FALSE(pool.Free(&outside));  // not one of its blocks: nothing changes
    EXPECT_EQ(pool.BlocksInUse(), 16384);
    EXPECT_TRUE(pool.Free(first));
    EXPECT_EQ(pool.Alloc(), first);  // last freed, first reused
    pool.Check();
    pool.Reset();
    EXPECT_EQ(pool.PageCount(), 0);
    EXPECT_EQ(pool.BlocksInUse(), 0);
}

namespace {
// Reallocates a pointer the manager never handed out.
void ReallocForeignPointer()
{
    Error_SetHeadless(true);  // the fault line then also goes to standard error
    static char foreign[64];
    MemRealloc(foreign + 32, 100, __FILE__, __LINE__);
}

// Points a free block of a pool outside its pages, then checks the pool.
void CheckCorruptFreeList()
{
    Error_SetHeadless(true);
    static CBucket<16u, 4096u, false> pool;
    void* a = pool.Alloc();
    pool.Free(a);
    static char elsewhere[32];
    void* bogus = elsewhere + 16;
    Asan_Unpoison(a, 16);
    std::memcpy(a, &bogus, sizeof bogus);
    pool.Check();
}

// Frees one bucket block twice.
void FreeBucketBlockTwice()
{
    Error_SetHeadless(true);
    void* p = MemAlloc(24, __FILE__, __LINE__, false);
    MemFree(p);
    MemFree(p);
}
}  // namespace

TEST(MemDeathTest, InternalFaultsStopTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    MemInit();
    EXPECT_DEATH(ReallocForeignPointer(), "Why are we reallocing a block that we didn't alloc");
    EXPECT_DEATH(CheckCorruptFreeList(), "outside every page");
#ifdef SQ_ASAN
    EXPECT_DEATH(FreeBucketBlockTwice(), "already free");
#else
    (void)FreeBucketBlockTwice;
#endif
}

TEST(Mem, ManyThreadsAllocateAndFree)
{
    MemInit();
    MemStats start = Mem_GetStats();
    const size_t sizes[] = {8, 24, 100, 200, 256, 300, 1000, 16384};
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            std::vector<uint8_t*> live;
            uint32_t rng = 12345u + t;
            for (int i = 0; i < 20000; ++i) {
                rng = rng * 1664525u + 1013904223u;
                if (live.size() < 64 && (rng >> 28) < 10) {
                    size_t n = sizes[(rng >> 8) % 8];
                    auto* p = static_cast<uint8_t*>(MemAlloc(n, __FILE__, __LINE__, false));
                    p[0] = p[n - 1] = uint8_t(t);
                    live.push_back(p);
                } else if (!live.empty()) {
                    uint8_t* p = live.back();
                    live.pop_back();
                    if (p[0] != uint8_t(t))
                        ++failures;
                    if ((rng & 1) && MemIsValid(p))
                        p = static_cast<uint8_t*>(MemRealloc(p, 20000, __FILE__, __LINE__));
                    MemFree(p);
                }
            }
            for (uint8_t* p : live)
                MemFree(p);
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(Mem_GetStats().totalBytes, start.totalBytes);
    EXPECT_EQ(Mem_GetStats().heapBlocks, start.heapBlocks);
}
