// game/models/critter/fire_fly.cpp: the fire fly, drawn from four models: two wing poses (the
// same body and head, the two wings' tips swept back in pose 1 and raised in pose 2), the yellow
// butt and the flat yellow glow that fades out to its rim. Body, head and butt are spindles by
// one rule (two apexes on the long axis and two rings of six points about it), every face away
// from the axis; each wing is one triangle, opaque at its root and clear at its tips, emitted
// with both windings so that it shows from above and below.
#include "models/model_toolkit.h"

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace {
// A spindle's positions: rear apex, front apex, and rings 1 and 2 at the nominal angles 30, 90,
// 150, 210, 270 and 330 degrees about x (from +y toward +z), and their colours.
struct Spindle {
    ModelPoint rear, front;
    std::array<ModelPoint, 6> ring1, ring2;
    double apexColour;
    std::array<double, 6> colours;  // by angle, for both rings
};

constexpr double kTop = 4221534, kSide = 3297865, kUnder = 2506808, kYellow = 65535, kWing = 4685443;

constexpr Spindle kBody = {{1.26, 0, 0},
                           {5.1, 0, 0},
                           {{{1.935, 1.0125, 0.5846}, {1.935, 0, 1.1692}, {1.935, -1.0125, 0.5846},
                             {1.935, -1.0125, -0.5846}, {1.935, 0, -1.1692}, {1.935, 1.0125, -0.5846}}},
                           {{{4.2, 1.35, 0.7794}, {4.2, 0, 1.5589}, {4.2, -1.35, 0.7794}, {4.2, -1.35, -0.7794},
                             {4.2, 0, -1.5589}, {4.2, 1.35, -0.7794}}},
                           kTop,
                           {kTop, kTop, kTop, kSide, kUnder, kSide}};
constexpr Spindle kHead = {{4.5, 0, 0.6},
                           {6.6, 0, 0.54},
                           {{{4.95, 0.9, 0.9897}, {4.95, 0, 1.3794}, {4.95, -0.9, 0.9897}, {4.95, -0.9, 0.2103},
                             {4.95, 0, -0.1794}, {4.95, 0.9, 0.2103}}},
                           {{{6.15, 0.9, 0.8908}, {6.15, 0, 1.2415}, {6.15, -0.9, 0.8908}, {6.45, -0.9, 0.1892},
                             {6.45, 0, -0.1615}, {6.45, 0.9, 0.1892}}},
                           0,
                           {0, 0, 0, 0, 0, 0}};
constexpr Spindle kButt = {{-1.8, 0, 0},
                           {2.1, 0, 0},
                           {{{-0.6, 1.35, 0.7794}, {-0.6, 0, 1.5589}, {-0.6, -1.35, 0.7794}, {-0.6, -1.35, -0.7794},
                             {-0.6, 0, -1.5589}, {-0.6, 1.35, -0.7794}}},
                           {{{1.2, 1.0935, 0.6313}, {1.2, 0, 1.2626}, {1.2, -1.0935, 0.6313}, {1.2, -1.0935, -0.6313},
                             {1.2, 0, -1.2626}, {1.2, 1.0935, -0.6313}}},
                           kYellow,
                           {kYellow, kYellow, kYellow, kYellow, kYellow, kYellow}};

// Six segments from the one between 30 and 90 degrees on, each its ring-1 quad half, rear cap,
// front cap and the quad's other half (angle indices: 30 is 0, 90 is 1, ...).
void EmitSpindle(std::vector<ModelVertex>& out, const Spindle& s)
{
    const auto r1 = [&](int i) { return ModelVertex{s.ring1[i].x, s.ring1[i].y, s.ring1[i].z, s.colours[i], 1}; };
    const auto r2 = [&](int i) { return ModelVertex{s.ring2[i].x, s.ring2[i].y, s.ring2[i].z, s.colours[i], 1}; };
    const ModelVertex rear = {s.rear.x, s.rear.y, s.rear.z, s.apexColour, 1};
    const ModelVertex front = {s.front.x, s.front.y, s.front.z, s.apexColour, 1};
    for (int a : {0, 5, 4, 3, 2, 1}) {
        const int b = (a + 1) % 6;
        out.insert(out.end(), {r1(a), r1(b), r2(a), r1(b), r1(a), rear, r2(a), r2(b), front, r2(b), r2(a), r1(b)});
    }
}

// The wings of a pose: tips A and B of the +y wing (the -y wing has y negated).
std::vector<ModelVertex> Pose(ModelPoint a, ModelPoint b)
{
    std::vector<ModelVertex> out;
    EmitSpindle(out, kBody);
    EmitSpindle(out, kHead);
    const auto at = [](ModelPoint p, double side, double alpha) { return ModelVertex{p.x, side * p.y, p.z, kWing, alpha}; };
    const ModelPoint root = {4.1383, 0.6, 1.35};
    out.insert(out.end(), {at(a, -1, 0), at(root, -1, 1), at(b, -1, 0), at(root, 1, 1), at(a, 1, 0), at(b, 1, 0),
                           at(a, -1, 0), at(b, -1, 0), at(root, -1, 1), at(root, 1, 1), at(b, 1, 0), at(a, 1, 0)});
    return out;
}

std::span<const ModelVertex> Pose1()
{
    static const std::vector<ModelVertex> v = Pose({-0.0187, 4.5, 3.75}, {-3.1363, 3.3, 5.55});
    return v;
}
std::span<const ModelVertex> Pose2()
{
    static const std::vector<ModelVertex> v = Pose({3.2813, 4.5, 6.15}, {0.1637, 3.3, 7.95});
    return v;
}
std::span<const ModelVertex> Butt()
{
    static const std::vector<ModelVertex> v = [] {
        std::vector<ModelVertex> out;
        EmitSpindle(out, kButt);
        return out;
    }();
    return v;
}
// Triangle k: (rim at 30 (k + 1), centre, rim at 30 k); the rim clear, the centre opaque.
std::span<const ModelVertex> Glow()
{
    static const std::vector<ModelVertex> v = [] {
        const auto rim = [](int k) {
            const double a = 30.0 * k * std::numbers::pi / 180;
            const ModelPoint p = Model_Round4(ModelPoint{4.5 * std::cos(a), 4.5 * std::sin(a), 0});
            return ModelVertex{p.x, p.y, 0, kYellow, 0};
        };
        std::vector<ModelVertex> out;
        for (int k = 0; k < 12; ++k)
            out.insert(out.end(), {rim(k + 1), ModelVertex{0, 0, 0, kYellow, 1}, rim(k)});
        return out;
    }();
    return v;
}

ModelScratch s_pose1, s_pose2, s_butt, s_glow;
const ModelScript kPose1Script = {"cll_Script_scr_mod_fire_fly_1", ModelVariant::Global, gv::mod_fire_fly_1, 4, false, -1,
                                  ModelLines{}, Pose1, nullptr, &s_pose1};
const ModelScript kPose2Script = {"cll_Script_scr_mod_fire_fly_2", ModelVariant::Global, gv::mod_fire_fly_2, 4, false, -1,
                                  ModelLines{}, Pose2, nullptr, &s_pose2};
const ModelScript kButtScript = {"cll_Script_scr_mod_fire_fly_butt", ModelVariant::Global, gv::mod_fire_fly_butt, 4, false,
                                 -1, ModelLines{}, Butt, nullptr, &s_butt};
const ModelScript kGlowScript = {"cll_Script_scr_mod_fire_fly_glow", ModelVariant::Global, gv::mod_fire_fly_glow, 4, false,
                                 -1, ModelLines{}, Glow, nullptr, &s_glow};
}  // namespace

MODEL_SCRIPT(cll_Script_scr_mod_fire_fly_1, kPose1Script)
MODEL_SCRIPT(cll_Script_scr_mod_fire_fly_2, kPose2Script)
MODEL_SCRIPT(cll_Script_scr_mod_fire_fly_butt, kButtScript)
MODEL_SCRIPT(cll_Script_scr_mod_fire_fly_glow, kGlowScript)
