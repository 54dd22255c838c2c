// game/models/weather/rain.cpp: the rain models, all teal: the falling drop (a flat teardrop in
// the plane y = 0, point up, drawn as a strip of four triangles facing +y, fainter toward its
// point), the splash of a landed drop (three open four-sided pyramids of droplets around the
// landing point, every face out and up) and the puddle (a closed fan about its darker, more
// opaque centre, facing up).
#include "models/model_toolkit.h"

#include <vector>

namespace {
constexpr double kTeal = 9934592, kPuddleRim = 8421376, kPuddleCentre = 5855488;

std::span<const ModelVertex> Drop()
{
    static const ModelVertex v[] = {
        {0, 0, 6, kTeal, 0.3},      {2.6, 0, 0.06, kTeal, 0.6}, {-2.56, 0, 0.08, kTeal, 0.6},
        {2, 0, -2, kTeal, 0.8},     {-2, 0, -2, kTeal, 0.8},    {0, 0, -3, kTeal, 0.8},
    };
    return v;
}

// The splash: per pyramid its base centre and height; apex 2.5 above the base, base corners 1.5
// out along the axes, faces (E, N, A), (N, W, A), (W, S, A), (S, E, A).
struct Droplet {
    double cx, cy, h;
};
constexpr Droplet kDroplets[] = {{-3.5, -1.5, 1.5}, {3.5, -2.5, 3.5}, {1.5, 4.5, 2.5}};

std::span<const ModelVertex> Splat()
{
    static const std::vector<ModelVertex> v = [] {
        ModelEmitter e;
        for (const Droplet& d : kDroplets) {
            const ModelPoint base[4] = {
                {d.cx + 1.5, d.cy, d.h}, {d.cx, d.cy + 1.5, d.h}, {d.cx - 1.5, d.cy, d.h}, {d.cx, d.cy - 1.5, d.h}};
            const ModelPoint apex = {d.cx, d.cy, d.h + 2.5};
            for (int k = 0; k < 4; ++k)
                e.Triangle(base[k], base[(k + 1) % 4], apex, kTeal, kTeal, kTeal, 0.5);
        }
        return e.vertices();
    }();
    return v;
}

std::span<const ModelVertex> Puddle()
{
    static const std::vector<ModelVertex> v = [] {
        constexpr double rim[][2] = {{0, -14}, {8, -12},  {17, -7},  {20, 2},  {13, 10}, {9, 18},  {2, 20},
                                     {-4, 15}, {-15, 10}, {-19, 6},  {-16, -5}, {-10, -9}, {-6, -14}};
        std::vector<ModelVertex> out = {{0, 0, 0, kPuddleCentre, 0.8}};
        for (const auto& p : rim)
            out.push_back({p[0], p[1], 0, kPuddleRim, 0.5});
        out.push_back(out[1]);
        return out;
    }();
    return v;
}

// The source lines of the drop's vertices (3 to 8) and of the puddle's (3, 5, every third line
// from 8 to 41, then 42); the splash's statements are all on line 0.
int32_t DropLine(int32_t k) { return 3 + k; }
int32_t PuddleLine(int32_t k) { return k == 0 ? 3 : k == 1 ? 5 : k < 14 ? 8 + 3 * (k - 2) : 42; }

ModelScratch s_drop, s_splat, s_puddle;
const ModelScript kDropScript = {"cll_Script_scr_mod_rain_drop", ModelVariant::Global, gv::mod_rain_drop, 5, false, -1,
                                 {.format = 1, .begin = 1, .vertexLine = DropLine, .end = 10}, Drop, nullptr, &s_drop};
const ModelScript kSplatScript = {"cll_Script_scr_mod_rain_drop_splat", ModelVariant::Global, gv::mod_rain_drop_splat, 4,
                                  false, -1, ModelLines{}, Splat, nullptr, &s_splat};
const ModelScript kPuddleScript = {"cll_Script_scr_mod_rain_puddle", ModelVariant::Global, gv::mod_rain_puddle, 6, false,
                                   -1, {.format = 1, .begin = 1, .vertexLine = PuddleLine, .end = 45}, Puddle, nullptr,
                                   &s_puddle};
}  // namespace

MODEL_SCRIPT(cll_Script_scr_mod_rain_drop, kDropScript)
MODEL_SCRIPT(cll_Script_scr_mod_rain_drop_splat, kSplatScript)
MODEL_SCRIPT(cll_Script_scr_mod_rain_puddle, kPuddleScript)
