// game/models/plant/mushroom.cpp: the mushroom, plain and under snow. A hexagonal stem frustum
// (base ring B, top ring T) under an octagonal cap (rim R, shoulder U, apex A), every ring's
// corners at the literal four-decimal coordinates of its polygon; the snowy one raises the apex
// a little and lays a fan of snow points about a peak over the cap.
#include "models/model_toolkit.h"

#include <vector>

namespace {
struct Ring {
    std::vector<ModelPoint> points;
    double colour;
};

// The corners of a ring of n corners at radius r and height z (k x 360 / n degrees from +x).
std::vector<ModelPoint> Corners(int n, double r, double z)
{
    std::vector<ModelPoint> p = Model_Ring(0, 0, z, r, Model_Angles(n, 0, 360.0 / n));
    for (ModelPoint& q : p)
        q = Model_Round4(q);
    return p;
}

constexpr double kSnowColour = 15132379, kPeakColour = 16053488;
const ModelPoint kSnow[8] = {{1.944, 0, 4.22},       {1.08, 1.44, 4.4},   {0, 1.944, 4.22},  {-1.4647, 1.4647, 4.22},
                             {-1.944, 0, 4.22},      {-1.3747, -1.5547, 4.22}, {0, -1.944, 4.22}, {1.3747, -1.5547, 4.22}};
constexpr ModelPoint kPeak = {0, 0, 5.3};

std::vector<ModelVertex> Mushroom(bool snowy)
{
    const Ring b = {Corners(6, 2.0, 0), 8298415}, t = {Corners(6, 1.6, 2), 10993353};
    const Ring r = {Corners(8, 3.0, 2), 339363}, u = {Corners(8, 2.4, 4), 275910};
    const ModelPoint apex = {0, 0, snowy ? 5.03 : 5.0};
    constexpr double kApexColour = 409315;
    ModelEmitter e;
    for (int k = 0; k < 6; ++k) {
        const int n = (k + 1) % 6;
        e.Triangle(b.points[k], b.points[n], t.points[n], b.colour, b.colour, t.colour);
        e.Triangle(t.points[n], t.points[k], b.points[k], t.colour, t.colour, b.colour);
    }
    for (int k = 0; k < 8; ++k) {
        const int n = (k + 1) % 8;
        e.Triangle(r.points[k], r.points[n], u.points[n], r.colour, r.colour, u.colour);
        e.Triangle(u.points[n], u.points[k], r.points[k], u.colour, u.colour, r.colour);
        e.Triangle(u.points[n], apex, u.points[k], u.colour, kApexColour, u.colour);
    }
    if (snowy)
        for (int k = 0; k < 8; ++k)
            e.Triangle(kSnow[(k + 1) % 8], kPeak, kSnow[k], kSnowColour, kPeakColour, kSnowColour);
    return e.vertices();
}

std::span<const ModelVertex> PlainVertices()
{
    static const std::vector<ModelVertex> v = Mushroom(false);
    return v;
}
std::span<const ModelVertex> SnowyVertices()
{
    static const std::vector<ModelVertex> v = Mushroom(true);
    return v;
}
ModelScratch s_plain, s_snowy;
const ModelScript kPlain = {"cll_Script_scr_mod_mushroom", ModelVariant::Global, gv::mod_mushroom, 4, false, -1, {},
                            PlainVertices, nullptr, &s_plain};
const ModelScript kSnowy = {"cll_Script_scr_mod_mushroom_snow", ModelVariant::Global, gv::mod_mushroom_snow, 4, false, -1,
                            {}, SnowyVertices, nullptr, &s_snowy};
}  // namespace

MODEL_SCRIPT(cll_Script_scr_mod_mushroom, kPlain)
MODEL_SCRIPT(cll_Script_scr_mod_mushroom_snow, kSnowy)
