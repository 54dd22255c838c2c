// game/models/bush/bush.cpp: the bush: a lumpy shell on a sphere grid of radius 4 about
// (0, 0, 2.75), closed at its top pole and open below its lowest ring. Ring k (1 to 7) lies at
// the polar angle 20k, segment j (0 to 17) at the azimuth 20j; each grid point is pushed out from
// (0, 0, 0.75) by its bulge factor and moved sideways by its column's offset, six points of ring 6
// are placed by hand, and the greens grow lighter from the rim to the top. Emitted segment by
// segment from the rim up; every face is wound counter-clockwise seen from outside. Every
// statement of the script is on line 0.
#include "models/model_toolkit.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {
constexpr int kSegments = 18;
constexpr double H = -1;  // a hand-placed point
// Bulge factors of rings 1 to 7 by segment.
constexpr double kBulge[7][kSegments] = {
    {1.05, 1.00, 1.00, 1.05, 1.00, 1.10, 1.05, 1.00, 1.00, 1.00, 1.05, 1.00, 1.10, 1.05, 1.00, 1.10, 1.00, 1.00},
    {1.10, 1.05, 1.00, 1.00, 1.05, 1.00, 1.05, 1.00, 1.05, 1.10, 1.00, 1.05, 1.00, 1.00, 1.00, 1.05, 1.00, 1.00},
    {1.00, 1.00, 1.00, 1.00, 1.10, 1.00, 1.00, 1.10, 1.05, 1.00, 1.00, 1.10, 1.00, 1.05, 1.00, 1.00, 1.00, 1.05},
    {1.05, 1.00, 1.00, 1.00, 1.00, 1.05, 1.00, 1.00, 1.05, 1.00, 1.05, 1.00, 1.00, 1.00, 1.10, 1.00, 1.05, 1.00},
    {1.10, 1.00, 1.00, 1.10, 1.00, 1.05, 1.10, 1.00, 1.05, 1.10, 1.05, 1.00, 1.10, 1.00, 1.10, 1.10, 1.05, 1.00},
    {1.00, 1.00, 1.10, H, 1.00, H, 1.00, 1.10, 1.05, 1.00, H, 1.05, H, 1.05, H, 1.00, H, 1.05},
    {1.05, 1.05, 1.00, 1.00, 1.05, 1.00, 1.05, 1.00, 1.05, 1.00, 1.00, 1.05, 1.00, 1.00, 1.00, 1.05, 1.00, 1.00},
};
// Colours of the pole and rings 1 to 7.
constexpr double kRingColour[8] = {5610523, 5610523, 5081880, 4620311, 4422166, 4025620, 3432465, 3432465};

struct Hand {
    int segment;
    ModelPoint p;
};
constexpr Hand kHandRing6[] = {{3, {2.5, 3.5, 1.0}},     {5, {-0.5, 3.5, 1.25}}, {10, {-3.25, -1.25, 1.0}},
                               {12, {-1.75, -3.0, 0.5}}, {14, {0.5, -3.5, 1.0}}, {16, {2.75, -2.25, 1.0}}};

// The sideways offset of segment j's column at ring k.
void ColumnOffset(int k, int j, double& dx, double& dy)
{
    dx = dy = 0;
    if (j == 1 && k >= 2)
        dx = dy = 0.25;
    else if (j == 2)
        dx = dy = k == 1 ? 0.25 : 0.5;
    else if (j == 3 && k != 6)
        dx = dy = k == 1 ? 0.25 : 0.5;
    else if (j == 4 && k >= 2)
        dx = dy = 0.25;
    else if ((j == 8 || j == 9) && k >= 2)
        dx = -0.25;
    else if ((j == 15 && k >= 3 && k <= 6) || (j == 16 && (k == 4 || k == 5)))
        dx = 0.5, dy = -0.25;
}

struct BushPoint {
    ModelPoint p;
    double colour;
};

// Point (k, j): the pole for k 0, else the grid point or the hand-placed one.
BushPoint Point(int k, int j)
{
    j %= kSegments;
    if (k == 0)
        return {{0, 0, 6.75}, kRingColour[0]};
    const double f = kBulge[k - 1][j];
    const double colour = k == 4 && j == 14 ? kRingColour[3] : kRingColour[k];
    if (f == H) {
        for (const Hand& h : kHandRing6)
            if (h.segment == j)
                return {h.p, colour};
    }
    const double polar = 20.0 * k * std::numbers::pi / 180, azimuth = 20.0 * j * std::numbers::pi / 180;
    double dx, dy;
    ColumnOffset(k, j, dx, dy);
    const ModelPoint p{f * 4 * std::sin(polar) * std::cos(azimuth) + dx, f * 4 * std::sin(polar) * std::sin(azimuth) + dy,
                       0.75 + f * (2 + 4 * std::cos(polar))};
    return {Model_Round4(p), colour};
}

bool HasLowestLower(int j) { return j == 0 || j == 3 || j == 6 || j == 8 || j == 10 || j == 12 || j == 14 || j == 16; }

std::span<const ModelVertex> Bush()
{
    static const std::vector<ModelVertex> v = [] {
        ModelEmitter e;
        auto tri = [&e](BushPoint a, BushPoint b, BushPoint c) { e.Triangle(a.p, b.p, c.p, a.colour, b.colour, c.colour); };
        auto lower = [&tri](int k, int j) { tri(Point(k + 1, j), Point(k + 1, j + 1), Point(k, j + 1)); };
        auto upper = [&tri](int k, int j) { tri(Point(k, j + 1), Point(k, j), Point(k + 1, j)); };
        for (int j = 0; j < kSegments; ++j) {
            if (HasLowestLower(j))
                lower(6, j);
            for (int k = 5; k >= 1; --k) {
                lower(k, j);
                upper(k + 1, j);
            }
            tri(Point(1, j), Point(1, j + 1), Point(0, 0));
            upper(1, j);
        }
        return e.vertices();
    }();
    return v;
}

ModelScratch s_bush;
const ModelScript kBushScript = {"cll_Script_scr_mod_bush", ModelVariant::Global, gv::mod_bush, 4, false, -1,
                                 {}, Bush, nullptr, &s_bush};
}  // namespace

MODEL_SCRIPT(cll_Script_scr_mod_bush, kBushScript)
