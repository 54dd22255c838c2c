// game/models/snow_wall/snow_walls.cpp: the plain and the big snow wall: a heap of snow on a
// 32 x 32 footprint, a sloping skirt from a nine-cornered base ring (z 0) up to a seven-cornered
// rim (z 14), closed by a low cap peaking at the apex (0, -1, 19), open underneath. Both rings run
// clockwise seen from above. The two models share their triangle order and colours; the big
// one's base fills nearly the whole square.
#include "models/model_toolkit.h"

#include <array>
#include <vector>

namespace {
constexpr double kRim = 14672086, kBaseDark = 13356476, kBaseLight = 15198178, kApex = 16119283;

struct Heap {
    std::array<ModelPoint, 7> rim;   // R1 to R7
    std::array<ModelPoint, 9> base;  // B1 to B9
};
constexpr ModelPoint kApexPoint = {0, -1, 19};
constexpr Heap kPlain = {{{{10.4641, -12.9282, 14}, {-4, -13, 14}, {-11, -10, 14}, {-11.9282, 9.6603, 14},
                           {-5.866, 11.8923, 14}, {7.4641, 12.1962, 14}, {12, 9, 14}}},
                         {{{16, -1, 0}, {14.5622, -14.8923, 0}, {4.7679, -15.9282, 0}, {-10, -16, 0}, {-16, -12, 0},
                           {-16, 12, 0}, {-10, 16, 0}, {12, 16, 0}, {15.5, 12, 0}}}};
constexpr Heap kBig = {{{{10.9641, -12.9282, 14}, {-4, -13, 14}, {-11, -10, 14}, {-11.9282, 9.6603, 14},
                         {-5.866, 11.8923, 14}, {7.9641, 12.1962, 14}, {12.5, 9, 14}}},
                       {{{16, -13, 0}, {15.0622, -14.8923, 0}, {13.2679, -15.9282, 0}, {-14.5, -16, 0}, {-16, -14.5, 0},
                         {-16, 14.5, 0}, {-14.5, 16, 0}, {14.5, 16, 0}, {16, 14.5, 0}}}};

// The 69 vertices: the skirt's 16 triangles, then the cap's 7.
std::vector<ModelVertex> Build(const Heap& h)
{
    ModelEmitter e;
    // Rim point k and base point k, numbered from 1; the base's odd points are the darker ones.
    auto r = [&h](int k) { return h.rim[size_t(k - 1)]; };
    auto b = [&h](int k) { return h.base[size_t(k - 1)]; };
    auto shade = [](int k) { return k % 2 ? kBaseDark : kBaseLight; };
    auto rbb = [&](int k, int m, int n) { e.Triangle(r(k), b(m), b(n), kRim, shade(m), shade(n)); };
    rbb(1, 2, 1);
    rbb(1, 3, 2);
    for (int k = 2; k <= 7; ++k) {
        e.Triangle(r(k), b(k + 1), r(k - 1), kRim, shade(k + 1), kRim);
        rbb(k, k + 2, k + 1);
    }
    e.Triangle(r(1), b(9), r(7), kRim, shade(9), kRim);
    rbb(1, 1, 9);
    e.Triangle(r(1), r(7), kApexPoint, kRim, kRim, kApex);
    for (int k = 2; k <= 7; ++k)
        e.Triangle(r(k), r(k - 1), kApexPoint, kRim, kRim, kApex);
    return e.vertices();
}

std::span<const ModelVertex> SnowWall()
{
    static const std::vector<ModelVertex> v = Build(kPlain);
    return v;
}
std::span<const ModelVertex> SnowWallBig()
{
    static const std::vector<ModelVertex> v = Build(kBig);
    return v;
}

ModelScratch s_plain, s_big;
const ModelScript kPlainScript = {"cll_Script_scr_mod_snow_wall", ModelVariant::Global, gv::mod_snow_wall, 4, false, -1,
                                  {.create = 0, .format = 1, .begin = 1, .vertex = 2, .end = 3}, SnowWall, nullptr,
                                  &s_plain};
const ModelScript kBigScript = {"cll_Script_scr_mod_snow_wall_big", ModelVariant::Global, gv::mod_snow_wall_big, 4, false, -1,
                                {.create = 0, .format = 0, .begin = 0, .vertex = 1, .end = 2}, SnowWallBig, nullptr,
                                &s_big};
}  // namespace

MODEL_SCRIPT(cll_Script_scr_mod_snow_wall, kPlainScript)
MODEL_SCRIPT(cll_Script_scr_mod_snow_wall_big, kBigScript)
