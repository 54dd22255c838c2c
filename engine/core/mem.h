// core/mem.h: the engine's one allocator. Every engine allocation names its source file and
// line. After MemInit, requests of up to 256 bytes come from buckets of 8..256-byte blocks and
// requests of exactly 16384 bytes from a bucket of their own; every other request (and every
// request before MemInit) is a system heap block behind a 32-byte header
// {u32 size, u32 0xDEADC0DE, u32 0xBAADB00B, ...}. Any thread may allocate: one recursive
// "MemoryManagerMutex" serialises it all.
#pragma once
#include <cstddef>
#include <cstdint>

// Enables bucket allocation (blocks made before stay valid). A second call changes nothing.
void MemInit();
// A block of size bytes (null for 0 or when the system has no memory); cleared when clear.
void* MemAlloc(size_t size, const char* file, int line, bool clear);
// Returns a block to its bucket or the system; null does nothing. A pointer the manager did not
// hand out goes to the system's free unchanged.
void MemFree(void* block);
// Grows a block (never shrinks or moves one that is already large enough); new bytes are zero.
// Null with size 0 gives null; null with a size gives a new cleared block. A pointer the
// manager did not hand out is an internal fault that stops the process.
void* MemRealloc(void* block, size_t size, const char* file, int line);
// MemRealloc of *block, storing the result back.
void* MemReallocPtr(void** block, size_t size, const char* file, int line);
// True only for guarded heap blocks (never for bucket blocks or texts inside the data file).
bool MemIsValid(const void* block);
// Writes "Total memory used = ..." with the live heap bytes to the error console.
void MemDumpTotal();
// Appends a formatted event to the allocation trace; no trace is ever opened, so nothing happens.
void MemTraceEvent(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The current allocation tag: always none.
const char* MemCurrentTag();
// Called when the main loop is entered; no effect.
void MemMainLoopHook();
// Called once per frame by the main tick; no effect.
void MemNextFrame();

// Counters of the live heap blocks (bucket blocks are not counted).
struct MemStats {
    int64_t totalBytes;   // sum of the recorded sizes of live heap blocks
    int32_t heapBlocks;   // live heap blocks
    int64_t totalBytes2;  // changes in step with totalBytes
    int32_t totalBytes3;  // changes in step with totalBytes (32-bit)
};
// A consistent copy of the counters (the rendering statistics overlay reads them).
MemStats Mem_GetStats();
// The block size of the bucket that holds block, 0 for any other pointer.
size_t Mem_BucketBlockSize(const void* block);

#define MEM_ALLOC(n) MemAlloc((n), __FILE__, __LINE__, false)
#define MEM_CALLOC(n) MemAlloc((n), __FILE__, __LINE__, true)
#define MEM_REALLOC(p, n) MemRealloc((p), (n), __FILE__, __LINE__)
