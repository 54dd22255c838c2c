// game/objects/obj_big_tree/big_tree.cpp: the trunk of a big tree, a solid column from z to
// z + height that settles on the highest platform under it. It is drawn as a root piece, a trunk
// piece stretched over the rest of its height and, only when a camera looks from above its top,
// its cut top; the pieces take the width and depth of its sprite at its scale and stand centred on
// its place, as its mask (spr_mask_big_tree) does.
#include "framework/game_assets.h"
#include "scripts/level/level_draw.h"
#include "scripts/level/settle.h"

namespace {
// The height of the root and trunk pieces at unit scale, and their width.
constexpr double kPieceHeight = 8, kPieceWidth = 16;

struct TreeModels {
    int32_t bottom, trunk, stump;
};
constexpr TreeModels kPlain = {gv::mod_tree_bottom, gv::mod_tree_trunk, gv::mod_tree_stump};
constexpr TreeModels kGray = {gv::mod_tree_bottom_gray, gv::mod_tree_trunk_gray, gv::mod_tree_stump_gray};
}  // namespace

// Create: on the ground, a random turn, 32 high, settling in 2 steps, plain, top hidden.
void cll_Object_obj_big_tree_Create_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_big_tree_Create_0", 0);
    Game_SetInstanceReal(self, iv::z, 0);
    Game_SetBuiltinReal(self, bv::direction, Game_NativeReal(bn::random, self, other, {360}));
    Game_SetInstanceReal(self, iv::z_override, 0);
    Game_SetInstanceReal(self, gv::height, 32);
    Level_SetAlarm(self, 0, 2);
    Game_SetInstanceReal(self, iv::draw_top, 0);
    Game_SetInstanceReal(self, iv::gray, 0);
    Level_ShowInViews(self);
}

// Room Start: the first matrices, after the room's codes have set height and place.
void cll_Object_obj_big_tree_Other_4(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_big_tree_Other_4", 0);
    Game_NativeReal(bn::event_user, self, other, {0});
}

// User Event 0: the root piece on z, the trunk piece stretched from z + 8 to the top, the disc on it.
void cll_Object_obj_big_tree_Other_10(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_big_tree_Other_10", 0);
    const double sprite = Game_BuiltinReal(self, bv::sprite_index);
    const double xs = Game_CallNumbers(bf::sprite_get_width, self, other, {sprite}) / kPieceWidth *
                      Game_BuiltinReal(self, bv::image_xscale);
    const double ys = Game_CallNumbers(bf::sprite_get_height, self, other, {sprite}) / kPieceWidth *
                      Game_BuiltinReal(self, bv::image_yscale);
    const double x = Game_BuiltinReal(self, bv::x), y = Game_BuiltinReal(self, bv::y), z = Game_InstanceReal(self, iv::z);
    const double dir = Game_BuiltinReal(self, bv::direction), height = Game_InstanceReal(self, gv::height);
    Level_MatrixBuild(self, other, Game_Instance(self, iv::my_matrix_bottom), {x, y, z, 0, 0, dir, xs, ys, 1});
    Level_MatrixBuild(self, other, Game_Instance(self, iv::my_matrix_trunk),
                      {x, y, z + kPieceHeight, 0, 0, dir, xs, ys, (height - kPieceHeight) / kPieceHeight});
    Level_MatrixBuild(self, other, Game_Instance(self, iv::my_matrix_top), {x, y, z + height, 0, 0, dir, xs, ys, 1});
}

// Alarm 0: settles on the highest platform top it overlaps, unless its height is fixed.
void cll_Object_obj_big_tree_Alarm_0(QXObjectBase* self, QXObjectBase*)
{
    ScopedStackFrame frame("cll_Object_obj_big_tree_Alarm_0", 0);
    if (!Game_True(Game_Instance(self, iv::z_override)))
        Level_RaiseOn(self, kObjPlatform, Level_BlockTop, true);
}

// Step: while visible, the cut top shows when any camera is above the top.
void cll_Object_obj_big_tree_Step_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_big_tree_Step_0", 0);
    if (!(Game_BuiltinReal(self, bv::visible) > 0.5))
        return;
    Game_SetInstanceReal(self, iv::draw_top, 0);
    const double top = Game_InstanceReal(self, iv::z) + Game_InstanceReal(self, gv::height);
    bool above = false;
    Game_With(kObjProjection, self, other, [&above, top](QXObjectBase* cam, QXObjectBase*) {
        if (!above && Game_Greater(Game_InstanceReal(cam, iv::cam_z), top))
            above = true;
    });
    if (above)
        Game_SetInstanceReal(self, iv::draw_top, 1);
}

// Draw: root and trunk (plain or gray), and the cut top when it shows.
void cll_Object_obj_big_tree_Draw_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_big_tree_Draw_0", 0);
    if (!Level_Shown(self))
        return;
    const TreeModels& m = Game_True(Game_Instance(self, iv::gray)) ? kGray : kPlain;
    Level_SetWorld(self, other, Game_Instance(self, iv::my_matrix_bottom));
    Level_Draw(self, other, Game_Global(m.bottom), 5);
    Level_SetWorld(self, other, Game_Instance(self, iv::my_matrix_trunk));
    Level_Draw(self, other, Game_Global(m.trunk), 5);
    if (Game_True(Game_Instance(self, iv::draw_top))) {
        Level_SetWorld(self, other, Game_Instance(self, iv::my_matrix_top));
        Level_Draw(self, other, Game_Global(m.stump), 6);
    }
}
