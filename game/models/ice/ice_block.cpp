// game/models/ice/ice_block.cpp: the translucent ice block (alpha 0.5), a 16-unit cube from its
// lower corner: the body (two faint inner streaks at alpha 0.2, the top less a chip cut into its
// east edge, the bottom and the chip's two inner walls, as a list) and its four sides as models
// of their own, so a block can leave out a side that touches a neighbour: the east side a strip
// with the chip's V-shaped opening, the others fans. Every triangle runs counter-clockwise seen
// from outside; all five together close the block.
#include "models/model_toolkit.h"

#include <array>

namespace {
constexpr double kTop = 8682022, kSideEw = 7498017, kSideNs = 6248475, kStreak = 16777215;
constexpr double kNotchLow1 = 5196311, kNotchLow2 = 6709022;
constexpr double kAlpha = 0.5, kStreakAlpha = 0.2;

// One triangle of the body: its corners and their colours.
struct BodyRow {
    ModelPoint a, b, c;
    double ca, cb, cc, alpha;
};
constexpr BodyRow kBody[] = {
    {{9, 7, 6}, {7, 10, 5}, {4, 13, 5}, kStreak, kStreak, kStreak, kStreakAlpha},
    {{7.7, 8.3, 10.6}, {3.5, 2, 11.6}, {13.6, 13.1, 9.6}, kStreak, kStreak, kStreak, kStreakAlpha},
    {{0, 0, 16}, {16, 0, 16}, {16, 5.7, 16}, kTop, kTop, kTop, kAlpha},
    {{16, 16, 16}, {0, 16, 16}, {0, 0, 16}, kTop, kTop, kTop, kAlpha},
    {{0, 0, 0}, {0, 16, 0}, {16, 16, 0}, kTop, kTop, kTop, kAlpha},
    {{16, 16, 0}, {16, 0, 0}, {0, 0, 0}, kTop, kTop, kTop, kAlpha},
    {{16, 5.7, 16}, {13, 6, 16}, {0, 0, 16}, kTop, kTop, kTop, kAlpha},
    {{13, 6, 16}, {16, 16, 16}, {0, 0, 16}, kTop, kTop, kTop, kAlpha},
    {{13, 6, 16}, {16, 6.3, 16}, {16, 16, 16}, kTop, kTop, kTop, kAlpha},
    {{13, 6, 16}, {16, 6, 14}, {16, 6.3, 16}, kTop, kNotchLow1, kTop, kAlpha},
    {{13, 6, 16}, {16, 5.7, 16}, {16, 6, 14}, kTop, kTop, kNotchLow2, kAlpha},
};

std::span<const ModelVertex> Body()
{
    static const std::vector<ModelVertex> v = [] {
        ModelEmitter e;
        for (const BodyRow& r : kBody)
            e.Triangle(r.a, r.b, r.c, r.ca, r.cb, r.cc, r.alpha);
        return e.vertices();
    }();
    return v;
}

// A side as its primitive takes it, one colour.
template <size_t N>
std::vector<ModelVertex> Side(const std::array<ModelPoint, N>& points, double colour)
{
    std::vector<ModelVertex> v;
    for (const ModelPoint& p : points)
        v.push_back({p.x, p.y, p.z, colour, kAlpha});
    return v;
}
std::span<const ModelVertex> East()
{
    static const std::vector<ModelVertex> v =
        Side<7>({{{16, 16, 16}, {16, 6.3, 16}, {16, 16, 0}, {16, 6, 14}, {16, 0, 0}, {16, 5.7, 16}, {16, 0, 16}}}, kSideEw);
    return v;
}
std::span<const ModelVertex> North()
{
    static const std::vector<ModelVertex> v = Side<4>({{{16, 0, 0}, {16, 0, 16}, {0, 0, 16}, {0, 0, 0}}}, kSideNs);
    return v;
}
std::span<const ModelVertex> South()
{
    static const std::vector<ModelVertex> v = Side<4>({{{0, 16, 0}, {0, 16, 16}, {16, 16, 16}, {16, 16, 0}}}, kSideNs);
    return v;
}
std::span<const ModelVertex> West()
{
    static const std::vector<ModelVertex> v = Side<4>({{{0, 0, 0}, {0, 0, 16}, {0, 16, 16}, {0, 16, 0}}}, kSideEw);
    return v;
}

// The source lines of the sides' vertices.
int32_t BodyLine(int32_t k) { return k + 1; }
int32_t EastLine(int32_t k)
{
    constexpr int32_t kLines[] = {3, 4, 5, 8, 13, 16, 21};
    return kLines[k];
}
int32_t NorthLine(int32_t k)
{
    constexpr int32_t kLines[] = {2, 3, 4, 6};
    return kLines[k];
}
int32_t SouthWestLine(int32_t k)
{
    constexpr int32_t kLines[] = {3, 4, 5, 7};
    return kLines[k];
}

ModelScratch s_body, s_east, s_north, s_south, s_west;
const ModelScript kBodyScript = {"cll_Script_scr_mod_ice", ModelVariant::Global, gv::mod_ice, 4, false, -1,
                                 {.create = 0, .format = 0, .begin = 0, .vertexLine = BodyLine, .end = 34}, Body, nullptr,
                                 &s_body};
const ModelScript kEastScript = {"cll_Script_scr_mod_ice_east", ModelVariant::Global, gv::mod_ice_east, 5, false, -1,
                                 {.create = 0, .format = 1, .begin = 1, .vertexLine = EastLine, .end = 23}, East, nullptr,
                                 &s_east};
const ModelScript kNorthScript = {"cll_Script_scr_mod_ice_north", ModelVariant::Global, gv::mod_ice_north, 6, false, -1,
                                  {.create = 0, .format = 1, .begin = 1, .vertexLine = NorthLine, .end = 8}, North, nullptr,
                                  &s_north};
const ModelScript kSouthScript = {"cll_Script_scr_mod_ice_south", ModelVariant::Global, gv::mod_ice_south, 6, false, -1,
                                  {.create = 0, .format = 1, .begin = 1, .vertexLine = SouthWestLine, .end = 10}, South,
                                  nullptr, &s_south};
const ModelScript kWestScript = {"cll_Script_scr_mod_ice_west", ModelVariant::Global, gv::mod_ice_west, 6, false, -1,
                                 {.create = 0, .format = 1, .begin = 1, .vertexLine = SouthWestLine, .end = 10}, West,
                                 nullptr, &s_west};
}  // namespace

MODEL_SCRIPT(cll_Script_scr_mod_ice, kBodyScript)
MODEL_SCRIPT(cll_Script_scr_mod_ice_east, kEastScript)
MODEL_SCRIPT(cll_Script_scr_mod_ice_north, kNorthScript)
MODEL_SCRIPT(cll_Script_scr_mod_ice_south, kSouthScript)
MODEL_SCRIPT(cll_Script_scr_mod_ice_west, kWestScript)
