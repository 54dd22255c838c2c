// game/models/rock/rocks.cpp: the grey stones of the levels. The big rock is a lumpy dome (five
// rings of an ellipsoid cut below its equator, some longitudes pulled in or pushed out and some
// upper points nudged, and a pole); the small rocks are two low stones fanned up to their tips;
// the rock chunk is a closed solid of three rings between two poles. The ring meshes go segment
// by segment, ring by ring from the lowest, each panel split from its lower k to its upper n.
#include "models/model_toolkit.h"

#include <array>
#include <cmath>
#include <vector>

namespace {
// Computes the vertex lists of three meshes and ties them to their script entries. A builder works
// out corner positions, passes them to a local ModelEmitter as triangles with a colour per corner,
// and keeps the result in a function-local static. That list is made on the first call, and later
// calls return a span over the same storage, which therefore must outlive the call. The records at
// the end hold the builders as function pointers, so setting them up builds no mesh.
constexpr double kPi = 3.14159265358979323846;

// ---- mod_big_rock ----
constexpr int kRings = 5, kLongitudes = 16;
// Indexed by ring j, from the lowest ring upward; the values rise with height and the pole's is
// the highest.
constexpr double kBigRingColours[kRings] = {4210752, 5723991, 6776679, 8421504, 10066329};
constexpr double kBigPoleColour = 11316396;

// The factor of longitude k about (0.9, 2, 0.6), or 1.
double ColumnFactor(int k)
{
    // The doubled steps are products: 0.81 is 0.9 * 0.9 and 1.21 is 1.1 * 1.1.
    switch (k) {
    case 2:
    case 7: return 0.9;
    case 3: return 0.81;
    case 9:
    case 12:
    case 13: return 1.1;
    case 10: return 1.21;
    default: return 1;
    }
}

struct Nudge {
    int ring, longitude;
    ModelPoint by;
};
// No ring and longitude pair occurs twice. Where two shifts meet they are already summed: {3, 12}
// holds {1.1, -0.1, 0} plus {0, 0, 0.6}.
constexpr Nudge kNudges[] = {
    {3, 1, {0, 0, 0.6}},       {3, 6, {0, 0, 0.6}},       {3, 14, {0, 0, 0.6}},       {4, 15, {0, 0, 0.6}},
    {3, 4, {1.1, -0.1, 0}},    {3, 7, {1.1, -0.1, 0}},    {4, 0, {1.1, -0.1, 0}},     {4, 10, {1.1, -0.1, 0}},
    {4, 13, {1.1, -0.1, 0}},   {3, 2, {-1, -0.7, -0.5}},  {3, 8, {-1, -0.7, -0.5}},   {3, 10, {-1, -0.7, -0.5}},
    {3, 15, {-1, -0.7, -0.5}}, {4, 12, {-1, -0.7, -0.5}}, {3, 5, {0.1, 0, -0.7}},     {3, 12, {1.1, -0.1, 0.6}},
    {4, 9, {-1, -0.7, 0.1}},
};

// Point k of ring j by the rule: ellipsoid, column factor, nudge, then to 4 decimals.
ModelPoint BigRockPoint(int j, int k)
{
    // Ring 0 lies at -22.5 degrees, ring 1 on the equator and ring 4 at 67.5. For j = 4, k = 0
    // this gives (7.1710, 2.5, 11.8388), and the nudge then makes it (8.2710, 2.4, 11.8388).
    const double phi = (-22.5 + 22.5 * j) * kPi / 180, theta = 22.5 * k * kPi / 180;
    ModelPoint p = {-0.1 + 19 * std::cos(phi) * std::cos(theta), 2.5 + 14.5 * std::cos(phi) * std::sin(theta),
                    2.6 + 10 * std::sin(phi)};
    const double f = ColumnFactor(k);
    // Height is scaled too, about z 0.6, so a factor of 0.9 lowers the points above that level and
    // raises those below it.
    p = {0.9 + f * (p.x - 0.9), 2 + f * (p.y - 2), 0.6 + f * (p.z - 0.6)};
    // Applied after the scaling, so a nudge keeps its listed size whatever the column factor.
    // There is no early exit: a repeated pair would add up.
    for (const Nudge& n : kNudges)
        if (n.ring == j && n.longitude == k)
            p = {p.x + n.by.x, p.y + n.by.y, p.z + n.by.z};
    return Model_Round4(p);
}

std::span<const ModelVertex> BigRock()
{
    static const std::vector<ModelVertex> vertices = [] {
        // Computed once and reused, so triangles that meet at a corner get identical coordinates
        // and leave no cracks.
        ModelPoint ring[kRings][kLongitudes];
        for (int j = 0; j < kRings; ++j)
            for (int k = 0; k < kLongitudes; ++k)
                ring[j][k] = BigRockPoint(j, k);
        // The ellipsoid's top, 2.6 + 10 = 12.6, with neither column factor nor nudge.
        const ModelPoint pole = {-0.1, 2.5, 12.6};
        const double* c = kBigRingColours;
        ModelEmitter e;
        for (int k = 0; k < kLongitudes; ++k) {
            const int n = (k + 1) % kLongitudes;
            // Ring 0 has no ring below it, so it gets just the upward triangle. A longitude yields
            // 1 + 4 * 2 = 9 triangles, 144 in total.
            e.Triangle(ring[0][k], ring[0][n], ring[1][n], c[0], c[0], c[1]);
            for (int j = 1; j < kRings; ++j) {
                if (j + 1 < kRings)
                    e.Triangle(ring[j][k], ring[j][n], ring[j + 1][n], c[j], c[j], c[j + 1]);
                else
                    e.Triangle(ring[j][k], ring[j][n], pole, c[j], c[j], kBigPoleColour);
                // The other half of the panel below, whose first half came from the previous
                // ring's step; both share the edge from lower k to upper n.
                e.Triangle(ring[j][n], ring[j][k], ring[j - 1][k], c[j], c[j], c[j - 1]);
            }
        }
        return e.vertices();
    }();
    return vertices;
}

// ---- mod_rock ----
constexpr double kRockBase = 8421504, kRockTip = 10658466;
constexpr ModelPoint kLargerStone[] = {{8.4, -5, 0}, {5.6, -7, 0}, {2.8, -6, 0}, {-0.7, -8, 0}, {-5.6, -9, 0},
                                       {-7.7, -5, 0}, {-8.4, 2, 0}, {-4.9, 6, 0}, {-0.7, 7, 0}, {3.5, 5, 0},
                                       {8.4, 6, 0},  {11.2, 4, 0}, {11.9, 0, 0}, {10.5, -1, 0}, {10.5, -4, 0},
                                       {9.1, -5, 0}};
constexpr ModelPoint kSmallerStone[] = {{4, 7, 0}, {2, 8, 0}, {3, 10, 0}, {6, 10, 0}, {7, 8, 0}, {5, 7, 0}};

// One stone: triangles (base i + 1, base i, tip) around its clockwise outline.
void Stone(ModelEmitter& e, std::span<const ModelPoint> base, ModelPoint tip)
{
    // Taking base i + 1 first reverses the clockwise outline, so the faces point up and outward.
    // The modulo joins the last point to the first. The underside stays open.
    for (size_t i = 0; i < base.size(); ++i)
        e.Triangle(base[(i + 1) % base.size()], base[i], tip, kRockBase, kRockBase, kRockTip);
}

std::span<const ModelVertex> Rock()
{
    static const std::vector<ModelVertex> vertices = [] {
        ModelEmitter e;
        Stone(e, kLargerStone, {1.9, 0, 3});
        Stone(e, kSmallerStone, {4.5, 8.5, 1.5});
        return e.vertices();
    }();
    return vertices;
}

// ---- mod_rock_chunk ----
struct ChunkPoint {
    ModelPoint p;
    double colour;
};
constexpr double kChunkDark = 3813164, kChunkLower = 4667958, kChunkMiddle = 5193788, kChunkUpper = 5851716;
// Entry k of the three rings forms one column, and the rings run counter-clockwise seen from
// above. Reordering or shifting one ring alone would twist the walls.
constexpr ChunkPoint kLower[8] = {{{4, 0, -4}, kChunkLower},   {{3, 3, -4}, kChunkLower},  {{1, 5, -4}, kChunkLower},
                                  {{-4, 3, -5}, kChunkLower},  {{-2, 0, -4}, kChunkDark},  {{-3, -3, -4}, kChunkLower},
                                  {{0, -4, -4}, kChunkLower},  {{2, -2, -4}, kChunkDark}};
constexpr ChunkPoint kMiddle[8] = {{{5, 0, 1}, kChunkMiddle},  {{5, 4, 1}, kChunkMiddle},  {{0, 4, 2}, kChunkDark},
                                   {{-5, 5, 0}, kChunkMiddle}, {{-4, -1, 1}, kChunkDark},  {{-3, -5, 0}, kChunkMiddle},
                                   {{0, -6, 0}, kChunkMiddle}, {{3, -5, 0}, kChunkMiddle}};
constexpr ChunkPoint kUpper[8] = {{{4, 0, 4}, kChunkUpper},   {{3, 2, 5}, kChunkUpper},   {{1, 5, 4}, kChunkUpper},
                                  {{-4, 3, 5}, kChunkUpper},  {{-2, 0, 4}, kChunkUpper},  {{-3, -3, 4}, kChunkUpper},
                                  {{0, -4, 4}, kChunkUpper},  {{1, -4, 4}, kChunkUpper}};
constexpr ChunkPoint kSouthPole = {{0, 0, -6}, 4076079}, kNorthPole = {{0, 0, 6}, 6968913};

void ChunkTriangle(ModelEmitter& e, const ChunkPoint& a, const ChunkPoint& b, const ChunkPoint& c)
{
    e.Triangle(a.p, b.p, c.p, a.colour, b.colour, c.colour);
}

std::span<const ModelVertex> RockChunk()
{
    static const std::vector<ModelVertex> vertices = [] {
        ModelEmitter e;
        // Six triangles a segment, 48 in all: two for each of the two bands and one at each pole.
        for (int k = 0; k < 8; ++k) {
            const int n = (k + 1) % 8;
            ChunkTriangle(e, kLower[k], kLower[n], kMiddle[n]);
            // Runs from n to k, against the ring's direction, so that this face looks down and
            // out.
            ChunkTriangle(e, kLower[n], kLower[k], kSouthPole);
            ChunkTriangle(e, kMiddle[k], kMiddle[n], kUpper[n]);
            ChunkTriangle(e, kMiddle[n], kMiddle[k], kLower[k]);
            ChunkTriangle(e, kUpper[k], kUpper[n], kNorthPole);
            ChunkTriangle(e, kUpper[n], kUpper[k], kMiddle[k]);
        }
        return e.vertices();
    }();
    return vertices;
}

// One scratch object per script, handed over by address in the records below.
ModelScratch s_bigRock, s_rock, s_rockChunk;
const ModelScript kBigRockScript = {"cll_Script_scr_mod_big_rock", ModelVariant::Global, gv::mod_big_rock, 4, false, -1,
                                    {}, BigRock, nullptr, &s_bigRock};
const ModelScript kRockScript = {"cll_Script_scr_mod_rock", ModelVariant::Global, gv::mod_rock, 4, false, -1,
                                 {}, Rock, nullptr, &s_rock};
const ModelScript kRockChunkScript = {"cll_Script_scr_mod_rock_chunk", ModelVariant::Global, gv::mod_rock_chunk, 4, false, -1,
                                      {}, RockChunk, nullptr, &s_rockChunk};
}  // namespace

MODEL_SCRIPT(cll_Script_scr_mod_big_rock, kBigRockScript)
MODEL_SCRIPT(cll_Script_scr_mod_rock, kRockScript)
MODEL_SCRIPT(cll_Script_scr_mod_rock_chunk, kRockChunkScript)
