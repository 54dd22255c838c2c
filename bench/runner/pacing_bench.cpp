// bench/runner/pacing_bench.cpp: the CPU time that frame pacing costs, measured on whole runner
// processes (CPU time of the child, user and system): the headless demo for 600 frames at
// 60 fps against a loop written here that only sleeps to absolute deadlines for 600 frames;
// and the game's first room (the company logo) in an offscreen OpenGL window against a program
// written here that only clears and swaps at 60 Hz (at 640 x 480 and at the game's window size),
// and against one that also clears a surface and copies it over the window. Per-frame figures of the windowed pair are
// the difference between a long and a short run over the difference in frames, so that start-up
// and the splash cancel out. Each run is one iteration (the wall time is the paced time).
#include "platform/gl_functions.h"
#include "platform/monotonic_sleep.h"
#include "platform/window.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {
constexpr int kFrames = 600;
constexpr int64_t kPeriod = 1000000 / 60;
constexpr int kShortFrames = 60, kLongFrames = 300;

struct ChildCost {
    bool ok = false;
    double cpu = 0;   // seconds, user and system
    double wall = 0;  // seconds
};

// Seconds of a timeval.
double Seconds(const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; }

// Runs body in a child process (its standard output and error discarded) and measures it.
template <class Body>
ChildCost MeasureChild(Body&& body)
{
    ChildCost cost;
    const int64_t start = Platform_MonotonicMicros();
    const pid_t pid = fork();
    if (pid < 0)
        return cost;
    if (pid == 0) {
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, 1);
        dup2(devNull, 2);
        _exit(body());
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return cost;
    cost.wall = double(Platform_MonotonicMicros() - start) / 1e6;
    cost.cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    cost.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return cost;
}

// Runs a program with arguments in a child (a fresh save area; offscreen video unless told).
ChildCost MeasureProgram(std::vector<std::string> args)
{
    return MeasureChild([&args]() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        char area[] = SQ_BENCH_WORK_DIR "/sq_pacing_bench_XXXXXX";
        if (mkdtemp(area))
            setenv("XDG_DATA_HOME", area, 1);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        return 127;
    });
}

// Reports one measured run.
void Report(benchmark::State& state, const ChildCost& c, int frames)
{
    if (!c.ok) {
        state.SkipWithError("the child process failed");
        return;
    }
    state.SetIterationTime(c.wall);
    state.counters["cpu_s"] = c.cpu;
    state.counters["wall_s"] = c.wall;
    state.counters["cpu_us_per_frame"] = c.cpu * 1e6 / frames;
}

// The baseline: 600 frames of nothing but an absolute-deadline sleep at 60 fps.
void BM_AbsoluteDeadlineLoop(benchmark::State& state)
{
    for (auto _ : state)
        Report(state, MeasureChild([]() {
                   int64_t deadline = Platform_MonotonicMicros();
                   for (int k = 0; k < kFrames; k++) {
                       deadline += kPeriod;
                       Platform_SleepUntilMonotonic(deadline);
                   }
                   return 0;
               }),
               kFrames);
}
BENCHMARK(BM_AbsoluteDeadlineLoop)->Iterations(1)->Repetitions(2)->UseManualTime()->Unit(benchmark::kMillisecond);

// The headless demo room for 600 frames (cpu_s_frames: less the CPU of a one-frame run, which
// is the start-up and shut-down).
void BM_HeadlessDemo(benchmark::State& state)
{
    for (auto _ : state) {
        const ChildCost run = MeasureProgram({SQ_BENCH_DEMO_RUNNER, "-headless", "-frames", std::to_string(kFrames)});
        const ChildCost one = MeasureProgram({SQ_BENCH_DEMO_RUNNER, "-headless", "-frames", "1"});
        Report(state, run, kFrames);
        state.counters["cpu_s_frames"] = run.cpu - one.cpu;
    }
}
BENCHMARK(BM_HeadlessDemo)->Iterations(1)->Repetitions(2)->UseManualTime()->Unit(benchmark::kMillisecond);

