// game/models/shadow/shadow.cpp: the round drop shadow under the hero and the orbs: a flat black
// disc of radius 8 at alpha 0.5 (a fan of ten triangles about its corner at 90 degrees) and a
// rim out to radius 8 / 0.9 fading to alpha 0 (two triangles a section, from 180 degrees on),
// both twelve-sided with a corner on +x, at z 0, every triangle facing up.
#include "models/model_toolkit.h"

#include <vector>

namespace {
constexpr double kInner = 8, kOuter = 8 / 0.9, kInnerAlpha = 0.5;

std::span<const ModelVertex> Shadow()
{
    static const std::vector<ModelVertex> vertices = [] {
        const auto angles = Model_Angles(12, 0, 30);
        const auto p = Model_Ring(0, 0, 0, kInner, angles), q = Model_Ring(0, 0, 0, kOuter, angles);
        const auto inner = [&p](int k) { return Model_Round4(p[size_t(k % 12)]); };
        const auto outer = [&q](int k) { return Model_Round4(q[size_t(k % 12)]); };
        ModelEmitter e;
        for (int k : {0, 1, 4, 5, 6, 7, 8, 9, 10, 11})
            e.Triangle(inner(k + 1), inner(3), inner(k), 0, 0, 0, kInnerAlpha);
        std::vector<ModelVertex> v = e.vertices();
        const auto add = [&v](ModelPoint a, double alpha) { v.push_back({a.x, a.y, a.z, 0, alpha}); };
        for (int i = 0; i < 12; ++i) {
            const int k = (6 + i) % 12;
            add(inner(k), kInnerAlpha), add(outer(k), 0), add(inner(k + 1), kInnerAlpha);
            add(outer(k), 0), add(outer(k + 1), 0), add(inner(k + 1), kInnerAlpha);
        }
        return v;
    }();
    return vertices;
}

ModelScratch s_shadow;
const ModelScript kShadow = {"cll_Script_scr_mod_shadow", ModelVariant::Global, gv::mod_shadow, 4, false, -1,
                             ModelLines{}, Shadow, nullptr, &s_shadow};
}  // namespace

MODEL_SCRIPT(cll_Script_scr_mod_shadow, kShadow)
