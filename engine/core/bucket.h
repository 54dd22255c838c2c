// core/bucket.h: CBucket, the pool of equal fixed-size blocks. The memory manager's seven
// buckets are registered (their pages enter its page-range table so MemFree finds them);
// other areas keep private pools (registered = false) and free only their own blocks.
//
// A page is one system allocation of page bytes + block size + 16 bytes, never released:
// {previous page, owning bucket, then bytes filled with 'x'}. Blocks start at the first
// multiple of the block size above offset 16; a page yields page bytes / block size - 1 blocks,
// handed out from the top down. A free block's first 8 bytes link to the next free block.
// Pools are meant to live as long as the process (globals), like their pages.
#pragma once
#include <cstddef>
#include <cstdint>

class CBucketBase {
public:
    // Drops the free list and the page list and zeroes the counts (pages are kept, unused).
    virtual void Reset();
    // Verifies that every free block lies in one of the bucket's pages; a fault stops the process.
    virtual void Check();
    // The block size in bytes.
    virtual size_t BlockSize() const;
    // Returns a block to the free list. A private pool answers false, changing nothing, for a
    // block outside its pages.
    virtual bool Free(void* block);

    // Takes the head of the free list, adding a page first when the list is empty.
    void* Alloc();
    // Creates a page and pushes its blocks on the free list.
    void AddPage();
    // True when p lies in the block area of one of this bucket's pages.
    bool Owns(const void* p) const;

    int32_t BlocksInUse() const { return inUse_; }
    int32_t BlocksFree() const { return free_; }
    // Pages created since the last Reset.
    int PageCount() const;

protected:
    constexpr CBucketBase(uint32_t blockSize, uint32_t pageBytes, bool registered)
        : blockSize_(blockSize), pageBytes_(pageBytes), registered_(registered)
    {
    }
    ~CBucketBase() = default;

private:
    void* pages_ = nullptr;     // the newest page; each page links to the one before
    void* freeList_ = nullptr;  // the first free block
    int32_t inUse_ = 0;
    int32_t free_ = 0;
    void* retired_ = nullptr;   // pages dropped by Reset, kept reachable (never released)
    uint32_t blockSize_;
    uint32_t pageBytes_;
    bool registered_;
};

template <uint32_t BlockBytes, uint32_t PageBytes, bool Registered>
class CBucket final : public CBucketBase {
    static_assert(BlockBytes >= 8 && (BlockBytes & (BlockBytes - 1)) == 0, "block size: a power of two, 8 or more");
    static_assert(PageBytes / BlockBytes >= 2, "a page holds at least one usable block");

public:
    constexpr CBucket() : CBucketBase(BlockBytes, PageBytes, Registered) {}
};

// Enters a registered bucket's page (first to last byte) in the manager's page-range table.
// Called with the manager's lock held.
void Mem_RegisterPage(const void* first, const void* last);
// Told by private pools before they create a page; no effect.
void Mem_NotePoolAlloc(size_t pageBytes, size_t alignment);
