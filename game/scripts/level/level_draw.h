// game/scripts/level/level_draw.h: what the level's floors and platforms share to place and draw
// their models: matrices built and set as the world matrix, model draws through the model layer,
// the camera of the view being drawn, the room extent and the season flags.
#pragma once
#include "framework/game_code.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

// matrix_world, the world matrix's number in matrix_set.
inline constexpr double kLevelMatrixWorld = 2;

// out = matrix_build(x, y, z, xrot, yrot, zrot, xs, ys, zs).
inline void Level_MatrixBuild(QXObjectBase* self, QXObjectBase* other, RValue* out, std::initializer_list<double> a)
{
    GameValue v[9];
    RValue* p[9];
    int32_t i = 0;
    for (double d : a) {
        if (i == 9)
            break;
        rvalue_set_real(v[i].p(), d);
        p[i] = v[i].p();
        ++i;
    }
    Game_Call(bf::matrix_build, self, other, out, GameArgs(p, i));
}
// out = matrix_multiply(a, b).
inline void Level_MatrixMultiply(QXObjectBase* self, QXObjectBase* other, RValue* out, RValue* a, RValue* b)
{
    Game_Call(bf::matrix_multiply, self, other, out, {a, b});
}
// my_matrix = matrix_build(x, y, z, 0, 0, image_angle, image_xscale, image_yscale, (z2 - z) / h):
// self's model of height h placed at its position, turned, and stretched over z to z2.
inline void Level_BuildPlacement(QXObjectBase* self, QXObjectBase* other, double h)
{
    const double z = Game_InstanceReal(self, iv::z);
    Level_MatrixBuild(self, other, Game_Instance(self, iv::my_matrix),
                      {Game_BuiltinReal(self, bv::x), Game_BuiltinReal(self, bv::y), z, 0, 0, Game_BuiltinReal(self, bv::image_angle),
                       Game_BuiltinReal(self, bv::image_xscale), Game_BuiltinReal(self, bv::image_yscale), (Game_InstanceReal(self, iv::z2) - z) / h});
}
// matrix_set(matrix_world, m).
inline void Level_SetWorld(QXObjectBase* self, QXObjectBase* other, RValue* m)
{
    GameValue world(kLevelMatrixWorld);
    Game_CallDiscard(bf::matrix_set, self, other, {world.p(), m});
}
// d3d_model_draw_2(model, kind, texture).
inline void Level_Draw(QXObjectBase* self, QXObjectBase* other, RValue* model, double kind, RValue* texture = nullptr)
{
    GameValue k(kind), none(-1.0);
    Game_Script(cll_Script_d3d_model_draw_2, self, other, {model, k.p(), texture ? texture : none.p()});
}
// A variable of the camera of the view being drawn (global.cur_proj) as a number.
inline double Level_Camera(int32_t slot)
{
    GameValue v;
    Game_GetTargetSlot(int32_t(Game_GlobalReal(gv::cur_proj)), slot, v.p());
    return rvalue_real(v.p());
}
// The room extent: the larger room side plus 512.
inline double Level_RoomExtent(QXObjectBase* self)
{
    const double w = Game_BuiltinReal(self, bv::room_width) / 2, h = Game_BuiltinReal(self, bv::room_height) / 2;
    return 2 * (w > h ? w : h) + 512;
}
// Whether the extent selects the 1500 square (below 1800 by the epsilon comparison).
inline bool Level_SmallFloor(QXObjectBase* self) { return Game_Less(Level_RoomExtent(self), 1800); }
// A flag as the game truncates it: its whole part at least 1.
inline bool Level_Whole(double v) { return std::trunc(v) >= 1; }
// Entry i of an instance's array as a number.
inline double Level_Entry(QXObjectBase* s, int32_t slot, int32_t i)
{
    return rvalue_real(rvalue_array_ref(Game_Instance(s, slot), i));
}
// my_visible = [1, global.two_player]: shown in player 1's view, and in player 2's in a
// two-player game, until the cameras' visibility pass says otherwise.
inline void Level_ShowInViews(QXObjectBase* self)
{
    rvalue_set_real(array_lvalue(Game_Instance(self, iv::my_visible), 1), Game_GlobalReal(gv::two_player));
    rvalue_set_real(array_lvalue(Game_Instance(self, iv::my_visible), 0), 1);
}
// Whether self is shown in the view being drawn (my_visible[view_current] above 0.5).
inline bool Level_Shown(QXObjectBase* self)
{
    return Game_Greater(Level_Entry(self, iv::my_visible, int32_t(Game_BuiltinReal(self, bv::view_current))), 0.5);
}
// Sets alarm i of self.
inline void Level_SetAlarm(QXObjectBase* self, int32_t i, double steps)
{
    GameValue v(steps);
    Game_SetBuiltinVar(self, bv::alarm, v.p(), i);
}
// A focus loss (os_is_paused) arms the two rebuilds of the level set, 60 and 120 steps on.
inline void Level_ArmRebuilds(QXObjectBase* self, QXObjectBase* other)
{
    if (Game_CallReal(bf::os_is_paused, self, other) > 0.5) {
        Level_SetAlarm(self, 0, 60);
        Level_SetAlarm(self, 1, 120);
    }
}
// cell = d3d_model_create_2(), begun in the position-and-colour format as primitives of kind.
inline void Level_BeginModel(QXObjectBase* self, QXObjectBase* other, RValue* cell, double kind)
{
    GameValue created, format, k(kind), zero(0.0), one(1.0);
    cll_Script_d3d_model_create_2(self, other, created.p(), 0, nullptr);
    rvalue_assign(cell, created.p());
    RValue* formatArgs[3] = {zero.p(), one.p(), zero.p()};
    cll_Script_d3d_model_create_format_2(self, other, format.p(), 3, formatArgs);
    Game_Script(cll_Script_d3d_model_primitive_begin_2, self, other, {cell, format.p(), k.p()});
}
