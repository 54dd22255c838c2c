// game/models/plant/tall_grass.cpp: the tall grass tuft, plain and under snow: five arched blades,
// each a shell 0.4 deep open below (a top face and two side walls over six cross-sections and a
// tip), blade k being blade 0 turned by -70 k degrees about the z axis, x and y rounded to four
// decimals after a turn computed in double precision. The snowy tuft narrows the top face of
// cross-sections 1 to 5 towards the blade's centre line and whitens its crest.
#include "models/model_toolkit.h"

#include <array>
#include <vector>

namespace {
// The points of blade 0: upper L0-L5, R0-R5, T, then their lower forms, in this order.
enum Point { L0, L1, L2, L3, L4, L5, R0, R1, R2, R3, R4, R5, T, kUpper };
constexpr int kPoints = 2 * kUpper;
constexpr int Low(Point p) { return kUpper + p; }

struct BladePoint {
    double x, y, z, colour;
};
using Blade = std::array<BladePoint, kPoints>;

// The 35 triangles of a blade in emission order, lower points as Low(...).
constexpr int kTriangles[35][3] = {
    {L0, R0, L1}, {R0, R1, L1}, {L4, R4, L5}, {R4, R5, L5}, {L5, R5, T}, {R3, R4, L4}, {L4, L3, R3}, {L3, L2, R2},
    {R2, R3, L3}, {L2, R1, R2}, {L2, L1, R1},
    // left side wall, tip to root
    {T, Low(T), Low(L5)}, {T, Low(L5), L5}, {Low(L5), Low(L4), L5}, {Low(L4), L4, L5}, {Low(L4), Low(L3), L3},
    {L3, L4, Low(L4)}, {Low(L3), Low(L2), L2}, {Low(L3), L2, L3}, {Low(L2), Low(L1), L1}, {Low(L2), L1, L2},
    {Low(L1), Low(L0), L0}, {L1, Low(L1), L0},
    // right side wall, root to tip
    {R0, Low(R0), Low(R1)}, {Low(R1), R1, R0}, {Low(R1), Low(R2), R2}, {Low(R1), R2, R1}, {Low(R2), Low(R3), R3},
    {Low(R2), R3, R2}, {Low(R3), Low(R4), R4}, {Low(R3), R4, R3}, {Low(R4), Low(R5), R5}, {Low(R4), R5, R4},
    {Low(R5), Low(T), T}, {R5, Low(R5), T}};

constexpr double kRoot = 3697478, kLight = 4754009, kDark = 4225872, kR4 = 4556119, kPale = 11851965, kCrest = 16054511;

// The plain blade's upper x and y by point (L0-L5, R0-R5, T) and their heights by cross-section.
constexpr double kXY[kUpper][2] = {{-1.0, 1.2},       {1.9963, 3.7567}, {3.5963, 5.0567}, {4.8, 6.0},
                                   {5.7963, 6.8567},  {7.2604, 7.4279}, {0.9284, -1.0981}, {3.9246, 1.4586},
                                   {5.5246, 2.7586},  {6.7, 3.7},       {7.7246, 4.5586}, {8.5888, 5.8297},
                                   {9.0781, 7.4814}};
constexpr double kSectionZ[6] = {0.0, 4.5, 6.0, 6.3, 5.8, 5.0};
constexpr double kTipZ = 3.0, kDepth = 0.4;

double UpperZ(int p) { return p == T ? kTipZ : kSectionZ[p < R0 ? p : p - R0]; }

Blade PlainBlade()
{
    Blade b{};
    for (int p = 0; p < kUpper; ++p) {
        const double z = UpperZ(p);
        const bool root = p == L0 || p == R0;
        b[size_t(p)] = {kXY[p][0], kXY[p][1], z, root ? kRoot : p == T ? kDark : kLight};
        b[size_t(Low(Point(p)))] = {kXY[p][0], kXY[p][1], z - kDepth, root ? kRoot : p == R4 ? kR4 : kDark};
    }
    return b;
}

// The snowy blade: upper points of cross-sections 1 to 5 moved towards the centre line, the crest
// white and its sides pale, every lower point of cross-sections 1 to 5 light green.
Blade SnowyBlade()
{
    Blade b = PlainBlade();
    const struct {
        int point;
        double dx, dy;
    } kMoves[] = {{L1, 0.1, -0.1}, {L5, 0.1, -0.1}, {R1, -0.1, 0.1}, {R5, -0.1, 0.1}, {L2, 0.2, -0.3},
                  {L3, 0.2, -0.3}, {L4, 0.2, -0.3}, {R2, -0.3, 0.3}, {R3, -0.3, 0.3}, {R4, -0.3, 0.3}};
    for (const auto& m : kMoves) {
        BladePoint& p = b[size_t(m.point)];
        p.x = Model_Round4(p.x + m.dx);
        p.y = Model_Round4(p.y + m.dy);
        b[size_t(Low(Point(m.point)))].colour = kLight;
    }
    for (int p : {L2, R2, L4, R4})
        b[size_t(p)].colour = kPale;
    for (int p : {L3, R3})
        b[size_t(p)].colour = kCrest;
    return b;
}

std::vector<ModelVertex> Tuft(const Blade& blade)
{
    std::vector<ModelVertex> v;
    v.reserve(525);
    for (int k = 0; k < 5; ++k)
        for (const auto& tri : kTriangles)
            for (int p : tri) {
                const BladePoint& q = blade[size_t(p)];
                ModelPoint at = {q.x, q.y, q.z};
                if (k > 0)
                    at = Model_Round4(Model_TurnZ(at, -70.0 * k));
                v.push_back({at.x, at.y, q.z, q.colour, 1});
            }
    return v;
}

std::span<const ModelVertex> PlainVertices()
{
    static const std::vector<ModelVertex> v = Tuft(PlainBlade());
    return v;
}
std::span<const ModelVertex> SnowyVertices()
{
    static const std::vector<ModelVertex> v = Tuft(SnowyBlade());
    return v;
}
ModelScratch s_plain, s_snowy;
const ModelScript kPlain = {"cll_Script_scr_mod_tall_grass", ModelVariant::Global, gv::mod_tall_grass, 4, false, -1, {},
                            PlainVertices, nullptr, &s_plain};
const ModelScript kSnowy = {"cll_Script_scr_mod_tall_grass_snow", ModelVariant::Global, gv::mod_tall_grass_snow, 4, false,
                            -1, {}, SnowyVertices, nullptr, &s_snowy};
}  // namespace

MODEL_SCRIPT(cll_Script_scr_mod_tall_grass, kPlain)
MODEL_SCRIPT(cll_Script_scr_mod_tall_grass_snow, kSnowy)
