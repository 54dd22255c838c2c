// game/models/plant/blue_berry.cpp: the blue berry: 14 points on a sphere of radius 2, two poles
// on a tilted axis and two rings of six between them turned half a step against each other; a
// six-sided antiprism capped by a six-sided pyramid at each end, 24 flat triangles facing out in
// four blues. Emitted in six groups (band, cap at P4, cap at P6, band). Every statement of the
// script is on line 0.
#include "models/model_toolkit.h"

#include <vector>

namespace {
constexpr double kC1 = 9519688, kC2 = 7546398, kC3 = 9252901, kC4 = 6304552;
struct BerryPoint {
    ModelPoint p;
    double colour;
};
// P1 to P14.
constexpr BerryPoint kPoints[14] = {
    {{1.5731, -0.7537, 0.9784}, kC1},  {{1.8901, 0.6535, 0.0195}, kC3},   {{0.4759, 1.6535, 1.0195}, kC1},
    {{1.4142, -1, -1}, kC2},           {{0.1589, 0.2463, 1.9784}, kC1},   {{-1.4142, 1, 1}, kC1},
    {{1.0241, 0.9072, -1.4589}, kC2},  {{-0.3901, 1.9072, -0.4589}, kC3}, {{-0.1589, -0.2463, -1.9784}, kC2},
    {{-1.5731, 0.7537, -0.9784}, kC4}, {{-0.4759, -1.6535, -1.0195}, kC2}, {{-1.8901, -0.6535, -0.0195}, kC3},
    {{0.3901, -1.9072, 0.4589}, kC3},  {{-1.0241, -0.9072, 1.4589}, kC1},
};
// Ring S (the side of P4) and ring N (the side of P6), as point numbers.
constexpr int kS[6] = {1, 2, 7, 9, 11, 13}, kN[6] = {3, 8, 10, 12, 14, 5};
constexpr int kPoleS = 4, kPoleN = 6;

std::span<const ModelVertex> BlueBerry()
{
    static const std::vector<ModelVertex> v = [] {
        ModelEmitter e;
        auto tri = [&e](int a, int b, int c) {
            const BerryPoint &pa = kPoints[a - 1], &pb = kPoints[b - 1], &pc = kPoints[c - 1];
            e.Triangle(pa.p, pb.p, pc.p, pa.colour, pb.colour, pc.colour);
        };
        for (int g = 0; g < 6; ++g) {
            const int s = kS[g], s1 = kS[(g + 1) % 6], n = kN[g], n0 = kN[(g + 5) % 6];
            tri(s, s1, n);
            tri(s1, s, kPoleS);
            tri(n0, n, kPoleN);
            tri(n, n0, s);
        }
        return e.vertices();
    }();
    return v;
}

ModelScratch s_blueBerry;
const ModelScript kBlueBerryScript = {"cll_Script_scr_mod_blue_berry", ModelVariant::Global, gv::mod_blue_berry, 4, false, -1,
                                      {}, BlueBerry, nullptr, &s_blueBerry};
}  // namespace

MODEL_SCRIPT(cll_Script_scr_mod_blue_berry, kBlueBerryScript)