// Reports the per-frame CPU of the difference between a long and a short run.
void ReportDifference(benchmark::State& state, const ChildCost& shortRun, const ChildCost& longRun)
{
    if (!shortRun.ok || !longRun.ok) {
        state.SkipWithError("the child process failed (no OpenGL window?)");
        return;
    }
    const double frames = kLongFrames - kShortFrames;
    state.SetIterationTime(longRun.wall - shortRun.wall);
    state.counters["cpu_us_per_frame"] = (longRun.cpu - shortRun.cpu) * 1e6 / frames;
    state.counters["wall_us_per_frame"] = (longRun.wall - shortRun.wall) * 1e6 / frames;
}

// Opens an offscreen window, runs prepare once (false: give up) and frame once a frame, each frame
// finished and swapped, at 60 Hz.
template <class Prepare, class Frame>
int PacedWindow(int frames, int width, int height, Prepare&& prepare, Frame&& frame)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const char* why = "";
    if (!Platform_Window_Open("bench", width, height, false, &why))
        return 1;
    Platform_Window_SetSwapInterval(0);
    const PlatformGL& gl = *Platform_GL();
    if (!prepare(gl))
        return 1;
    int64_t deadline = Platform_MonotonicMicros();
    for (int k = 0; k < frames; k++) {
        frame(gl);
        gl.Finish();
        Platform_Window_Swap();
        deadline += kPeriod;
        Platform_SleepUntilMonotonic(deadline);
    }
    Platform_Window_Close();
    return 0;
}

// The window's colour, depth and stencil cleared.
void ClearAll(const PlatformGL& gl, float grey)
{
    gl.ClearColor(grey, grey, grey, 1.0f);
    gl.Clear(gl::kColorBufferBit | gl::kDepthBufferBit | gl::kStencilBufferBit);
}

// The baseline of the windowed pair: an offscreen window cleared and swapped at 60 Hz.
int ClearAndSwap(int frames, int width, int height)
{
    return PacedWindow(
        frames, width, height, [](const PlatformGL&) { return true; },
        [](const PlatformGL& gl) { ClearAll(gl, 0.2f); });
}

// A baseline program's short and long runs at the size in the state's arguments.
void MeasureBaseline(benchmark::State& state, int (*program)(int frames, int width, int height))
{
    const int w = int(state.range(0)), h = int(state.range(1));
    for (auto _ : state) {
        const ChildCost a = MeasureChild([=]() { return program(kShortFrames, w, h); });
        const ChildCost b = MeasureChild([=]() { return program(kLongFrames, w, h); });
        ReportDifference(state, a, b);
    }
}

