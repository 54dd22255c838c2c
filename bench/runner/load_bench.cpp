// bench/runner/load_bench.cpp: loading a generated data file of about 50 MB (many rooms,
// objects and code entries) against reading the same file into memory, and the load's peak
// memory against the file's size (records are used in place, so the target is close to 1x).
#include "core/console.h"
#include "core/error.h"
#include "core/mem.h"
#include "datafile/writer.h"
#include "io/whole_file.h"
#include "runner/code_chunks.h"
#include "runner/game_data.h"
#include "runner/startup.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {
constexpr int kCodeEntries = 40000;
constexpr int kObjects = 2000;
constexpr int kRooms = 2000;
constexpr int kInstancesPerRoom = 400;

// Writes the big file once, in a child process so that the writer's memory never counts
// against the load; its path.
const std::string& BigFile()
{
    static std::string path;
    if (!path.empty())
        return path;
    path = SQ_BENCH_WORK_DIR "/sq_bench_runner_" + std::to_string(getpid()) + ".ios";
    const pid_t child = fork();
    if (child == 0) {
        datafile::Writer w;
        for (int i = 0; i < kCodeEntries; ++i)
            w.AddCode("gml_code_" + std::to_string(i), std::vector<uint8_t>(256, 0));
        for (int o = 0; o < kObjects; ++o) {
            datafile::Object obj;
            obj.name = "obj_" + std::to_string(o);
            obj.parent = o > 0 && o % 4 ? o - 1 : -1;
            for (int e = 0; e < 4; ++e)
                obj.events.push_back({e == 0 ? datafile::kEvCreate : datafile::kEvStep, e == 0 ? 0 : e - 1,
                                      (o * 4 + e) % kCodeEntries});
            w.AddObject(obj);
        }
        for (int r = 0; r < kRooms; ++r) {
            datafile::Room room;
            room.name = "rm_" + std::to_string(r);
            room.creation_code = r % kCodeEntries;
            for (int k = 0; k < kInstancesPerRoom; ++k) {
                datafile::RoomInstance inst;
                inst.x = k;
                inst.object = k % kObjects;
                // About one instance in eight has creation code, as in the game.
                inst.creation_code = k % 8 == 0 ? (r * kInstancesPerRoom + k) % kCodeEntries : -1;
                room.instances.push_back(inst);
            }
            w.AddRoom(room);
        }
        std::string error;
        const bool ok = w.WriteFile(path, error);
        if (!ok)
            std::fprintf(stderr, "bench: %s\n", error.c_str());
        std::_Exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    std::atexit([] { std::remove(path.c_str()); });
    return path;
}

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM").
long StatusBytes(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string key;
    long kb = 0;
    while (in >> key) {
        if (key == std::string(field) + ":") {
            in >> kb;
            return kb * 1024;
        }
        in.ignore(1 << 16, '\n');
    }
    return 0;
}

// Resets the process's peak resident size to its current size.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Reads the file and runs both passes; the file's size.
int ReadAndLoad(const std::string& path)
{
    int length = 0;
    uint8_t* data = static_cast<uint8_t*>(ReadWholeFile(path.c_str(), &length));
    GameData_SetImage(data, uint32_t(length), true);
    const bool ok = Code_CreateLink() && GameData_ReadHeaderPrePass() && LoadGameData();
    if (!ok)
        std::fprintf(stderr, "bench: the load failed\n");
    return length;
}

// The engine's start-up state, quiet.
void StartAreas()
{
    Console_Configure(true, nullptr, nullptr);
    Error_SetHeadless(true);
    InitRunnerSubsystems();
}

// Peak resident memory of one load (image included) over the file's size; runs first, in a
// process that has not loaded anything yet.
void BM_LoadPeakMemory(benchmark::State& state)
{
    const std::string& path = BigFile();
    for (auto _ : state) {
        StartAreas();
        ResetPeak();
        const long before = StatusBytes("VmRSS");
        const int length = ReadAndLoad(path);
        const long peak = StatusBytes("VmHWM");
        state.counters["file_MB"] = length / 1e6;
        state.counters["peak_MB"] = (peak - before) / 1e6;
        state.counters["peak_over_file"] = double(peak - before) / double(length);
        RunnerFreeAreas();
    }
}
BENCHMARK(BM_LoadPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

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

// Reading it and loading it through both passes.
void BM_ReadAndLoad(benchmark::State& state)
{
    const std::string& path = BigFile();
    for (auto _ : state) {
        state.PauseTiming();
        StartAreas();
        state.ResumeTiming();
        benchmark::DoNotOptimize(ReadAndLoad(path));
        state.PauseTiming();
        RunnerFreeAreas();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadAndLoad)->Unit(benchmark::kMillisecond);
}  // namespace
