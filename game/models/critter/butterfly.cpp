// game/models/critter/butterfly.cpp: the butterfly, drawn from three models so that its drawer
// can swing the wings about the body's long axis (x, the hinge line): the body (abdomen, thorax
// and head as ellipsoids by one rule, black below, grey above, dark grey on the plane z = 0;
// two thin antennae and six legs as single triangles, the -y ones mirrors of the +y ones) and
// the left and right wings (a flat fore wing and a hind wing tilted 10 degrees down), the right
// the left mirrored across y = 0. Every face of an ellipsoid points away from its centre.
#include "models/model_toolkit.h"

#include <array>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace {
constexpr double kBlack = 0, kDark = 2105376, kGrey = 4210752;

// Ellipsoid centre x and semi-axes.
struct Ellipsoid {
    double cx, a, b, c;
};
constexpr Ellipsoid kAbdomen = {-9, 6.6, 2.4, 2.4}, kThorax = {0, 4.5, 3, 3}, kHead = {5, 2, 3, 2};

// Ring k (1-3) at meridian theta degrees, or the rear (k 0) and front (k 4) poles.
ModelPoint EllipsoidPoint(const Ellipsoid& e, int k, double theta)
{
    if (k == 0)
        return {e.cx - e.a, 0, 0};
    if (k == 4)
        return {e.cx + e.a, 0, 0};
    const double phi = 45.0 * k * std::numbers::pi / 180, t = theta * std::numbers::pi / 180;
    return Model_Round4(ModelPoint{e.cx - e.a * std::cos(phi), e.b * std::sin(phi) * std::cos(t),
                                   e.c * std::sin(phi) * std::sin(t)});
}
double ShadeOf(double z) { return z < 0 ? kBlack : z > 0 ? kGrey : kDark; }

void EmitEllipsoid(std::vector<ModelVertex>& out, const Ellipsoid& e)
{
    const auto add = [&out](ModelPoint p) { out.push_back({p.x, p.y, p.z, ShadeOf(p.z), 1}); };
    for (int j = 0; j < 8; ++j) {
        const double t1 = 180.0 + 45.0 * j, t2 = t1 + 45.0;
        for (int k = 1; k <= 3; ++k) {
            add(EllipsoidPoint(e, k, t1)), add(EllipsoidPoint(e, k, t2)), add(EllipsoidPoint(e, k + 1, t2));
            add(EllipsoidPoint(e, k, t2)), add(EllipsoidPoint(e, k, t1)), add(EllipsoidPoint(e, k - 1, t1));
        }
    }
}

// A triangle as listed for the +y side, and its -y mirror (y negated, first two swapped).
using Tri = std::array<ModelPoint, 3>;
constexpr Tri kAntenna = {{{6, 2, 0}, {17, 9, 3}, {15, 9, 3}}};
constexpr Tri kLegs[] = {
    {{{3.9, 3, -3.7}, {1.3, 1.9, -1.58}, {2.28, 1.9, -0.98}}},
    {{{-0.0586, 3.35, -4.274}, {-0.35, 2.25, -1.15}, {0.7192, 2.25, -1.2052}}},
    {{{-4.1464, 3, -3.1136}, {-2.0264, 1.9, -0.5136}, {-1.4264, 1.9, -1.4936}}},
};
Tri Mirrored(const Tri& t)
{
    const auto flip = [](ModelPoint p) { return ModelPoint{p.x, -p.y, p.z}; };
    return {flip(t[1]), flip(t[0]), flip(t[2])};
}
void EmitTri(std::vector<ModelVertex>& out, const Tri& t, double colour)
{
    for (const ModelPoint& p : t)
        out.push_back({p.x, p.y, p.z, colour, 1});
}

std::span<const ModelVertex> Body()
{
    static const std::vector<ModelVertex> v = [] {
        std::vector<ModelVertex> out;
        EmitEllipsoid(out, kAbdomen);
        EmitEllipsoid(out, kThorax);
        EmitTri(out, kAntenna, kDark);
        EmitEllipsoid(out, kHead);
        EmitTri(out, Mirrored(kAntenna), kDark);
        for (const Tri& leg : kLegs)
            EmitTri(out, leg, kBlack);
        for (const Tri& leg : kLegs)
            EmitTri(out, Mirrored(leg), kBlack);
        return out;
    }();
    return v;
}

