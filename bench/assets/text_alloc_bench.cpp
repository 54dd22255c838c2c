// bench/assets/text_alloc_bench.cpp: heap allocations of the draw_text builtin: a 20-character
// line drawn with a cached FreeType font through the builtin table, into a vertex device that
// keeps nothing (no window needed). Reports the allocations per call (counted by wrapping the C
// allocator, in builds without AddressSanitizer) and the time per call against the baseline of
// writing the same quads into that device, in the same run.
#include "assets/font.h"
#include "assets/text.h"
#include "builtins/text_builtins.h"
#include "core/builtin_table.h"
#include "core/rvalue.h"
#include "graphics/draw_colour.h"
#include "graphics/vertex_batch.h"
#include "graphics/vertex_device.h"
#include "io/save_area.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
std::atomic<bool> s_counting{false};
std::atomic<int64_t> s_allocations{0};
// Counts a block taken while counting.
inline void Count()
{
    if (s_counting.load(std::memory_order_relaxed))
        s_allocations.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCounted = false;  // the sanitizer owns the allocator
#else
constexpr bool kCounted = true;
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);
// The C allocator, counted.
void* malloc(size_t n) noexcept
{
    Count();
    return __libc_malloc(n);
}
// Counted.
void* calloc(size_t n, size_t size) noexcept
{
    Count();
    return __libc_calloc(n, size);
}
// Counted.
void* realloc(void* p, size_t n) noexcept
{
    Count();
    return __libc_realloc(p, n);
}
// Not counted.
void free(void* p) noexcept { __libc_free(p); }
}
#endif

namespace {
const char kLine[] = "Orbs 12 / 40  03:25.";  // 20 characters
static_assert(sizeof kLine == 21);

// Vertices go to one scratch block and are never drawn.
std::vector<uint8_t> s_scratch(1 << 20);
// Room in the scratch block (overwritten by every call).
void* ScratchAlloc(int, void*, int, int) { return s_scratch.data(); }
// Nothing is drawn.
void NoFlush() {}
// The quads of one line, captured once for the baseline.
std::vector<uint8_t> s_quads;
// Room at the end of the captured quads.
void* CaptureAlloc(int, void*, int, int count)
{
    const size_t at = s_quads.size();
    s_quads.resize(at + size_t(count) * 24);
    return s_quads.data() + at;
}

// The DejaVu font with the line's glyphs cached, the text builtins registered and the scratch
// device installed; false (skipped) without the font.
bool Open(benchmark::State& state)
{
    SaveArea_SetProgramDirectory("/usr/share/fonts/truetype/dejavu");
    Font_Init();
    const int32_t font = Font_Add("DejaVuSans.ttf", 12, false, false, 32, 127);
    if (Font_Get(font)->glyphCount <= 1) {
        state.SkipWithError("DejaVuSans.ttf was not loaded");
        return false;
    }
    GR_Text_SetFont(font);
    GR_SetColour(0xFFFFFF);
    RegisterTextBuiltins();
    VertexDevice d = VertexDevice_Get();
    d.batchAlloc = ScratchAlloc;
    d.batchFlush = NoFlush;
    VertexDevice_Install(&d);
    return true;
}

// The device, builtins, fonts and save area back as they were.
void Close()
{
    VertexDevice_Install(nullptr);
    free_builtins();
    Font_Init();
    SaveArea_Reset();
}

// draw_text (0, 0, line) as compiled code calls it.
void BM_DrawTextBuiltinLine(benchmark::State& state)
{
    if (!Open(state))
        return;
    int32_t index = -1;
    find_function("draw_text", &index);
    RValue x{}, y{}, text{}, result{};
    rvalue_set_real(&x, 0);
    rvalue_set_real(&y, 0);
    RValue_InitString(&text, kLine);
    rvalue_set_undefined(&result);
    RValue* args[] = {&x, &y, &text};
    Call_BuiltinFunction(nullptr, nullptr, &result, 3, index, args);  // glyphs placed, buffers grown
    s_allocations = 0;
    s_counting = true;
    for (auto _ : state)
        Call_BuiltinFunction(nullptr, nullptr, &result, 3, index, args);
    s_counting = false;
    state.counters["allocations_per_call"] =
        kCounted ? double(s_allocations.load()) / double(state.iterations()) : -1.0;
    rvalue_set_undefined(&text);
    Close();
}
BENCHMARK(BM_DrawTextBuiltinLine);

// The baseline: the same quads written into the same device.
void BM_SameLineQuadsWritten(benchmark::State& state)
{
    if (!Open(state))
        return;
    VertexDevice d = VertexDevice_Get();
    d.batchAlloc = CaptureAlloc;
    VertexDevice_Install(&d);
    char line[sizeof kLine];
    std::memcpy(line, kLine, sizeof kLine);
    s_quads.clear();
    GR_Text_Draw(line, -1, -1, 0, 0);
    d.batchAlloc = ScratchAlloc;
    VertexDevice_Install(&d);
    const size_t bytes = s_quads.size();
    for (auto _ : state) {
        for (size_t at = 0; at < bytes; at += 144)
            std::memcpy(VertexBatch_Alloc(4, nullptr, 24, 6), s_quads.data() + at, 144);
        benchmark::ClobberMemory();
    }
    Close();
}
BENCHMARK(BM_SameLineQuadsWritten);
}  // namespace
