// game/scripts/level/flower_leaves.cpp: the leaves on a flower's stem, one per full 32 units of
// its height, spread evenly: the stem divided into n + 1 parts of s, leaf i halfway up part i
// (z + s (i - 1/2)), turned about the vertical by its own angle from random_rotation[i - 1] and
// scaled by 1.25. Both scripts go from the highest leaf down; cell 0 of my_matrix_leaves stays
// unset. The matrices are built only when the flower rebuilds its placement.
#include "scripts/level/level_draw.h"

#include <cmath>

namespace {
// The number of leaves: none below a height of 32 (by the epsilon), else floor(height / 32).
int32_t LeafCount(QXObjectBase* self)
{
    const double height = Game_InstanceReal(self, gv::height);
    return Game_Less(height, 32) ? 0 : int32_t(std::floor(height / 32));
}
}  // namespace

// () -> 0: my_matrix_leaves[n] down to [1].
RValue* cll_Script_scr_build_flower_leaves_matrix(QXObjectBase* self, QXObjectBase* other, RValue* result,
                                                  [[maybe_unused]] int32_t argc, [[maybe_unused]] RValue** args)
{
    ScopedStackFrame frame("cll_Script_scr_build_flower_leaves_matrix", 0);
    Game_ResultZero(result);
    const int32_t n = LeafCount(self);
    if (n <= 0)
        return result;
    const double s = Game_InstanceReal(self, gv::height) / (n + 1);
    const double x = Game_BuiltinReal(self, bv::x), y = Game_BuiltinReal(self, bv::y), z = Game_InstanceReal(self, iv::z);
    for (int32_t i = n; i >= 1; --i) {
        const double turn = Level_Entry(self, iv::random_rotation, i - 1);
        Level_MatrixBuild(self, other, array_lvalue(Game_Instance(self, iv::my_matrix_leaves), i),
                          {x, y, z + s * i - s * 0.5, 0, 0, turn, 1.25, 1.25, 1.25});
    }
    return result;
}

// () -> 0: the leaf model at each leaf's matrix, the lowest last (its matrix stays set).
RValue* cll_Script_scr_draw_flower_leaves(QXObjectBase* self, QXObjectBase* other, RValue* result,
                                          [[maybe_unused]] int32_t argc, [[maybe_unused]] RValue** args)
{
    ScopedStackFrame frame("cll_Script_scr_draw_flower_leaves", 0);
    Game_ResultZero(result);
    GameValue leaf;
    rvalue_assign(leaf.p(), Game_Global(gv::mod_leaf));
    for (int32_t i = LeafCount(self); i >= 1; --i) {
        Level_SetWorld(self, other, rvalue_array_ref(Game_Instance(self, iv::my_matrix_leaves), i));
        Level_Draw(self, other, leaf.p(), 4);
    }
    return result;
}
