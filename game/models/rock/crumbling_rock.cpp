// game/models/rock/crumbling_rock.cpp: the crumbling rock, a closed 24 x 24 x 24 block from its
// corner: a box (0, 0, 1) to (24, 24, 23) with a plate raised one unit off each face. Each face
// is one patch of the same 44 triangles over 32 labelled points (the plate around its centre, a
// bevelled ring down to the box's edges, a pit, a crack and five notches), only the points and
// their shades differing; twelve closing triangles fill the gaps neighbouring patches leave along
// the box's edges. Every triangle faces out of the rock.
#include "models/model_toolkit.h"

#include <array>

namespace {
// The shades: side patches, top patch and lighter rims, bottom patch, pits and notches, lighter
// side plate points, and the top plate's lighter and lightest points.
constexpr double A = 5194301, B = 5851716, C = 4602678, D = 3485224, E = 6115145, F = 6969425, G = 7298133;

struct Point {
    ModelPoint p;
    double colour;
};
// The labels: the plate's centre and outline, the rim loop (clockwise seen from outside) and the pit.
enum Label { P0, P1, P2, P3, P4, P5, P6, P7, P8, P9, P10, P11, P12,
             R1, R2, R3, R4, R5, R6, R7, R8, R9, R10, R11, R12, R13, R14, R15, R16, R17, R18, kK };
// Every patch's 44 triangles, by label.
constexpr Label kTemplate[44][3] = {
    {P1, P2, R18}, {R18, P2, R1}, {P2, P3, R1}, {R1, P3, R2},
    {P3, P4, R2}, {P4, P5, R4}, {R4, P5, R5}, {P5, P6, R5},
    {R5, P6, R6}, {P6, P7, R6}, {P7, P8, R8}, {R8, P8, R9},
    {P8, P9, R9}, {P9, P10, R11}, {P10, P11, R13}, {R13, P11, R14},
    {P11, P0, R14}, {R14, P12, R15}, {P0, P1, R15}, {R15, P1, R16},
    {P11, P10, P0}, {P0, P10, P9}, {P9, P8, P0}, {P0, P8, P7},
    {P0, P7, P6}, {P0, P5, P4}, {P4, P3, P0}, {P3, P2, P0},
    {P2, P1, P0}, {P7, R8, R7}, {P7, R7, R6}, {R16, P1, R17},
    {R18, R17, P1}, {R4, R3, P4}, {P4, R3, R2}, {R13, R12, P10},
    {R12, R11, P10}, {R11, R10, P9}, {R10, R9, P9}, {P5, kK, P6},
    {P0, P6, kK}, {kK, P5, P0}, {P0, R15, P12}, {R14, P0, P12}};
// The six patches in emission order (top, bottom, +x, +y, -x, -y): each label's position and shade.
constexpr std::array<Point, 32> kPatches[6] = {
    // top
    {{{{12.36, 11.6, 24}, F}, {{20.4, 10, 24}, B}, {{18, 3, 24}, B},
      {{15.6, 3, 24}, F}, {{10.8, 5, 24}, B}, {{6, 6, 24}, B},
      {{4.8, 10, 24}, G}, {{4.8, 17, 24}, B}, {{3.6, 21, 24}, B},
      {{9.6, 20, 24}, B}, {{15.6, 21, 24}, B}, {{19.2, 21, 24}, B},
      {{19.86, 15.4, 24}, G}, {{24, 0, 23}, B}, {{14.4, 0, 23}, B},
      {{10.8, 1, 23}, D}, {{8.4, 0, 23}, B}, {{0, 0.0909, 23}, B},
      {{0, 9, 23}, B}, {{1.2, 14, 23}, D}, {{0, 16, 23}, B},
      {{0, 24.0909, 23}, B}, {{8.4, 23, 23}, D}, {{10.8, 24, 23}, B},
      {{15.6, 23, 23}, D}, {{19.2, 24, 23}, B}, {{24, 24, 23}, B},
      {{23, 14, 23}, B}, {{24, 10, 23}, B}, {{22.8, 8, 23}, D},
      {{24, 3, 23}, B}, {{7.56, 9.3, 23}, D}}},
    // bottom
    {{{{9.64, 9.6, 0}, C}, {{3.6, 10, 0}, C}, {{6, 3, 0}, C},
      {{8.4, 3, 0}, C}, {{11.2, 3, 0}, C}, {{16, 4, 0}, C},
      {{17.2, 8, 0}, C}, {{21.2, 11, 0}, C}, {{20.4, 21, 0}, C},
      {{14.4, 20, 0}, C}, {{8.4, 21, 0}, C}, {{4.8, 21, 0}, C},
      {{4.14, 15.4, 0}, C}, {{0, 0.0909, 1}, C}, {{11, 0, 1}, C},
      {{16, 1, 1}, C}, {{19, 0, 1}, C}, {{24, 0, 1}, C},
      {{24, 3, 1}, C}, {{24, 8, 2.1}, D}, {{24, 10, 1}, C},
      {{24, 24, 1}, B}, {{15.6, 23, 1}, D}, {{13.2, 24, 1}, C},
      {{8.4, 23, 1}, C}, {{4.8, 24, 1}, C}, {{0, 24, 1}, C},
      {{1, 15.6, 1}, C}, {{0, 13.2, 1}, C}, {{1.2, 8, 1}, C},
      {{0, 4.8, 1}, C}, {{15, 7, 1}, C}}},
    // +x
    {{{{25, 8.7, 14}, A}, {{25, 10, 4.3}, A}, {{25, 6, 6}, A},
      {{25, 3, 8.7}, E}, {{25, 5, 13.1}, A}, {{25, 6, 16}, A},
      {{25, 8, 17}, E}, {{25, 8, 21}, B}, {{25, 21, 19.7}, A},
      {{25, 20, 14.2}, A}, {{25, 21, 8.7}, B}, {{25, 21, 5.4}, B},
      {{25, 17, 4}, E}, {{24, 0, 1}, C}, {{24, 1, 9}, A},
      {{24, 0, 11}, D}, {{24, 0, 19}, B}, {{24, 0, 23}, B},
      {{24, 3, 23}, A}, {{22.8, 8, 23}, D}, {{24, 10, 23}, A},
      {{24, 24, 23}, A}, {{23, 22, 15.3}, D}, {{24, 24, 13.1}, A},
      {{24, 23, 8.7}, D}, {{24, 24, 5.4}, B}, {{24, 24, 1}, B},
      {{24, 14, 2}, A}, {{24, 10, 1}, C}, {{24, 8, 2.1}, D},
      {{24, 3, 1}, C}, {{24, 8.1, 14.9}, D}}},
    // +y
    {{{{13, 25, 10}, A}, {{3.6909, 25, 10.1667}, A}, {{5.5455, 25, 6.5}, A},
      {{8.4909, 25, 3.75}, E}, {{13.2909, 25, 5.5833}, A}, {{14, 25, 8}, A},
      {{15, 25, 9}, E}, {{21.9091, 25, 8.3333}, B}, {{20.4909, 25, 20.25}, A},
      {{14.4909, 25, 19.3333}, A}, {{8.4909, 25, 20.25}, A}, {{4.8909, 25, 20.25}, A},
      {{3.3636, 25, 16.5833}, E}, {{0, 24, 1}, C}, {{4.8, 24, 1}, C},
      {{13.2, 24, 1}, C}, {{15.6, 23, 1}, D}, {{24, 24, 1}, B},
      {{24, 24, 5.4}, B}, {{24, 23, 8.7}, D}, {{24, 24, 13.1}, A},
      {{24, 24, 23}, A}, {{15.6, 23, 23}, D}, {{10.8, 24, 23}, A},
      {{8.4, 23, 23}, D}, {{5, 24, 22}, B}, {{0, 24.0909, 23}, A},
      {{1.0909, 24, 13.8333}, A}, {{0.0909, 24, 10.1667}, B}, {{1.2909, 24, 8.3333}, D},
      {{0.0909, 24, 3.75}, B}, {{14, 24, 9}, D}}},
    // -x
    {{{{-1, 14.2727, 8.975}, E}, {{-1, 3.6909, 10.1667}, A}, {{-1, 5.5455, 6.5}, B},
      {{-1, 8.4909, 3.75}, E}, {{-1, 13.2909, 5.5833}, B}, {{-1, 16, 6}, A},
      {{-1, 18, 8}, A}, {{-1, 21.9091, 8.3333}, B}, {{-1, 20.4909, 20.25}, A},
      {{-1, 14.4909, 19.3333}, A}, {{-1, 8.4909, 20.25}, A}, {{-1, 4.8909, 20.25}, E},
      {{-1, 3.3636, 16.5833}, E}, {{0, 0.0909, 1}, C}, {{0, 4.8, 1}, C},
      {{0, 13.2, 1}, C}, {{1, 15.6, 1}, C}, {{0, 24, 1}, C},
      {{0.0909, 24, 3.75}, B}, {{1.2909, 24, 8.3333}, D}, {{0.0909, 24, 10.1667}, B},
      {{0, 24.0909, 23}, A}, {{0, 16, 23}, A}, {{1.2, 14, 23}, D},
      {{0, 9, 23}, A}, {{0, 4.8909, 22}, A}, {{0, 0.0909, 23}, A},
      {{1, 1.0909, 13.8333}, D}, {{0, 0.0909, 10.1667}, B}, {{0, 1.2909, 8.3333}, D},
      {{0, 1.0909, 4.75}, B}, {{0, 16, 8}, D}}},
    // -y
    {{{{15, -1, 10}, A}, {{14, -1, 20}, A}, {{18, -1, 18}, A},
      {{21, -1, 15}, E}, {{19, -1, 11}, A}, {{18, -1, 8}, A},
      {{16, -1, 7}, E}, {{16, -1, 3}, A}, {{3, -1, 4}, B},
      {{4, -1, 10}, B}, {{3, -1, 15}, B}, {{3, -1, 19}, A},
      {{7, -1, 20}, E}, {{24, 0, 23}, B}, {{24, 0, 19}, B},
      {{24, 0, 11}, D}, {{24, 1, 9}, A}, {{24, 0, 1}, C},
      {{19, 0, 1}, C}, {{16, 1, 1}, C}, {{11, 0, 1}, C},
      {{0, 0.0909, 1}, C}, {{0, 1.2909, 8.3333}, D}, {{0, 0.0909, 10.1667}, B},
      {{1, 1.0909, 13.8333}, D}, {{1, 0, 19}, A}, {{0, 0.0909, 23}, A},
      {{8.4, 0, 23}, A}, {{10.8, 1, 23}, D}, {{14.4, 0, 23}, A},
      {{19, 0, 22}, A}, {{16, 0, 9}, D}}},
};
// The +y patch's one exception: its triangle 39 takes the top patch's r13 for its r9, in r9's shade.
constexpr int kPlusY = 3, kExceptionTriangle = 38;
constexpr ModelPoint kExceptionPoint = {19.2, 24, 23};
// The twelve closing triangles.
constexpr Point kClosing[12][3] = {
    {{{1, 1.0909, 13.8333}, D}, {{1, 0, 19}, A}, {{0, 0.0909, 23}, A}},
    {{{0, 13.2, 1}, C}, {{1.2, 8, 1}, C}, {{0, 4.8, 1}, C}},
    {{{13.2, 24, 1}, C}, {{8.4, 23, 1}, C}, {{4.8, 24, 1}, C}},
    {{{8.4, 23, 23}, D}, {{5, 24, 22}, B}, {{0, 24.0909, 23}, A}},
    {{{24, 24, 23}, A}, {{23, 22, 15.3}, D}, {{24, 24, 13.1}, A}},
    {{{0, 24.0909, 23}, A}, {{1.0909, 24, 13.8333}, A}, {{0.0909, 24, 10.1667}, B}},
    {{{14.4, 0, 23}, A}, {{19, 0, 22}, A}, {{24, 0, 23}, B}},
    {{{0, 9, 23}, A}, {{0, 4.8909, 22}, A}, {{0, 0.0909, 23}, A}},
    {{{23, 14, 23}, B}, {{24, 10, 23}, B}, {{24, 24, 23}, B}},
    {{{24, 24, 1}, B}, {{24, 14, 2}, A}, {{24, 10, 1}, C}},
    {{{14.4909, 25, 19.3333}, A}, {{19.2, 24, 23}, A}, {{24, 24, 23}, A}},
    {{{0, 0.0909, 1}, C}, {{0, 1.2909, 8.3333}, D}, {{0, 1.0909, 4.75}, B}},
};

std::span<const ModelVertex> CrumblingRock()
{
    static const std::vector<ModelVertex> v = [] {
        ModelEmitter e;
        for (int patch = 0; patch < 6; ++patch)
            for (int t = 0; t < 44; ++t) {
                Point c[3];
                for (int k = 0; k < 3; ++k)
                    c[k] = kPatches[patch][kTemplate[t][k]];
                if (patch == kPlusY && t == kExceptionTriangle)
                    c[1].p = kExceptionPoint;
                e.Triangle(c[0].p, c[1].p, c[2].p, c[0].colour, c[1].colour, c[2].colour);
            }
        for (const auto& t : kClosing)
            e.Triangle(t[0].p, t[1].p, t[2].p, t[0].colour, t[1].colour, t[2].colour);
        return e.vertices();
    }();
    return v;
}

ModelScratch s_scratch;
const ModelScript kScript = {"cll_Script_scr_mod_crumbling_rock", ModelVariant::Global, gv::mod_crumbling_rock, 4, false,
                             -1, {}, CrumblingRock, nullptr, &s_scratch};
}  // namespace

MODEL_SCRIPT(cll_Script_scr_mod_crumbling_rock, kScript)
