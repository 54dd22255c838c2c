// core/mem.h: the engine's one allocator. Every engine allocation names its source file and
// line; small blocks come from fixed-size buckets, the rest are guarded heap blocks.
#pragma once
#include <cstddef>

// Enables bucket allocation (blocks made before stay valid). A second call changes nothing.
void MemInit();
// A block of size bytes (null for 0 or when the system has no memory); cleared when clear.
void* MemAlloc(size_t size, const char* file, int line, bool clear);
// Returns a block to its bucket or the system; null does nothing.
void MemFree(void* block);
// Grows a block (never shrinks or moves one that is already large enough); new bytes are zero.
void* MemRealloc(void* block, size_t size, const char* file, int line);
// MemRealloc of *block, storing the result back.
void* MemReallocPtr(void** block, size_t size, const char* file, int line);
// True only for guarded heap blocks (never for bucket blocks or texts inside the data file).
bool MemIsValid(const void* block);

#define MEM_ALLOC(n) MemAlloc((n), __FILE__, __LINE__, false)
#define MEM_CALLOC(n) MemAlloc((n), __FILE__, __LINE__, true)
#define MEM_REALLOC(p, n) MemRealloc((p), (n), __FILE__, __LINE__)
