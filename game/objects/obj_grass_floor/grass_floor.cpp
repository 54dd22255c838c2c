// game/objects/obj_grass_floor/grass_floor.cpp: the ground of the summer levels. It has the summer
// model set built at room start, rebuilt twice after a focus loss and freed at room end, and draws
// the grass: a square turned 45 degrees covering the room, or, at night in the fog, a black
// underlay under the whole room with a grass patch that follows the camera in whole texture
// periods while the camera is low.
#include "scripts/level/level_draw.h"

namespace {
constexpr double kRoomLevel3_1 = 41;
// One texture period of the 1000 square as the patch steps it.
constexpr double kPatchStep = 16.66667;

// Night fog: level_fog whole at least 1 and no snow.
bool NightFog()
{
    return Level_Whole(Game_GlobalReal(gv::level_fog)) && !Game_Greater(Game_GlobalReal(gv::level_snow), 0.5);
}

// d3d_model_destroy_2(my_model).
void DestroyUnderlay(QXObjectBase* self, QXObjectBase* other)
{
    Game_Script(cll_Script_d3d_model_destroy_2, self, other, {Game_Instance(self, iv::my_model)});
}

// Alarms 0 and 1: the set rebuilt, and the underlay in night fog.
void Rebuild(QXObjectBase* self, QXObjectBase* other)
{
    Game_Script(cll_Script_scr_grass_models_destroy, self, other);
    Game_Script(cll_Script_scr_grass_models_load, self, other);
    if (NightFog()) {
        DestroyUnderlay(self, other);
        Game_NativeReal(bn::event_user, self, other, {0});
    }
}
}  // namespace

// Create: the hidden model still open.
void cll_Object_obj_grass_floor_Create_0(QXObjectBase* self, QXObjectBase*)
{
    ScopedStackFrame frame("cll_Object_obj_grass_floor_Create_0", 0);
    Game_SetInstanceReal(self, iv::hidden_model, -2);
}

// Room Start: night fog forced in rm_level_3_1, the set built, the underlay or the floor matrix.
void cll_Object_obj_grass_floor_Other_4(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_grass_floor_Other_4", 0);
    if (Game_Equal(Game_BuiltinReal(self, bv::room), kRoomLevel3_1)) {
        rvalue_set_real(Game_Global(gv::level_fog), 1);
        rvalue_set_real(Game_Global(gv::level_snow), 0);
    }
    Game_Script(cll_Script_scr_grass_models_load, self, other);
    Game_NativeReal(bn::event_user, self, other, {0});
    if (!NightFog()) {
        const double s = Level_RoomExtent(self), d = Level_SmallFloor(self) ? 1500 : 2500;
        Level_MatrixBuild(self, other, Game_Instance(self, iv::my_matrix),
                          {Game_BuiltinReal(self, bv::room_width) / 2, Game_BuiltinReal(self, bv::room_height) / 2, 0, 0, 0, 45,
                           s / d, s / d, 1});
    }
}

// Step: a focus loss arms the two rebuilds.
void cll_Object_obj_grass_floor_Step_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_grass_floor_Step_0", 0);
    Level_ArmRebuilds(self, other);
}

// Alarm 0: the first rebuild.
void cll_Object_obj_grass_floor_Alarm_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_grass_floor_Alarm_0", 0);
    Rebuild(self, other);
}

// Alarm 1: the second rebuild.
void cll_Object_obj_grass_floor_Alarm_1(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_grass_floor_Alarm_1", 0);
    Rebuild(self, other);
}

// User Event 0: in night fog the black underlay, the room and a margin of 16, half a unit down.
void cll_Object_obj_grass_floor_Other_10(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_grass_floor_Other_10", 0);
    if (!NightFog())
        return;
    RValue* model = Game_Instance(self, iv::my_model);
    Level_BeginModel(self, other, model, 6);
    const double w = Game_BuiltinReal(self, bv::room_width), h = Game_BuiltinReal(self, bv::room_height);
    const double corners[4][2] = {{-16, h + 16}, {-16, -16}, {w + 16, -16}, {w + 16, h + 16}};
    for (const auto& c : corners) {
        GameValue x(c[0]), y(c[1]), z(-0.5), black(0.0), alpha(1.0);
        Game_Script(cll_Script_d3d_model_vertex_color_2, self, other, {model, x.p(), y.p(), z.p(), black.p(), alpha.p()});
    }
    Game_Script(cll_Script_d3d_model_primitive_end_2, self, other, {model});
}

// Room End: the set freed, and the underlay in night fog.
void cll_Object_obj_grass_floor_Other_5(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_grass_floor_Other_5", 0);
    Game_Script(cll_Script_scr_grass_models_destroy, self, other);
    if (NightFog())
        DestroyUnderlay(self, other);
}

// Draw: the underlay and the camera's patch in night fog, else the room's turned square.
void cll_Object_obj_grass_floor_Draw_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_grass_floor_Draw_0", 0);
    RValue* grass = Game_Global(gv::txt_grass);
    if (NightFog()) {
        const double sx = std::floor(Level_Camera(iv::cam_x) / kPatchStep) * kPatchStep;
        const double sy = std::floor(Level_Camera(iv::cam_y) / kPatchStep) * kPatchStep;
        Game_CallNumbers(bf::d3d_transform_set_identity, self, other, {});
        Level_Draw(self, other, Game_Instance(self, iv::my_model), 6);
        if (Game_Less(Level_Camera(iv::cam_z), 350)) {
            Game_CallNumbers(bf::d3d_transform_add_translation, self, other, {sx, sy, 0});
            Level_Draw(self, other, Game_Global(gv::mod_floor_1000), 6, grass);
        }
        return;
    }
    Level_SetWorld(self, other, Game_Instance(self, iv::my_matrix));
    Level_Draw(self, other, Game_Global(Level_SmallFloor(self) ? gv::mod_floor_1500 : gv::mod_floor_2500), 6, grass);
}
