// game/objects/obj_player/draw.cpp: the hero's Draw event, once per view: its model (or a blink
// frame) squashed by the hop, turned to its facing and, while gliding, tilted under the leaf
// parachute; then the drop shadow below it when it is off the ground or on ice, unless the fog
// shader draws that view's shadow for its own hero.
#include "core/refarray.h"
#include "scripts/fog/fog_shared.h"
#include "scripts/level/level_draw.h"

#include <algorithm>
#include <cmath>

namespace {
// The hero's model for its blink frame: the open eyes at 0, the half-closed lids up to 1, the
// closed lids above.
int32_t HeroModelSlot(QXObjectBase* self)
{
    const bool first = Game_Equal(Game_InstanceReal(self, iv::player), 1);
    const double blink = Game_InstanceReal(self, iv::blink_frame);
    if (Game_Equal(blink, 0))
        return first ? gv::mod_spory : gv::mod_sporra;
    if (Game_AtMost(blink, 1))
        return first ? gv::mod_spory_blink_1 : gv::mod_sporra_blink_1;
    return first ? gv::mod_spory_blink_2 : gv::mod_sporra_blink_2;
}

// Tells the fog shader whether the hero model itself is being drawn (0) or the shader works
// with the hero's position it was handed (1), and applies the fog again.
void FogHeroFlag(QXObjectBase* self, QXObjectBase* other, double v)
{
    rvalue_set_real(array_lvalue(Game_Global(gv::shader_params), 11), v);
    Game_Script(cll_Script_scr_fog_setup, self, other);
}

// draw_allow_alpha(on).
void AllowAlpha(QXObjectBase* self, QXObjectBase* other, bool on)
{
    GameValue v(on ? 1.0 : 0.0);
    Game_Script(cll_Script_draw_allow_alpha, self, other, {v.p()});
}
}  // namespace

// Draw.
void cll_Object_obj_player_Draw_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_player_Draw_0", 0);
    const bool own = Game_Equal(Game_BuiltinReal(self, bv::view_current), Game_InstanceReal(self, iv::player) - 1);
    const double x = Game_BuiltinReal(self, bv::x), y = Game_BuiltinReal(self, bv::y), z = Game_InstanceReal(self, iv::z);
    const double zHop = Game_InstanceReal(self, iv::z_hop), hop = Game_InstanceReal(self, iv::hop_spot);
    const double facing = Game_InstanceReal(self, iv::animate_direction);
    const double h = z + std::max(zHop, 0.0), wide = 1 - hop / 7, tall = 1 + hop / 7;
    const bool gliding = Game_InstanceReal(self, iv::parachute_mode) > 0.5;
    if (gliding) {
        GameValue world;
        Level_MatrixBuild(self, other, world.p(),
                          {x, y, h, Game_InstanceReal(self, iv::parachute_x), -Game_InstanceReal(self, iv::parachute_y), facing, wide,
                           wide, tall});
        Level_SetWorld(self, other, world.p());
    } else {
        Game_CallNumbers(bf::d3d_transform_set_scaling, self, other, {wide, wide, tall});
        Game_CallNumbers(bf::d3d_transform_add_rotation_z, self, other, {facing});
        Game_CallNumbers(bf::d3d_transform_add_translation, self, other, {x, y, h});
    }
    const bool shaderShadow = own && Fog_ShaderAvailable(self, other);
    if (shaderShadow)
        FogHeroFlag(self, other, 0);
    Level_Draw(self, other, Game_Global(HeroModelSlot(self)), 4);
    if (shaderShadow)
        FogHeroFlag(self, other, 1);
    if (gliding)
        Level_Draw(self, other, Game_Global(gv::mod_leaf_parachute), 4);
    if (shaderShadow)
        return;
    const double onIce = Game_InstanceReal(self, iv::on_ice), fallTo = Game_InstanceReal(self, iv::fall_to);
    if (!(std::trunc(onIce) > 0 || Game_Greater(zHop, 0.4) || Game_Greater(z - fallTo, 0.4)))
        return;
    // Half size on the floor, shrinking with the height above it to a tenth from 25.6 up.
    const double k = Game_CallNumbers(bf::clamp, self, other, {0.5 - (z - fallTo + zHop) / 64, 0.1, 0.5});
    Game_CallNumbers(bf::d3d_transform_set_rotation_z, self, other, {facing});
    Game_CallNumbers(bf::d3d_transform_add_scaling, self, other, {k, k, 1});
    Game_CallNumbers(bf::d3d_transform_add_translation, self, other, {x, y, fallTo + 0.4 - onIce});
    AllowAlpha(self, other, true);
    Level_Draw(self, other, Game_Global(gv::mod_shadow), 4);
    AllowAlpha(self, other, false);
}
