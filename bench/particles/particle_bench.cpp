// bench/particles/particle_bench.cpp: one frame of 10,000 disk particles (a step of the system,
// then its drawing through the vertex batch, then the GL work finished), against the same
// arithmetic in a plain C++ loop over a flat array that writes its 60,000 vertices into one
// array and submits them in one client-array draw with the same built-in program, in the same
// run. The particles wobble in place (speed and direction wiggles, no drift), blend two colours
// and fade through three alphas, so every pass of the step does its work. Without a display
// the window is SDL's offscreen one (Mesa's llvmpipe).
#include "core/builtin_resources.h"
#include "core/colour.h"
#include "core/random.h"
#include "graphics/builtin_shaders.h"
#include "graphics/graphics_device.h"
#include "graphics/matrices.h"
#include "graphics/shader_program.h"
#include "graphics/vertex_batch.h"
#include "graphics/vertex_device.h"
#include "particles/particle_draw.h"
#include "particles/particle_system.h"
#include "particles/particle_type.h"
#include "platform/gl_functions.h"
#include "platform/window.h"

#include "support/bench_window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {
constexpr int kParticles = 10000, kWidth = 640, kHeight = 480;
constexpr int32_t kLife = 1000000000;
constexpr uint32_t kSrcAlpha = 0x0302, kOneMinusSrcAlpha = 0x0303;  // the normal blend
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

