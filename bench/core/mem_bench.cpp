// MemAlloc/MemFree against the system's malloc/free, same sizes, same run: a batch of 256
// blocks allocated, touched and freed per iteration.
#include "core/mem.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {
constexpr int kBatch = 256;

// The engine allocator (buckets enabled).
void BM_MemAllocFree(benchmark::State& state)
{
    MemInit();
    size_t n = size_t(state.range(0));
    void* blocks[kBatch];
    for (auto _ : state) {
        for (void*& p : blocks) {
            p = MemAlloc(n, __FILE__, __LINE__, false);
            static_cast<char*>(p)[0] = 1;
        }
        benchmark::ClobberMemory();
        for (void* p : blocks)
            MemFree(p);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

// The system allocator.
void BM_MallocFree(benchmark::State& state)
{
    size_t n = size_t(state.range(0));
    void* blocks[kBatch];
    for (auto _ : state) {
        for (void*& p : blocks) {
            p = std::malloc(n);
            static_cast<char*>(p)[0] = 1;
        }
        benchmark::ClobberMemory();
        for (void* p : blocks)
            std::free(p);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
}  // namespace

BENCHMARK(BM_MemAllocFree)->Arg(16)->Arg(200)->Arg(1000)->Arg(16384);
BENCHMARK(BM_MallocFree)->Arg(16)->Arg(200)->Arg(1000)->Arg(16384);
