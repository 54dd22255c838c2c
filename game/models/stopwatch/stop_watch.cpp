// game/models/stopwatch/stop_watch.cpp: the HUD's stopwatch and its black outline. The watch is a
// yellow twelve-sided case (three rings at the angles 15 + 30k) with a sunken grey dial, two
// hands, a translucent cyan glass cone, a silver back plate and two pushers on stems standing
// out at 285 and 255 degrees. The outline is an enlarged inside-out copy of the case's outer
// surfaces and of the two pushers, every triangle facing inward, all black.
#include "models/model_toolkit.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {
constexpr double kYellow = 65535, kDarkYellow = 50372, kGrey = 4210752, kSilver = 12632256, kDarkSilver = 11447982;
constexpr double kCyan = 16776960, kDeepCyan = 13553152, kPaleCyan = 16777107;
constexpr double kCaseRadius = 36, kRimRadius = 31.1769;

double Radians(double d) { return d * std::numbers::pi / 180; }
// The point at radius r and angle a (degrees), height z, to 4 decimals.
ModelPoint At(double r, double a, double z)
{
    return Model_Round4(ModelPoint{r * std::cos(Radians(a)), r * std::sin(Radians(a)), z});
}
// The twelve angles 15 + 30k starting at first, each step further (+30 or -30).
std::vector<double> Angles(double first, double step) { return Model_Angles(12, first, step); }

// A stem or pusher axis: direction d and side t at angle a, in the plane z = 0.
struct Axis {
    double a;
    // The point u along the axis, rho out in the cross-section at angle phi (90 is +z).
    ModelPoint Point(double u, double rho, double phi) const
    {
        const double c = std::cos(Radians(a)), s = std::sin(Radians(a));
        const double side = rho * std::cos(Radians(phi)), up = rho * std::sin(Radians(phi));
        return Model_Round4(ModelPoint{u * c - side * s, u * s + side * c, up});
    }
};
constexpr double kPentagon[] = {90, 18, -54, -126, 162};
constexpr double kOctagon[] = {90, 45, 0, -45, -90, -135, 180, 135};

// An open tube of five sectors from u0 (inner) to u1 (outer).
void Stem(ModelEmitter& e, Axis axis, double rho, double u0, double u1)
{
    for (int j = 0; j < 5; ++j) {
        const double p = kPentagon[j], q = kPentagon[(j + 1) % 5];
        const ModelPoint op = axis.Point(u1, rho, p), oq = axis.Point(u1, rho, q);
        const ModelPoint ip = axis.Point(u0, rho, p), iq = axis.Point(u0, rho, q);
        e.Triangle(op, oq, iq, kDarkSilver, kDarkSilver, kSilver);
        e.Triangle(iq, ip, op, kSilver, kSilver, kDarkSilver);
    }
}
// A closed octagonal prism from u0 (inner) to u1 (outer), its sides striped.
void Pusher(ModelEmitter& e, Axis axis, double rho, double u0, double u1)
{
    const ModelPoint oc = axis.Point(u1, 0, 0), ic = axis.Point(u0, 0, 0);
    for (int j = 0; j < 8; ++j) {
        const double p = kOctagon[j], q = kOctagon[(j + 1) % 8];
        const ModelPoint op = axis.Point(u1, rho, p), oq = axis.Point(u1, rho, q);
        const ModelPoint ip = axis.Point(u0, rho, p), iq = axis.Point(u0, rho, q);
        const double side = j % 2 == 0 ? kGrey : kSilver;
        e.Triangle(op, oq, iq, side, side, side);
        e.Triangle(iq, ip, op, side, side, side);
        e.Triangle(op, oc, oq, kSilver, kDarkSilver, kSilver);
        e.Triangle(iq, ic, ip, kSilver, kDarkSilver, kSilver);
    }
}

// The first triangle of each stem and pusher as the script stores it (the rest follow the rule
// to within 0.00025), by the index of its first vertex.
struct StoredTriangle {
    size_t first;
    ModelPoint p[3];
};
constexpr StoredTriangle kStoredFirsts[] = {
    {330, {{9.8998, -36.9467, 2.25}, {11.9667, -36.3929, 0.6953}, {10.802, -32.0462, 0.6953}}},
    {360, {{12.2292, -45.64, 4.5}, {15.3027, -44.8164, 3.1819}, {12.9734, -36.1231, 3.1819}}},
    {456, {{-9.7542, -36.4035, 1.6875}, {-8.2039, -36.8187, 0.5215}, {-7.3303, -33.5588, 0.5215}}},
    {486, {{-11.5013, -42.9233, 3.375}, {-9.196, -43.5411, 2.3864}, {-7.449, -37.0209, 2.3864}}},
};

