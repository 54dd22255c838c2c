// game/objects/obj_snow_wall/snow_walls.cpp: the solid snow blocks of the winter levels, one
// heap model scaled by the instance's three scales and standing on height 0 whatever its z. A
// block wider than 2 in x or y draws the big heap, whose base fills its square. Each stops a hero
// at its heap's base: its sprite, and with it its mask, is the plain heap's footprint
// (spr_mask_snow_wall), or the big heap's for a block that draws it. The cameras' far-object
// culling sets which views draw it (my_visible); the two objects differ only in their matrix:
// obj_snow_wall scales along the model's own axes and then turns, obj_snow_wall_short turns and
// then scales along the room's.
#include "framework/game_assets.h"
#include "scripts/level/level_draw.h"

namespace {
// Whether the block draws the big heap: wider than 2 in x or y.
bool Big(QXObjectBase* self)
{
    return Game_Greater(Game_BuiltinReal(self, bv::image_xscale), 2) || Game_Greater(Game_BuiltinReal(self, bv::image_yscale), 2);
}

// Room Start's first part: the big heap's footprint as the mask of a block that draws it.
void FitMask(QXObjectBase* self)
{
    if (Big(self))
        Game_SetBuiltinReal(self, bv::sprite_index, kSpriteSnowWallBig);
}

// Create: image_zscale 10, z 0, drawn in view 0 and, in two-player games, view 1.
void Create(QXObjectBase* self)
{
    Game_SetInstanceReal(self, iv::image_zscale, 10);
    Game_SetInstanceReal(self, iv::z, 0);
    rvalue_set_real(array_lvalue(Game_Instance(self, iv::my_visible), 1), Game_GlobalReal(gv::two_player));
    rvalue_set_real(array_lvalue(Game_Instance(self, iv::my_visible), 0), 1);
}

// Draw: in the views that see the block, its heap under its matrix.
void Draw(QXObjectBase* self, QXObjectBase* other)
{
    if (!Game_Greater(Level_Entry(self, iv::my_visible, int32_t(Game_BuiltinReal(self, bv::view_current))), 0.5))
        return;
    Level_SetWorld(self, other, Game_Instance(self, iv::my_matrix));
    Level_Draw(self, other, Game_Global(Big(self) ? gv::mod_snow_wall_big : gv::mod_snow_wall), 4);
}
}  // namespace

// Create.
void cll_Object_obj_snow_wall_Create_0(QXObjectBase* self, [[maybe_unused]] QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_snow_wall_Create_0", 0);
    Create(self);
}

// Room Start: its mask; scaled along the model's axes, then turned and placed on the ground.
void cll_Object_obj_snow_wall_Other_4(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_snow_wall_Other_4", 0);
    FitMask(self);
    RValue* m = Game_Instance(self, iv::my_matrix);
    Level_MatrixBuild(self, other, m,
                      {0, 0, 0, 0, 0, 0, Game_BuiltinReal(self, bv::image_xscale), Game_BuiltinReal(self, bv::image_yscale),
                       Game_InstanceReal(self, iv::image_zscale)});
    GameValue place, product;
    Level_MatrixBuild(self, other, place.p(),
                      {Game_BuiltinReal(self, bv::x), Game_BuiltinReal(self, bv::y), 0, 0, 0, Game_BuiltinReal(self, bv::image_angle), 1, 1, 1});
    Level_MatrixMultiply(self, other, product.p(), Game_Instance(self, iv::my_matrix), place.p());
    rvalue_assign(Game_Instance(self, iv::my_matrix), product.p());
}

// Draw.
void cll_Object_obj_snow_wall_Draw_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_snow_wall_Draw_0", 0);
    Draw(self, other);
}

// Create.
void cll_Object_obj_snow_wall_short_Create_0(QXObjectBase* self, [[maybe_unused]] QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_snow_wall_short_Create_0", 0);
    Create(self);
}

// Room Start: its mask; turned, then scaled along the room's axes, placed on the ground.
void cll_Object_obj_snow_wall_short_Other_4(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_snow_wall_short_Other_4", 0);
    FitMask(self);
    Level_MatrixBuild(self, other, Game_Instance(self, iv::my_matrix),
                      {Game_BuiltinReal(self, bv::x), Game_BuiltinReal(self, bv::y), 0, 0, 0, Game_BuiltinReal(self, bv::image_angle),
                       Game_BuiltinReal(self, bv::image_xscale), Game_BuiltinReal(self, bv::image_yscale), Game_InstanceReal(self, iv::image_zscale)});
}

// Draw.
void cll_Object_obj_snow_wall_short_Draw_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_snow_wall_short_Draw_0", 0);
    Draw(self, other);
}
