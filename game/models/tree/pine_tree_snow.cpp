// game/models/tree/pine_tree_snow.cpp: the snow-covered pine: a brown five-sided trunk pyramid
// under five stacked ten-sided needle tiers, each a cone over a ragged rim, closed underneath.
// A slope runs from the snow tint at its rim to dark green at its apex (white on the top tier);
// an underside from dark green at its rim to near black or black at its centre. Every triangle
// faces out of the solid it bounds. Every statement of the script is on line 0.
#include "models/model_toolkit.h"

#include <vector>

namespace {
constexpr double kBark = 2897492, kBlack = 0, kSnow = 14476493, kGreen = 16384, kNearBlack = 5888, kWhite = 16777215;

constexpr ModelPoint kTrunk[5] = {{2, 0, 0}, {0.618, 1.9021, 0}, {-1.618, 1.1756, 0}, {-1.618, -1.1756, 0}, {0.618, -1.9021, 0}};
constexpr ModelPoint kTrunkTop = {0, 0, 20};

struct Tier {
    double rimZ;
    ModelPoint apex;
    double apexColour;
    ModelPoint under;
    double underColour;
    double rim[10][2];
};
constexpr Tier kTiers[5] = {
    {4, {0, 0, 15}, kGreen, {0.2, 0, 6.2}, kNearBlack,
     {{10, 0}, {6.8902, 4.9779}, {6.1902, 8.0106}, {-3.0902, 9.5106}, {-8.0902, 5.8779}, {-7.4, 2}, {-8.0902, -5.8779},
      {-3.0902, -11.5106}, {2.3902, -8.0106}, {9.7902, -6.8779}}},
    {6, {-0.1154, 0.0331, 17}, kGreen, {-0.1154, 0.0331, 6}, kBlack,
     {{11.4198, -3.2746}, {9.4791, 3.4961}, {9.6747, 7.2259}, {-0.5341, 12.0258}, {-7.5033, 9.4892}, {-7.9898, 4.7878},
      {-11.3917, -4.0712}, {-7.4872, -12.2224}, {-0.0079, -9.9978}, {8.9028, -11.1389}}},
    {10.3, {0.1958, 0.0067, 21.3}, kGreen, {0.1958, 0.0067, 10.3}, kBlack,
     {{-9.3808, -0.663}, {-6.0693, -5.2218}, {-5.1959, -8.0792}, {3.792, -8.8943}, {8.337, -5.0805}, {7.4164, -1.4131},
      {7.5498, 6.1775}, {2.3843, 11.2369}, {-2.6296, 7.518}, {-9.6405, 5.9377}}},
    {16, {-0.9175, -0.1241, 27}, kGreen, {-0.9175, -0.1241, 16}, kNearBlack,
     {{-0.2753, 5.9862}, {-3.5167, 4.4057}, {-5.4147, 4.1727}, {-6.9273, -1.4015}, {-5.0287, -4.69}, {-2.6148, -4.5173},
      {2.1545, -5.445}, {5.9174, -2.7516}, {4.1307, 0.8219}, {3.9138, 5.4163}}},
    {21.7, {-0.8872, -0.2794, 32.7}, kWhite, {-0.8872, -0.2794, 21.7}, kNearBlack,
     {{-0.4762, 3.6312}, {-2.5507, 2.6196}, {-3.7654, 2.4705}, {-4.7335, -1.097}, {-3.5184, -3.2016}, {-1.9735, -3.0911},
      {1.0789, -3.6848}, {3.4871, -1.961}, {2.3436, 0.326}, {2.2048, 3.2664}}},
};

std::span<const ModelVertex> PineTreeSnow()
{
    static const std::vector<ModelVertex> v = [] {
        ModelEmitter e;
        for (int k = 0; k < 5; ++k)
            e.Triangle(kTrunk[k], kTrunk[(k + 1) % 5], kTrunkTop, kBark, kBark, kBlack);
        for (const Tier& t : kTiers)
            for (int i = 0; i < 10; ++i) {
                const ModelPoint a{t.rim[i][0], t.rim[i][1], t.rimZ}, b{t.rim[(i + 1) % 10][0], t.rim[(i + 1) % 10][1], t.rimZ};
                e.Triangle(a, b, t.apex, kSnow, kSnow, t.apexColour);
                e.Triangle(a, t.under, b, kGreen, t.underColour, kGreen);
            }
        return e.vertices();
    }();
    return v;
}

ModelScratch s_pine;
const ModelScript kPineScript = {"cll_Script_scr_mod_pine_tree_snow", ModelVariant::Global, gv::mod_pine_tree_snow, 4, false, -1,
                                 {}, PineTreeSnow, nullptr, &s_pine};
}  // namespace

MODEL_SCRIPT(cll_Script_scr_mod_pine_tree_snow, kPineScript)
