// bench/runner/load_bench.cpp: loading a generated data file of about 50 MB (many rooms, objects
// and code entries) against reading the same file into memory, and the load's peak memory
// against the file's size (records are used in place, so the target is close to 1x).
#include "core/mem.h"
#include "datafile/writer.h"
#include "io/whole_file.h"
#include "runner/game_data.h"
#include "runner/startup.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {
// Writes the big file once; its path.
const std::string& BigFile()
{
    static std::string path;
    if (!path.empty())
        return path;
    datafile::Writer w;
    for (int i = 0; i < 40000; ++i)
        w.AddCode("gml_code_" + std::to_string(i), std::vector<uint8_t>(256, 0));
    for (int r = 0; r < 2000; ++r) {
        datafile::Room room;
        room.name = "rm_" + std::to_string(r);
        for (int k = 0; k < 400; ++k) {
            datafile::RoomInstance inst;
            inst.x = k;
            inst.creation_code = (r * 400 + k) % 40000;
            room.instances.push_back(inst);
        }
        w.AddRoom(room);
    }
    path = "/tmp/sq_bench_runner_" + std::to_string(getpid()) + ".ios";
    std::string error;
    if (!w.WriteFile(path, error))
        std::fprintf(stderr, "bench: %s\n", error.c_str());
    return path;
}

// Peak resident memory of the process in bytes.
long PeakRss()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss * 1024L;
}

// Reading the file whole (the baseline).
void BM_ReadFile(benchmark::State& state)
{
    const std::string& path = BigFile();
    for (auto _ : state) {
        int length = 0;
        void* data = ReadWholeFile(path.c_str(), &length);
        benchmark::DoNotOptimize(data);
        MemFree(data);
        state.counters["file_MB"] = length / 1e6;
    }
}
BENCHMARK(BM_ReadFile)->Unit(benchmark::kMillisecond);

// Reading and loading it through both passes.
void BM_LoadGameData(benchmark::State& state)
{
    const std::string& path = BigFile();
    const long before = PeakRss();
    int length = 0;
    for (auto _ : state) {
        uint8_t* data = static_cast<uint8_t*>(ReadWholeFile(path.c_str(), &length));
        GameData_SetImage(data, uint32_t(length), true);
        const bool ok = GameData_ReadHeaderPrePass() && GameData_ProcessChunks();
        benchmark::DoNotOptimize(ok);
        state.PauseTiming();
        RunnerFreeAreas();
        state.ResumeTiming();
    }
    state.counters["peak_over_file"] = double(PeakRss() - before + length) / double(length);
}
BENCHMARK(BM_LoadGameData)->Unit(benchmark::kMillisecond);
}  // namespace
