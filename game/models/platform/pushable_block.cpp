// game/models/platform/pushable_block.cpp: the stone block a hero pushes, centred on its open
// bottom: walls rising almost straight from the foot ring (z 0) to a ring at 13, a bevel leaning
// in to the top rim at 16, and a top face sunken 0.2 in the middle. The three rings are octagons
// (two points on each side of the square, the corners cut off unevenly) in order of angle; each
// face runs counter-clockwise seen from outside.
#include "models/model_toolkit.h"

#include <array>

namespace {
constexpr double kFoot = 3366525, kMiddle = 3828623, kBevelRim = 4686509, kTopRim = 4687798, kSunken = 4159392;

using Ring = std::array<ModelPoint, 8>;
constexpr Ring kB = {{{7.7366, -5.2872, 0}, {7.9424, 3.905, 0}, {4.8655, 7.9777, 0}, {-5.2066, 7.9489, 0},
                      {-7.7074, 4.5677, 0}, {-7.9846, -4.4168, 0}, {-5.0067, -7.9494, 0}, {4.7835, -8.009, 0}}};
constexpr Ring kM = {{{7.6413, -5.9589, 13}, {7.4603, 3.7799, 13}, {5.5957, 7.5459, 13}, {-5.505, 7.7561, 13},
                      {-7.9131, 4.7961, 13}, {-7.8677, -4.0197, 13}, {-4.2895, -7.6607, 13}, {3.9939, -7.752, 13}}};
constexpr Ring kT = {{{6.6567, -5.129, 16}, {6.7484, 3.7811, 16}, {4.7846, 6.5872, 16}, {-5.1894, 6.4964, 16},
                      {-6.9184, 3.7163, 16}, {-6.4007, -5.2043, 16}, {-4.8439, -6.7721, 16}, {5.3419, -6.6943, 16}}};
// The top face's inner points: C0 at the rim's height, C1 to C3 sunken.
constexpr std::array<ModelPoint, 4> kC = {{{-5.2, 3.65, 16}, {-2.05, -3.55, 15.8}, {2.5, 3, 15.8}, {3.55, 0.65, 15.8}}};

// A point of the top face: T0 to T7 (0 to 7) or C0 to C3 (8 to 11).
struct TopPoint {
    ModelPoint p;
    double colour;
};
TopPoint Top(int k) { return k < 8 ? TopPoint{kT[size_t(k)], kTopRim} : TopPoint{kC[size_t(k - 8)], k == 8 ? kTopRim : kSunken}; }
constexpr int T0 = 0, T1 = 1, T2 = 2, T3 = 3, T4 = 4, T5 = 5, T6 = 6, T7 = 7, C0 = 8, C1 = 9, C2 = 10, C3 = 11;
constexpr int kTopFace[14][3] = {{T3, C0, T2}, {C0, T3, T4}, {C0, T4, T5}, {C0, T5, T6}, {C1, T6, T7},
                                 {C1, T7, T0}, {C2, T1, T2}, {T2, C0, C2}, {C3, T1, C2}, {C0, C3, C2},
                                 {C1, T0, C3}, {T0, T1, C3}, {C0, T6, C1}, {C3, C0, C1}};

std::span<const ModelVertex> PushableBlock()
{
    static const std::vector<ModelVertex> v = [] {
        ModelEmitter e;
        auto band = [&e](const Ring& lo, const Ring& hi, double cl, double ch) {
            for (size_t i = 0; i < 8; ++i) {
                const size_t j = (i + 1) % 8;
                e.Triangle(lo[i], lo[j], hi[j], cl, cl, ch);
                e.Triangle(hi[j], hi[i], lo[i], ch, ch, cl);
            }
        };
        band(kB, kM, kFoot, kMiddle);
        band(kM, kT, kMiddle, kBevelRim);
        for (const auto& t : kTopFace) {
            const TopPoint a = Top(t[0]), b = Top(t[1]), c = Top(t[2]);
            e.Triangle(a.p, b.p, c.p, a.colour, b.colour, c.colour);
        }
        return e.vertices();
    }();
    return v;
}

ModelScratch s_scratch;
const ModelScript kScript = {"cll_Script_scr_mod_pushable_block", ModelVariant::Global, gv::mod_pushable_block, 4, false,
                             -1, {}, PushableBlock, nullptr, &s_scratch};
}  // namespace

MODEL_SCRIPT(cll_Script_scr_mod_pushable_block, kScript)