constexpr double kRoot = 6357185, kOuter = 12615935, kMid = 10832639, kFront = 9181951;
// The left wing as emitted: the fore wing (7 triangles), then the hind wing (5).
constexpr ModelVertex kLeftWing[] = {
    {2, -1, 0, kRoot, 1},          {-2, -2, 0, kRoot, 1},         {17, -20, 0, kFront, 1},
    {-2, -2, 0, kRoot, 1},         {-5, -26, 0, kOuter, 1},       {17, -20, 0, kFront, 1},
    {17, -20, 0, kFront, 1},       {-5, -26, 0, kOuter, 1},       {19, -30, 0, kMid, 1},
    {-5, -26, 0, kOuter, 1},       {5, -30, 0, kOuter, 1},        {19, -30, 0, kMid, 1},
    {19, -30, 0, kMid, 1},         {5, -30, 0, kOuter, 1},        {17, -39, 0, kOuter, 1},
    {5, -30, 0, kOuter, 1},        {10, -37, 0, kOuter, 1},       {17, -39, 0, kOuter, 1},
    {-6, -16, 0, kMid, 1},         {-5, -26, 0, kOuter, 1},       {-2, -2, 0, kRoot, 1},
    {-1, -1.9696, -0.3473, kRoot, 1},      {-3, -0.9848, -0.1736, kRoot, 1},     {-5, -15.7569, -2.7784, kMid, 1},
    {-3, -0.9848, -0.1736, kRoot, 1},      {-14, -24.6202, -4.3412, kOuter, 1},  {-5, -15.7569, -2.7784, kMid, 1},
    {-3, -0.9848, -0.1736, kRoot, 1},      {-26, -22.6506, -3.9939, kOuter, 1},  {-14, -24.6202, -4.3412, kOuter, 1},
    {-3, -0.9848, -0.1736, kRoot, 1},      {-23, -4.924, -0.8682, kOuter, 1},    {-29, -13.7873, -2.4311, kOuter, 1},
    {-3, -0.9848, -0.1736, kRoot, 1},      {-29, -13.7873, -2.4311, kOuter, 1},  {-26, -22.6506, -3.9939, kOuter, 1},
};

std::span<const ModelVertex> WingLeft() { return kLeftWing; }
std::span<const ModelVertex> WingRight()
{
    static const std::vector<ModelVertex> v = [] {
        std::vector<ModelVertex> out;
        for (size_t t = 0; t < std::size(kLeftWing); t += 3)
            for (size_t k : {t + 1, t, t + 2}) {
                ModelVertex p = kLeftWing[k];
                p.y = -p.y;
                out.push_back(p);
            }
        return out;
    }();
    return v;
}

ModelScratch s_body, s_left, s_right;
const ModelScript kBodyScript = {"cll_Script_scr_mod_butterfly", ModelVariant::Global, gv::mod_butterfly, 4, false, -1,
                                 ModelLines{}, Body, nullptr, &s_body};
const ModelScript kLeftScript = {"cll_Script_scr_mod_butterfly_wing_left", ModelVariant::Global,
                                 gv::mod_butterfly_wing_left, 4, false, -1, ModelLines{}, WingLeft, nullptr, &s_left};
const ModelScript kRightScript = {"cll_Script_scr_mod_butterfly_wing_right", ModelVariant::Global,
                                  gv::mod_butterfly_wing_right, 4, false, -1, ModelLines{}, WingRight, nullptr, &s_right};
}  // namespace

MODEL_SCRIPT(cll_Script_scr_mod_butterfly, kBodyScript)
MODEL_SCRIPT(cll_Script_scr_mod_butterfly_wing_left, kLeftScript)
MODEL_SCRIPT(cll_Script_scr_mod_butterfly_wing_right, kRightScript)
