// game/models/tree/sticks.cpp: the fallen stick and its broken-off stub. The stick is a six-ridged
// log along x with a low pyramid of cut wood on each end; the stub is a six-sided twig along +z
// with a cut top and no base, placed unscaled on the stick's axis by the stick object.
#include "models/model_toolkit.h"

#include <vector>

namespace {
// Turns small tables of constant points into two triangle meshes. Stick and Stub each walk six
// positions around their shape, wrapping from the last to the first, and emit the sides and cut
// ends together. StickVertices and StubVertices keep the results, and the script records at the
// end refer to those functions. The two rim and centre shades here serve both meshes, so the cut
// wood matches.
constexpr double kRim = 4690394, kTip = 6201055;

// ---- mod_stick ----
struct Ridge {
    ModelPoint near, far;
    // Used at both ends of the ridge, so the bark shade varies around the log but not along it.
    double colour;
};
constexpr Ridge kRidges[6] = {
    {{0, 2.7846, 0.83}, {16, 2.9668, 0.66}, 2306712},     {{-0.12, 2.9989, -0.69}, {16.08, 2.8704, -0.52}, 2043015},
    {{-0.1, 1.3714, -1.5}, {16.1, 1.6714, -1.42}, 1910906}, {{0, 0.0439, -0.81}, {16, 0.1511, -0.89}, 2043015},
    {{0, 0.0011, 0.63}, {16, 0.1189, 0.76}, 2306712},      {{-0.04, 1.65, 1.48}, {16.06, 1.3821, 1.51}, 2504360}};
constexpr ModelPoint kNearTip = {-0.27, 1.4786, -0.1}, kFarTip = {16.24, 1.5, 0.15};

std::vector<ModelVertex> Stick()
{
    ModelEmitter e;
    for (int k = 0; k < 6; ++k) {
        // Adding 5 steps back one ridge without a negative index: k = 0 pairs ridge 0 with ridge
        // 5.
        const Ridge &r = kRidges[k], &p = kRidges[(k + 5) % 6];
        e.Triangle(r.near, p.near, r.far, r.colour, p.colour, r.colour);
        e.Triangle(p.far, r.far, p.near, p.colour, r.colour, p.colour);
        // The caps take p and r in opposite orders, which turns this one toward -x and the next
        // toward +x.
        e.Triangle(kNearTip, p.near, r.near, kTip, kRim, kRim);
        e.Triangle(kFarTip, r.far, p.far, kTip, kRim, kRim);
    }
    return e.vertices();
}

// ---- mod_stick_stub ----
constexpr ModelPoint kBase[6] = {{0.684, -0.149, 1.28}, {0.299, 0.496, 1.06},  {-0.351, 0.451, 1.06},
                                 {-0.626, 0.001, 1.28}, {-0.261, -0.654, 1.06}, {0.409, -0.644, 1.06}};
constexpr ModelPoint kTop[6] = {{0.8166, -0.125, 1.939}, {0.6299, 0.3617, 2.2072}, {0.142, 0.3567, 2.058},
                                {-0.2125, -0.08, 2.1205}, {0.1174, -0.3717, 2.3823}, {0.5999, -0.5217, 1.9772}};
// Its height lies within the rim's 1.939 to 2.3823, so the cut is uneven, not a peak.
constexpr ModelPoint kStubTip = {0.3291, -0.08, 2.025};
constexpr double kStubBase = 1977222, kStubTop = 2174866;

std::vector<ModelVertex> Stub()
{
    ModelEmitter e;
    for (int k = 0; k < 6; ++k) {
        const int j = (k + 1) % 6;
        e.Triangle(kBase[k], kBase[j], kTop[j], kStubBase, kStubBase, kStubTop);
        e.Triangle(kTop[j], kTop[k], kBase[k], kStubTop, kStubTop, kStubBase);
        e.Triangle(kTop[j], kStubTip, kTop[k], kRim, kTip, kRim);
    }
    return e.vertices();
}

std::span<const ModelVertex> StickVertices()
{
    // Static because the returned span only points into the vector; a local one would leave it
    // dangling.
    static const std::vector<ModelVertex> v = Stick();
    return v;
}
std::span<const ModelVertex> StubVertices()
{
    static const std::vector<ModelVertex> v = Stub();
    return v;
}
ModelScratch s_stick, s_stub;
const ModelScript kStick = {"cll_Script_scr_mod_stick", ModelVariant::Global, gv::mod_stick, 4, false, -1, {},
                            StickVertices, nullptr, &s_stick};
const ModelScript kStub = {"cll_Script_scr_mod_stick_stub", ModelVariant::Global, gv::mod_stick_stub, 4, false, -1, {},
                           StubVertices, nullptr, &s_stub};
}  // namespace

MODEL_SCRIPT(cll_Script_scr_mod_stick, kStick)
MODEL_SCRIPT(cll_Script_scr_mod_stick_stub, kStub)
