// bench/platform/window_bench.cpp: frames per second (wall clock) of the runner on an empty
// room in a real window (the view's begin, the main tick, the view's end and the buffer swap;
// vsync off, no frame pacing), against a minimal program that only clears the window and swaps,
// in the same run. Both finish the frame's GL work before the swap. Without a display the
// window is SDL's offscreen one (Mesa's llvmpipe).
#include "core/clock.h"
#include "datafile/writer.h"
#include "graphics/graphics_device.h"
#include "runner/code_chunks.h"
#include "platform/gl_functions.h"
#include "platform/gl_view.h"
#include "platform/window.h"
#include "runner/link_record.h"
#include "runner/main_tick.h"
#include "runner/startup.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {
constexpr int kWidth = 640, kHeight = 480;

// Uses the offscreen driver unless the environment names another.
void ChooseDriver() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }

// Reports the frame rate of the timed loop.
void CountFrames(benchmark::State& state)
{
    state.counters["frames_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// The baseline: clear and swap, nothing else.
void BM_ClearAndSwap(benchmark::State& state)
{
    ChooseDriver();
    const char* why = "";
    if (!Platform_Window_Open("bench", kWidth, kHeight, false, &why)) {
        state.SkipWithError(why);
        return;
    }
    Platform_Window_SetSwapInterval(0);
    const PlatformGL& gl = *Platform_GL();
    for (auto _ : state) {
        gl.ClearColor(0.1f, 0.2f, 0.3f, 1.0f);
        gl.Clear(gl::kColorBufferBit | gl::kDepthBufferBit | gl::kStencilBufferBit);
        gl.Finish();  // as the runner's view does: the offscreen driver's swap flushes nothing
        Platform_Window_Swap();
    }
    CountFrames(state);
    Platform_Window_Close();
}
BENCHMARK(BM_ClearAndSwap)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The bench game's link record: no compiled code.
void EmptyLink(CompiledCodeLink* record) { *record = CompiledCodeLink{}; }

// The runner's frame over an empty room, bracketed as the running state brackets it.
void BM_RunnerEmptyRoom(benchmark::State& state)
{
    ChooseDriver();
    datafile::Writer w;
    w.header.window_width = kWidth;
    w.header.window_height = kHeight;
    datafile::Room room;
    room.name = "rm_empty";
    room.width = kWidth;
    room.height = kHeight;
    w.AddRoom(room);
    std::vector<uint8_t> bytes;
    std::string error;
    const std::string path = SQ_BENCH_WORK_DIR "/sq_window_bench_" + std::to_string(getpid()) + ".ios";
    FILE* f = w.Build(bytes, error) ? std::fopen(path.c_str(), "wb") : nullptr;
    if (!f) {
        state.SkipWithError("the bench game could not be written");
        return;
    }
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    Code_SetLinkInit(EmptyLink);
    // The start-up log goes to standard output: keep it out of the benchmark's report.
    std::fflush(stdout);
    const int savedOut = dup(1), devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, 1);
    const bool ok = RunnerStartup({"-game", path, "-noerrors"}) && RunnerStartGame() && g_MainLoop.running;
    std::fflush(stdout);
    dup2(savedOut, 1);
    close(savedOut);
    close(devNull);
    std::remove(path.c_str());
    if (!ok || !Platform_Window_IsOpen()) {
        state.SkipWithError("the runner did not start in a window");
        RunnerEndGame();
        return;
    }
    g_MainLoop.frameLimit = false;  // no pacing: as many frames as the machine makes
    g_MainLoop.vsync = 0;
    for (auto _ : state) {
        GLView_BeginRender(false);
        MainTick();
        GLView_EndRender(GR_D3D_FlipRequested());
    }
    CountFrames(state);
    RunnerEndGame();
    GR_D3D_Finish();
    Platform_Window_Close();
    Code_SetLinkInit(nullptr);
}
BENCHMARK(BM_RunnerEmptyRoom)->Unit(benchmark::kMicrosecond)->UseRealTime();
}  // namespace
