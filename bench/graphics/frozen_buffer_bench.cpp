// bench/graphics/frozen_buffer_bench.cpp: a frozen vertex buffer of 100,000 small triangles
// (a script format of position, colour and texture coordinates) submitted every frame, against
// the same bytes in a GL array buffer drawn with one raw glDrawArrays by the same built-in
// program, in the same run. Both finish the frame's GL work. Without a display the window is
// SDL's offscreen one (Mesa's llvmpipe).
#include "graphics/builtin_shaders.h"
#include "graphics/graphics_device.h"
#include "graphics/matrices.h"
#include "graphics/shader_program.h"
#include "graphics/vertex_batch.h"
#include "graphics/vertex_buffer.h"
#include "graphics/vertex_format.h"
#include "platform/gl_functions.h"
#include "platform/window.h"

#include "support/bench_window.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {
constexpr int kTriangles = 100000, kWidth = 640, kHeight = 480;

struct V24 {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

// The vertices: one small triangle per cell of a grid over the window.
std::vector<V24> Vertices()
{
    std::vector<V24> v;
    v.reserve(size_t(kTriangles) * 3);
    for (int i = 0; i < kTriangles; i++) {
        const float x = float(i % 400) * 1.6f, y = float(i / 400) * 1.9f;
        v.push_back({x, y, 0, 0xFFFFFFFFu, 0, 0});
        v.push_back({x + 1.5f, y, 0, 0xFFFFFFFFu, 1, 0});
        v.push_back({x, y + 1.5f, 0, 0xFFFFFFFFu, 0, 1});
    }
    return v;
}

// Opens the window and starts the device; false (with the state skipped) without a context.
bool Open(benchmark::State& state)
{
    return BenchWindow_Open(state, kWidth, kHeight);
}

// Device off, window closed, the rate recorded.
void Close(benchmark::State& state)
{
    state.counters["triangles_per_second"] =
        benchmark::Counter(double(state.iterations()) * kTriangles, benchmark::Counter::kIsRate);
    BenchWindow_Close();
}

// The engine: a user format and a frozen buffer, drawn each frame.
void BM_FrozenVertexBuffer(benchmark::State& state)
{
    if (!Open(state))
        return;
    VertexFormat_BuildBegin();
    VertexFormat_BuildAdd(kVertexFloat3, kUsagePosition, true);
    VertexFormat_BuildAdd(kVertexColour, kUsageColour, true);
    VertexFormat_BuildAdd(kVertexFloat2, kUsageTexcoord, true);
    const int format = VertexFormat_BuildEnd();
    const std::vector<V24> v = Vertices();
    VertexBuffer* vb = VertexBuffer_New();
    if (!VertexBuffer_Init(vb, format, int(v.size()), 0)) {
        state.SkipWithError("no GL buffer");
        Close(state);
        return;
    }
    VertexBuffer_Upload(vb, v.data(), v.size() * sizeof(V24));
    const PlatformGL& gl = *Platform_GL();
    for (auto _ : state) {
        GR_D3D_StartFrame();
        GR_Clear(0xFF000000u, 0, 1, 1.0f);
        VertexBuffer_Draw(4, int(v.size()), 0, nullptr, vb);
        GR_D3D_EndFrame(false);
        gl.Finish();
    }
    VertexBuffer_Delete(vb);
    VertexFormat_Delete(VertexFormat_Find(format));
    Close(state);
}
BENCHMARK(BM_FrozenVertexBuffer)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The baseline: the same bytes in a GL buffer, one raw glDrawArrays with the same program.
void BM_RawGLDrawArrays(benchmark::State& state)
{
    if (!Open(state))
        return;
    const PlatformGL& gl = *Platform_GL();
    const ShaderProgram* p = Shader_GetProgram(Shader_DefaultProgram(kFamilyTextured, 0));
    const std::vector<V24> v = Vertices();
    uint32_t buffer = 0, texture = 0;
    gl.GenBuffers(1, &buffer);
    gl.BindBuffer(gl::kArrayBuffer, buffer);
    gl.BufferData(gl::kArrayBuffer, intptr_t(v.size() * sizeof(V24)), v.data(), gl::kStaticDraw);
    const uint8_t white[4] = {255, 255, 255, 255};
    gl.GenTextures(1, &texture);
    gl.BindTexture(gl::kTexture2D, texture);
    gl.TexImage2D(gl::kTexture2D, 0, int32_t(gl::kRgba), 1, 1, gl::kRgba, gl::kUnsignedByte, white);
    gl.TexParameteri(gl::kTexture2D, gl::kTextureMinFilter, int32_t(gl::kLinear));
    gl.UseProgram(uint32_t(p->program));
    for (auto _ : state) {
        gl.ClearColor(0, 0, 0, 1);
        gl.Clear(gl::kColorBufferBit);
        gl.UniformMatrixfv(p->stdUniform[kUMatrices], 4, kMatricesMax, &g_Matrices[0][0]);
        gl.BindBuffer(gl::kArrayBuffer, buffer);
        gl.EnableVertexAttribArray(uint32_t(p->attrPosition));
        gl.EnableVertexAttribArray(uint32_t(p->attrColour));
        gl.EnableVertexAttribArray(uint32_t(p->attrTexcoord));
        gl.VertexAttribPointer(uint32_t(p->attrPosition), 3, gl::kFloat, 0, 24, nullptr);
        gl.VertexAttribPointer(uint32_t(p->attrColour), 4, gl::kUnsignedByte, 1, 24, reinterpret_cast<const void*>(12));
        gl.VertexAttribPointer(uint32_t(p->attrTexcoord), 2, gl::kFloat, 0, 24, reinterpret_cast<const void*>(16));
        gl.DrawArrays(gl::kTriangles, 0, int32_t(v.size()));
        gl.BindBuffer(gl::kArrayBuffer, 0);
        gl.Finish();
    }
    gl.DeleteBuffers(1, &buffer);
    gl.DeleteTextures(1, &texture);
    gl.UseProgram(0);
    Close(state);
}
BENCHMARK(BM_RawGLDrawArrays)->Unit(benchmark::kMicrosecond)->UseRealTime();
}  // namespace
