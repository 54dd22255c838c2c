// game/models/plant/big_leaf_plant.cpp: the big leaf plant: one large leaf on an arching stem.
// The stem is a beam with a flat top one unit wide (P1 to P10, tip P11) over a keel at y = 0
// (P31 to P35); the blade hangs on from it in two halves mirrored in y (P12 to P20 and P21 to
// P29) and ends at the blade tip P30. Stem top and blade face up, the stem's sides down and out.
// Every statement of the script is on line 0.
#include "models/model_toolkit.h"

#include <vector>

namespace {
constexpr double kTip = 6264098, kBlade = 4483864, kBend = 4814434, kFoot = 3429446;
struct LeafPoint {
    ModelPoint p;
    double colour;
};
// P1 to P35.
constexpr LeafPoint kPoints[35] = {
    {{0, 0.5, 0}, kFoot},      {{0, -0.5, 0}, kFoot},      {{4.5, 0.5, 8.5}, kBend},  {{4.5, -0.5, 8.5}, kBend},
    {{11, 0.5, 15.5}, kTip},   {{11, -0.5, 15.5}, kTip},   {{16.5, 0.5, 17.5}, kTip}, {{16.5, -0.5, 17.5}, kTip},
    {{21, 0.5, 17}, kTip},     {{21, -0.5, 17}, kTip},     {{25.5, 0, 14.5}, kTip},   {{9.5, -3.5, 12}, kBlade},
    {{11.5, -4.5, 13}, kBlade}, {{9.5, -7, 10.5}, kBlade}, {{13.5, -8.5, 12.5}, kBlade}, {{15, -5, 14.5}, kBlade},
    {{14.5, -8.5, 13}, kBlade}, {{21, -5, 12.5}, kBlade},  {{21, -3, 13}, kBlade},    {{22, -4.5, 12}, kBlade},
    {{9.5, 3.5, 12}, kBlade},  {{11.5, 4.5, 13}, kBlade},  {{9.5, 7, 10.5}, kBlade},  {{13.5, 8.5, 12.5}, kBlade},
    {{15, 5, 14.5}, kBlade},   {{14.5, 8.5, 13}, kBlade},  {{21, 5, 12.5}, kBlade},   {{21, 3, 13}, kBlade},
    {{22, 4.5, 12}, kBlade},   {{27, 0, 10}, kTip},        {{1, 0, 0}, kFoot},        {{5, 0, 8}, kBend},
    {{11, 0, 15}, kTip},       {{16.5, 0, 17}, kTip},      {{21, 0, 16.5}, kTip},
};
// The 53 triangles by point number, in emission order: stem top, blade y < 0, blade y > 0, blade
// tip, stem side y > 0, stem side y < 0.
constexpr int kTriangles[53][3] = {
    {1, 2, 3},    {2, 4, 3},    {3, 4, 5},    {4, 6, 5},    {5, 6, 7},    {6, 8, 7},    {7, 8, 9},
    {8, 10, 9},   {9, 10, 11},  {6, 12, 13},  {12, 14, 13}, {15, 13, 14}, {13, 15, 16}, {13, 16, 6},
    {6, 16, 8},   {10, 8, 16},  {16, 17, 18}, {16, 18, 19}, {10, 16, 19}, {10, 19, 11}, {19, 20, 11},
    {21, 5, 22},  {23, 21, 22}, {22, 24, 23}, {24, 22, 25}, {25, 22, 5},  {25, 5, 7},   {7, 9, 25},
    {26, 25, 27}, {27, 25, 28}, {25, 9, 28},  {28, 9, 11},  {29, 28, 11}, {29, 11, 30}, {30, 11, 20},
    {3, 31, 1},   {3, 32, 31},  {5, 32, 3},   {5, 33, 32},  {7, 33, 5},   {7, 34, 33},  {9, 34, 7},
    {9, 35, 34},  {11, 35, 9},  {4, 2, 31},   {4, 31, 32},  {6, 4, 32},   {6, 32, 33},  {8, 6, 33},
    {8, 33, 34},  {10, 8, 34},  {10, 34, 35}, {11, 10, 35},
};

std::span<const ModelVertex> BigLeafPlant()
{
    static const std::vector<ModelVertex> v = [] {
        ModelEmitter e;
        for (const auto& t : kTriangles) {
            const LeafPoint &a = kPoints[t[0] - 1], &b = kPoints[t[1] - 1], &c = kPoints[t[2] - 1];
            e.Triangle(a.p, b.p, c.p, a.colour, b.colour, c.colour);
        }
        return e.vertices();
    }();
    return v;
}

ModelScratch s_bigLeafPlant;
const ModelScript kBigLeafPlantScript = {"cll_Script_scr_mod_big_leaf_plant", ModelVariant::Global, gv::mod_big_leaf_plant, 4,
                                         false, -1, {}, BigLeafPlant, nullptr, &s_bigLeafPlant};
}  // namespace

MODEL_SCRIPT(cll_Script_scr_mod_big_leaf_plant, kBigLeafPlantScript)
