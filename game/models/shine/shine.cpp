// game/models/shine/shine.cpp: the glow behind a hidden model: a flat, uneven seven-pointed star
// at height 4 of one warm yellow, a fan around its opaque centre whose rim (points and notches in
// turn, the first point again to close it) is fully transparent. Seen from +z every triangle
// runs clockwise. The first three vertices are on lines 2 to 4, the rest every fourth line from 8.
#include "models/model_toolkit.h"

namespace {
constexpr double kYellow = 4836832;
constexpr ModelVertex kShine[16] = {
    {0, 0, 4, kYellow, 1},      {0, 10, 4, kYellow, 0},    {2, 4, 4, kYellow, 0},   {7, 6.5, 4, kYellow, 0},
    {4, 1.5, 4, kYellow, 0},    {10, 0, 4, kYellow, 0},    {3.5, -2, 4, kYellow, 0}, {6, -7, 4, kYellow, 0},
    {1, -4, 4, kYellow, 0},     {-4, -8, 4, kYellow, 0},   {-3, -2, 4, kYellow, 0}, {-9, 0, 4, kYellow, 0},
    {-3.5, 2, 4, kYellow, 0},   {-4, 5.5, 4, kYellow, 0},  {-1, 4, 4, kYellow, 0},  {0, 10, 4, kYellow, 0},
};

std::span<const ModelVertex> Shine() { return kShine; }
int32_t ShineLine(int32_t k) { return k < 3 ? 2 + k : 8 + 4 * (k - 3); }

ModelScratch s_shine;
const ModelScript kShineScript = {"cll_Script_scr_mod_shine", ModelVariant::Global, gv::mod_shine, 6, false, -1,
                                  {.vertexLine = ShineLine, .end = 58}, Shine, nullptr, &s_shine};
}  // namespace

MODEL_SCRIPT(cll_Script_scr_mod_shine, kShineScript)
