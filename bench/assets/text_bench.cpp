// bench/assets/text_bench.cpp: glyphs per second of draw_text with a FreeType font whose glyphs
// are all in its cache (splitting, look-up, placement and quads), against writing the very same
// quads (captured once from draw_text) straight into the vertex batch, in the same run. Both
// draw a frame of 100 lines of 64 glyphs and finish its GL work. Without a display the window
// is SDL's offscreen one (Mesa's llvmpipe).
#include "assets/font.h"
#include "assets/text.h"
#include "graphics/draw_colour.h"
#include "graphics/graphics_device.h"
#include "graphics/vertex_batch.h"
#include "graphics/vertex_device.h"
#include "graphics/window_state.h"
#include "io/save_area.h"
#include "platform/gl_functions.h"
#include "platform/window.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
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

// Window, device, the DejaVu font with every glyph of the line cached; -1 without a context.
int32_t Open(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const char* why = "";
    if (!Platform_Window_Open("bench", kWidth, kHeight, false, &why)) {
        state.SkipWithError(why);
        return -1;
    }
    int w, h;
    Platform_Window_GetDrawableSize(&w, &h);
    GR_Window_Init(w, h);
    GR_D3D_Init(Platform_GL(), w, h, 0);
    SaveArea_SetProgramDirectory("/usr/share/fonts/truetype/dejavu");
    Font_Init();
    const int32_t font = Font_Add("DejaVuSans.ttf", 12, false, false, 32, 127);
    GR_Text_SetFont(font);
    GR_SetColour(0xFFFFFF);
    return Font_Get(font)->glyphCount > 1 ? font : -1;
}

// One frame of text through draw_text.
void DrawFrame()
{
    for (int i = 0; i < kLines; ++i) {
        char line[sizeof kLine];
        std::memcpy(line, kLine, sizeof kLine);
        GR_Text_Draw(line, -1, -1, 0, float(i * 4));
    }
}

void Close(benchmark::State& state)
{
    state.counters["glyphs_per_second"] = benchmark::Counter(double(state.iterations()) * kGlyphs, benchmark::Counter::kIsRate);
    Font_Init();
    SaveArea_Reset();
    GR_D3D_Finish();
    Platform_Window_Close();
}

// draw_text with a cached FreeType font.
void BM_DrawTextCachedFont(benchmark::State& state)
{
    if (Open(state) < 0)
        return;
    const PlatformGL& gl = *Platform_GL();
    for (auto _ : state) {
        GR_D3D_StartFrame();
        GR_Clear(0xFF000000u, 0, 1, 1.0f);
        DrawFrame();
        GR_D3D_EndFrame(false);
        gl.Finish();
    }
    Close(state);
}
BENCHMARK(BM_DrawTextCachedFont)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The baseline: the same quads, six vertices a glyph, written straight into the batch.
void BM_SameQuadsThroughBatch(benchmark::State& state)
{
    if (Open(state) < 0)
        return;
    const PlatformGL& gl = *Platform_GL();
    GR_D3D_StartFrame();
    DrawFrame();  // places every glyph in the cache
    GR_D3D_EndFrame(false);
    s_capture = Capture{};
    VertexDevice d = VertexDevice_Get();
    d.batchAlloc = CaptureAlloc;
    d.batchFlush = NoFlush;
    VertexDevice_Install(&d);
    DrawFrame();
    VertexDevice_Install(nullptr);
    const size_t quads = s_capture.vertices.size() / (6 * 24);
    for (auto _ : state) {
        GR_D3D_StartFrame();
        GR_Clear(0xFF000000u, 0, 1, 1.0f);
        for (size_t q = 0; q < quads; ++q)
            std::memcpy(VertexBatch_Alloc(4, s_capture.texture, 24, 6), s_capture.vertices.data() + q * 144, 144);
        GR_D3D_EndFrame(false);
        gl.Finish();
    }
    Close(state);
}
BENCHMARK(BM_SameQuadsThroughBatch)->Unit(benchmark::kMicrosecond)->UseRealTime();
}  // namespace
