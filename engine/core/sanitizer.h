// core/sanitizer.h: AddressSanitizer's manual poisoning, for memory the engine pools itself
// (free bucket blocks are poisoned so a use after free is caught). No-ops without ASan.
#pragma once
#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SQ_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(SQ_ASAN)
#define SQ_ASAN 1
#endif

#ifdef SQ_ASAN
#include <sanitizer/asan_interface.h>
#endif

// Marks n bytes at p as unusable.
inline void Asan_Poison(const void* p, size_t n)
{
#ifdef SQ_ASAN
    ASAN_POISON_MEMORY_REGION(p, n);
#else
    (void)p, (void)n;
#endif
}

// Marks n bytes at p as usable.
inline void Asan_Unpoison(const void* p, size_t n)
{
#ifdef SQ_ASAN
    ASAN_UNPOISON_MEMORY_REGION(p, n);
#else
    (void)p, (void)n;
#endif
}

// True when any of the n bytes at p is poisoned (always false without ASan).
inline bool Asan_IsPoisoned(const void* p, size_t n)
{
#ifdef SQ_ASAN
    return __asan_region_is_poisoned(const_cast<void*>(p), n) != nullptr;
#else
    (void)p, (void)n;
    return false;
#endif
}