// The coloured stopwatch: 582 vertices in ten components.
std::span<const ModelVertex> Shaded()
{
    static const std::vector<ModelVertex> vertices = [] {
        ModelEmitter e;
        // Case band: rings L (z -9), E (z 0), U (z 9), segments from 285 on.
        for (double a : Angles(285, 30)) {
            const double b = a + 30;
            const ModelPoint la = At(kRimRadius, a, -9), lb = At(kRimRadius, b, -9), ea = At(kCaseRadius, a, 0),
                             eb = At(kCaseRadius, b, 0), ua = At(kRimRadius, a, 9), ub = At(kRimRadius, b, 9);
            e.Triangle(la, lb, eb, kYellow, kYellow, kDarkYellow);
            e.Triangle(ea, eb, ub, kDarkYellow, kDarkYellow, kYellow);
            e.Triangle(eb, ea, la, kDarkYellow, kDarkYellow, kYellow);
            e.Triangle(ub, ua, ea, kYellow, kYellow, kDarkYellow);
        }
        // Dial: a fan at z 4.5, from 225 down.
        for (double a : Angles(225, -30))
            e.Triangle(At(kRimRadius, a, 4.5), At(kRimRadius, a + 30, 4.5), {0, 0, 4.5}, kGrey, kGrey, kGrey);
        // Back plate at z -9, lighter toward 255.
        auto plate = [](double a) {
            const double n = std::fmod(std::fmod(a, 360) + 360, 360);
            return n > 150 ? kSilver : kDarkSilver;
        };
        for (double a : Angles(255, -30))
            e.Triangle(At(kRimRadius, a, -9), At(kRimRadius, a - 30, -9), {0, 0, -9}, plate(a), plate(a - 30), kDarkSilver);
        // Recess wall between z 4.5 and 9, from 315 on.
        for (double a : Angles(315, 30)) {
            const double b = a + 30;
            e.Triangle(At(kRimRadius, a, 4.5), At(kRimRadius, a, 9), At(kRimRadius, b, 4.5), kGrey, kGrey, kGrey);
            e.Triangle(At(kRimRadius, a, 9), At(kRimRadius, b, 9), At(kRimRadius, b, 4.5), kGrey, kGrey, kGrey);
        }
        // Hands at z 6.75.
        e.Triangle({-4.3467, -1.1647, 6.75}, {-1.1647, 4.3467, 6.75}, {-22.0454, 12.7279, 6.75}, kSilver, kSilver, kSilver);
        e.Triangle({2.6617, 2.3605, 6.75}, {3.4854, -0.7134, 6.75}, {24.5887, 6.5885, 6.75}, kSilver, kSilver, kSilver);
        // Glass cone from the rim at z 9 to the apex, half transparent.
        auto glass = [](double a) {
            const int n = int(std::lround(std::fmod(std::fmod(a, 360) + 360, 360)));
            if (n == 225 || n == 255)
                return kPaleCyan;
            return n >= 15 && n <= 105 ? kDeepCyan : kCyan;
        };
        for (double a : Angles(225, -30))
            e.Triangle(At(kRimRadius, a, 9), At(kRimRadius, a + 30, 9), {0, 0, 13.5}, glass(a), glass(a + 30), kCyan, 0.5);
        // Stems and pushers: the large pair at 285, the small pair (0.75 scale about u = 36) at 255.
        Stem(e, {285}, 2.25, 33.75, 38.25);
        Pusher(e, {285}, 4.5, 38.25, 47.25);
        Stem(e, {255}, 1.6875, 34.3125, 37.6875);
        Pusher(e, {255}, 3.375, 37.6875, 44.4375);
        std::vector<ModelVertex> out = e.vertices();
        for (const StoredTriangle& t : kStoredFirsts)
            for (size_t k = 0; k < 3; ++k)
                out[t.first + k].x = t.p[k].x, out[t.first + k].y = t.p[k].y, out[t.first + k].z = t.p[k].z;
        return out;
    }();
    return vertices;
}

