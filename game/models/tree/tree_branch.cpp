// game/models/tree/tree_branch.cpp: the bare tree branch: a tapering eight-sided limb of three
// open segments from its root ring to a ragged tip ring closed by a yellow cap, and a five-sided
// side shoot ending in a yellow cap of its own. The bark is shaded by ring position, darkest
// underneath and lightest along the top; every face turns out of the branch. Every statement of
// the script is on line 0.
#include "models/model_toolkit.h"

#include <vector>

namespace {
// The 44 points by id: rings 0 to 3 (8 each), the tip centre, the shoot's base and end rings
// (5 each) and its end centre.
constexpr ModelPoint kPoints[44] = {
    {1.3339, 0, -3.6948},        {0.8893, -2.6, -2.4732},     {0, -3.9, -0.03},            {-0.8893, -2.6, 2.4132},
    {-1.3339, 0, 3.6348},        {-0.8893, 2.6, 2.4132},      {0, 3.9, -0.03},             {0.8893, 2.6, -2.4732},
    {24.0204, 2, 8.483},         {23.7126, 0.2, 9.3288},      {23.0969, -0.7, 11.0202},    {22.4813, 0.2, 12.7116},
    {22.1735, 2, 13.5574},       {22.4813, 3.8, 12.7116},     {23.0969, 4.7, 11.0202},     {23.7126, 3.8, 9.3288},
    {33.325, 0, 10.1569},        {33.0479, -1.62, 10.9181},   {32.4939, -2.43, 12.4404},   {31.9398, -1.62, 13.9627},
    {31.6627, 0, 14.7239},       {31.9398, 1.62, 13.9627},    {32.4939, 2.43, 12.4404},    {33.0479, 1.62, 10.9181},
    {45.1953, 5.3091, 17.667},   {43.3091, 3.3927, 17.8888},  {42.4633, 2.7106, 18.3325},  {41.4352, 3.0623, 18.7761},
    {40.7845, 4.0135, 18.9979},  {41.0706, 5.1299, 18.7761},  {42.7164, 6.612, 18.3325},   {42.9445, 5.4603, 17.8888},
    {41.76, 4, 17.68},           {29.368, 1.858, 12.6969},    {28.6069, 1.9218, 13.5906},  {27.7008, 2.5884, 13.2493},
    {27.9018, 2.9366, 12.1446},  {28.9322, 2.4852, 11.8032},  {31.3674, 5.5732, 14.065},   {31.4463, 6.497, 14.9587},
    {30.9602, 7.0836, 14.6173},  {30.2812, 6.3918, 13.5127},  {30.7316, 5.6004, 13.1713},  {31.0013, 5.9732, 14.065},
};
constexpr double kLimbBark[8] = {11609, 11609, 16512, 20123, 22446, 20123, 16512, 11609};
constexpr double kShootBark[5] = {16512, 22446, 22446, 16512, 11609};
constexpr double kCapRim = 2142175, kTipCentre = 1541288, kShootCentre = 1874886;
constexpr int kTip = 32, kShootBase = 33, kShootEnd = 38, kShootCentreId = 43;

std::span<const ModelVertex> TreeBranch()
{
    static const std::vector<ModelVertex> v = [] {
        ModelEmitter e;
        auto tri = [&e](int a, int b, int c, double ca, double cb, double cc) {
            e.Triangle(kPoints[a], kPoints[b], kPoints[c], ca, cb, cc);
        };
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 8; ++j) {
                const int n = (j + 1) % 8;
                tri(8 * k + n, 8 * k + j, 8 * (k + 1) + n, kLimbBark[n], kLimbBark[j], kLimbBark[n]);
                tri(8 * (k + 1) + j, 8 * (k + 1) + n, 8 * k + j, kLimbBark[j], kLimbBark[n], kLimbBark[j]);
            }
        for (int j : {7, 0, 1, 2, 3, 4, 5, 6}) {
            const int a = 24 + j, b = 24 + (j + 1) % 8;
            if (j == 7 || j == 3)
                tri(a, kTip, b, kCapRim, kTipCentre, kCapRim);
            else
                tri(b, a, kTip, kCapRim, kCapRim, kTipCentre);
        }
        for (int m = 0; m < 5; ++m) {
            const int n = (m + 1) % 5;
            tri(kShootBase + n, kShootBase + m, kShootEnd + n, kShootBark[n], kShootBark[m], kShootBark[n]);
            tri(kShootEnd + m, kShootEnd + n, kShootBase + m, kShootBark[m], kShootBark[n], kShootBark[m]);
            tri(kShootCentreId, kShootEnd + n, kShootEnd + m, kShootCentre, kCapRim, kCapRim);
        }
        return e.vertices();
    }();
    return v;
}

ModelScratch s_treeBranch;
const ModelScript kTreeBranchScript = {"cll_Script_scr_mod_tree_branch", ModelVariant::Global, gv::mod_tree_branch, 4, false, -1,
                                       {}, TreeBranch, nullptr, &s_treeBranch};
}  // namespace

MODEL_SCRIPT(cll_Script_scr_mod_tree_branch, kTreeBranchScript)
