// game/models/rock/crystal_dirt.cpp: the violet crystal (a closed hexagonal spindle on its lower
// point, translucent, shaded per face corner, every face out) and the two dirt patches laid flat
// from their corner: the square patch with ragged edges and the round one with a darker centre,
// each a fan about (16, 16) whose ring closes on its first point, facing up.
#include "models/model_toolkit.h"

#include <vector>

namespace {
constexpr double kCrystalAlpha = 0.6;
// The crystal's positions: 0 the lower point, 1 the upper one, 2-7 the waist ring W0-W5, 8-13
// the shoulder ring S0-S5.
constexpr ModelPoint kCrystalPoints[] = {
    {0, 0, 0},           {0, 0, 16},         {2.5981, 0, 7},   {1.299, 2.25, 7},   {-1.299, 2.25, 7},
    {-2.5981, 0, 7},     {-1.299, -2.25, 7}, {1.299, -2.25, 7}, {3.4641, 0, 12},   {1.7321, 3, 12},
    {-1.7321, 3, 12},    {-3.4641, 0, 12},   {-1.7321, -3, 12}, {1.7321, -3, 12},
};
constexpr int kB = 0, kT = 1;
constexpr int W(int k) { return 2 + k % 6; }
constexpr int S(int k) { return 8 + k % 6; }
// Per triangle its corners' colours, sector by sector: band lower half (Wk, Wk+1, Sk+1), bottom
// (Wk+1, Wk, B), top (Sk, Sk+1, T), band upper half (Sk+1, Sk, Wk).
constexpr double kBase = 14757821;
constexpr double kCrystalColours[24][3] = {
    {kBase, 15565784, 15565784},    {15295950, 15295950, kBase},    {kBase, 15969252, kBase},       {15632602, kBase, kBase},
    {15229132, kBase, kBase},       {kBase, 15093191, kBase},       {15093191, kBase, kBase},       {kBase, 15229132, 15229132},
    {15497173, kBase, kBase},       {kBase, 15497173, kBase},       {15295950, kBase, kBase},       {kBase, 15295950, 15295950},
    {kBase, 15497173, 14825152},    {15497173, kBase, 14825152},    {kBase, 15364561, 15497173},    {15364561, kBase, kBase},
    {15497173, kBase, 15093191},    {kBase, 15497173, 15364561},    {15497173, 15093191, 15497173}, {15093191, 15497173, 15497173},
    {kBase, kBase, kBase},          {kBase, kBase, kBase},          {15093191, kBase, kBase},       {kBase, 15093191, kBase},
};

std::span<const ModelVertex> Crystal()
{
    static const std::vector<ModelVertex> v = [] {
        ModelEmitter e;
        for (int k = 0; k < 6; ++k) {
            const int corners[4][3] = {
                {W(k), W(k + 1), S(k + 1)}, {W(k + 1), W(k), kB}, {S(k), S(k + 1), kT}, {S(k + 1), S(k), W(k)}};
            for (int f = 0; f < 4; ++f) {
                const double* c = kCrystalColours[4 * k + f];
                e.Triangle(kCrystalPoints[corners[f][0]], kCrystalPoints[corners[f][1]], kCrystalPoints[corners[f][2]],
                           c[0], c[1], c[2], kCrystalAlpha);
            }
        }
        return e.vertices();
    }();
    return v;
}

constexpr double kDirt = 2309206, kDirtCentre = 1979208;
// A fan: the centre (16, 16), then the ring as given (it ends on its first point).
template <size_t N>
std::vector<ModelVertex> DirtFan(const double (&ring)[N][2], double centreColour)
{
    std::vector<ModelVertex> out = {{16, 16, 0, centreColour, 1}};
    for (const auto& p : ring)
        out.push_back({p[0], p[1], 0, kDirt, 1});
    return out;
}
constexpr double kDirtRing[99][2] = {
    // along y = 0
    {0, 0}, {1.7, 0.4}, {3.1, 0.2}, {3.7, 0.7}, {6.6, 0.8}, {6.8, 0.2}, {7.9, 0.2}, {9.5, 1.2}, {12.4, 0.5}, {13.4, 0.4},
    {14.6, 0.4}, {16.1, 0}, {17.3, 0.5}, {18.5, 0.6}, {21.1, 0.6}, {22, 0}, {23.8, 0.4}, {24.7, 0.8}, {27.3, 0}, {30.2, 0.3},
    {32, 0},
    // along x = 32
    {31.8, 0.8}, {31.9, 2.1}, {31.5, 3}, {31.5, 4.4}, {32.1, 6.3}, {31.5, 7.3}, {31.9, 8.8}, {32, 10.9}, {31.3, 11.6},
    {31.7, 13.1}, {31.3, 14.3}, {31.7, 15.8}, {31.7, 16.8}, {31.5, 17.8}, {31.8, 18.5}, {31.4, 19.3}, {30.8, 19.6},
    {31.4, 20.6}, {31.7, 22}, {30.8, 22.6}, {31.3, 24.4}, {31.8, 26}, {31.8, 28.1}, {31.6, 28.7}, {31.7, 30.7}, {32, 32},
    // along y = 32
    {31.4, 31.7}, {30.8, 31.4}, {29.6, 31.7}, {28.5, 32.1}, {27.2, 31.7}, {26.4, 31.9}, {25, 31.7}, {23.7, 31.7},
    {22.4, 31.4}, {21.4, 31.5}, {20.3, 31.1}, {19.3, 31.5}, {17.7, 31.4}, {16.5, 31.3}, {15.6, 31.7}, {14.6, 31.7},
    {13.5, 31.1}, {12.2, 31.5}, {11.5, 31.6}, {10.8, 31.2}, {10.1, 31.7}, {8.7, 31.5}, {7.6, 31.4}, {6.6, 31.7},
    {6, 31.4}, {3.7, 31.8}, {2, 31.4}, {0, 32},
    // along x = 0
    {0.1, 31.7}, {0.6, 30.6}, {1.2, 29.6}, {0.4, 28.4}, {0, 26.8}, {0.7, 25.4}, {0.4, 23.8}, {0.4, 22.7}, {0.5, 21.9},
    {0.8, 21.2}, {0.4, 19.8}, {0.5, 18}, {0.2, 16}, {0.8, 14.5}, {0.3, 13.1}, {0.6, 12.2}, {0.6, 10.6}, {0, 9}, {1, 8},
    {0, 6}, {1, 4}, {0, 3}, {1, 2}, {0, 0},
};
constexpr double kRoundRing[33][2] = {
    {16, 0}, {19, 2}, {24, 3}, {28, 5}, {28, 10}, {31, 13}, {32, 16}, {31, 19}, {31, 22}, {27, 24}, {25, 28},
    {22, 29}, {19, 32}, {16, 32}, {14, 30}, {11, 28}, {8, 27}, {6, 25}, {2, 23}, {1, 22}, {1, 18}, {0, 16},
    {0, 12}, {1, 10}, {1, 8}, {4, 6}, {5, 4}, {6, 3}, {8, 3}, {9, 1}, {10, 0}, {14, 1}, {16, 0},
};

std::span<const ModelVertex> Dirt()
{
    static const std::vector<ModelVertex> v = DirtFan(kDirtRing, kDirt);
    return v;
}
std::span<const ModelVertex> DirtRound()
{
    static const std::vector<ModelVertex> v = DirtFan(kRoundRing, kDirtCentre);
    return v;
}
// The source lines: the square patch's first 98 vertices every third line from 3, the last two
// on 295 and 296; the round one's centre on 3, its first ring points on 5 and 6, the rest every
// third line from 8.
int32_t DirtLine(int32_t k) { return k < 98 ? 3 + 3 * k : 295 + (k - 98); }
int32_t RoundLine(int32_t k) { return k == 0 ? 3 : k < 3 ? 4 + k : 8 + 3 * (k - 3); }

ModelScratch s_crystal, s_dirt, s_round;
const ModelScript kCrystalScript = {"cll_Script_scr_mod_crystal", ModelVariant::Global, gv::mod_crystal, 4, false, -1,
                                    ModelLines{}, Crystal, nullptr, &s_crystal};
const ModelScript kDirtScript = {"cll_Script_scr_mod_dirt", ModelVariant::Global, gv::mod_dirt, 6, false, -1,
                                 {.create = 0, .format = 1, .begin = 1, .vertexLine = DirtLine, .end = 298}, Dirt, nullptr,
                                 &s_dirt};
const ModelScript kRoundScript = {"cll_Script_scr_mod_dirt_round", ModelVariant::Global, gv::mod_dirt_round, 6, false, -1,
                                  {.create = 0, .format = 1, .begin = 1, .vertexLine = RoundLine, .end = 100}, DirtRound,
                                  nullptr, &s_round};
}  // namespace

MODEL_SCRIPT(cll_Script_scr_mod_crystal, kCrystalScript)
MODEL_SCRIPT(cll_Script_scr_mod_dirt, kDirtScript)
MODEL_SCRIPT(cll_Script_scr_mod_dirt_round, kRoundScript)
