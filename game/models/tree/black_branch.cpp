// game/models/tree/black_branch.cpp: the bare black branch: a crooked six-sided stem of five
// hexagonal rings tapering to an apex, two side branches and a twig forking off the lower one,
// each a hexagonal segment from a base ring hidden in what it grows out of to a tilted top ring,
// closed by a six-sided pointed tip. Three dark greys by ring shading: the foot all mid grey,
// then per ring a light point, its two mid neighbours and three dark points; every apex light.
// Every triangle faces out of its piece. Every statement of the script is on line 0.
#include "models/model_toolkit.h"

#include <vector>

namespace {
constexpr double D = 2894892, M = 4210752, L = 5329233;
using Shading = double[6];
constexpr Shading kFoot = {M, M, M, M, M, M}, kShadeA = {D, D, M, L, M, D}, kShadeB = {L, M, D, D, D, M};

struct Ring {
    ModelPoint p[6];
    const double* shade;
};
constexpr Ring kStem[5] = {
    {{{3, 0.5, 0}, {1.75, 2.6651, 0}, {-0.75, 2.6651, 0}, {-2, 0.5, 0}, {-0.75, -1.6651, 0}, {1.75, -1.6651, 0}}, kFoot},
    {{{1.187, -0.6355, 8}, {0.2758, 0.9428, 8}, {-1.5468, 0.9428, 8}, {-2.458, -0.6355, 8}, {-1.5468, -2.2138, 8},
      {0.2758, -2.2138, 8}}, kShadeA},
    {{{3.5943, 1.2657, 16}, {2.93, 2.4163, 16}, {1.6014, 2.4163, 16}, {0.9371, 1.2657, 16}, {1.6014, 0.1151, 16},
      {2.93, 0.1151, 16}}, kShadeB},
    {{{2.1623, -1.8063, 24}, {1.678, -0.9675, 24}, {0.7094, -0.9675, 24}, {0.2252, -1.8063, 24}, {0.7094, -2.6451, 24},
      {1.678, -2.6451, 24}}, kShadeB},
    {{{-1.2374, 1.1271, 32}, {-1.5552, 1.6774, 32}, {-2.1906, 1.6774, 32}, {-2.5084, 1.1271, 32}, {-2.1906, 0.5768, 32},
      {-1.5552, 0.5768, 32}}, kShadeA},
};
constexpr ModelPoint kStemApex = {1, 0, 38};

struct Limb {
    Ring base, top;
    ModelPoint apex;
};
constexpr Limb kLimbs[3] = {
    // The upper branch.
    {{{{0.151, -0.5229, 27.8582}, {0.3014, -0.126, 27.4613}, {-0.1095, -0.1755, 27.1107}, {-0.6708, -0.2818, 27.2171},
       {-0.8212, -0.3387, 27.674}, {-0.4103, -0.6293, 27.9645}}, kShadeB},
     {{{-0.0468, 4.7711, 29.3524}, {0.0519, 5.0315, 29.092}, {-0.2177, 5.2222, 28.9013}, {-0.586, 5.1524, 28.9711},
       {-0.6847, 4.892, 29.2315}, {-0.4151, 4.7013, 29.4222}}, kShadeA},
     {0.4243, 6.3073, 32.9073}},
    // The lower branch.
    {{{{1.6081, -0.7844, 20.6098}, {1.8173, -1.2488, 20.1335}, {2.124, -0.8582, 19.7128}, {2.5101, -0.2917, 19.8405},
       {2.5894, -0.1157, 20.3888}, {1.9942, -0.2179, 20.7374}}, kShadeB},
     {{{6.2681, -5.1087, 22.4028}, {6.4054, -5.4134, 22.0903}, {6.7959, -5.3464, 21.8616}, {7.0492, -4.9747, 21.9453},
       {6.912, -4.67, 22.2578}, {6.5214, -4.737, 22.4866}}, kShadeA},
     {7.1719, -6.8119, 26.6688}},
    // The twig.
    {{{{5.141, -3.2622, 21.6195}, {5.3082, -3.1869, 21.4481}, {5.1676, -3.0765, 21.2966}, {4.9636, -2.9375, 21.3426},
       {4.9003, -2.9089, 21.54}, {4.9371, -3.1232, 21.6655}}, kShadeB},
     {{{6.6977, -1.5846, 22.265}, {6.8074, -1.5352, 22.1525}, {6.7833, -1.3946, 22.0702}, {6.6495, -1.3034, 22.1003},
       {6.5398, -1.3528, 22.2128}, {6.5639, -1.4934, 22.2952}}, kShadeA},
     {7.3109, -1.2592, 23.8008}},
};

// Segment from ring a up to ring b: per step j the triangles a[j], a[j+1], b[j+1] and
// b[j+1], b[j], a[j].
void Segment(ModelEmitter& e, const Ring& a, const Ring& b)
{
    for (int j = 0; j < 6; ++j) {
        const int n = (j + 1) % 6;
        e.Triangle(a.p[j], a.p[n], b.p[n], a.shade[j], a.shade[n], b.shade[n]);
        e.Triangle(b.p[n], b.p[j], a.p[j], b.shade[n], b.shade[j], a.shade[j]);
    }
}

// Tip over ring r with apex A, in its six vertex orders.
void Tip(ModelEmitter& e, const Ring& r, ModelPoint A)
{
    const double* s = r.shade;
    e.Triangle(r.p[1], A, r.p[0], s[1], L, s[0]);
    e.Triangle(r.p[2], A, r.p[1], s[2], L, s[1]);
    e.Triangle(r.p[2], r.p[3], A, s[2], s[3], L);
    e.Triangle(r.p[3], r.p[4], A, s[3], s[4], L);
    e.Triangle(A, r.p[4], r.p[5], L, s[4], s[5]);
    e.Triangle(A, r.p[5], r.p[0], L, s[5], s[0]);
}

std::span<const ModelVertex> BlackBranch()
{
    static const std::vector<ModelVertex> v = [] {
        ModelEmitter e;
        for (int k = 0; k < 4; ++k)
            Segment(e, kStem[k], kStem[k + 1]);
        Tip(e, kStem[4], kStemApex);
        for (const Limb& limb : kLimbs) {
            Segment(e, limb.base, limb.top);
            Tip(e, limb.top, limb.apex);
        }
        return e.vertices();
    }();
    return v;
}

ModelScratch s_blackBranch;
const ModelScript kBlackBranchScript = {"cll_Script_scr_mod_black_branch", ModelVariant::Global, gv::mod_black_branch, 4, false, -1,
                                        {}, BlackBranch, nullptr, &s_blackBranch};
}  // namespace

MODEL_SCRIPT(cll_Script_scr_mod_black_branch, kBlackBranchScript)
