// game/models/weather/snow.cpp: the winter models: the falling snow flake (a hand-drawn convex
// octagon in the plane y = 0, a fan from a rim vertex facing +y, near white) and the footprint
// (a legacy fan of the twelve-sided disc of radius 8 from +y round counter-clockwise, closed on
// its first vertex, positions only: its drawer gives it colour and alpha).
#include "models/model_toolkit.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {
constexpr double kFlake = 15330017;

std::span<const ModelVertex> Flake()
{
    static const ModelVertex v[] = {
        {0, 0, -0.7, kFlake, 1},        {-0.476, 0, -0.476, kFlake, 1}, {-0.693, 0, 0, kFlake, 1},
        {-0.476, 0, 0.413, kFlake, 1},  {0, 0, 0.686, kFlake, 1},       {0.455, 0, 0.434, kFlake, 1},
        {0.7, 0, -0.007, kFlake, 1},    {0.476, 0, -0.462, kFlake, 1},
    };
    return v;
}
int32_t FlakeLine(int32_t k)
{
    constexpr int32_t kLines[] = {2, 3, 4, 8, 12, 16, 20, 24};
    return kLines[k];
}

std::span<const ModelVertex> Track()
{
    static const std::vector<ModelVertex> v = [] {
        std::vector<ModelVertex> out;
        for (int k = 0; k <= 12; ++k) {
            const double a = (90.0 + 30.0 * k) * std::numbers::pi / 180;
            const ModelPoint p = Model_Round4(ModelPoint{8 * std::cos(a), 8 * std::sin(a), 0});
            out.push_back({p.x, p.y, 0, 0, 1});
        }
        return out;
    }();
    return v;
}
int32_t TrackLine(int32_t k) { return k + 3; }

ModelScratch s_flake, s_track;
const ModelScript kFlakeScript = {"cll_Script_scr_mod_snow_flake", ModelVariant::Global, gv::mod_snow_flake, 6, false, -1,
                                  {.vertexLine = FlakeLine, .end = 26}, Flake, nullptr, &s_flake};
const ModelScript kTrackScript = {"cll_Script_scr_mod_snow_track", ModelVariant::Legacy, gv::mod_snow_track, 6, false, -1,
                                  {.create = 0, .begin = 1, .vertexLine = TrackLine, .end = 17}, Track, nullptr, &s_track};
}  // namespace

MODEL_SCRIPT(cll_Script_scr_mod_snow_flake, kFlakeScript)
MODEL_SCRIPT(cll_Script_scr_mod_snow_track, kTrackScript)
