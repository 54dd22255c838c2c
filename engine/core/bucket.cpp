// core/bucket.cpp: pages and free lists of the fixed-size block pools.
#include "core/bucket.h"

#include "core/error.h"
#include "core/sanitizer.h"

#include <cstdlib>
#include <cstring>

namespace {
constexpr size_t kPageHeader = 16;

// The page-list link stored at the start of a page.
inline void* PageNext(const void* page)
{
    void* next;
    std::memcpy(&next, page, sizeof next);
    return next;
}

// The link stored in a free block (which stays poisoned around the read).
inline void* BlockNext(void* block)
{
    void* next;
    Asan_Unpoison(block, sizeof next);
    std::memcpy(&next, block, sizeof next);
    Asan_Poison(block, sizeof next);
    return next;
}
}  // namespace

// Counts the page list.
int CBucketBase::PageCount() const
{
    int n = 0;
    for (void* p = pages_; p; p = PageNext(p))
        ++n;
    return n;
}

// Moves the pages to the retired chain so they stay reachable, then empties the bucket.
void CBucketBase::Reset()
{
    if (pages_) {
        void* last = pages_;
        while (PageNext(last))
            last = PageNext(last);
        std::memcpy(last, &retired_, sizeof retired_);
        retired_ = pages_;
    }
    pages_ = nullptr;
    freeList_ = nullptr;
    inUse_ = 0;
    free_ = 0;
}

// Walks the free list (at most as many steps as blocks are free) checking page membership.
void CBucketBase::Check()
{
    if (freeList_ && !pages_)
        Error_InternalFault("CBucket::Check: free list in a bucket without pages\n");
    int32_t steps = 0;
    for (void* b = freeList_; b; b = BlockNext(b)) {
        if (!Owns(b))
            Error_InternalFault("CBucket::Check: free block outside every page of its bucket\n");
        if (++steps > free_)
            Error_InternalFault("CBucket::Check: free list longer than the free count\n");
    }
}

// The block size.
size_t CBucketBase::BlockSize() const { return blockSize_; }

// Block area of each page: page bytes from 16 bytes after the page start.
bool CBucketBase::Owns(const void* p) const
{
    const uint8_t* a = static_cast<const uint8_t*>(p);
    for (void* page = pages_; page; page = PageNext(page)) {
        const uint8_t* start = static_cast<const uint8_t*>(page) + kPageHeader;
        if (a >= start && a < start + pageBytes_)
            return true;
    }
    return false;
}

// Pushes the block on the free list and poisons it; a block freed twice stops the process
// (detectable only where blocks are poisoned).
bool CBucketBase::Free(void* block)
{
    if (!registered_ && !Owns(block))
        return false;
    if (Asan_IsPoisoned(block, 1))
        Error_InternalFault("CBucket::Free: block is already free\n");
    std::memcpy(block, &freeList_, sizeof freeList_);
    freeList_ = block;
    ++free_;
    --inUse_;
    Asan_Poison(block, blockSize_);
    return true;
}

// Pops the head block (unpoisoned for its user).
void* CBucketBase::Alloc()
{
    if (!freeList_)
        AddPage();
    void* block = freeList_;
    Asan_Unpoison(block, blockSize_);
    std::memcpy(&freeList_, block, sizeof freeList_);
    --free_;
    ++inUse_;
    return block;
}

// One page: header, 'x' fill, blocks pushed in ascending order (the highest becomes the head,
// the lowest links to the old list), the block area poisoned until handed out.
void CBucketBase::AddPage()
{
    if (!registered_)
        Mem_NotePoolAlloc(pageBytes_, blockSize_);
    size_t bytes = size_t(pageBytes_) + blockSize_ + kPageHeader;
    uint8_t* page = static_cast<uint8_t*>(std::malloc(bytes));
    if (!page)
        Error_InternalFault("CBucket::AddPage: out of memory\n");
    CBucketBase* self = this;
    std::memcpy(page, &pages_, sizeof pages_);
    std::memcpy(page + 8, &self, sizeof self);
    std::memset(page + kPageHeader, 'x', bytes - kPageHeader);
    pages_ = page;
    if (registered_)
        Mem_RegisterPage(page, page + bytes - 1);

    uintptr_t first = (reinterpret_cast<uintptr_t>(page + kPageHeader) / blockSize_ + 1) * blockSize_;
    int32_t count = int32_t(pageBytes_ / blockSize_) - 1;
    void* next = freeList_;
    for (int32_t i = 0; i < count; ++i) {
        void* b = reinterpret_cast<void*>(first + uintptr_t(i) * blockSize_);
        std::memcpy(b, &next, sizeof next);
        next = b;
    }
    freeList_ = next;
    free_ += count;
    Asan_Poison(page + kPageHeader, bytes - kPageHeader);
}