struct V24 {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

// Opens the window and starts the device; false (with the state skipped) without a context.
bool Open(benchmark::State& state)
{
    return BenchWindow_Open(state, kWidth, kHeight);
}

// Device off, window closed.
void Close(benchmark::State& state)
{
    state.counters["particles_per_second"] =
        benchmark::Counter(double(state.iterations()) * kParticles, benchmark::Counter::kIsRate);
    BenchWindow_Close();
}

// The type both sides follow: a small disk wobbling in place, red to blue, fading.
int32_t MakeType()
{
    const int32_t t = ParticleType_Create();
    ParticleType_SetShape(t, PT_SHAPE_DISK);
    ParticleType_SetSize(t, 0.1f, 0.2f, 0, 0);
    ParticleType_SetLife(t, kLife, kLife);
    ParticleType_SetSpeed(t, 0, 0, 0, 1);
    ParticleType_SetDirection(t, 0, 360, 0, 30);
    ParticleType_SetColour2(t, 0x0000FF, 0xFF0000);
    ParticleType_SetAlpha3(t, 1, 0.8f, 0.2f);
    return t;
}

// -1 up to 1 and back over v in [0, 4).
inline float Triangle(float v) { return (v > 2 ? 4 - v : v) - 1; }

// The engine: one step and one drawing of a system a frame.
void BM_ParticleSystem(benchmark::State& state)
{
    if (!Open(state))
        return;
    Resources_SetTable(Resources_BuiltinTable());
    Particle_Init();
    Particle_CreateShapeTextures();
    Random_SetSeed(1);
    const int32_t t = MakeType(), ps = ParticleSystem_Create(-1, true);
    const int32_t em = ParticleEmitter_Create(ps);
    ParticleEmitter_SetRegion(ps, em, PS_SHAPE_RECTANGLE, PS_DISTR_LINEAR, 20, 620, 20, 460);
    ParticleEmitter_Burst(ps, em, t, kParticles);
    const PlatformGL& gl = *Platform_GL();
    for (auto _ : state) {
        GR_D3D_StartFrame();
        GR_Clear(0xFF000000u, 0, 1, 1.0f);
        ParticleSystem_Update(ps);
        ParticleSystem_DrawIt(ps);
        GR_D3D_EndFrame(false);
        gl.Finish();
    }
    Particle_FreeAll();
    Close(state);
}
BENCHMARK(BM_ParticleSystem)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Without a device: the batch's allocations land in a scratch array whose flush draws nothing,
// so that only the work on the CPU side is measured.
std::vector<V24> s_scratch(size_t(kParticles) * 6);
size_t s_scratchAt = 0;
void* ScratchAlloc(int, void*, int, int count)
{
    if (s_scratchAt + size_t(count) > s_scratch.size())
        s_scratchAt = 0;
    s_scratchAt += size_t(count);
    return &s_scratch[s_scratchAt - size_t(count)];
}
void NoFlush() {}
void InstallScratch()
{
    VertexDevice d = VertexDevice_Get();
    d.batchAlloc = ScratchAlloc;
    d.batchFlush = NoFlush;
    VertexDevice_Install(&d);
}

// The engine's CPU side: a step and a drawing into the scratch batch.
void BM_ParticleSystemCpu(benchmark::State& state)
{
    InstallScratch();
    Resources_SetTable(Resources_BuiltinTable());
    Particle_Init();
    Random_SetSeed(1);
    const int32_t t = MakeType(), ps = ParticleSystem_Create(-1, true);
    const int32_t em = ParticleEmitter_Create(ps);
    ParticleEmitter_SetRegion(ps, em, PS_SHAPE_RECTANGLE, PS_DISTR_LINEAR, 20, 620, 20, 460);
    ParticleEmitter_Burst(ps, em, t, kParticles);
    for (auto _ : state) {
        ParticleSystem_Update(ps);
        ParticleSystem_DrawIt(ps);
        benchmark::DoNotOptimize(s_scratch.data());
    }
    Particle_FreeAll();
    VertexDevice_Install(nullptr);
    state.counters["particles_per_second"] =
        benchmark::Counter(double(state.iterations()) * kParticles, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParticleSystemCpu)->Unit(benchmark::kMicrosecond);

// One particle of the baseline, flat.
struct Plain {
    int32_t age, life;
    float x, y, speed, direction, angle, size, alpha;
    int32_t colour, seed;
};

// The baseline's particles: the same positions, directions, sizes and seeds drawn alike.
std::vector<Plain> PlainParticles()
{
    Random_SetSeed(1);
    std::vector<Plain> particles(kParticles);
    for (Plain& q : particles) {
        q = {0, kLife, 20 + 600 * float(Random_Real(1)), 20 + 440 * float(Random_Real(1)), 0,
             float(360 * Random_Real(1)), 0, 0.1f + 0.1f * float(Random_Real(1)), 1, 0x0000FF, Random_Int(100000)};
    }
    return particles;
}

// One step of the baseline and its quads written from v on; the end of what it wrote.
V24* PlainStep(std::vector<Plain>& particles, V24* v)
{
    const float directionWiggle = 30, speedWiggle = 1, alpha1 = 1, alpha2 = 0.8f, alpha3 = 0.2f;
    for (Plain& q : particles) {
        if (++q.age >= q.life)
            continue;
        q.speed = std::max(0.0f, q.speed);
        const int64_t age = q.age, seed = q.seed;
        const float dw = Triangle(float((age + 3 * seed) % 24) / 6), sw = Triangle(float((age + 4 * seed) % 20) * 0.2f);
        const double d = (q.direction + dw * directionWiggle) * kDegToRad;
        const float speed = q.speed + sw * speedWiggle;
        q.x += float(std::cos(d) * speed);
        q.y -= float(std::sin(d) * speed);
        q.colour = Colour_Merge(0x0000FF, 0xFF0000, std::min(float(q.age) / float(q.life), 1.0f));
        const float k = 2 * float(q.age) / float(q.life);
        q.alpha = k < 1 ? (1 - k) * alpha1 + k * alpha2 : (2 - k) * alpha2 + (k - 1) * alpha3;
        const float h = 32 * q.size, cx = std::trunc(q.x), cy = std::trunc(q.y);
        const uint32_t c = uint32_t(q.colour) | uint32_t(std::clamp(int(q.alpha * 255), 0, 255)) << 24;
        const V24 tl = {cx - h, cy - h, 0, c, 0, 0}, tr = {cx + h, cy - h, 0, c, 1, 0};
        const V24 br = {cx + h, cy + h, 0, c, 1, 1}, bl = {cx - h, cy + h, 0, c, 0, 1};
        v[0] = tl;
        v[1] = tr;
        v[2] = br;
        v[3] = br;
        v[4] = bl;
        v[5] = tl;
        v += 6;
    }
    return v;
}

// The baseline: the same step and quads in one loop over a flat array, one draw.
void BM_PlainLoop(benchmark::State& state)
{
    if (!Open(state))
        return;
    const PlatformGL& gl = *Platform_GL();
    const ShaderProgram* p = Shader_GetProgram(Shader_DefaultProgram(kFamilyTextured, 0));
    std::vector<Plain> particles = PlainParticles();
    std::vector<V24> vertices(size_t(kParticles) * 6);
    gl.UseProgram(uint32_t(p->program));
    const uint8_t white[4] = {255, 255, 255, 255};
    uint32_t texture = 0;
    gl.GenTextures(1, &texture);
    gl.BindTexture(gl::kTexture2D, texture);
    gl.TexImage2D(gl::kTexture2D, 0, int32_t(gl::kRgba), 1, 1, gl::kRgba, gl::kUnsignedByte, white);
    gl.TexParameteri(gl::kTexture2D, gl::kTextureMinFilter, int32_t(gl::kLinear));
    gl.Enable(gl::kBlend);
    gl.BlendFunc(kSrcAlpha, kOneMinusSrcAlpha);
    for (auto _ : state) {
        gl.ClearColor(0, 0, 0, 1);
        gl.Clear(gl::kColorBufferBit);
        V24* v = PlainStep(particles, vertices.data());
        gl.UniformMatrixfv(p->stdUniform[kUMatrices], 4, kMatricesMax, &g_Matrices[0][0]);
        const auto* base = reinterpret_cast<const uint8_t*>(vertices.data());
        gl.EnableVertexAttribArray(uint32_t(p->attrPosition));
        gl.EnableVertexAttribArray(uint32_t(p->attrColour));
        gl.EnableVertexAttribArray(uint32_t(p->attrTexcoord));
        gl.VertexAttribPointer(uint32_t(p->attrPosition), 3, gl::kFloat, 0, 24, base);
        gl.VertexAttribPointer(uint32_t(p->attrColour), 4, gl::kUnsignedByte, 1, 24, base + 12);
        gl.VertexAttribPointer(uint32_t(p->attrTexcoord), 2, gl::kFloat, 0, 24, base + 16);
        gl.DrawArrays(gl::kTriangles, 0, int32_t(v - vertices.data()));
        gl.Finish();
    }
    gl.DeleteTextures(1, &texture);
    gl.UseProgram(0);
    Close(state);
}
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The baseline's CPU side: the same step, its vertices handed over in one copy.
void BM_PlainLoopCpu(benchmark::State& state)
{
    std::vector<Plain> particles = PlainParticles();
    std::vector<V24> vertices(size_t(kParticles) * 6);
    for (auto _ : state) {
        const V24* end = PlainStep(particles, vertices.data());
        std::memcpy(s_scratch.data(), vertices.data(), size_t(end - vertices.data()) * sizeof(V24));
        benchmark::DoNotOptimize(s_scratch.data());
    }
    state.counters["particles_per_second"] =
        benchmark::Counter(double(state.iterations()) * kParticles, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainLoopCpu)->Unit(benchmark::kMicrosecond);
}  // namespace
