// game/models/hero/hero_layout.h: what the heroes' models share, as plain data: the runs of the
// base model's triangle stream, the two eyes (their points and the corner roles of their
// triangles), the cap colours of each hero and the lid colour of the blink frames. The base
// model's generator (tools/heromodel) writes its eyes from these tables and the blink frames are
// derived from the base stream by them, so the two always agree. Nothing here needs the engine.
//
// The base stream, by triangles (from 0): the leading run (stem and five cap wedges), the eye
// run (each eye's white, then its pupil; the +y eye first), the middle run (notches, the rest of
// the stem, fifteen wedges) and the trailing run (the five spots).
#pragma once
#include <cstdint>

inline constexpr int kHeroVertices = 1107;
inline constexpr int kHeroLeadEnd = 76;     // first triangle of the eye run
inline constexpr int kHeroEyeEnd = 128;     // first triangle of the middle run
inline constexpr int kHeroMiddleEnd = 304;  // first triangle of the trailing run
inline constexpr int kHeroTriangles = 369;
inline constexpr int kHeroEyeTriangles = 26;   // per eye: 18 of the white, 8 of the pupil
inline constexpr int kHeroWhiteTriangles = 18;
inline constexpr int kHeroSplit = 900;  // vertices before the legacy break

// The lid colour of the blink frames (0xBBGGRR).
inline constexpr uint32_t kHeroLid = 0x9ECBDA;
// How far the closed lid pulls the upper and lower rings towards the middle ring.
inline constexpr double kHeroLidPull = 0.25;

// The points of one eye: T, the upper ring t0-t3, the middle ring m0-m3, the lower ring b0-b3,
// B, the pupil's centre P and its rim p0-p7 (point 0 of a ring nearest the plane y = 0).
enum HeroEyePoint : uint8_t {
    kEyeT, kEyeT0, kEyeT1, kEyeT2, kEyeT3, kEyeM0, kEyeM1, kEyeM2, kEyeM3,
    kEyeB0, kEyeB1, kEyeB2, kEyeB3, kEyeB, kEyeP, kEyeP0, kEyeP1, kEyeP2, kEyeP3,
    kEyeP4, kEyeP5, kEyeP6, kEyeP7, kEyePointCount
};

struct HeroEyeXYZ {
    double x, y, z;
};
// The +y eye's points and the -y eye's, in the order of HeroEyePoint.
inline constexpr HeroEyeXYZ kHeroEyePlusY[kEyePointCount] = {
    {2.6296, 1.2964, 6.876},  {3.0588, 0.437, 6.3388},  {3.2042, 0.7942, 6.3569}, {2.6991, 2.0098, 6.2945},
    {2.3445, 2.1561, 6.2506}, {3.3807, 0.0812, 4.9536}, {3.5349, 0.5648, 4.9728}, {2.8206, 2.2839, 4.8846},
    {2.3706, 2.5124, 4.8289}, {3.4068, 0.4376, 3.5318}, {3.5522, 0.7949, 3.5499}, {3.0471, 2.0104, 3.4876},
    {2.6925, 2.1567, 3.4437}, {3.1217, 1.2973, 2.9064}, {3.4092, 1.2819, 4.9574}, {3.4127, 0.9552, 4.6015},
    {3.2952, 1.2813, 4.4394}, {3.1417, 1.6075, 4.568},  {3.0421, 1.7425, 4.912},  {3.0547, 1.6073, 5.2698},
    {3.1722, 1.2811, 5.4318}, {3.3257, 0.9551, 5.3032}, {3.4254, 0.8201, 4.9593}};
inline constexpr HeroEyeXYZ kHeroEyeMinusY[kEyePointCount] = {
    {2.5622, -1.445, 6.867},   {2.9849, -0.5826, 6.3294}, {3.1329, -0.9388, 6.3476}, {2.6371, -2.1581, 6.2859},
    {2.2837, -2.3071, 6.242},  {3.3042, -0.2251, 4.944},  {3.4619, -0.7075, 4.9634}, {2.7608, -2.432, 4.8761},
    {2.3124, -2.664, 4.8205},  {3.3329, -0.5819, 3.5224}, {3.4809, -0.938, 3.5407},  {2.9851, -2.1575, 3.4789},
    {2.6316, -2.3065, 3.4351}, {3.0543, -1.4441, 2.8974}, {3.3416, -1.4255, 4.9483}, {3.3427, -1.0989, 4.5923},
    {3.2277, -1.4261, 4.4304}, {3.0767, -1.7533, 4.5592}, {2.9781, -1.8888, 4.9032}, {2.9896, -1.7535, 5.2609},
    {3.1047, -1.4263, 5.4228}, {3.2557, -1.0991, 5.294},  {3.3543, -0.9636, 4.95}};

