// game/models/flower/flower_heads.cpp: the two flower heads, the bouncy flower's red one and the
// big daisy's white one, each returned to its caller at the alpha of its argument. Both share one
// centre: eight sectors of a closed body, a green cup below the rim (radius 4, z 0) tapering to a
// point at -5 and a yellow disc above it rising to a point at 1, six triangles per sector. Eight
// petals follow, each the first petal turned clockwise by 45 degrees more, every point taken to
// four decimals; the red petals have a raised ridge over darker edges, the white ones a lighter
// raised middle.
#include "models/model_toolkit.h"

namespace {
constexpr double kCupLow = 3962624, kCupRim = 5151488, kDiscRim = 961993, kDiscInner = 1100009;

// The centre's sectors, counter-clockwise from +x.
void Centre(ModelEmitter& e)
{
    const auto angles = Model_Angles(9, 0, 45);
    const auto lo = Model_Ring(0, 0, -2.7071, 2.8284, angles), rim = Model_Ring(0, 0, 0, 4, angles),
               up = Model_Ring(0, 0, 0.7071, 2.8284, angles);
    const ModelPoint bottom{0, 0, -5}, top{0, 0, 1};
    for (size_t a = 0; a < 8; ++a) {
        const size_t b = a + 1;
        e.Triangle(lo[a], lo[b], rim[b], kCupLow, kCupLow, kCupRim);
        e.Triangle(lo[b], lo[a], bottom, kCupLow, kCupLow, kCupLow);
        e.Triangle(rim[a], rim[b], up[b], kDiscRim, kDiscRim, kDiscInner);
        e.Triangle(rim[b], rim[a], lo[a], kCupRim, kCupRim, kCupLow);
        e.Triangle(up[a], up[b], top, kDiscInner, kDiscInner, kDiscRim);
        e.Triangle(up[b], up[a], rim[a], kDiscInner, kDiscInner, kDiscRim);
    }
}

struct PetalPoint {
    ModelPoint p;
    double colour;
};
// The first petal's triangles (points by their number from 1), then its seven turned copies.
template <size_t N>
void Petals(ModelEmitter& e, const PetalPoint (&points)[N], const int (&triangles)[13][3])
{
    const size_t from = e.size();
    for (const auto& t : triangles) {
        const PetalPoint &a = points[t[0] - 1], &b = points[t[1] - 1], &c = points[t[2] - 1];
        e.Triangle(a.p, b.p, c.p, a.colour, b.colour, c.colour);
    }
    e.TurnedCopies(from, 7, -45);
}

// The red petal: base L0 and R0 on the rim, ridge L1-R1 and L2-R2, tip T, edges l1, l2, r1, r2.
constexpr double kRidge = 185, kRedEdge = 151;
constexpr PetalPoint kRedPetal[] = {
    {{-4, 0, 0}, kRedEdge},    {{-2.8284, 2.8284, 0}, kRedEdge}, {{-14, 1, 2}, kRidge},     {{-10, 9, 2}, kRidge},
    {{-17, 4, 1}, kRidge},     {{-14, 10, 1}, kRidge},           {{-18, 9, -1}, kRedEdge},  {{-14, 0, 1}, kRedEdge},
    {{-18, 4, 0}, kRedEdge},   {{-9, 10, 1}, kRedEdge},          {{-14, 11, 0}, kRedEdge},
};
enum { L0 = 1, R0, L1, R1, L2, R2, T, l1, l2, r1, r2 };
constexpr int kRedTriangles[13][3] = {{R1, L0, R0}, {R1, L1, L0}, {R2, L1, R1}, {R2, L2, L1}, {T, L2, R2},
                                      {R0, r1, R1}, {r1, r2, R2}, {r1, R2, R1}, {r2, T, R2},  {T, l2, L2},
                                      {l2, l1, L2}, {L2, l1, L1}, {L1, l1, L0}};

// The white petal, Q1 to Q11: a lighter raised middle, its base Q2-Q3 on the rim.
constexpr double kWhiteMiddle = 15724527, kWhiteEdge = 14540253;
constexpr PetalPoint kWhitePetal[] = {
    {{-11, 8, 2}, kWhiteMiddle}, {{-4, 0, 0}, kWhiteEdge},   {{-2.8284, 2.8284, 0}, kWhiteEdge}, {{-14, 3, 2}, kWhiteMiddle},
    {{-15, 9, 1}, kWhiteMiddle}, {{-17, 6, 1}, kWhiteMiddle}, {{-18, 9, -1}, kWhiteEdge},        {{-10, 9, 1}, kWhiteEdge},
    {{-15, 10, 0}, kWhiteEdge},  {{-18, 6, 0}, kWhiteEdge},   {{-14, 2, 1}, kWhiteEdge},
};
constexpr int kWhiteTriangles[13][3] = {{1, 2, 3},  {1, 4, 2},  {5, 4, 1},   {5, 6, 4},   {7, 6, 5},
                                        {3, 8, 1},  {8, 9, 5},  {8, 5, 1},   {9, 7, 5},   {7, 10, 6},
                                        {10, 11, 6}, {6, 11, 4}, {4, 11, 2}};

template <size_t N>
std::vector<ModelVertex> Head(const PetalPoint (&points)[N], const int (&triangles)[13][3])
{
    ModelEmitter e;
    Centre(e);
    Petals(e, points, triangles);
    e.Round4();
    return e.vertices();
}

std::span<const ModelVertex> RedFlower()
{
    static const std::vector<ModelVertex> v = Head(kRedPetal, kRedTriangles);
    return v;
}
std::span<const ModelVertex> Daisy()
{
    static const std::vector<ModelVertex> v = Head(kWhitePetal, kWhiteTriangles);
    return v;
}

ModelScratch s_red, s_daisy;
const ModelScript kRedFlower = {"cll_Script_scr_mod_red_flower", ModelVariant::Returned, -1, 4, false, -1,
                                ModelLines{.result = 1}, RedFlower, nullptr, &s_red};
const ModelScript kDaisy = {"cll_Script_scr_mod_daisy", ModelVariant::Returned, -1, 4, false, -1, {}, Daisy, nullptr,
                            &s_daisy};
}  // namespace

MODEL_SCRIPT(cll_Script_scr_mod_red_flower, kRedFlower)
MODEL_SCRIPT(cll_Script_scr_mod_daisy, kDaisy)
