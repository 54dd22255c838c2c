// game/models/flower/flower_stem_leaf.cpp: the flowers' stem and leaf. The stem is the open side
// of a six-sided frustum, 16 tall (radius 2.5 at the foot, 1.5 at the top), one strip visiting the
// corners at 240, 300, 0, 60, 120 and 180 degrees top then bottom and closing on its first pair;
// the flowers stretch it to their height. The leaf is a flat stalk and an arched blade with a
// raised midrib along +y, one layer, every triangle facing up, with a notch in its +x edge.
#include "models/model_toolkit.h"

namespace {
constexpr double kStemTop = 3962624, kStemFoot = 3109139;
constexpr ModelVertex kStem[14] = {
    {-0.75, -1.299, 16, kStemTop, 1}, {-1.25, -2.1651, 0, kStemFoot, 1}, {0.75, -1.299, 16, kStemTop, 1},
    {1.25, -2.1651, 0, kStemFoot, 1}, {1.5, 0, 16, kStemTop, 1},         {2.5, 0, 0, kStemFoot, 1},
    {0.75, 1.299, 16, kStemTop, 1},   {1.25, 2.1651, 0, kStemFoot, 1},   {-0.75, 1.299, 16, kStemTop, 1},
    {-1.25, 2.1651, 0, kStemFoot, 1}, {-1.5, 0, 16, kStemTop, 1},        {-2.5, 0, 0, kStemFoot, 1},
    {-0.75, -1.299, 16, kStemTop, 1}, {-1.25, -2.1651, 0, kStemFoot, 1},
};

// The stalk and midrib points, and the blade's outline.
constexpr double kRib = 2842911, kBlade = 3371557;
constexpr ModelVertex kLeaf[51] = {
    {1, 3, 0, kRib, 1},      {-1, 3, 0, kRib, 1},      {-1, 0, 0, kRib, 1},         // stalk
    {-1, 0, 0, kRib, 1},     {1, 0, 0, kRib, 1},       {1, 3, 0, kRib, 1},
    {1, 3, 0, kRib, 1},      {0, 5, 1, kRib, 1},       {-1, 3, 0, kRib, 1},         // to the blade's base
    {0, 5, 1, kRib, 1},      {-4, 6, 0, kBlade, 1},    {-1, 3, 0, kRib, 1},         // the -x half
    {0, 9, 2, kRib, 1},      {-5, 9, 0, kBlade, 1},    {-4, 6, 0, kBlade, 1},
    {-4, 14, -1, kBlade, 1}, {-5, 9, 0, kBlade, 1},    {0, 9, 2, kRib, 1},
    {0, 9, 2, kRib, 1},      {0, 14, 1, kRib, 1},      {-4, 14, -1, kBlade, 1},
    {0, 14, 1, kRib, 1},     {0, 18, -2, kBlade, 1},   {-4, 14, -1, kBlade, 1},
    {0, 9, 2, kRib, 1},      {-4, 6, 0, kBlade, 1},    {0, 5, 1, kRib, 1},
    {4, 6, 0, kBlade, 1},    {0, 5, 1, kRib, 1},       {1, 3, 0, kRib, 1},          // the +x half
    {5, 9, 0, kBlade, 1},    {0, 9, 2, kRib, 1},       {4, 6, 0, kBlade, 1},
    {5, 9, 0, kBlade, 1},    {4, 14, -1, kBlade, 1},   {0, 9, 2, kRib, 1},
    {0, 14, 1, kRib, 1},     {0, 9, 2, kRib, 1},       {3.5, 15, -1, kBlade, 1},
    {0, 18, -2, kBlade, 1},  {0, 14, 1, kRib, 1},      {3.5, 15, -1, kBlade, 1},
    {4, 6, 0, kBlade, 1},    {0, 9, 2, kRib, 1},       {0, 5, 1, kRib, 1},
    {4, 14, -1, kBlade, 1},  {3, 13.5, -0.5, kBlade, 1}, {0, 9, 2, kRib, 1},
    {0, 9, 2, kRib, 1},      {3, 13.5, -0.5, kBlade, 1}, {3.5, 15, -1, kBlade, 1},
};

std::span<const ModelVertex> Stem() { return kStem; }
std::span<const ModelVertex> Leaf() { return kLeaf; }

ModelScratch s_stem, s_leaf;
const ModelScript kStemScript = {"cll_Script_scr_mod_flower_stem", ModelVariant::Global, gv::mod_flower_stem, 5, false, -1,
                                 {}, Stem, nullptr, &s_stem};
const ModelScript kLeafScript = {"cll_Script_scr_mod_leaf", ModelVariant::Global, gv::mod_leaf, 4, false, -1,
                                 {}, Leaf, nullptr, &s_leaf};
}  // namespace

MODEL_SCRIPT(cll_Script_scr_mod_flower_stem, kStemScript)
MODEL_SCRIPT(cll_Script_scr_mod_leaf, kLeafScript)