// One pusher shell of the outline: the inner ring I and outer ring O at phi 0, 45, ..., 180 (the
// ring below mirrors z), and the outer centre.
struct Shell {
    ModelPoint inner[5], outer[5];
    ModelPoint centre;
    // The ring point at phi (a multiple of 45 from -135 to 180).
    ModelPoint Ring(bool out, double phi) const
    {
        const int k = int(std::lround(std::fabs(phi) / 45));
        ModelPoint p = out ? outer[k] : inner[k];
        if (phi < 0)
            p.z = p.z == 0 ? 0 : -p.z;
        return p;
    }
};
constexpr Shell kLargeShell = {{{14.7466, -30.9796, 0}, {12.8872, -31.4325, 4.558}, {8.3984, -32.526, 6.4462},
                                {3.9098, -33.6193, 4.558}, {2.0505, -34.0721, 0}},
                               {{19.5255, -47.0215, 0}, {17.6661, -47.4744, 4.558}, {13.1774, -48.5678, 6.4462},
                                {8.6887, -49.6612, 4.558}, {6.8293, -50.1142, 0}},
                               {13.1774, -48.5678, 0}};
constexpr Shell kSmallShell = {{{-3.5731, -34.5802, 0}, {-5.1068, -34.2062, 3.7603}, {-8.8101, -33.3045, 5.3181},
                                {-12.5135, -32.4023, 3.7603}, {-14.047, -32.0288, 0}},
                               {{-7.4598, -47.7021, 0}, {-8.9934, -47.3285, 3.7603}, {-12.6968, -46.4263, 5.3181},
                                {-16.4002, -45.524, 3.7603}, {-17.9338, -45.1506, 0}},
                               {-12.6968, -46.4263, 0}};

// The black outline: 360 vertices, every triangle facing inward.
std::span<const ModelVertex> Outline()
{
    static const std::vector<ModelVertex> vertices = [] {
        constexpr double kEquator = 39.501, kRing = 34.2089, kHigh = 10.6549;
        ModelEmitter e;
        for (double a : Angles(285, 30)) {
            const double b = a + 30;
            const ModelPoint la = At(kRing, a, -kHigh), lb = At(kRing, b, -kHigh), ea = At(kEquator, a, 0),
                             eb = At(kEquator, b, 0), ua = At(kRing, a, kHigh), ub = At(kRing, b, kHigh);
            e.Triangle(eb, lb, la, 0, 0, 0);
            e.Triangle(ub, eb, ea, 0, 0, 0);
            e.Triangle(la, ea, eb, 0, 0, 0);
            e.Triangle(ea, ua, ub, 0, 0, 0);
        }
        for (double a : Angles(225, -30))
            e.Triangle({0, 0, -kHigh}, At(kRing, a, -kHigh), At(kRing, a + 30, -kHigh), 0, 0, 0);
        for (double a : Angles(225, -30))
            e.Triangle({0, 0, 15.9823}, At(kRing, a + 30, kHigh), At(kRing, a, kHigh), 0, 0, 0);
        for (const Shell* s : {&kLargeShell, &kSmallShell})
            for (double p : {45, 0, -45, -90, -135, 180, 135, 90}) {
                const double q = p == 180 ? -135 : p + 45;
                e.Triangle(s->Ring(false, p), s->Ring(true, p), s->Ring(true, q), 0, 0, 0);
                e.Triangle(s->Ring(true, q), s->Ring(false, q), s->Ring(false, p), 0, 0, 0);
                e.Triangle(s->Ring(true, p), s->centre, s->Ring(true, q), 0, 0, 0);
            }
        return e.vertices();
    }();
    return vertices;
}

ModelScratch s_shaded, s_outline;
const ModelScript kShadedScript = {"cll_Script_scr_mod_stop_watch_shaded", ModelVariant::Global, gv::mod_stop_watch_shaded,
                                   4, false, -1, {}, Shaded, nullptr, &s_shaded};
const ModelScript kOutlineScript = {"cll_Script_scr_mod_stop_watch_outline", ModelVariant::Global,
                                    gv::mod_stop_watch_outline, 4, false, -1, {}, Outline, nullptr, &s_outline};
}  // namespace

MODEL_SCRIPT(cll_Script_scr_mod_stop_watch_shaded, kShadedScript)
MODEL_SCRIPT(cll_Script_scr_mod_stop_watch_outline, kOutlineScript)
