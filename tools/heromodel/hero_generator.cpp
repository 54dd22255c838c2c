// tools/heromodel/hero_generator.cpp: the heroes' base model, generated part by part in stream
// order. Angles are degrees about the z axis from +x toward +y; every triangle lists its corners
// counter-clockwise seen from outside its part. The stem's ring points go by j (azimuth 22.5 j,
// j from 0 to 15), the cap's by k (wedge edge at 9 + 18 k, k from 0 to 19).
#include "heromodel/hero_generator.h"

#include "models/hero/hero_layout.h"

#include <cmath>
#include <cstdio>

namespace {
constexpr double kPi = 3.14159265358979323846;

// The nearest multiple of 0.0001, zero without a sign.
double R4(double v)
{
    const double r = std::round(v * 10000) / 10000;
    return r == 0 ? 0 : r;
}

struct Pt {
    double x, y, z;
    uint32_t c;  // the colour this point has in the triangle that uses it
};
Pt Polar(double r, double degrees, double z, uint32_t c)
{
    const double a = degrees * kPi / 180;
    return {R4(r * std::cos(a)), R4(r * std::sin(a)), z, c};
}
Pt Tint(Pt p, uint32_t c) { return {p.x, p.y, p.z, c}; }

class Stream {
public:
    void Tri(Pt a, Pt b, Pt c)
    {
        for (const Pt& p : {a, b, c})
            v.push_back({p.x, p.y, p.z, p.c});
    }
    std::vector<HeroGenVertex> v;
};

// ---- Stem ----
constexpr uint32_t kFoot = 0x9DBED0, kRingB1 = 0xB1D6E0, kRingA6 = 0xA6CFDD, kRingAC = 0xACD2DF, kTopBF = 0xBFDCE6,
                   kTopB7 = 0xB7D9E3;

// The z 0 ring: radius 4, the points at +-22.5 drawn in to the cheeks' line.
Pt Z(int j)
{
    j = (j + 16) % 16;
    const uint32_t c = j % 2 == 0 && j != 0 ? kRingB1 : (j == 7 || j == 9) ? kRingAC : kRingA6;
    if (j == 1 || j == 15)
        return {3.685, j == 1 ? 1.5 : -1.5, 0, c};
    return Polar(4, 22.5 * j, 0, c);
}
// The top edge (z 8) at the back and sides, j from 3 to 13; the front points are their own.
Pt T(int j)
{
    const uint32_t c = j % 2 == 0 ? kTopBF : kTopB7;
    if (j == 3 || j == 13)
        return {0.9745, j == 3 ? 2.9563 : -2.9563, 8, c};
    return Polar(j == 8 ? 3.2 : 3.1999, 22.5 * j, 8, c);
}
const Pt kT57p = {1.812, 2.8373, 8.2865, kTopBF}, kT57m = {1.8335, -2.8195, 8.2879, kTopBF},
         kT0 = {2.9854, 0.0133, 8.4313, kTopB7};
const Pt kCheekP = {3.14, 1.25, 2.86, kRingA6}, kCheekM = {3.14, -1.25, 2.86, kRingA6}, kChin = {3.8, 0, 1.75, kRingAC};
// The foot's ring (z -0.7071; none at +-22.5) and its pole.
Pt B(int j) { return Polar(2.8284, 22.5 * ((j + 16) % 16), -0.7071, kFoot); }
const Pt kPole = {0, 0, -1, kFoot};

// The regular sectors j to j + 1 of the back and sides: which diagonal the side quad takes (the
// one from its lower start, or from its lower end) and which z 0 point the band to the foot uses
// twice; chosen so that each ring colour carries its share of the vertices.
struct Sector {
    int j;
    bool sideFromEnd;
    bool bandHeavyStart;
};
constexpr Sector kSectors[10] = {{3, false, false}, {4, false, true},  {5, false, true}, {6, true, false},
                                 {7, true, false},  {8, false, true},  {9, false, true}, {10, true, false},
                                 {11, true, false}, {12, true, true}};

void SideQuad(Stream& s, const Sector& q)
{
    const Pt zk = Z(q.j), zn = Z(q.j + 1), tk = T(q.j), tn = T(q.j + 1);
    if (!q.sideFromEnd) {
        s.Tri(zk, zn, tn);
        s.Tri(tn, tk, zk);
    } else {
        s.Tri(zk, zn, tk);
        s.Tri(zn, tn, tk);
    }
}
void Band(Stream& s, const Sector& q)
{
    const Pt zk = Z(q.j), zn = Z(q.j + 1), bk = B(q.j), bn = B(q.j + 1);
    if (q.bandHeavyStart) {
        s.Tri(bk, bn, zk);
        s.Tri(bn, zn, zk);
    } else {
        s.Tri(bk, bn, zn);
        s.Tri(zn, zk, bk);
    }
}
void Fan(Stream& s, const Sector& q) { s.Tri(B(q.j + 1), B(q.j), kPole); }

// The stem's first part: the front's four outer quads, three sectors' sides, then the foot: the
// front's fan to the pole and band, two sectors' bands and fans, a third sector's band.
void StemLeading(Stream& s)
{
    s.Tri(kCheekP, Z(2), kT57p);
    s.Tri(kT57p, kT0, kCheekP);
    s.Tri(kCheekM, kT57m, Z(14));
    s.Tri(kT0, kT57m, kCheekM);
    s.Tri(Z(2), Z(3), T(3));
    s.Tri(T(3), kT57p, Z(2));
    s.Tri(Z(13), Z(14), T(13));
    s.Tri(T(13), Z(14), kT57m);
    for (int i = 0; i < 3; ++i)
        SideQuad(s, kSectors[i]);
    s.Tri(B(0), B(14), kPole);
    s.Tri(B(2), B(0), kPole);
    s.Tri(B(3), B(2), kPole);
    s.Tri(B(14), B(13), kPole);
    s.Tri(B(2), B(3), Z(2));
    s.Tri(B(3), Z(3), Z(2));
    s.Tri(B(0), B(2), Z(1));
    s.Tri(B(2), Z(2), Z(1));
    s.Tri(B(0), Z(1), Z(0));
    s.Tri(B(14), B(0), Z(15));
    s.Tri(B(14), Z(15), Z(14));
    s.Tri(B(0), Z(0), Z(15));
    s.Tri(B(13), B(14), Z(14));
    s.Tri(Z(14), Z(13), B(13));
    for (int i = 0; i < 2; ++i) {
        Band(s, kSectors[i]);
        Fan(s, kSectors[i]);
    }
    Band(s, kSectors[2]);
}
// The stem's second part: six sectors (side, band, fan), the third sector's fan, and the face
// around the chin and cheeks with the last sector.
void StemMiddle(Stream& s)
{
    for (int i = 3; i < 9; ++i) {
        SideQuad(s, kSectors[i]);
        Band(s, kSectors[i]);
        Fan(s, kSectors[i]);
    }
    Fan(s, kSectors[2]);
    s.Tri(kCheekM, kChin, kT0);
    s.Tri(kChin, kCheekP, kT0);
    s.Tri(Z(1), Z(2), kCheekP);
    s.Tri(Z(1), kCheekP, kChin);
    s.Tri(Z(0), Z(1), kChin);
    s.Tri(Z(14), Z(15), kCheekM);
    Band(s, kSectors[9]);
    Fan(s, kSectors[9]);
    s.Tri(kCheekM, Z(15), kChin);
    s.Tri(Z(15), Z(0), kChin);
    SideQuad(s, kSectors[9]);
}

// ---- Cap ----
constexpr uint32_t kUnderCentre = 0x3F6B83, kUnderRing = 0x81AAC0, kUnderRim = 0x86AEC4, kNotchRim = 0x6C9DB7,
                   kNotchInner = 0x4E829E;
constexpr uint32_t kRimLow = kHeroCapColours[0].sporra, kShoulder = kHeroCapColours[1].sporra,
                   kTopRing = kHeroCapColours[2].sporra, kApex = kHeroCapColours[3].sporra,
                   kSpot = kHeroCapColours[4].sporra, kSpotRim = kHeroCapColours[5].sporra;
constexpr double kRimRadius = 6.6575, kTopRadius = 4.114, kRimZ = 7.632, kShoulderZ = 8.618, kTopZ = 11.118;

double Edge(int k) { return 9 + 18.0 * ((k + 20) % 20); }

// Rim points (x, y) that keep the data's own last digits.
struct RimFix {
    int k;
    double x, y;
};
constexpr RimFix kRimFixes[] = {{9, -6.5754, 1.0414},  {14, -1.0415, -6.5754}, {15, 1.0415, -6.5754},
                                {17, 4.7075, -4.7075}, {18, 5.9318, -3.0223},  {19, 6.5755, -1.0415}};
Pt RimAt(int k, double z, uint32_t c)
{
    k = (k + 20) % 20;
    for (const RimFix& f : kRimFixes)
        if (f.k == k)
            return {f.x, f.y, z, c};
    return Polar(kRimRadius, Edge(k), z, c);
}
Pt R(int k) { return RimAt(k, kRimZ, kRimLow); }
Pt S(int k) { return RimAt(k, kShoulderZ, kShoulder); }
Pt Top(int k)
{
    k = (k + 20) % 20;
    if (k == 17)
        return {2.9094, -2.9094, kTopZ, kTopRing};
    if (k == 18)
        return {3.666, -1.868, kTopZ, kTopRing};
    if (k == 19)
        return {4.0638, -0.6437, kTopZ, kTopRing};
    return Polar(kTopRadius, Edge(k), kTopZ, kTopRing);
}
// The underside's inner ring: one point near each wedge edge, alternately at 7.25 and 7.132;
// the points at 171 and -45 degrees are the notches' inner bottom points.
constexpr double kUnderRadius[20] = {4.52, 4.31, 4.77, 4.18, 4.63, 4.95, 4.40, 4.11, 4.69, 0,
                                     4.58, 4.84, 4.35, 4.72, 4.22, 4.90, 4.47, 0,    0,    4.29};
constexpr double kUnderTurn[20] = {0.8, -1.2, 0.5, 1.6, -0.7, 0.3, -1.5, 1.1, -0.4, 0,
                                   0.9, -1.0, 1.4, -0.6, 0.2, -1.3, 0.7, 0,    0,    1.0};
const Pt kBackNotchBottom = {-4.8138, 0.6437, 7.132, kNotchInner}, kBackNotchTop = {-5.25, 0.75, 10.25, kNotchInner};
const Pt kFrontNotchBottom = {3.4094, -3.4094, 7.132, kNotchInner},
         kFrontNotchTop = {3.4094, -3.4094, 10.618, kNotchInner};
Pt U(int k)
{
    k = (k + 20) % 20;
    if (k == 9)
        return Tint(kBackNotchBottom, kUnderRing);
    if (k == 17)
        return Tint(kFrontNotchBottom, kUnderRing);
    if (k == 18)
        return {4.048, -2.1039, 7.25, kUnderRing};
    return Polar(kUnderRadius[k], Edge(k) + kUnderTurn[k], k % 2 == 0 ? 7.25 : 7.132, kUnderRing);
}
const Pt kUnderCentrePt = {0, 0, 6.75, kUnderCentre}, kApexPt = {0, 0, 12, kApex};
// The notches' mouths: the rim points at 181 and -40 degrees.
Pt BackMouth(double z, uint32_t c) { return {-6.6563, -0.1162, z, c}; }
Pt FrontMouth(double z, uint32_t c) { return {5.0999, -4.2793, z, c}; }

// Wedge k to k + 1 (edges a and b), its eight triangles in the one order every wedge keeps. A
// wedge beside a notch takes the notch's points on that side.
void Wedge(Stream& s, int k)
{
    const int a = k, b = k + 1;
    Pt ua = U(a), ub = U(b), ra = R(a), rb = R(b), sa = S(a), sb = S(b), ta = Top(a), tb = Top(b);
    Pt t5 = tb, t8b = tb, t8a = ta;  // the top points of triangles 5 and 8
    const Pt notchTopFront = Tint(kFrontNotchTop, kTopRing), notchTopBack = Tint(kBackNotchTop, kTopRing);
    if (k == 16)  // -63 to -45: the front notch on its b side
        t5 = t8b = notchTopFront;
    if (k == 17) {  // -45 to -27: the front notch's mouth, -45 to -40, on its a side
        ra = FrontMouth(kRimZ, kRimLow);
        sa = FrontMouth(kShoulderZ, kShoulder);
        t8a = notchTopFront;
    }
    if (k == 8)  // 153 to 171: the back notch on its b side
        t5 = t8b = notchTopBack;
    if (k == 9) {  // 171 to 189: the back notch's mouth, 171 to 181, on its a side
        ra = BackMouth(kRimZ, kRimLow);
        sa = BackMouth(kShoulderZ, kShoulder);
        t8a = notchTopBack;
    }
    s.Tri(ua, ub, Tint(rb, kUnderRim));
    s.Tri(ub, ua, kUnderCentrePt);
    s.Tri(ra, rb, sb);
    s.Tri(Tint(rb, kUnderRim), Tint(ra, kUnderRim), ua);
    s.Tri(sa, sb, t5);
    s.Tri(sb, sa, ra);
    s.Tri(ta, tb, kApexPt);
    s.Tri(t8b, t8a, sa);
}
// The wedges by their first edge, in stream order: five in the leading run, fifteen after.
constexpr int kLeadingWedges[5] = {17, 8, 9, 13, 16};
constexpr int kMiddleWedges[15] = {14, 11, 12, 5, 6, 3, 4, 1, 2, 19, 0, 7, 10, 15, 18};

// The notches' walls (rim side to inner edge, two triangles each; the back notch first) and the
// slope from each notch's top point to the top ring beside it.
void Notches(Stream& s)
{
    const auto wall = [&s](Pt rimA, Pt shoulderA, Pt rimB, Pt shoulderB, Pt bottom, Pt top) {
        s.Tri(Tint(shoulderA, kNotchRim), Tint(rimA, kNotchRim), bottom);
        s.Tri(Tint(shoulderA, kNotchRim), bottom, top);
        s.Tri(Tint(rimB, kNotchRim), Tint(shoulderB, kNotchRim), top);
        s.Tri(top, bottom, Tint(rimB, kNotchRim));
    };
    wall(R(9), S(9), BackMouth(kRimZ, 0), BackMouth(kShoulderZ, 0), kBackNotchBottom, kBackNotchTop);
    wall(R(17), S(17), FrontMouth(kRimZ, 0), FrontMouth(kShoulderZ, 0), kFrontNotchBottom, kFrontNotchTop);
    const Pt front = Tint(kFrontNotchTop, kTopRing), back = Tint(kBackNotchTop, kTopRing);
    s.Tri(front, Top(17), Top(16));
    s.Tri(front, Top(18), Top(17));
    s.Tri(back, Top(9), Top(8));
    s.Tri(back, Top(10), Top(9));
}

// ---- Eyes ----
void Eyes(Stream& s)
{
    for (const bool plus : {true, false}) {
        const HeroEyeXYZ* points = plus ? kHeroEyePlusY : kHeroEyeMinusY;
        for (int k = 0; k < kHeroEyeTriangles; ++k) {
            Pt corner[3];
            for (int c = 0; c < 3; ++c) {
                const int p = HeroEye_Corner(plus, k, c);
                corner[c] = {points[p].x, points[p].y, points[p].z, HeroEye_Colour(p)};
            }
            s.Tri(corner[0], corner[1], corner[2]);
        }
    }
}

// ---- Spots ----
// A spot's points a to e (inner) and f to j (rim): heights, and where they lie in the spot's own
// frame (u along the radius from the axis, v across it, counter-clockwise).
enum { kA, kB, kC, kD, kE, kF, kG, kH, kI, kJ };
constexpr double kSpotZ[10] = {11.6432, 11.5981, 11.5633, 11.4869, 11.4557,
                               11.4648, 11.3988, 11.3571, 11.2494, 11.2043};
constexpr double kSpotUV[10][2] = {{2.30, 0.21},  {2.56, -0.49}, {2.77, 0.50}, {3.12, -0.38}, {3.22, 0.16},
                                   {2.10, 0.45},  {2.20, -0.80}, {2.66, 0.76}, {3.36, -0.88}, {3.55, 0.45}};
constexpr double kSpotAzimuth[5] = {107, 32, -38, -112, 180};
// How far each spot's points move along u: the first spot, 0.02 higher, lies nearer the apex.
constexpr double kSpotInward[5] = {0.1, 0, 0, 0, 0};
constexpr int kSpotCorners[13][3] = {{kC, kA, kB}, {kE, kC, kB}, {kD, kE, kB}, {kI, kJ, kE}, {kE, kD, kI},
                                     {kI, kD, kB}, {kI, kB, kG}, {kG, kB, kA}, {kG, kA, kF}, {kA, kC, kF},
                                     {kC, kH, kF}, {kC, kE, kJ}, {kJ, kH, kC}};
// Points of the data kept as they stand: spot, point, x, y.
struct SpotFix {
    int spot, point;
    double x, y;
};
constexpr SpotFix kSpotFixes[] = {{0, kA, -0.8738, 2.1399}, {0, kB, -0.2793, 2.5894}, {0, kC, -1.3123, 2.4796},
                                  {1, kH, 1.7128, 2.0334},  {4, kC, -2.7837, -0.4786}, {4, kH, -2.6907, -0.7203},
                                  {4, kJ, -3.5526, -0.4451}};

// A small fixed shake of up to 0.05 in u and v, so no spot is a turned copy of another.
double Shake(uint32_t& seed)
{
    seed = seed * 1103515245u + 12345u;
    return double((seed >> 8) % 1001) / 10000 - 0.05;
}

void Spots(Stream& s)
{
    uint32_t seed = 20261215u;
    for (int n = 0; n < 5; ++n) {
        const double a = kSpotAzimuth[n] * kPi / 180, ca = std::cos(a), sa = std::sin(a);
        Pt p[10];
        for (int i = 0; i < 10; ++i) {
            const double u = kSpotUV[i][0] - kSpotInward[n] + Shake(seed), v = kSpotUV[i][1] + Shake(seed);
            const bool inner = i <= kE || (n == 1 && i == kH);  // the second spot's odd point
            p[i] = {R4(u * ca - v * sa), R4(u * sa + v * ca), R4(kSpotZ[i] + (n == 0 ? 0.02 : 0)),
                    inner ? kSpot : kSpotRim};
        }
        for (const SpotFix& f : kSpotFixes)
            if (f.spot == n) {
                p[f.point].x = f.x;
                p[f.point].y = f.y;
            }
        for (const auto& t : kSpotCorners)
            s.Tri(p[t[0]], p[t[1]], p[t[2]]);
    }
}
}  // namespace

std::vector<HeroGenVertex> HeroGen_Base()
{
    Stream s;
    StemLeading(s);
    for (int k : kLeadingWedges)
        Wedge(s, k);
    Eyes(s);
    Notches(s);
    StemMiddle(s);
    for (int k : kMiddleWedges)
        Wedge(s, k);
    Spots(s);
    return s.v;
}

std::string HeroGen_Table(const std::vector<HeroGenVertex>& vertices)
{
    std::string out =
        "// game/models/hero/hero_vertices.inc: the heroes' base model, written by `heromodel table` (tools/heromodel)\n"
        "// from its generator and frozen here: x, y, z and colour (0xBBGGRR, the second hero's) of each\n"
        "// vertex in stream order, three to a triangle. Do not edit by hand: change the generator and write\n"
        "// the table again (a test compares the two).\n";
    char row[96];
    for (const HeroGenVertex& v : vertices) {
        std::snprintf(row, sizeof row, "{%.4f, %.4f, %.4f, 0x%06X},\n", v.x, v.y, v.z, unsigned(v.colour));
        out += row;
    }
    return out;
}
