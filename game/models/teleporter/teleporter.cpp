// game/models/teleporter/teleporter.cpp: the teleporter's body and the burst around it.
//
// The body is three closed latitude-longitude spheres about the origin, radius 8, 12 and 16 with
// 8, 10 and 12 segments, built with the legacy model builtins as positions only (its drawers tint
// it with the draw colour). Each shell is emitted strip by strip (meridian j), ring by ring from
// the bottom: an upper triangle P(k, j), P(k, j + 1), P(k + 1, j + 1) and a lower one P(k, j + 1),
// P(k, j), P(k - 1, j), so every quad is cut along the same diagonal and every face looks out.
//
// The burst is five thin white spikes at alpha 0.7, each a closed pyramid: its point a units out
// along its direction d, its flat triangular end of circumradius s centred 12 s further out. The
// spikes' frames are the axes turned in the listed order; the sides come spike by spike, the
// ends after them in the spike order 2, 3, 1, 5, 4.
#include "models/model_toolkit.h"

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace {
double Rad(double degrees) { return degrees * std::numbers::pi / 180.0; }

// One shell of the body: radius and segments.
struct Shell {
    double radius;
    int segments;
};
constexpr Shell kShells[] = {{8, 8}, {12, 10}, {16, 12}};

std::span<const ModelVertex> Body()
{
    static const std::vector<ModelVertex> v = [] {
        std::vector<ModelVertex> out;
        for (const Shell& s : kShells) {
            const double a = 360.0 / s.segments;
            const int half = s.segments / 2;
            auto point = [&](int k, int j) {
                const double phi = Rad(-90 + k * a), theta = Rad((j % s.segments) * a);
                return Model_Round4(ModelPoint{s.radius * std::cos(phi) * std::cos(theta),
                                               s.radius * std::cos(phi) * std::sin(theta), s.radius * std::sin(phi)});
            };
            auto add = [&out](ModelPoint p) { out.push_back({p.x, p.y, p.z, 16777215, 1}); };
            for (int j = 0; j < s.segments; ++j)
                for (int k = 1; k < half; ++k) {
                    add(point(k, j)), add(point(k, j + 1)), add(point(k + 1, j + 1));
                    add(point(k, j + 1)), add(point(k, j)), add(point(k - 1, j));
                }
        }
        return out;
    }();
    return v;
}

// A turn about an axis (0 x, 1 y, 2 z) by degrees, right-handed.
struct Turn {
    int axis;
    double degrees;
};
ModelPoint TurnAbout(ModelPoint p, Turn t)
{
    const double c = std::cos(Rad(t.degrees)), s = std::sin(Rad(t.degrees));
    switch (t.axis) {
    case 0: return {p.x, p.y * c - p.z * s, p.y * s + p.z * c};
    case 1: return {p.x * c + p.z * s, p.y, -p.x * s + p.z * c};
    default: return {p.x * c - p.y * s, p.x * s + p.y * c, p.z};
    }
}

// One spike: its point's distance, its size and the turns of its frame.
struct Spike {
    double apex, size;
    std::array<Turn, 3> turns;
    int count;
};
constexpr Spike kSpikes[] = {
    {10, 1, {}, 0},
    {10, 0.9, {{{1, -32}, {0, -45}}}, 2},
    {11.1, 0.81, {{{0, -45}, {1, -60}, {2, -60}}}, 3},
    {9, 0.9, {{{1, 120}, {0, 60}}}, 2},
    {10, 1, {{{0, 120}}}, 1},
};
// The end order and, for each, the corner it starts at.
constexpr int kEndSpike[] = {1, 2, 0, 4, 3};
constexpr int kEndStart[] = {0, 2, 1, 2, 0};
constexpr double kWhite = 16777215, kBurstAlpha = 0.7;

// The four positions of a spike: the point, then the end's corners at 0, 120 and 240 degrees.
std::array<ModelPoint, 4> SpikePoints(const Spike& s)
{
    ModelPoint u{1, 0, 0}, v{0, 1, 0}, d{0, 0, 1};
    for (int i = 0; i < s.count; ++i)
        u = TurnAbout(u, s.turns[size_t(i)]), v = TurnAbout(v, s.turns[size_t(i)]), d = TurnAbout(d, s.turns[size_t(i)]);
    const double far = s.apex + 12 * s.size;
    std::array<ModelPoint, 4> p;
    p[0] = Model_Round4(ModelPoint{s.apex * d.x, s.apex * d.y, s.apex * d.z});
    for (int k = 0; k < 3; ++k) {
        const double c = std::cos(Rad(120.0 * k)), sn = std::sin(Rad(120.0 * k));
        p[size_t(k + 1)] = Model_Round4(ModelPoint{far * d.x + s.size * (c * u.x + sn * v.x),
                                                   far * d.y + s.size * (c * u.y + sn * v.y),
                                                   far * d.z + s.size * (c * u.z + sn * v.z)});
    }
    return p;
}

std::span<const ModelVertex> Burst()
{
    static const std::vector<ModelVertex> v = [] {
        ModelEmitter e;
        auto tri = [&e](ModelPoint a, ModelPoint b, ModelPoint c) { e.Triangle(a, b, c, kWhite, kWhite, kWhite, kBurstAlpha); };
        for (const Spike& s : kSpikes) {
            const auto p = SpikePoints(s);
            tri(p[2], p[1], p[0]), tri(p[3], p[2], p[0]), tri(p[1], p[3], p[0]);
        }
        for (int i = 0; i < 5; ++i) {
            const auto p = SpikePoints(kSpikes[kEndSpike[i]]);
            const int k = kEndStart[i];
            tri(p[size_t(1 + k)], p[size_t(1 + (k + 1) % 3)], p[size_t(1 + (k + 2) % 3)]);
        }
        return e.vertices();
    }();
    return v;
}

ModelScratch s_body, s_burst;
const ModelScript kBodyScript = {"cll_Script_scr_mod_teleporter", ModelVariant::Legacy, gv::mod_teleporter, 4, false, -1,
                                 ModelLines{}, Body, nullptr, &s_body};
const ModelScript kBurstScript = {"cll_Script_scr_mod_teleporter_effect", ModelVariant::Global, gv::mod_teleporter_effect,
                                  4, false, -1, ModelLines{}, Burst, nullptr, &s_burst};
}  // namespace

MODEL_SCRIPT(cll_Script_scr_mod_teleporter, kBodyScript)
MODEL_SCRIPT(cll_Script_scr_mod_teleporter_effect, kBurstScript)
