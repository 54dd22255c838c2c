// PNG decoding of a 2048 x 2048 texture page: the engine's decoder (ReadPNGImage, with its
// transforms to RGBA) against libpng's simplified API reading the same file into RGBA, in the
// same run.
#include "datafile/png.h"
#include "graphics/image_png.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <vector>

namespace {
// A page with detail in every row (a checker of 4-pixel cells in two colours with alpha).
const std::vector<uint8_t>& Page()
{
    static const std::vector<uint8_t> png = datafile::Png_Checker(2048, 2048, 4, 0xFF8040FF, 0x2060A080);
    return png;
}

// libpng's simplified API: the baseline.
void BM_PngSimplifiedApi(benchmark::State& state)
{
    const std::vector<uint8_t>& png = Page();
    std::vector<uint8_t> out(2048 * 2048 * 4);
    for (auto _ : state) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, png.data(), png.size());
        image.format = PNG_FORMAT_RGBA;
        png_image_finish_read(&image, nullptr, out.data(), 0, nullptr);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_PngSimplifiedApi)->Unit(benchmark::kMillisecond);

// The engine's decoder.
void BM_ReadPNGImage(benchmark::State& state)
{
    const std::vector<uint8_t>& png = Page();
    for (auto _ : state) {
        int32_t w, h;
        benchmark::DoNotOptimize(ReadPNGImage(png.data(), png.size(), &w, &h, false));
        FreePNGImage();
    }
}
BENCHMARK(BM_ReadPNGImage)->Unit(benchmark::kMillisecond);
}  // namespace
