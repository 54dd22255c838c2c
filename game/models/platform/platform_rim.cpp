// game/models/platform/platform_rim.cpp: the four pieces of a summer platform's grass rim, baked
// into the caller's baked_model through global.cur_matrix: per edge of a 16 x 16 tile a light
// band one unit wide (a fan about C over C, A, B, D, E, F, G) and four darker flaps hanging over
// the edge, 13 triangles over the points A to O. The top piece lists every triangle with its
// first two corners exchanged.
#include "models/model_form.h"

#include <array>

namespace {
constexpr double kBand = 2851901, kFlap = 2321714;
using Points = std::array<std::array<double, 3>, 15>;  // A to O

constexpr Points kLeft = {{{1, 15.75, 1},        {0, 15.75, 1},   {1, 0, 1},      {0.0757, 11.25, 0.85},
                           {0, 9.5, 1},          {0, 3, 1},       {0, 0, 1},      {-0.3941, 15.65, 0.679},
                           {-0.911, 12.8, 0.4909}, {-0.9579, 12.05, 0.4738}, {-1, 9.5, 0.5}, {-0.5, 3, 0.5},
                           {-1, 9, 0.5},         {-0.5, 2.5, 0.5}, {-0.5, 0.5, 0.5}}};
constexpr Points kRight = {{{15, 0, 1},           {16.5, -0.25, 0.75}, {15, 15.625, 1}, {16.4243, 3.25, 0.85},
                            {16.5, 9, 1},         {16.5652, 13.8, 0.7987}, {16.5, 15.625, 0.75}, {17.25, -0.5, 0.5},
                            {17.5, 3.5, 0.5},     {17.5, 4.5, 0.5}, {17.5, 8, 0.5}, {17.75, 13.75, 0.5},
                            {17.5, 9.5, 0.5},     {17.5821, 14.45, 0.6106}, {17.5, 15.875, 0.75}}};
constexpr Points kTop = {{{15.75, 1, 1},     {16.25, 0, 1},   {0, 1, 1},       {11.5, 0, 1},
                          {5, 0.5, 1},       {4, 0, 1},       {-0.4, 0.0757, 0.85}, {16.25, -0.5, 0.5},
                          {12, -1, 0.5},     {11, -1, 0.5},   {5.5, -0.5, 0.5}, {4, -0.5, 0.5},
                          {4.5, -0.5, 0.5},  {3, -0.5, 0.5},  {-0.65, -0.2532, 0.7303}}};
constexpr Points kBottom = {{{16.5, 15, 1},          {16.55, 15.6122, 0.7816}, {0, 15, 1},
                             {12.25, 15.4243, 0.85}, {4.95, 15.4713, 0.8329},  {1.7, 15.5652, 0.7987},
                             {-0.4, 15.7993, 0.85},  {16.9, 15.8941, 0.679},   {13.8, 16.411, 0.4909},
                             {13.05, 16.4579, 0.4738}, {5.2, 16.176, 0.5764},  {1.55, 16.1291, 0.5935},
                             {4.7, 16.1291, 0.5935}, {1.05, 16.0821, 0.6106},  {-0.65, 16.1282, 0.7303}}};

enum { A, B, C, D, E, F, G, H, I, J, K, L, M, N, O };
// The band (1 to 5), then the flaps B-D, D-E, E-F, F-G (6 to 13).
constexpr int kTriangles[13][3] = {{A, B, C}, {C, B, D}, {C, D, E}, {E, F, C}, {G, C, F}, {B, H, I}, {B, I, D},
                                   {E, D, J}, {K, E, J}, {L, F, E}, {E, M, L}, {F, N, O}, {O, G, F}};

// The 39 vertices of a piece; swapped: every triangle's first two corners exchanged.
constexpr std::array<ModelVertex, 39> Piece(const Points& p, bool swapped)
{
    std::array<ModelVertex, 39> out{};
    for (int t = 0; t < 13; ++t)
        for (int k = 0; k < 3; ++k) {
            const int corner = swapped && k < 2 ? kTriangles[t][1 - k] : kTriangles[t][k];
            out[3 * t + k] = {p[corner][0], p[corner][1], p[corner][2], corner <= G ? kBand : kFlap, 1};
        }
    return out;
}
constexpr auto kLeftPiece = Piece(kLeft, false);
constexpr auto kRightPiece = Piece(kRight, false);
constexpr auto kTopPiece = Piece(kTop, true);
constexpr auto kBottomPiece = Piece(kBottom, false);
}  // namespace

// The frame stands on line 0 when pushed and on line 1 before each vertex.
#define PLATFORM_RIM(name, data)                                                                               \
    namespace {                                                                                                \
    std::span<const ModelVertex> Vertices_##name() { return data; }                                            \
    ModelScratch s_##name;                                                                                     \
    const ModelScript k_##name = {"cll_Script_scr_" #name, ModelVariant::Baking, -1, 4, false, -1,             \
                                  {.vertex = 1}, Vertices_##name, nullptr, &s_##name};                        \
    }                                                                                                          \
    MODEL_SCRIPT(cll_Script_scr_##name, k_##name)

PLATFORM_RIM(mod_platform_top_left, kLeftPiece)
PLATFORM_RIM(mod_platform_top_right, kRightPiece)
PLATFORM_RIM(mod_platform_top_top, kTopPiece)
PLATFORM_RIM(mod_platform_top_bottom, kBottomPiece)
