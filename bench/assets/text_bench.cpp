// bench/assets/text_bench.cpp: glyphs per second of draw_text with a FreeType font whose glyphs
// are all in its cache (splitting, look-up, placement and quads), against writing the very same
// quads (captured once from draw_text) straight into the vertex batch, in the same run. Both
// draw a frame of 100 lines of 65 glyphs and finish its GL work. Without a display the window
// is SDL's offscreen one (Mesa's llvmpipe).
#include "assets/font.h"
#include "assets/text.h"
#include "graphics/draw_colour.h"
#include "graphics/graphics_device.h"
#include "graphics/vertex_batch.h"
#include "graphics/vertex_device.h"
#include "io/save_area.h"
#include "platform/gl_functions.h"
#include "platform/window.h"

#include "support/bench_window.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr int kLines = 100, kWidth = 640, kHeight = 480;
const char kLine[] = "The quick brown fox jumps over the lazy dog; 0123456789 ABCDEFGHI";
constexpr int kGlyphs = kLines * (sizeof kLine - 1);

struct Capture {
    std::vector<uint8_t> vertices;
    void* texture = nullptr;
};
Capture s_capture;

void* CaptureAlloc(int, void* texture, int, int count)
{
    s_capture.texture = texture;
    const size_t at = s_capture.vertices.size();
    s_capture.vertices.resize(at + size_t(count) * 24);
    return s_capture.vertices.data() + at;
}
void NoFlush() {}

// One frame of text through draw_text.
void DrawFrame()
{
    for (int i = 0; i < kLines; ++i) {
        char line[sizeof kLine];
        std::memcpy(line, kLine, sizeof kLine);
        GR_Text_Draw(line, -1, -1, 0, float(i * 4));
    }
}

// Window, device, the DejaVu font with every glyph of the line cached; -1 without a context.
// One whole frame is drawn first, so the glyphs are in the cache and the GL driver has built
// its programs for this drawing before the timing starts.
int32_t Open(benchmark::State& state)
{
    // Mesa's software driver takes and frees large blocks every frame. Left to itself, glibc
    // serves them by mmap, or from the heap once the process has freed a block as large (as the
    // baseline's capture does), and the two runs would time different allocators. One fixed
    // threshold for both.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    if (!BenchWindow_Open(state, kWidth, kHeight))
        return -1;
    SaveArea_SetProgramDirectory("/usr/share/fonts/truetype/dejavu");
    Font_Init();
    const int32_t font = Font_Add("DejaVuSans.ttf", 12, false, false, 32, 127);
    GR_Text_SetFont(font);
    GR_SetColour(0xFFFFFF);
    if (Font_Get(font)->glyphCount <= 1) {
        state.SkipWithError("DejaVuSans.ttf was not loaded");
        return -1;
    }
    GR_D3D_StartFrame();
    DrawFrame();
    GR_D3D_EndFrame(false);
    Platform_GL()->Finish();
    return font;
}

void Close(benchmark::State& state, int64_t calls)
{
    state.counters["draw_calls_per_frame"] = double(g_VertexBatch.drawCalls - calls) / double(state.iterations());
    state.counters["glyphs_per_second"] = benchmark::Counter(double(state.iterations()) * kGlyphs, benchmark::Counter::kIsRate);
    Font_Init();
    SaveArea_Reset();
    BenchWindow_Close();
}

// draw_text with a cached FreeType font.
void BM_DrawTextCachedFont(benchmark::State& state)
{
    if (Open(state) < 0)
        return;
    const PlatformGL& gl = *Platform_GL();
    const int64_t calls = g_VertexBatch.drawCalls;
    for (auto _ : state) {
        GR_D3D_StartFrame();
        GR_Clear(0xFF000000u, 0, 1, 1.0f);
        DrawFrame();
        GR_D3D_EndFrame(false);
        gl.Finish();
    }
    Close(state, calls);
}
BENCHMARK(BM_DrawTextCachedFont)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The baseline: the same quads, six vertices a glyph, written straight into the batch.
void BM_SameQuadsThroughBatch(benchmark::State& state)
{
    if (Open(state) < 0)
        return;
    const PlatformGL& gl = *Platform_GL();
    s_capture = Capture{};
    VertexDevice d = VertexDevice_Get();
    d.batchAlloc = CaptureAlloc;
    d.batchFlush = NoFlush;
    VertexDevice_Install(&d);
    DrawFrame();
    VertexDevice_Install(nullptr);
    const size_t quads = s_capture.vertices.size() / (6 * 24);
    const int64_t calls = g_VertexBatch.drawCalls;
    for (auto _ : state) {
        GR_D3D_StartFrame();
        GR_Clear(0xFF000000u, 0, 1, 1.0f);
        for (size_t q = 0; q < quads; ++q)
            std::memcpy(VertexBatch_Alloc(4, s_capture.texture, 24, 6), s_capture.vertices.data() + q * 144, 144);
        GR_D3D_EndFrame(false);
        gl.Finish();
    }
    Close(state, calls);
}
BENCHMARK(BM_SameQuadsThroughBatch)->Unit(benchmark::kMicrosecond)->UseRealTime();
}  // namespace
