// game/objects/obj_background/sky.cpp: the sky behind a level: one screen-filling quad shaded
// from a top to a bottom colour chosen by the level's weather and floor, built at room start,
// rebuilt when the display size changes, drawn in every view after the solid objects at the far
// depth, so that only what they left uncovered costs a fill, and freed at room end.
//
// The level's draw order by depth: the solid pass (floor, platforms, walls: depth 0 and above),
// then this sky (-1), then what blends: the heroes and orbs with their shadows on the solids (-20),
// the see-through ice (-23), the shadows of orbs resting on ice (-24), flowers near the camera
// (-26). A blended draw left among the solids would blend over what the window held before the
// sky, and a shadow drawn before the ground under it keeps that ground from being drawn.
#include "framework/game_assets.h"
#include "framework/game_code.h"

namespace {
constexpr double kMatrixView = 0, kMatrixProjection = 1;  // matrix_view, matrix_projection
// The rooms with the evening sky: rm_level_1_8, rm_level_b_3, rm_level_b_7.
constexpr int32_t kEveningRooms[3] = {kRoomFirstLevel + 7, kRoomFirstBonus + 2, kRoomFirstBonus + 6};

struct SkyColours {
    double top, bottom;
};

// The sky's colours: the first row of the weather table whose condition holds.
SkyColours PickColours(QXObjectBase* self, QXObjectBase* other)
{
    const bool snow = Game_GlobalReal(gv::level_snow) > 0.5, rain = Game_GlobalReal(gv::level_rain) > 0.5,
               fog = Game_GlobalReal(gv::level_fog) > 0.5;
    if (Game_NativeReal(bn::instance_exists, self, other, {double(kObjSnowFloor)}) > 0.5)
        return snow && fog ? SkyColours{14536646, 13613999} : SkyColours{4535592, 9189481};
    if (rain)
        return fog ? SkyColours{2433042, 3945502} : SkyColours{8294213, 5989433};
    if (fog)
        return {2687247, 411078};
    const double room = Game_BuiltinReal(self, bv::room);
    for (int32_t evening : kEveningRooms)
        if (Game_Equal(room, evening))
            return {3628253, 8200224};
    return {14938718, 12305958};
}

// d3d_model_destroy_2(my_buffer).
void DestroySky(QXObjectBase* self, QXObjectBase* other)
{
    Game_Script(cll_Script_d3d_model_destroy_2, self, other, {Game_Instance(self, iv::my_buffer)});
}
}  // namespace

// Create.
void cll_Object_obj_background_Create_0(QXObjectBase* self, QXObjectBase*)
{
    ScopedStackFrame frame("cll_Object_obj_background_Create_0", 0);
    Game_SetInstanceReal(self, iv::my_buffer, -1);
}

// Room Start: the first sky.
void cll_Object_obj_background_Other_4(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_background_Other_4", 0);
    Game_NativeReal(bn::event_user, self, other, {0});
}

// User Event 0: the sky quad for the current display size, replacing the previous one.
void cll_Object_obj_background_Other_10(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_background_Other_10", 0);
    if (!Game_Equal(Game_InstanceReal(self, iv::my_buffer), -1))
        DestroySky(self, other);
    const SkyColours c = PickColours(self, other);
    const double w = Game_GlobalReal(gv::width), h = Game_GlobalReal(gv::height);
    GameValue x1(-2.0), y1(-2.0), x2(w + 2), y2(h + 2), t1(c.top), t2(c.top), b1(c.bottom), b2(c.bottom), filled(0.0);
    GameValue model;
    RValue* args[9] = {x1.p(), y1.p(), x2.p(), y2.p(), t1.p(), t2.p(), b1.p(), b2.p(), filled.p()};
    cll_Script_rectangle_colour_create(self, other, model.p(), 9, args);
    rvalue_assign(Game_Instance(self, iv::my_buffer), model.p());
}

// Room End: the sky freed.
void cll_Object_obj_background_Other_5(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_background_Other_5", 0);
    DestroySky(self, other);
}

// Draw: the sky where nothing stands yet, flat, without fog, writing no depth: the window's
// orthographic view with every vertex moved onto the far plane (clip z equal to w, so a depth of
// exactly 1, which the depth test lets through only where the clear left it). The view and
// projection in use are put back afterwards for the see-through drawers that follow.
void cll_Object_obj_background_Draw_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_background_Draw_0", 0);
    GameValue viewKind(kMatrixView), projectionKind(kMatrixProjection), view, projection, far;
    Game_Native(bn::matrix_get, self, other, view.p(), {viewKind.p()});
    Game_Native(bn::matrix_get, self, other, projection.p(), {projectionKind.p()});
    Game_CallNumbers(bf::d3d_transform_set_identity, self, other, {});
    Game_CallNumbers(bf::d3d_set_zwriteenable, self, other, {0});
    GameValue off(0.0), preset(0.0);
    Game_Script(cll_Script_d3d_fog_enabled, self, other, {off.p(), preset.p()});
    Game_CallNumbers(bf::d3d_set_projection_ortho, self, other, {0, 0, Game_GlobalReal(gv::width), Game_GlobalReal(gv::height), 0});
    Game_Native(bn::matrix_get, self, other, far.p(), {projectionKind.p()});
    rvalue_set_real(array_lvalue(far.p(), 10), 0);  // clip z = 0 * z + 1 * w, with w = 1
    rvalue_set_real(array_lvalue(far.p(), 14), 1);
    Game_CallDiscard(bf::matrix_set, self, other, {projectionKind.p(), far.p()});
    GameValue fan(6.0), texture(-1.0);
    Game_Script(cll_Script_d3d_model_draw_2, self, other, {Game_Instance(self, iv::my_buffer), fan.p(), texture.p()});
    Game_CallDiscard(bf::matrix_set, self, other, {viewKind.p(), view.p()});
    Game_CallDiscard(bf::matrix_set, self, other, {projectionKind.p(), projection.p()});
    Game_CallNumbers(bf::d3d_set_zwriteenable, self, other, {1});
    Game_Script(cll_Script_scr_fog_setup, self, other);
}
