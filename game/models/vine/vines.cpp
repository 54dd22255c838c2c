// game/models/vine/vines.cpp: the vines of the summer levels. Vines 1 and 3 are loops: one strip
// each, a flat green band bent into a U about 240 units tall, rung r being vertices 2r (outside,
// y = 0) and 2r + 1 (inside); every triangle faces -y. Vine 2 is a straight strand: a list of two
// crossed planes, each a long quad with a pointed tip of three triangles below it; the second
// plane is the first turned by -90 degrees about z. The darker green marks the bend's lowest
// outer edge and the strand's tip. The trace frame's lines follow the scripts' statements.
#include "models/model_toolkit.h"

#include <vector>

namespace {
constexpr double kGreen = 32768, kDark = 27648;

constexpr ModelVertex kVine1[14] = {
    {9.45, 0.0, 242.25, kGreen, 1}, {7.95, 1.56, 242.1, kGreen, 1}, {8.25, 0.0, 7.2, kGreen, 1},
    {6.75, 1.56, 7.05, kGreen, 1},  {6.75, 0.0, 3.3, kDark, 1},     {5.85, 1.56, 3.3, kGreen, 1},
    {3.0, 0.0, -0.45, kDark, 1},    {2.1, 1.56, 0.3, kGreen, 1},    {-2.7, 0.0, -1.05, kDark, 1},
    {-3.15, 1.56, 0.75, kGreen, 1}, {-6.15, 0.0, 2.25, kGreen, 1},  {-4.65, 1.56, 4.05, kGreen, 1},
    {-6.15, 0.0, 240.15, kGreen, 1}, {-4.2, 1.56, 240.6, kGreen, 1},
};
constexpr ModelVertex kVine3[14] = {
    {6.06, 0.0, 246.06, kGreen, 1}, {4.26, 1.35, 245.91, kGreen, 1}, {6.06, 0.0, 7.11, kGreen, 1},
    {4.26, 1.35, 6.96, kGreen, 1},  {5.37, 0.0, 3.3, kDark, 1},      {3.78, 1.35, 3.54, kGreen, 1},
    {3.0, 0.0, -0.45, kDark, 1},    {1.68, 1.35, 0.84, kGreen, 1},   {0.3, 0.0, -1.05, kDark, 1},
    {0.0, 1.35, 0.72, kGreen, 1},   {-3.15, 0.0, 2.25, kGreen, 1},   {-1.86, 1.35, 3.18, kGreen, 1},
    {-4.35, 0.0, 244.05, kGreen, 1}, {-2.7, 1.35, 244.5, kGreen, 1},
};
// Vine 2's first plane (y = 0): the quad's two triangles, then the tip's three.
constexpr ModelVertex kVine2Plane[15] = {
    {-0.78, 0.0, 1.5, kGreen, 1},  {0.72, 0.0, 1.62, kGreen, 1},  {-1.02, 0.0, 248.13, kGreen, 1},
    {0.72, 0.0, 1.62, kGreen, 1},  {0.93, 0.0, 248.58, kGreen, 1}, {-1.02, 0.0, 248.13, kGreen, 1},
    {-0.78, 0.0, 1.5, kGreen, 1},  {0.36, 0.0, 0.03, kDark, 1},    {0.72, 0.0, 1.62, kGreen, 1},
    {-0.78, 0.0, 1.5, kGreen, 1},  {-0.09, 0.0, -0.39, kDark, 1},  {0.36, 0.0, 0.03, kDark, 1},
    {-0.78, 0.0, 1.5, kGreen, 1},  {-0.6, 0.0, 0.06, kDark, 1},    {-0.09, 0.0, -0.39, kDark, 1},
};

std::span<const ModelVertex> Vine1() { return kVine1; }
std::span<const ModelVertex> Vine3() { return kVine3; }
std::span<const ModelVertex> Vine2()
{
    static const std::vector<ModelVertex> v = [] {
        std::vector<ModelVertex> out(std::begin(kVine2Plane), std::end(kVine2Plane));
        for (const ModelVertex& p : kVine2Plane)
            out.push_back({0.0, p.x == 0 ? 0.0 : -p.x, p.z, p.colour, p.alpha});
        return out;
    }();
    return v;
}

// Loop lines: vertices 0 to 2 on lines 2 to 4, then vertex k (k >= 3, the new vertex of
// triangle t = k - 2) on 4t + 3 for odd t and 4t + 4 for even t.
int32_t LoopLine(int32_t k)
{
    if (k < 3)
        return k + 2;
    const int32_t t = k - 2;
    return 4 * t + (t % 2 ? 3 : 4);
}
int32_t Loop3Line(int32_t k) { return LoopLine(k) + 1; }
// Strand lines: triangle t's vertices on 4t + 2 to 4t + 4; the second plane 20 lines on.
int32_t StrandLine(int32_t k)
{
    const int32_t j = k % 15, t = j / 3;
    return 4 * t + 2 + j % 3 + (k >= 15 ? 20 : 0);
}

ModelScratch s_vine1, s_vine2, s_vine3;
const ModelScript kVine1Script = {"cll_Script_scr_mod_vine_1", ModelVariant::Global, gv::mod_vine_1, 5, false, -1,
                                  {.vertexLine = LoopLine, .end = 50}, Vine1, nullptr, &s_vine1};
const ModelScript kVine2Script = {"cll_Script_scr_mod_vine_2", ModelVariant::Global, gv::mod_vine_2, 4, false, -1,
                                  {.vertexLine = StrandLine, .end = 42}, Vine2, nullptr, &s_vine2};
const ModelScript kVine3Script = {"cll_Script_scr_mod_vine_3", ModelVariant::Global, gv::mod_vine_3, 5, false, -1,
                                  {.format = 1, .begin = 1, .vertexLine = Loop3Line, .end = 51}, Vine3, nullptr, &s_vine3};
}  // namespace

MODEL_SCRIPT(cll_Script_scr_mod_vine_1, kVine1Script)
MODEL_SCRIPT(cll_Script_scr_mod_vine_2, kVine2Script)
MODEL_SCRIPT(cll_Script_scr_mod_vine_3, kVine3Script)