// At 640 x 480, and at the game's window size (1024 x 768, the logo room's size).
void BM_ClearAndSwap60Hz(benchmark::State& state) { MeasureBaseline(state, ClearAndSwap); }
BENCHMARK(BM_ClearAndSwap60Hz)
    ->Args({640, 480})
    ->Args({1024, 768})
    ->Iterations(1)
    ->Repetitions(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The shaders of the copy baseline: the texture times the vertex colour, like the engine's own.
const char kCopyVertex[] = "#version 120\nattribute vec2 in_Position;\nattribute vec2 in_TextureCoord;\n"
                           "varying vec2 v_texcoord;\nvoid main() {\n    gl_Position = vec4(in_Position, 0.0, 1.0);\n"
                           "    v_texcoord = in_TextureCoord;\n}\n";
const char kCopyFragment[] = "#version 120\nuniform sampler2D u_texture;\nvarying vec2 v_texcoord;\n"
                             "void main() { gl_FragColor = texture2D(u_texture, v_texcoord); }\n";

// A program of the copy baseline (0 when it does not build).
uint32_t CopyProgram(const PlatformGL& gl)
{
    const uint32_t program = gl.CreateProgram();
    for (auto [stage, text] : {std::pair{gl::kVertexShader, kCopyVertex}, std::pair{gl::kFragmentShader, kCopyFragment}}) {
        const uint32_t shader = gl.CreateShader(stage);
        gl.ShaderSource(shader, text);
        gl.CompileShader(shader);
        gl.AttachShader(program, shader);
    }
    gl.LinkProgram(program);
    int32_t linked = 0;
    gl.GetProgramiv(program, gl::kLinkStatus, &linked);
    return linked ? program : 0;
}

// The second baseline of the windowed pair: a surface of the window's size (colour texture, depth
// and stencil) cleared, the window cleared, the surface drawn over the whole window as one
// textured quad (blending and depth test off, as the engine copies its application surface),
// then swapped, at 60 Hz.
int ClearCopyAndSwap(int frames, int width, int height)
{
    uint32_t framebuffer = 0;
    auto prepare = [&](const PlatformGL& gl) {
        uint32_t texture = 0, depth = 0;
        gl.GenTextures(1, &texture);
        gl.BindTexture(gl::kTexture2D, texture);
        gl.TexImage2D(gl::kTexture2D, 0, int32_t(gl::kRgba), width, height, gl::kRgba, gl::kUnsignedByte, nullptr);
        for (uint32_t filter : {gl::kTextureMinFilter, gl::kTextureMagFilter})
            gl.TexParameteri(gl::kTexture2D, filter, int32_t(gl::kNearest));
        for (uint32_t wrap : {gl::kTextureWrapS, gl::kTextureWrapT})
            gl.TexParameteri(gl::kTexture2D, wrap, int32_t(gl::kClampToEdge));
        gl.GenRenderbuffers(1, &depth);
        gl.BindRenderbuffer(gl::kRenderbuffer, depth);
        gl.RenderbufferStorage(gl::kRenderbuffer, gl::kDepth24Stencil8, width, height);
        gl.GenFramebuffers(1, &framebuffer);
        gl.BindFramebuffer(gl::kFramebuffer, framebuffer);
        gl.FramebufferTexture2D(gl::kFramebuffer, gl::kColorAttachment0, gl::kTexture2D, texture, 0);
        gl.FramebufferRenderbuffer(gl::kFramebuffer, gl::kDepthStencilAttachment, gl::kRenderbuffer, depth);
        const uint32_t program = CopyProgram(gl);
        if (gl.CheckFramebufferStatus(gl::kFramebuffer) != gl::kFramebufferComplete || !program)
            return false;
        gl.UseProgram(program);
        const int32_t position = gl.GetAttribLocation(program, "in_Position");
        const int32_t coord = gl.GetAttribLocation(program, "in_TextureCoord");
        static const float kQuad[] = {-1, -1, 0, 0, 1, -1, 1, 0, 1, 1, 1, 1, -1, 1, 0, 1};
        gl.EnableVertexAttribArray(uint32_t(position));
        gl.EnableVertexAttribArray(uint32_t(coord));
        gl.VertexAttribPointer(uint32_t(position), 2, gl::kFloat, 0, 4 * sizeof(float), kQuad);
        gl.VertexAttribPointer(uint32_t(coord), 2, gl::kFloat, 0, 4 * sizeof(float), kQuad + 2);
        gl.Viewport(0, 0, width, height);
        return true;
    };
    return PacedWindow(frames, width, height, prepare, [&](const PlatformGL& gl) {
        gl.BindFramebuffer(gl::kFramebuffer, framebuffer);
        ClearAll(gl, 0.2f);
        gl.BindFramebuffer(gl::kFramebuffer, 0);
        ClearAll(gl, 0.0f);
        gl.DrawArrays(gl::kTriangleFan, 0, 4);
    });
}

// At the game's window size.
void BM_ClearCopyAndSwap60Hz(benchmark::State& state) { MeasureBaseline(state, ClearCopyAndSwap); }
BENCHMARK(BM_ClearCopyAndSwap60Hz)->Args({1024, 768})->Iterations(1)->Repetitions(2)->UseManualTime()->Unit(benchmark::kMillisecond);

// The game's logo room in an offscreen window, paced by the runner.
void BM_LogoRoomOffscreen(benchmark::State& state)
{
    for (auto _ : state) {
        const ChildCost a = MeasureProgram({SQ_BENCH_GAME_RUNNER, "-frames", std::to_string(kShortFrames)});
        const ChildCost b = MeasureProgram({SQ_BENCH_GAME_RUNNER, "-frames", std::to_string(kLongFrames)});
        ReportDifference(state, a, b);
    }
}
BENCHMARK(BM_LogoRoomOffscreen)->Iterations(1)->Repetitions(2)->UseManualTime()->Unit(benchmark::kMillisecond);
}  // namespace
