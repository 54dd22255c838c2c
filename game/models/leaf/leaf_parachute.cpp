// game/models/leaf/leaf_parachute.cpp: the big green leaf with its brown stem, floating (the
// pickup) and bent into the parachute a gliding hero carries.
//
// The floating leaf is a thin arched shell along x (stem toward -x), mirror-symmetric across
// y = 0: 22 triangles over the half y <= 0 (upper surface, then lower), the same 22 mirrored with
// their first two corners exchanged, and two triangles capping the stem's end. The parachute is
// the same 46 triangles, corner for corner and colour for colour, on the points of the arch (the
// four points of the cut across the blade's widest part taken twice: the stem part's and the tip
// part's), and 16 triangles bridging the cut through a middle row of four points.
#include "models/model_toolkit.h"

#include <vector>

namespace {
constexpr double kOutUp = 3182439, kRib = 3239781, kOutLow = 2387022, kBase = 4154226, kStemEnd = 3032914,
                 kStemLow = 3692389, kCap = 2505796;

// The named points: the half y <= 0 and the midrib, then the mirrored ones, then the parachute's
// own (the cut's points of the tip part, and the middle row).
enum P {
    S1, S2, S3, E1, E2, E3, E4, E5, E6, Tip, U1, U2, U3, U4, L1, L2, L3, L4,
    E1m, E2m, E3m, E4m, E5m, E6m, S2m,
    E4t, E4mt, U3t, L3t, M1, M2, M3, M4, kPointCount
};
struct Corner {
    P p;
    double colour;
};
struct Tri {
    Corner a, b, c;
};

// The floating leaf's points (those of y <= 0 and the midrib).
struct Place {
    P p;
    ModelPoint at;
};
constexpr Place kFloating[] = {
    {S1, {-12, 0, -12}}, {S2, {-11, -3, -12}}, {S3, {-9, 0, -13}}, {E1, {-7, -2, -10}}, {E2, {-6, -3, -9}},
    {E3, {-3, -6, -7}},  {E4, {2, -7, -7}},    {E5, {8, -5, -10}}, {E6, {10, -2, -12}}, {Tip, {11, 0, -12}},
    {U1, {-6, 0, -9}},   {U2, {-3, 0, -6}},    {U3, {2, 0, -6}},   {U4, {8, 0, -9}},    {L1, {-6, 0, -10}},
    {L2, {-3, 0, -7}},   {L3, {2, 0, -7}},     {L4, {8, 0, -10}},
};
// The parachute's points; E4, E4m, U3 and L3 are the stem part's (s) of the cut.
constexpr Place kArch[] = {
    {S1, {0, 4, 0}},
    {S2, {-3.1611, 4, -0.0864}},
    {S2m, {2.4771, 4, 1.9658}},
    {S3, {-1.0261, 3, 2.8191}},
    {E1, {-3.5895, 6, 4.0144}},
    {E1m, {0.1693, 6, 5.3825}},
    {U1, {-2.0521, 7, 5.6382}},
    {L1, {-2.0521, 6, 5.6382}},
    {E2, {-4.8712, 7, 4.6121}},
    {E2m, {0.767, 7, 6.6642}},
    {U2, {-5.0201, 12.1447, 13.7926}},
    {L2, {-4.7541, 11.3669, 13.0617}},
    {E3, {-10.9561, 11.3669, 10.8044}},
    {E3m, {1.4479, 11.3669, 15.3191}},
    {E4, {-14.3298, 6.7984, 16.8575}},
    {E4m, {0.1415, 6.7984, 22.1246}},
    {U3, {-7.4351, 7.2633, 20.4278}},
    {L3, {-7.0942, 6.7984, 19.491}},
    {M1, {-14.7601, 0, 18.0397}},
    {M2, {-7.9007, 0, 21.7069}},
    {M3, {-7.5244, 0, 20.6732}},
    {M4, {-0.2888, 0, 23.3068}},
    {E4t, {-14.3371, -5.5786, 16.8775}},
    {E4mt, {0.1342, -5.5786, 22.1446}},
    {U3t, {-7.4424, -6.0434, 20.4479}},
    {L3t, {-7.1015, -5.5786, 19.5111}},
    {E5, {-9.7095, -9.5225, 10.5956}},
    {E5m, {0.6272, -9.5225, 14.3578}},
    {U4, {-4.8072, -10.3004, 13.2076}},
    {L4, {-4.5412, -9.5225, 12.4767}},
    {E6, {-3.2475, -6, 3.0747}},
    {E6m, {0.5113, -6, 4.4428}},
    {Tip, {-0.684, -4, 1.8794}},
};

// The half y <= 0: the upper surface (blade, and the stem's upper side in 6 and 7), then the lower.
constexpr Tri kHalf[22] = {
    {{E3, kOutUp}, {E4, kOutUp}, {U3, kRib}},    {{U3, kRib}, {U2, kRib}, {E3, kOutUp}},
    {{E2, kOutUp}, {E3, kOutUp}, {U2, kRib}},    {{U2, kRib}, {U1, kRib}, {E2, kOutUp}},
    {{U1, kRib}, {E1, kOutUp}, {E2, kOutUp}},    {{U1, kBase}, {S1, kStemEnd}, {S2, kStemEnd}},
    {{S2, kStemEnd}, {E1, kBase}, {U1, kBase}},  {{U3, kRib}, {E4, kOutUp}, {E5, kOutUp}},
    {{E5, kOutUp}, {U4, kRib}, {U3, kRib}},      {{U4, kRib}, {E5, kOutUp}, {E6, kOutUp}},
    {{E6, kOutUp}, {Tip, kOutUp}, {U4, kRib}},   {{L3, kRib}, {E4, kOutLow}, {E3, kOutLow}},
    {{E3, kOutLow}, {L2, kRib}, {L3, kRib}},     {{L2, kRib}, {E3, kOutLow}, {E2, kOutLow}},
    {{E2, kOutLow}, {L1, kRib}, {L2, kRib}},     {{E2, kOutLow}, {E1, kOutLow}, {L1, kRib}},
    {{S2, kStemEnd}, {S3, kStemEnd}, {L1, kStemLow}}, {{L1, kStemLow}, {E1, kBase}, {S2, kStemEnd}},
    {{E5, kOutLow}, {E4, kOutLow}, {L3, kRib}},  {{L3, kRib}, {L4, kRib}, {E5, kOutLow}},
    {{E6, kOutLow}, {E5, kOutLow}, {L4, kRib}},  {{L4, kRib}, {Tip, kOutLow}, {E6, kOutLow}},
};
constexpr Tri kCaps[2] = {{{S1, kCap}, {S2m, kCap}, {S3, kCap}}, {{S1, kCap}, {S3, kCap}, {S2, kCap}}};
// The bridge across the parachute's cut.
constexpr Tri kBridge[16] = {
    {{E4, kOutUp}, {M1, kOutUp}, {M2, kRib}},     {{M2, kRib}, {U3, kRib}, {E4, kOutUp}},
    {{M3, kRib}, {M1, kOutLow}, {E4, kOutLow}},   {{E4, kOutLow}, {L3, kRib}, {M3, kRib}},
    {{M4, kOutUp}, {E4m, kOutUp}, {M2, kRib}},    {{U3, kRib}, {M2, kRib}, {E4m, kOutUp}},
    {{M4, kOutLow}, {M3, kRib}, {E4m, kOutLow}},  {{L3, kRib}, {E4m, kOutLow}, {M3, kRib}},
    {{M1, kOutUp}, {E4t, kOutUp}, {M2, kRib}},    {{U3t, kRib}, {M2, kRib}, {E4t, kOutUp}},
    {{M1, kOutLow}, {M3, kRib}, {E4t, kOutLow}},  {{L3t, kRib}, {E4t, kOutLow}, {M3, kRib}},
    {{E4mt, kOutUp}, {M4, kOutUp}, {M2, kRib}},   {{M2, kRib}, {U3t, kRib}, {E4mt, kOutUp}},
    {{M3, kRib}, {M4, kOutLow}, {E4mt, kOutLow}}, {{E4mt, kOutLow}, {L3t, kRib}, {M3, kRib}},
};

// The mirror partner of a point (a midrib point is its own).
P Mirror(P p)
{
    switch (p) {
    case E1: return E1m;
    case E2: return E2m;
    case E3: return E3m;
    case E4: return E4m;
    case E5: return E5m;
    case E6: return E6m;
    case S2: return S2m;
    default: return p;
    }
}
// The tip part's copy of a point on the cut.
P TipSide(P p)
{
    switch (p) {
    case E4: return E4t;
    case E4m: return E4mt;
    case U3: return U3t;
    case L3: return L3t;
    default: return p;
    }
}

// The leaf's 46 triangles as point names: the half, its mirror (first two corners exchanged),
// the caps. tipPart says, per triangle, whether it lies on the blade's tip side of the cut.
std::vector<Tri> LeafTriangles()
{
    std::vector<Tri> out(kHalf, kHalf + 22);
    for (const Tri& t : kHalf)
        out.push_back({{Mirror(t.b.p), t.b.colour}, {Mirror(t.a.p), t.a.colour}, {Mirror(t.c.p), t.c.colour}});
    out.insert(out.end(), kCaps, kCaps + 2);
    return out;
}
bool TipPart(size_t triangle)
{
    const size_t k = triangle % 22;
    return triangle < 44 && ((k >= 7 && k <= 10) || k >= 18);
}

std::vector<ModelVertex> Emit(const std::vector<Tri>& tris, const ModelPoint* at)
{
    ModelEmitter e;
    for (const Tri& t : tris)
        e.Triangle(at[t.a.p], at[t.b.p], at[t.c.p], t.a.colour, t.b.colour, t.c.colour);
    return e.vertices();
}

std::span<const ModelVertex> Floating()
{
    static const std::vector<ModelVertex> v = [] {
        ModelPoint at[kPointCount] = {};
        for (const Place& p : kFloating) {
            at[p.p] = p.at;
            at[Mirror(p.p)] = Model_Mirror(p.at, 1);
        }
        return Emit(LeafTriangles(), at);
    }();
    return v;
}

std::span<const ModelVertex> Parachute()
{
    static const std::vector<ModelVertex> v = [] {
        ModelPoint at[kPointCount] = {};
        for (const Place& p : kArch)
            at[p.p] = p.at;
        std::vector<Tri> tris = LeafTriangles();
        for (size_t i = 0; i < tris.size(); ++i)
            if (TipPart(i))
                for (Corner* c : {&tris[i].a, &tris[i].b, &tris[i].c})
                    c->p = TipSide(c->p);
        tris.insert(tris.end(), kBridge, kBridge + 16);
        return Emit(tris, at);
    }();
    return v;
}

ModelScratch s_floating, s_parachute;
const ModelScript kFloatingScript = {"cll_Script_scr_mod_leaf_floating", ModelVariant::Global, gv::mod_leaf_floating, 4,
                                     false, -1, ModelLines{}, Floating, nullptr, &s_floating};
const ModelScript kParachuteScript = {"cll_Script_scr_mod_leaf_parachute", ModelVariant::Global, gv::mod_leaf_parachute,
                                      4, false, -1, ModelLines{}, Parachute, nullptr, &s_parachute};
}  // namespace

MODEL_SCRIPT(cll_Script_scr_mod_leaf_floating, kFloatingScript)
MODEL_SCRIPT(cll_Script_scr_mod_leaf_parachute, kParachuteScript)
