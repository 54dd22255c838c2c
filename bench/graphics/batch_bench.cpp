// bench/graphics/batch_bench.cpp: sprite-like quads a frame through the vertex batch (10,000
// textured quads of two triangles, each reserved and written in place), against a plain GL
// program that submits the same 60,000 vertices in one client-array draw with the same
// built-in program, in the same run. Both finish the frame's GL work. Without a display the
// window is SDL's offscreen one (Mesa's llvmpipe).
#include "graphics/builtin_shaders.h"
#include "graphics/graphics_device.h"
#include "graphics/matrices.h"
#include "graphics/shader_program.h"
#include "graphics/vertex_batch.h"
#include "platform/gl_functions.h"
#include "platform/window.h"

#include "support/bench_window.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {
constexpr int kQuads = 10000, kWidth = 640, kHeight = 480;

struct V24 {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

// Writes quad i's six vertices.
inline void Quad(V24* v, int i)
{
    const float x = float(i % 100) * 6.0f, y = float(i / 100) * 4.0f;
    v[0] = {x, y, 0, 0xFFFFFFFFu, 0, 0};
    v[1] = {x + 8, y, 0, 0xFFFFFFFFu, 1, 0};
    v[2] = {x, y + 8, 0, 0xFFFFFFFFu, 0, 1};
    v[3] = {x + 8, y, 0, 0xFFFFFFFFu, 1, 0};
    v[4] = {x + 8, y + 8, 0, 0xFFFFFFFFu, 1, 1};
    v[5] = {x, y + 8, 0, 0xFFFFFFFFu, 0, 1};
}

// Opens the window and starts the device; false (with the state skipped) without a context.
bool Open(benchmark::State& state)
{
    return BenchWindow_Open(state, kWidth, kHeight);
}

// Device off, window closed.
void Close(benchmark::State& state)
{
    state.counters["quads_per_second"] = benchmark::Counter(double(state.iterations()) * kQuads, benchmark::Counter::kIsRate);
    BenchWindow_Close();
}

// The batch: every quad reserved and written in place.
void BM_BatchQuads(benchmark::State& state)
{
    if (!Open(state))
        return;
    const PlatformGL& gl = *Platform_GL();
    for (auto _ : state) {
        GR_D3D_StartFrame();
        GR_Clear(0xFF000000u, 0, 1, 1.0f);
        for (int i = 0; i < kQuads; i++)
            Quad(static_cast<V24*>(VertexBatch_Alloc(4, nullptr, 24, 6)), i);
        GR_D3D_EndFrame(false);
        gl.Finish();
    }
    Close(state);
}
BENCHMARK(BM_BatchQuads)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The baseline: the same vertices written into one array, one client-array draw.
void BM_PlainClientArrayQuads(benchmark::State& state)
{
    if (!Open(state))
        return;
    const PlatformGL& gl = *Platform_GL();
    const ShaderProgram* p = Shader_GetProgram(Shader_DefaultProgram(kFamilyTextured, 0));
    std::vector<V24> vertices(size_t(kQuads) * 6);
    gl.UseProgram(uint32_t(p->program));
    const uint8_t white[4] = {255, 255, 255, 255};
    uint32_t texture = 0;
    gl.GenTextures(1, &texture);
    gl.BindTexture(gl::kTexture2D, texture);
    gl.TexImage2D(gl::kTexture2D, 0, int32_t(gl::kRgba), 1, 1, gl::kRgba, gl::kUnsignedByte, white);
    gl.TexParameteri(gl::kTexture2D, gl::kTextureMinFilter, int32_t(gl::kLinear));
    for (auto _ : state) {
        gl.ClearColor(0, 0, 0, 1);
        gl.Clear(gl::kColorBufferBit);
        for (int i = 0; i < kQuads; i++)
            Quad(&vertices[size_t(i) * 6], i);
        gl.UniformMatrixfv(p->stdUniform[kUMatrices], 4, kMatricesMax, &g_Matrices[0][0]);
        const auto* base = reinterpret_cast<const uint8_t*>(vertices.data());
        gl.EnableVertexAttribArray(uint32_t(p->attrPosition));
        gl.EnableVertexAttribArray(uint32_t(p->attrColour));
        gl.EnableVertexAttribArray(uint32_t(p->attrTexcoord));
        gl.VertexAttribPointer(uint32_t(p->attrPosition), 3, gl::kFloat, 0, 24, base);
        gl.VertexAttribPointer(uint32_t(p->attrColour), 4, gl::kUnsignedByte, 1, 24, base + 12);
        gl.VertexAttribPointer(uint32_t(p->attrTexcoord), 2, gl::kFloat, 0, 24, base + 16);
        gl.DrawArrays(gl::kTriangles, 0, kQuads * 6);
        gl.Finish();
    }
    gl.DeleteTextures(1, &texture);
    gl.UseProgram(0);
    Close(state);
}
BENCHMARK(BM_PlainClientArrayQuads)->Unit(benchmark::kMicrosecond)->UseRealTime();
}  // namespace
