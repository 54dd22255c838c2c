// game/models/orb/orbs.cpp: the collectible orbs and the HUD's outlined orb. An orb is a UV
// sphere of radius 3 (12 longitudes, rings every 30 degrees from the low pole), one colour per
// ring, emitted segment by segment and within a segment ring by ring: the triangle above the
// ring's edge, then the one below it. The three orbs share positions and differ in greens; the
// outline repeats the first orb and adds a black shell of radius 3.3 whose triangles turn the
// other way.
#include "models/model_toolkit.h"

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace {
constexpr int kRings = 7, kLongitudes = 12;
using RingColours = std::array<double, kRings>;
// Ring colours from the low pole to the high pole.
constexpr RingColours kOrb = {831326, 835173, 903274, 905840, 1042042, 1437827, 2355594};
constexpr RingColours kOrb2 = {2464886, 2464886, 2598781, 2864520, 3065236, 3526814, 3526814};
constexpr RingColours kOrb3 = {1217668, 1217668, 1420441, 1555367, 1757883, 2221260, 2221260};

// Point of ring i (polar angle 30 i from the low pole) at longitude j, to 4 decimals.
ModelPoint SpherePoint(int i, int j)
{
    const double polar = 30.0 * i * std::numbers::pi / 180, longitude = 30.0 * (j % kLongitudes) * std::numbers::pi / 180;
    const double r = 3 * std::sin(polar);
    return Model_Round4(ModelPoint{r * std::cos(longitude), r * std::sin(longitude), -3 * std::cos(polar)});
}

// The 360 vertices of the sphere in the given ring colours.
std::vector<ModelVertex> Sphere(const RingColours& c)
{
    ModelEmitter e;
    for (int j = 0; j < kLongitudes; ++j)
        for (int i = 1; i < kRings - 1; ++i) {
            e.Triangle(SpherePoint(i, j), SpherePoint(i, j + 1), SpherePoint(i + 1, j + 1), c[i], c[i], c[i + 1]);
            e.Triangle(SpherePoint(i, j + 1), SpherePoint(i, j), SpherePoint(i - 1, j), c[i], c[i], c[i - 1]);
        }
    return e.vertices();
}

std::span<const ModelVertex> Orb()
{
    static const std::vector<ModelVertex> v = Sphere(kOrb);
    return v;
}
std::span<const ModelVertex> Orb2()
{
    static const std::vector<ModelVertex> v = Sphere(kOrb2);
    return v;
}
std::span<const ModelVertex> Orb3()
{
    static const std::vector<ModelVertex> v = Sphere(kOrb3);
    return v;
}

// The first orb, then per triangle (a, b, c) the black shell triangle (c', b', a'), each corner
// 1.1 times the stored sphere coordinate taken to 4 decimals.
std::span<const ModelVertex> OrbOutline()
{
    static const std::vector<ModelVertex> v = [] {
        std::vector<ModelVertex> out = Sphere(kOrb);
        const size_t n = out.size();
        for (size_t t = 0; t < n; t += 3)
            for (size_t k = 0; k < 3; ++k) {
                const ModelVertex& p = out[t + 2 - k];
                out.push_back({Model_Round4(1.1 * p.x), Model_Round4(1.1 * p.y), Model_Round4(1.1 * p.z), 0, 1});
            }
        return out;
    }();
    return v;
}

ModelScratch s_orb, s_orb2, s_orb3, s_outline;
const ModelScript kOrbScript = {"cll_Script_scr_mod_orb", ModelVariant::Global, gv::mod_orb, 4, false, -1,
                                {}, Orb, nullptr, &s_orb};
const ModelScript kOrb2Script = {"cll_Script_scr_mod_orb_2", ModelVariant::Global, gv::mod_orb_2, 4, false, -1,
                                 {}, Orb2, nullptr, &s_orb2};
const ModelScript kOrb3Script = {"cll_Script_scr_mod_orb_3", ModelVariant::Global, gv::mod_orb_3, 4, false, -1,
                                 {}, Orb3, nullptr, &s_orb3};
const ModelScript kOutlineScript = {"cll_Script_scr_mod_orb_outline", ModelVariant::Global, gv::mod_orb_outline, 4, false, -1,
                                    {}, OrbOutline, nullptr, &s_outline};
}  // namespace

MODEL_SCRIPT(cll_Script_scr_mod_orb, kOrbScript)
MODEL_SCRIPT(cll_Script_scr_mod_orb_2, kOrb2Script)
MODEL_SCRIPT(cll_Script_scr_mod_orb_3, kOrb3Script)
MODEL_SCRIPT(cll_Script_scr_mod_orb_outline, kOutlineScript)
