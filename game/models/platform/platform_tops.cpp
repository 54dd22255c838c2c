// game/models/platform/platform_tops.cpp: the tops of a platform block: the summer grass face (a
// unit square fanned about a darker centre), the summer band of earth around it (a closed strip
// from the tile's outline up to an irregular quadrilateral at 0.8), and the winter top (earth,
// snow cap and four scalloped drifts, a list over 40 points). Every triangle faces up.
#include "models/model_form.h"

#include <array>

namespace {
constexpr double kGrassCentre = 2387763, kGrassEdge = 2851901;
constexpr ModelVertex kTop[] = {{0.5, 0.5, 0, kGrassCentre, 1}, {0, 1, 0, kGrassEdge, 1}, {0, 0, 0, kGrassEdge, 1},
                                {1, 0, 0, kGrassEdge, 1},       {1, 1, 0, kGrassEdge, 1}, {0, 1, 0, kGrassEdge, 1}};

constexpr double kDirtOuter = 3834778, kDirtInner = 3239298;
// Pairs of an outer corner (height 0) and an inner corner (0.8), around the tile and closed.
constexpr ModelVertex kTopDirt[] = {
    {0, 16, 0, kDirtOuter, 1},  {0.85, 14.7, 0.8, kDirtInner, 1},  {16, 16, 0, kDirtOuter, 1},
    {15.4, 14.95, 0.8, kDirtInner, 1}, {16, 0, 0, kDirtOuter, 1},  {14.95, 0.95, 0.8, kDirtInner, 1},
    {0, 0, 0, kDirtOuter, 1},   {1.35, 1.2, 0.8, kDirtInner, 1},   {0, 16, 0, kDirtOuter, 1},
    {0.85, 14.7, 0.8, kDirtInner, 1}};

// The winter top's points P1 to P40 (index 0 unused): position and colour.
struct SnowPoint {
    double x, y, z, colour;
};
constexpr double kCapA = 13684673, kCapB = 14605777, kEarthTop = 3298145, kEarthBase = 4814731, kDriftHigh = 14342850,
                 kDriftLow = 12105869;
constexpr SnowPoint kSnowPoints[41] = {
    {},
    {1.35, 1.2, 1, kCapA},          {14.95, 0.95, 1, kCapB},        {14.7, 15.15, 1, kCapA},
    {0.85, 14.7, 1, kCapB},         {0, 16, 0, kEarthBase},         {0.85, 14.7, 0.8, kEarthTop},
    {14.45, 14.9, 0.8, kEarthTop},  {16, 16, 0, kEarthBase},        {16, 0, 0, kEarthBase},
    {14.95, 0.95, 0.8, kEarthTop},  {1.35, 1.2, 0.8, kEarthTop},    {0, 0, 0, kEarthBase},
    {8, 15.28, 0.75, kDriftHigh},   {3.48, 15.3, 0.75, kDriftHigh}, {12, 15.5, 0.75, kDriftHigh},
    {9.68, 15.72, 0.42, kDriftLow}, {5.64, 15.66, 0.42, kDriftLow}, {1.86, 15.34, 0.66, kDriftLow},
    {13.98, 15.52, 0.66, kDriftLow}, {15.28, 8, 0.75, kDriftHigh},  {15.3, 12.52, 0.75, kDriftHigh},
    {15.5, 4, 0.75, kDriftHigh},    {15.72, 6.32, 0.42, kDriftLow}, {15.66, 10.36, 0.42, kDriftLow},
    {15.34, 14.14, 0.66, kDriftLow}, {15.52, 2.02, 0.66, kDriftLow}, {0.72, 8, 0.75, kDriftHigh},
    {0.7, 3.48, 0.75, kDriftHigh},  {0.5, 12, 0.75, kDriftHigh},    {0.28, 9.68, 0.42, kDriftLow},
    {0.34, 5.64, 0.42, kDriftLow},  {0.66, 1.86, 0.66, kDriftLow},  {0.48, 13.98, 0.66, kDriftLow},
    {8, 0.72, 0.75, kDriftHigh},    {12.52, 0.7, 0.75, kDriftHigh}, {4, 0.5, 0.75, kDriftHigh},
    {6.32, 0.28, 0.42, kDriftLow},  {10.36, 0.34, 0.42, kDriftLow}, {14.14, 0.38, 0.66, kDriftLow},
    {1.89, 0.43, 0.66, kDriftLow}};
// The 40 triangles by point number: the cap, the earth's four slopes and top, then the south,
// right, left and north drifts.
constexpr int kSnowTriangles[40][3] = {
    {1, 2, 3},    {3, 4, 1},    {5, 6, 7},    {7, 8, 5},    {9, 10, 11},  {11, 12, 9},  {12, 11, 6},  {6, 5, 12},
    {8, 7, 10},   {10, 9, 8},   {10, 7, 11},  {7, 6, 11},   {3, 13, 4},   {13, 14, 4},  {3, 15, 13},  {15, 16, 13},
    {13, 17, 14}, {14, 18, 4},  {3, 19, 15},  {2, 20, 3},   {20, 21, 3},  {2, 22, 20},  {22, 23, 20}, {20, 24, 21},
    {21, 25, 3},  {2, 26, 22},  {4, 27, 1},   {27, 28, 1},  {4, 29, 27},  {29, 30, 27}, {27, 31, 28}, {28, 32, 1},
    {4, 33, 29},  {1, 34, 2},   {34, 35, 2},  {1, 36, 34},  {36, 37, 34}, {34, 38, 35}, {35, 39, 2},  {1, 40, 36}};

constexpr std::array<ModelVertex, 120> SnowTop()
{
    std::array<ModelVertex, 120> out{};
    for (int t = 0; t < 40; ++t)
        for (int k = 0; k < 3; ++k) {
            const SnowPoint& p = kSnowPoints[kSnowTriangles[t][k]];
            out[3 * t + k] = {p.x, p.y, p.z, p.colour, 1};
        }
    return out;
}
constexpr auto kTopSnow = SnowTop();

std::span<const ModelVertex> TopVertices() { return kTop; }
std::span<const ModelVertex> TopDirtVertices() { return kTopDirt; }
std::span<const ModelVertex> TopSnowVertices() { return kTopSnow; }

ModelScratch s_top, s_topDirt, s_topSnow;
const ModelScript kTopScript = {"cll_Script_scr_mod_platform_top", ModelVariant::Global, gv::mod_platform_top, 6, false, -1,
                                {}, TopVertices, nullptr, &s_top};
const ModelScript kTopDirtScript = {"cll_Script_scr_mod_platform_top_dirt", ModelVariant::Global, gv::mod_platform_top_dirt,
                                    5, false, -1, {}, TopDirtVertices, nullptr, &s_topDirt};
const ModelScript kTopSnowScript = {"cll_Script_scr_mod_platform_top_snow", ModelVariant::Global, gv::mod_platform_top_snow,
                                    4, false, -1, {}, TopSnowVertices, nullptr, &s_topSnow};
}  // namespace

MODEL_SCRIPT(cll_Script_scr_mod_platform_top, kTopScript)
MODEL_SCRIPT(cll_Script_scr_mod_platform_top_dirt, kTopDirtScript)
MODEL_SCRIPT(cll_Script_scr_mod_platform_top_snow, kTopSnowScript)
