// game/models/plant/fallen_leaf.cpp: the fallen autumn leaf, one orange layer cupped upward with a
// short brown stem along +x and its far tip along -x: a fan of 20 triangles about its centre
// (0, 0, 0), ten along each side of the outline, every triangle facing up. The two sides are near,
// not exact, mirror images.
#include "models/model_toolkit.h"

#include <vector>

namespace {
constexpr double kStem = 79450, kInner = 84860, kEdge = 160959, kTip = 165855;
struct LeafPoint {
    ModelPoint p;
    double colour;
};
// The outline of each side from the stem's tip (5.55, 0, 1.2) to the far tip (-12.7, 0.05, 0).
constexpr LeafPoint kStemTip = {{5.55, 0, 1.2}, kStem};
constexpr LeafPoint kRight[10] = {
    {{4.95, -0.95, 1.9}, kStem}, {{0.35, -0.55, 0.25}, kInner}, {{-2.05, -4, 2.25}, kEdge},   {{-4.9, -5, 3.05}, kTip},
    {{-4.6, -3.15, 2.25}, kEdge}, {{-8.05, -4, 2.25}, kEdge},  {{-10.25, -2.55, 1.65}, kTip}, {{-8.95, -1.35, 1.2}, kEdge},
    {{-11.6, -0.95, 0.65}, kEdge}, {{-12.7, 0.05, 0}, kTip},
};
constexpr LeafPoint kLeft[10] = {
    {{5.1, 1, 1.9}, kStem},       {{0.35, 0.65, 0.25}, kInner}, {{-2.05, 4, 2.25}, kEdge},    {{-4.9, 5, 3.05}, kTip},
    {{-4.75, 3.35, 2.25}, kEdge}, {{-8.05, 4, 2.25}, kEdge},    {{-10.25, 2.45, 1.65}, kTip}, {{-9, 1.3, 1.2}, kEdge},
    {{-11.55, 0.85, 0.65}, kEdge}, {{-12.7, 0.05, 0}, kTip},
};

// Side y < 0: (later, earlier, centre); side y > 0: (later, centre, earlier).
std::span<const ModelVertex> Leaf()
{
    static const std::vector<ModelVertex> v = [] {
        const ModelPoint centre = {0, 0, 0};
        ModelEmitter e;
        for (int i = 0; i < 10; ++i) {
            const LeafPoint& earlier = i == 0 ? kStemTip : kRight[i - 1];
            e.Triangle(kRight[i].p, earlier.p, centre, kRight[i].colour, earlier.colour, kInner);
        }
        for (int i = 0; i < 10; ++i) {
            const LeafPoint& earlier = i == 0 ? kStemTip : kLeft[i - 1];
            e.Triangle(kLeft[i].p, centre, earlier.p, kLeft[i].colour, kInner, earlier.colour);
        }
        return e.vertices();
    }();
    return v;
}

ModelScratch s_leaf;
const ModelScript kLeafScript = {"cll_Script_scr_mod_fallen_leaf", ModelVariant::Global, gv::mod_fallen_leaf, 4, false, -1,
                                 ModelLines{}, Leaf, nullptr, &s_leaf};
}  // namespace

MODEL_SCRIPT(cll_Script_scr_mod_fallen_leaf, kLeafScript)
