// game/models/tree/tree_pieces.cpp: the big trees' foot, trunk section and top disc in a brown
// and a gray set, and the tree wall's segment. The foot's upper ring, the trunk's two rings and the
// disc's rim share twelve points of radius 8, one every 30 degrees; the bark shades alternate by
// rim position (the odd ones darker in the brown set, lighter in the gray). The foot and trunk are
// open tubes drawn as strips of 13 pairs (the last pair repeats the first), the disc a fan of 14,
// the wall a wavy panel of 13 pairs whose first and last pairs are 64 apart along x, so
// neighbouring segments meet edge to edge.
#include "models/model_toolkit.h"

#include <vector>

namespace {
// The shades of one set: odd and even rim positions, the disc's centre and rim.
struct TreeSet {
    double odd, even, centre, rim;
};
constexpr TreeSet kBrown = {861244, 1325148, 4630205, 6599880};
constexpr TreeSet kGray = {5528165, 2962233, 6787484, 7904679};

// The foot's lower ring by rim position (0 at 0 degrees, 30 degrees apart).
using LowerRing = ModelPoint[12];
constexpr LowerRing kBrownFoot = {{12, 2, 0},         {8.6603, 5, 0},   {6, 11.6603, 0},      {0, 10, 0},
                                  {-6, 9.6603, 0},    {-8.6603, 5, 0},  {-11, -3, 0},         {-8.6603, -5, 0},
                                  {-7, -10.6603, 0},  {0, -10, 0},      {7, -9.6603, 0},      {8.6603, -5, 0}};
constexpr LowerRing kGrayFoot = {{12, 0, 0},  {7, 7, 0},   {4, 12, 0},  {0, 10, 0},  {-6, 10, 0},  {-8.6603, 5, 0},
                                 {-11, 0, 0}, {-9, -3, 0}, {-5, -12, 0}, {1, -10, 0}, {9, -11, 0}, {10, -5, 0}};

// Rim position i (mod 12) at height z: radius 8, to 4 decimals.
ModelPoint Rim(int i, double z)
{
    static const std::vector<ModelPoint> ring = Model_Ring(0, 0, 0, 8, Model_Angles(12, 0, 30));
    const ModelPoint p = Model_Round4(ring[size_t(((i % 12) + 12) % 12)]);
    return {p.x, p.y, z};
}
double Shade(const TreeSet& s, int i) { return i % 2 ? s.odd : s.even; }
// One strip pair: a, then b, both in one colour.
void Pair(ModelEmitter& e, ModelPoint a, ModelPoint b, double colour)
{
    e.Strip(std::span<const ModelPoint>(&a, 1), std::span<const ModelPoint>(&b, 1), false, colour, colour);
}

// Trunk: per rim position 3, 2, ..., 0, 11, ..., 4, 3 the point at z 0, then at z 8.
std::vector<ModelVertex> Trunk(const TreeSet& s)
{
    ModelEmitter e;
    for (int k = 0; k <= 12; ++k) {
        const int i = ((3 - k) % 12 + 12) % 12;
        Pair(e, Rim(i, 0), Rim(i, 8), Shade(s, i));
    }
    return e.vertices();
}
// Foot: per rim position 11, 0, 1, ..., 10, 11 the upper point (z 8), then the lower ring's.
std::vector<ModelVertex> Foot(const TreeSet& s, const LowerRing& lower)
{
    ModelEmitter e;
    for (int k = 0; k <= 12; ++k) {
        const int i = (11 + k) % 12;
        Pair(e, Rim(i, 8), lower[i], Shade(s, i));
    }
    return e.vertices();
}
// Disc: the centre, then rim positions 0 to 11 and 0 again, at z 0.
std::vector<ModelVertex> Disc(const TreeSet& s)
{
    std::vector<ModelPoint> ring;
    for (int i = 0; i < 12; ++i)
        ring.push_back(Rim(i, 0));
    ModelEmitter e;
    e.Fan({0, 0, 0}, ring, true, s.centre, s.rim);
    return e.vertices();
}

// The wall's pairs: lower (olive), then upper (green).
constexpr ModelPoint kWallLower[13] = {{-32, 0, 0},     {-23, 2, 1},     {-21, 2, 2},  {-16, 0, 0}, {-10, -1, 2},
                                       {-6.6667, -1, 0}, {-1, -2, 1},    {4, 0, 0},    {8, -1, 0},  {15, 2, 1},
                                       {21.3333, -2, 0}, {28, 0, 3},     {32, 0, 0}};
constexpr ModelPoint kWallUpper[13] = {{-32, 0, 67},      {-25.3333, 2, 68}, {-21.3333, 2, 66}, {-17.3333, 0, 68},
                                       {-9.3333, -1, 69}, {-4, -2, 64},      {0, -2, 66},       {2.6667, 0, 69},
                                       {10.6667, -1, 70}, {17.3333, 0, 68},  {24, -2, 69},      {29.3333, 0, 66},
                                       {32, 0, 67}};
constexpr double kWallOlive = 2179901, kWallGreen = 2646062;
std::vector<ModelVertex> Wall()
{
    ModelEmitter e;
    e.Strip(kWallLower, kWallUpper, false, kWallOlive, kWallGreen);
    return e.vertices();
}

// Frame lines: vertex k of the tubes at 3, 4, 5, then alternately 3 and 5 more (end 99); of the
// discs at 3, 4, 5, 7, then every 4 (end 51); of the wall at 2, 3, 4, then alternately 3 and 5
// more (end 98). Create on line 0, format and begin on line 1.
int32_t Alternating(int32_t first, int32_t k)
{
    if (k < 3)
        return first + k;
    const int32_t j = k - 3;  // 0, 1, 2, ... after the first three
    return first + 2 + 8 * (j / 2) + (j % 2 ? 8 : 3);
}
int32_t TubeLine(int32_t k) { return Alternating(3, k); }
int32_t WallLine(int32_t k) { return Alternating(2, k); }
int32_t DiscLine(int32_t k) { return k < 3 ? 3 + k : 7 + 4 * (k - 3); }
constexpr ModelLines kTubeLines = {.create = 0, .format = 1, .begin = 1, .vertexLine = TubeLine, .end = 99};
constexpr ModelLines kDiscLines = {.create = 0, .format = 1, .begin = 1, .vertexLine = DiscLine, .end = 51};
constexpr ModelLines kWallLines = {.create = 0, .format = 1, .begin = 1, .vertexLine = WallLine, .end = 98};

#define TREE_PIECE(name, kind, lines, build)                                                                       \
    std::span<const ModelVertex> name##_vertices()                                                                 \
    {                                                                                                              \
        static const std::vector<ModelVertex> v = build;                                                           \
        return v;                                                                                                  \
    }                                                                                                              \
    ModelScratch s_##name;                                                                                         \
    const ModelScript k_##name = {"cll_Script_scr_" #name, ModelVariant::Global, gv::name, kind, false, -1, lines, \
                                  name##_vertices, nullptr, &s_##name};
TREE_PIECE(mod_tree_trunk, 5, kTubeLines, Trunk(kBrown))
TREE_PIECE(mod_tree_trunk_gray, 5, kTubeLines, Trunk(kGray))
TREE_PIECE(mod_tree_bottom, 5, kTubeLines, Foot(kBrown, kBrownFoot))
TREE_PIECE(mod_tree_bottom_gray, 5, kTubeLines, Foot(kGray, kGrayFoot))
TREE_PIECE(mod_tree_stump, 6, kDiscLines, Disc(kBrown))
TREE_PIECE(mod_tree_stump_gray, 6, kDiscLines, Disc(kGray))
TREE_PIECE(mod_tree_wall, 5, kWallLines, Wall())
#undef TREE_PIECE
}  // namespace

MODEL_SCRIPT(cll_Script_scr_mod_tree_trunk, k_mod_tree_trunk)
MODEL_SCRIPT(cll_Script_scr_mod_tree_trunk_gray, k_mod_tree_trunk_gray)
MODEL_SCRIPT(cll_Script_scr_mod_tree_bottom, k_mod_tree_bottom)
MODEL_SCRIPT(cll_Script_scr_mod_tree_bottom_gray, k_mod_tree_bottom_gray)
MODEL_SCRIPT(cll_Script_scr_mod_tree_stump, k_mod_tree_stump)
MODEL_SCRIPT(cll_Script_scr_mod_tree_stump_gray, k_mod_tree_stump_gray)
MODEL_SCRIPT(cll_Script_scr_mod_tree_wall, k_mod_tree_wall)
