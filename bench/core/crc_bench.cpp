// CRC-32 throughput against zlib's crc32 on the same 1 MB buffer, same run.
#include "core/crc32.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <vector>

namespace {
// One megabyte of pseudo-random bytes.
const std::vector<unsigned char>& Buffer()
{
    static std::vector<unsigned char> data = [] {
        std::vector<unsigned char> d(1 << 20);
        uint32_t x = 7;
        for (auto& b : d) {
            x = x * 1664525u + 1013904223u;
            b = static_cast<unsigned char>(x >> 24);
        }
        return d;
    }();
    return data;
}

// The engine's CRC.
void BM_Crc32Buffer(benchmark::State& state)
{
    const auto& data = Buffer();
    for (auto _ : state)
        benchmark::DoNotOptimize(Crc32_Buffer(data.data(), int64_t(data.size())));
    state.SetBytesProcessed(state.iterations() * int64_t(data.size()));
}

// zlib's CRC (the complement of the engine's).
void BM_ZlibCrc32(benchmark::State& state)
{
    const auto& data = Buffer();
    for (auto _ : state)
        benchmark::DoNotOptimize(crc32(0, data.data(), uInt(data.size())));
    state.SetBytesProcessed(state.iterations() * int64_t(data.size()));
}
}  // namespace

BENCHMARK(BM_Crc32Buffer);
BENCHMARK(BM_ZlibCrc32);
