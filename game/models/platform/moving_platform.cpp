// game/models/platform/moving_platform.cpp: the moving platform, a closed block from its lower
// corner: a 16 x 16 underside, four walls to 16 shading up from dark to lighter yellow-brown, and
// a cap whose rim slopes one unit in and up to an olive top at 17, with three shallow chips broken
// out of its rim. 50 triangles over 27 points, each facing out of the block.
#include "models/model_toolkit.h"

namespace {
constexpr double kUnderside = 1925223, kFoot = 2190192, kEdge = 2589575, kTop = 4025707, kChip = 3299928;

struct Point {
    ModelPoint p;
    double colour;
};
// P1 to P27, by the order of their first use.
constexpr Point kPoints[27] = {
    {{0, 0, 0}, kFoot},           {{0, 16, 0}, kFoot},         {{16, 16, 0}, kFoot},       {{16, 0, 0}, kFoot},
    {{0, 16, 16}, kEdge},         {{16, 16, 16}, kEdge},       {{16, 0, 16}, kEdge},       {{0, 0, 16}, kEdge},
    {{10.25, 15.75, 16.25}, kEdge}, {{1, 15, 17}, kTop},       {{9, 15, 17}, kTop},        {{1, 1, 17}, kTop},
    {{15, 15, 17}, kTop},         {{15, 1, 17}, kTop},         {{8.5, 12.75, 17}, kTop},   {{6, 1, 17}, kTop},
    {{10, 15, 17}, kTop},         {{9.5, 15, 16.5}, kChip},    {{6.25, 0.25, 16.25}, kEdge}, {{8.75, 1.25, 17}, kTop},
    {{8.25, 0.5, 16.5}, kEdge},   {{6.5, 1, 16.5}, kChip},     {{7, 1, 17}, kTop},         {{8, 1, 16.5}, kChip},
    {{7.5, 1, 17}, kTop},         {{7.75, 3, 17}, kTop},       {{7, 2, 17}, kTop},
};
// The triangles in emission order, by point number.
constexpr int kTriangles[50][3] = {
    {1, 2, 3},    {3, 4, 1},    {2, 5, 6},    {6, 3, 2},    {4, 7, 8},    {8, 1, 4},    {1, 8, 5},    {5, 2, 1},
    {3, 6, 7},    {7, 4, 3},    {5, 9, 6},    {5, 10, 11},  {8, 10, 5},   {8, 12, 10},  {6, 13, 14},  {6, 14, 7},
    {15, 11, 10}, {13, 12, 16}, {13, 17, 15}, {5, 11, 9},   {9, 17, 6},   {17, 13, 6},  {18, 17, 9},  {15, 17, 18},
    {11, 18, 9},  {15, 18, 11}, {12, 15, 10}, {12, 13, 15}, {7, 19, 8},   {7, 14, 20},  {7, 21, 19},  {19, 16, 8},
    {16, 12, 8},  {22, 16, 19}, {23, 22, 19}, {20, 21, 7},  {20, 24, 21}, {21, 24, 25}, {19, 21, 25}, {25, 23, 19},
    {26, 14, 13}, {27, 26, 13}, {16, 27, 13}, {26, 20, 14}, {26, 25, 24}, {24, 20, 26}, {25, 26, 27}, {27, 23, 25},
    {27, 22, 23}, {16, 22, 27},
};

std::span<const ModelVertex> MovingPlatform()
{
    static const std::vector<ModelVertex> v = [] {
        ModelEmitter e;
        for (int t = 0; t < 50; ++t) {
            const Point& a = kPoints[kTriangles[t][0] - 1];
            const Point& b = kPoints[kTriangles[t][1] - 1];
            const Point& c = kPoints[kTriangles[t][2] - 1];
            if (t < 2)  // the underside, one colour
                e.Triangle(a.p, b.p, c.p, kUnderside, kUnderside, kUnderside);
            else
                e.Triangle(a.p, b.p, c.p, a.colour, b.colour, c.colour);
        }
        return e.vertices();
    }();
    return v;
}

ModelScratch s_scratch;
const ModelScript kScript = {"cll_Script_scr_mod_moving_platform", ModelVariant::Global, gv::mod_moving_platform, 4, false,
                             -1, {}, MovingPlatform, nullptr, &s_scratch};
}  // namespace

MODEL_SCRIPT(cll_Script_scr_mod_moving_platform, kScript)