// The +y eye's 26 triangles as their corners' points: the white's 18 (a fan of three at each
// end point, two bands of three quads), then the pupil's 8. The -y eye lists the same triangles
// with the first two corners exchanged, so both face forward.
inline constexpr uint8_t kHeroEyeCorners[kHeroEyeTriangles][3] = {
    {kEyeB0, kEyeB1, kEyeM1}, {kEyeB1, kEyeB0, kEyeB},  {kEyeM0, kEyeM1, kEyeT1}, {kEyeM1, kEyeM0, kEyeB0},
    {kEyeT0, kEyeT1, kEyeT},  {kEyeT1, kEyeT0, kEyeM0}, {kEyeB2, kEyeB3, kEyeM3}, {kEyeB3, kEyeB2, kEyeB},
    {kEyeM2, kEyeM3, kEyeT3}, {kEyeM3, kEyeM2, kEyeB2}, {kEyeT2, kEyeT3, kEyeT},  {kEyeT3, kEyeT2, kEyeM2},
    {kEyeB2, kEyeB1, kEyeB},  {kEyeM2, kEyeB1, kEyeB2}, {kEyeB1, kEyeM2, kEyeM1}, {kEyeM1, kEyeM2, kEyeT2},
    {kEyeT1, kEyeM1, kEyeT2}, {kEyeT1, kEyeT2, kEyeT},  {kEyeP0, kEyeP, kEyeP7},  {kEyeP1, kEyeP, kEyeP0},
    {kEyeP2, kEyeP, kEyeP1},  {kEyeP3, kEyeP, kEyeP2},  {kEyeP4, kEyeP, kEyeP3},  {kEyeP5, kEyeP, kEyeP4},
    {kEyeP6, kEyeP, kEyeP5},  {kEyeP7, kEyeP, kEyeP6}};

// The colour of an eye point: off-white outline (T, B, points 0 and 3 of the rings), white face,
// dark grey pupil rim, black pupil centre.
inline constexpr uint32_t HeroEye_Colour(int point)
{
    if (point == kEyeP)
        return 0x000000;
    if (point >= kEyeP0)
        return 0x484848;
    if (point == kEyeT || point == kEyeB || point == kEyeT0 || point == kEyeT3 || point == kEyeM0 ||
        point == kEyeM3 || point == kEyeB0 || point == kEyeB3)
        return 0xF0F0F0;
    return 0xFFFFFF;
}
// Whether eye triangle k (of one eye) is one of the white's fans at T or at B: the triangles
// the half-closed lids cover.
inline constexpr bool HeroEye_IsFan(int k)
{
    for (int c = 0; c < 3; ++c)
        if (kHeroEyeCorners[k][c] == kEyeT || kHeroEyeCorners[k][c] == kEyeB)
            return true;
    return false;
}
// The corner c of triangle k of the +y eye (plus) or the -y eye, as its point.
inline constexpr int HeroEye_Corner(bool plus, int k, int c)
{
    if (!plus && c < 2)
        c = 1 - c;
    return kHeroEyeCorners[k][c];
}

// The cap colours of the second hero and the first hero's in their place, pair by pair: rim
// band's lower edge, shoulder, top ring, apex, spots' inner points, spots' rim points.
struct HeroColourPair {
    uint32_t sporra, spory;
};
inline constexpr HeroColourPair kHeroCapColours[6] = {{0x146FB1, 0xA92352}, {0x1888DA, 0xD32C66},
                                                      {0x329BE9, 0xD9487B}, {0x53ACED, 0xDC5A88},
                                                      {0x74D8F1, 0xDC804E}, {0x44CAEC, 0xCA6127}};
// The two vertices (from 0) of the second spot's one point that the second hero colours as the
// spot and the first hero as the spot's rim.
inline constexpr int kHeroOddSpotVertices[2] = {982, 988};

// The first hero's colour of the second hero's vertex i of colour c.
inline constexpr uint32_t Hero_SporyColour(int i, uint32_t c)
{
    if (i == kHeroOddSpotVertices[0] || i == kHeroOddSpotVertices[1])
        return kHeroCapColours[5].spory;
    for (const HeroColourPair& p : kHeroCapColours)
        if (p.sporra == c)
            return p.spory;
    return c;
}
