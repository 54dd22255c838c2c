// game/models/floor/floor_quads.cpp: the three textured ground squares of the levels, centred on
// the origin at height 0, whose texture repeats once every 1000 / 60 units whatever their side:
// one fan of four corners counter-clockwise from (-h, -h), so both triangles face up.
#include "models/model_form.h"

#include <array>

namespace {
// The four corners of the square of half side h with n texture repeats across it.
constexpr std::array<ModelTexVertex, 4> Square(double h, double n)
{
    return {{{-h, -h, 0, 0, 0}, {h, -h, 0, n, 0}, {h, h, 0, n, n}, {-h, h, 0, 0, n}}};
}
constexpr auto kFloor1000 = Square(500, 60);
constexpr auto kFloor1500 = Square(750, 90);
constexpr auto kFloor2500 = Square(1250, 150);

std::span<const ModelTexVertex> Floor1000() { return kFloor1000; }
std::span<const ModelTexVertex> Floor1500() { return kFloor1500; }
std::span<const ModelTexVertex> Floor2500() { return kFloor2500; }
// The first script's statements stand on lines 1 to 7, the other two's on 2 to 8.
int32_t LineFrom3(int32_t k) { return 3 + k; }
int32_t LineFrom4(int32_t k) { return 4 + k; }

ModelScratch s_floor1000, s_floor1500, s_floor2500;
const ModelScript kFloor1000Script = {"cll_Script_scr_mod_floor_1000", ModelVariant::Global, gv::mod_floor_1000, 6, true, -1,
                                      {.create = 1, .format = 2, .begin = 2, .vertexLine = LineFrom3, .end = 7},
                                      nullptr, Floor1000, &s_floor1000};
const ModelScript kFloor1500Script = {"cll_Script_scr_mod_floor_1500", ModelVariant::Global, gv::mod_floor_1500, 6, true, -1,
                                      {.create = 2, .format = 3, .begin = 3, .vertexLine = LineFrom4, .end = 8},
                                      nullptr, Floor1500, &s_floor1500};
const ModelScript kFloor2500Script = {"cll_Script_scr_mod_floor_2500", ModelVariant::Global, gv::mod_floor_2500, 6, true, -1,
                                      {.create = 2, .format = 3, .begin = 3, .vertexLine = LineFrom4, .end = 8},
                                      nullptr, Floor2500, &s_floor2500};
}  // namespace

MODEL_SCRIPT(cll_Script_scr_mod_floor_1000, kFloor1000Script)
MODEL_SCRIPT(cll_Script_scr_mod_floor_1500, kFloor1500Script)
MODEL_SCRIPT(cll_Script_scr_mod_floor_2500, kFloor2500Script)
