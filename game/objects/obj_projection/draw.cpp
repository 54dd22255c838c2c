// game/objects/obj_projection/draw.cpp: the chase camera's draw events, once per view: Draw
// Begin names the view's camera, Draw sets the view's perspective projection (from the eye
// towards the hero, or along the start pose while a level dialog parks it) and hands the camera
// and the hero to the fog shader, Draw End switches the fog off.
#include "core/refarray.h"
#include "framework/game_assets.h"
#include "objects/obj_projection/camera.h"

#include <cmath>

namespace {
// A value of the camera's hero; one it does not hold reads as 0.
double HeroValue(QXObjectBase* self, int32_t slot)
{
    GameValue v;
    Game_GetTargetSlot(int32_t(Game_InstanceReal(self, iv::my_player)), slot, v.p());
    return Game_Holds(v.p()) ? rvalue_real(v.p()) : 0;
}

// Whether this camera's hero plays the view being drawn.
bool OwnsView(QXObjectBase* self) { return Game_Equal(HeroValue(self, iv::player), Game_BuiltinReal(self, bv::view_current) + 1); }

// The first macOS whose shader fog the game trusts lies above this os_version (10.6.8).
constexpr double kOldestFogSystem = 167796744;
}  // namespace

// Draw Begin.
void cll_Object_obj_projection_Draw_72(QXObjectBase* self, QXObjectBase*)
{
    ScopedStackFrame frame("cll_Object_obj_projection_Draw_72", 0);
    if (OwnsView(self))
        rvalue_set_real(Game_Global(gv::cur_proj), Game_BuiltinReal(self, bv::id));
}

// Draw.
void cll_Object_obj_projection_Draw_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_projection_Draw_0", 0);
    const bool live = Game_InstanceReal(self, iv::show_player_view) > 0.5;
    if (!live && !Game_Equal(HeroValue(self, iv::player), 1))
        return;
    if (!OwnsView(self))
        return;
    double w = Game_GlobalReal(gv::width);
    if (Game_GlobalReal(gv::two_player) > 0.5 && live)
        w /= 2;
    const double angle = 45 + Game_GlobalReal(gv::fov) * 3.5, aspect = w / Game_GlobalReal(gv::height);
    const double cx = Game_InstanceReal(self, iv::cam_x), cy = Game_InstanceReal(self, iv::cam_y), cz = Game_InstanceReal(self, iv::cam_z);
    const double far = Game_InstanceReal(self, iv::draw_distance);
    double hx = 0, hy = 0, hz = 0;
    Camera_Hero(self, hx, hy, hz);
    if (live) {
        Game_CallNumbers(bf::d3d_set_projection_ext, self, other,
                         {cx, cy, cz, hx, hy - 1, hz + 16, 0, 0, 1, angle, aspect, 7, far});
    } else {
        const double r = Game_InstanceReal(self, iv::camera_direction) / 180 * 3.14159265358979;
        const double s = Game_CallNumbers(bf::sin, self, other, {r});
        Game_CallNumbers(bf::d3d_set_projection_ext, self, other,
                         {cx, cy, cz, cx + std::cos(r), cy - s, cz - 0.3, 0, 0, 1, angle, aspect, 7, far});
    }
    if (!(Game_CallNumbers(bf::shaders_are_supported, self, other, {}) > 0.5))
        return;
    if (!(Game_CallNumbers(bf::shader_is_compiled, self, other, {double(kShaderFog)}) > 0.5))
        return;
    if (!Game_Greater(Game_BuiltinReal(self, bv::os_version) - kOldestFogSystem, 0))
        return;
    RValue* params = Game_Global(gv::shader_params);
    const double values[8] = {cx, cy, cz, 1, hx, hy, hz + HeroValue(self, iv::z_hop), HeroValue(self, iv::fall_to) - 4};
    for (int32_t i = 15; i >= 8; --i)
        rvalue_set_real(array_lvalue(params, i), values[i - 8]);
    Game_Script(cll_Script_scr_fog_setup, self, other);
}

// Draw End: the fog off.
void cll_Object_obj_projection_Draw_73(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_projection_Draw_73", 0);
    GameValue off(0.0), preset(0.0);
    Game_Script(cll_Script_d3d_fog_enabled, self, other, {off.p(), preset.p()});
}
