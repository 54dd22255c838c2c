// game/models/plant/blue_flower.cpp: the blue flower lying on the ground: four upper and four
// lower petals (each its own hand-placed six points about the common centre) around a small
// purple cone, every face up.
#include "models/model_toolkit.h"

#include <vector>

namespace {
struct PetalRing {
    double innerZ, outerZ, tipZ;
    double inner, outer, tip, centre;  // colours
};
constexpr PetalRing kUpper = {1.3, 1.8, 0.5, 8404992, 10309376, 5975552, 5975552};
constexpr PetalRing kLower = {0.65, 0.9, 0.25, 7945472, 8667648, 5975552, 5581568};

// A petal's A, B, C, D and E (x, y).
struct Petal {
    double a[2], b[2], c[2], d[2], e[2];
};
constexpr Petal kPetals[8] = {
    {{-1.95, 2}, {-2.18, -1.52}, {-4.4, -1.65}, {-4.45, 1.45}, {-6.55, 0.05}},
    {{1.86, 2.46}, {-1.8591, 2.0848}, {-1.3391, 4.5044}, {1.7569, 4.338}, {0.5068, 6.5306}},
    {{2.0848, -1.8591}, {1.8057, 2.1312}, {4.2742, 1.9529}, {4.5403, -1.1361}, {6.5375, 0.407}},
    {{-2.1312, -1.8057}, {1.8591, -2.0848}, {1.3391, -4.5044}, {-1.7569, -4.338}, {-0.5068, -6.5306}},
    {{0.0354, 2.7931}, {-2.6163, 0.4667}, {-4.278, 1.9445}, {-2.1213, 4.1719}, {-4.5962, 4.6669}},
    {{3.0547, 0.4243}, {0.1596, 2.7887}, {2.2382, 4.1319}, {4.3097, 1.8251}, {4.9762, 4.2595}},
    {{0.1596, -2.7887}, {2.7838, 0.2301}, {4.4032, -1.6414}, {2.4072, -4.0138}, {4.9105, -4.3349}},
    {{-2.7838, 0.2301}, {-0.1596, -2.7887}, {-2.2382, -4.1319}, {-4.3097, -1.8251}, {-4.9762, -4.2595}},
};

// A petal's triangles (A, B, M), (A, C, B), (D, C, A), (D, E, C).
void EmitPetal(ModelEmitter& e, const Petal& p, const PetalRing& r)
{
    const ModelPoint a = {p.a[0], p.a[1], r.innerZ}, b = {p.b[0], p.b[1], r.innerZ};
    const ModelPoint c = {p.c[0], p.c[1], r.outerZ}, d = {p.d[0], p.d[1], r.outerZ};
    const ModelPoint tip = {p.e[0], p.e[1], r.tipZ}, m = {0, 0, 0};
    e.Triangle(a, b, m, r.inner, r.inner, r.centre);
    e.Triangle(a, c, b, r.inner, r.outer, r.inner);
    e.Triangle(d, c, a, r.outer, r.outer, r.inner);
    e.Triangle(d, tip, c, r.outer, r.tip, r.outer);
}

std::vector<ModelVertex> Flower()
{
    ModelEmitter e;
    for (int i = 0; i < 4; ++i)
        EmitPetal(e, kPetals[i], kUpper);
    constexpr ModelPoint kApex = {0.1, 0.02, 1.28};
    constexpr double kApexColour = 10888385, kRimColour = 8986981, kRimZ = 0.86;
    const double rim[7][2] = {{-1.2, 0.14}, {-0.38, 1.14}, {0.7, 1}, {1.2, 0}, {1.02, -0.84}, {0.28, -1.24}, {-0.52, -1.04}};
    for (int k = 0; k < 7; ++k) {
        const int prev = (k + 6) % 7;  // (R1, R7, K), (R2, R1, K), ...
        e.Triangle({rim[k][0], rim[k][1], kRimZ}, {rim[prev][0], rim[prev][1], kRimZ}, kApex, kRimColour, kRimColour,
                   kApexColour);
    }
    for (int i = 4; i < 8; ++i)
        EmitPetal(e, kPetals[i], kLower);
    return e.vertices();
}

std::span<const ModelVertex> FlowerVertices()
{
    static const std::vector<ModelVertex> v = Flower();
    return v;
}
ModelScratch s_flower;
const ModelScript kFlower = {"cll_Script_scr_mod_blue_flower", ModelVariant::Global, gv::mod_blue_flower, 4, false, -1, {},
                             FlowerVertices, nullptr, &s_flower};
}  // namespace

MODEL_SCRIPT(cll_Script_scr_mod_blue_flower, kFlower)
