// Writing a text file line by line in memory: the file stream's doubling block against a
// buffer resized to the exact end of every write (how a grow buffer's raw write grows).
#include "io/buffer.h"
#include "io/file_stream.h"

#include <benchmark/benchmark.h>
#include <cstring>

static const char kLine[] = "a line of a saved text file, about sixty bytes long......\n";

static void BM_FileStreamWriteLines(benchmark::State& state)
{
    for (auto _ : state) {
        FileStream* s = FileStream_FromBytes("", 0);
        for (int64_t i = 0; i < state.range(0); ++i)
            FileStream_WriteText(s, kLine);
        benchmark::DoNotOptimize(s->size);
        CloseFileStream(s);
    }
}
BENCHMARK(BM_FileStreamWriteLines)->Arg(1000)->Arg(5000)->Arg(20000);

static void BM_ExactResizeWriteLines(benchmark::State& state)
{
    const int32_t n = static_cast<int32_t>(std::strlen(kLine)) + 1;  // the CR added before LF
    for (auto _ : state) {
        Buffer_Standard b(0, buffer_grow, 1);
        int32_t position = 0;
        for (int64_t i = 0; i < state.range(0); ++i) {
            if (position + n > b.m_Size)
                b.Resize(position + n);
            std::memcpy(b.m_pAlignedData + position, kLine, static_cast<size_t>(n));
            position += n;
        }
        benchmark::DoNotOptimize(b.m_Size);
    }
}
BENCHMARK(BM_ExactResizeWriteLines)->Arg(1000)->Arg(5000)->Arg(20000);
