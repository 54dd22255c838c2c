// game/objects/obj_snow_floor/snow_floor.cpp: the ground of the winter levels. It has the winter
// model set built at room start, rebuilt twice after a focus loss and freed at room end, draws
// the snow square, and makes the snow glitter: on its third step it bakes five glint sets (tiny
// white triangles over the ground and on the snowy platforms' sparkle markers) and each view
// draws the one set that the camera's position selects, under a fog of its own.
#include "scripts/fog/fog_shared.h"
#include "scripts/level/level_draw.h"
#include "scripts/level/count_caps.h"

namespace {
constexpr double kRoomLevel2_1 = 33;
constexpr int32_t kObjSnowSparkle = 23;
constexpr int32_t kGlintSets = 5;
constexpr double kFogPresetFoggySnow = 9, kFogPresetClearSnow = 7;

// Fog and snow both whole at least 1.
bool FoggySnow() { return Level_Whole(Game_GlobalReal(gv::level_fog)) && Level_Whole(Game_GlobalReal(gv::level_snow)); }
// Snow without fog, where the fog shader is told about the glints.
bool ClearSnow() { return Level_Whole(Game_GlobalReal(gv::level_snow)) && !Game_Greater(Game_GlobalReal(gv::level_fog), 0.5); }

RValue* GlintSet(QXObjectBase* self, int32_t i) { return array_lvalue(Game_Instance(self, iv::mod_all_snow_sparkles), i); }

// One glint: a tiny white triangle about (px, py) at height pz.
void Glint(QXObjectBase* self, QXObjectBase* other, RValue* model, double px, double py, double pz)
{
    const double offsets[3][2] = {{0.07, 0.385}, {-0.365, -0.07}, {0.29, -0.235}};
    for (const auto& o : offsets) {
        GameValue x(px + o[0]), y(py + o[1]), z(pz);
        Game_Script(cll_Script_d3d_model_vertex_2, self, other, {model, x.p(), y.p(), z.p()});
    }
}

// d3d_fog_enabled(enable, preset).
void FogEnabled(QXObjectBase* self, QXObjectBase* other, double enable, double preset)
{
    GameValue e(enable), p(preset);
    Game_Script(cll_Script_d3d_fog_enabled, self, other, {e.p(), p.p()});
}

void SetShaderParam11(double v) { rvalue_set_real(array_lvalue(Game_Global(gv::shader_params), 11), v); }

// Alarms 0 and 1: the set rebuilt (the glints and the matrix stay).
void Rebuild(QXObjectBase* self, QXObjectBase* other)
{
    Game_Script(cll_Script_scr_snow_models_destroy, self, other);
    Game_Script(cll_Script_scr_snow_models_load, self, other);
}
}  // namespace

// Create: the glints baked on the third step, the hidden model still open.
void cll_Object_obj_snow_floor_Create_0(QXObjectBase* self, QXObjectBase*)
{
    ScopedStackFrame frame("cll_Object_obj_snow_floor_Create_0", 0);
    Level_SetAlarm(self, 2, 3);
    Game_SetInstanceReal(self, iv::sparkles_setup, 0);
    Game_SetInstanceReal(self, iv::hidden_model, -2);
}

// Room Start: fog and snow forced in rm_level_2_1, the set built, the floor matrix.
void cll_Object_obj_snow_floor_Other_4(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_snow_floor_Other_4", 0);
    if (Game_Equal(Game_BuiltinReal(self, bv::room), kRoomLevel2_1)) {
        rvalue_set_real(Game_Global(gv::level_fog), 1);
        rvalue_set_real(Game_Global(gv::level_snow), 1);
    }
    Game_Script(cll_Script_scr_snow_models_load, self, other);
    const double w = Game_BuiltinReal(self, bv::room_width), h = Game_BuiltinReal(self, bv::room_height);
    RValue* matrix = Game_Instance(self, iv::my_matrix);
    if (FoggySnow()) {
        const double s = Level_RoomExtent(self), d = Level_SmallFloor(self) ? 1500 : 2500;
        Level_MatrixBuild(self, other, matrix, {w / 2, h / 2, 0, 0, 0, 45, s / d, s / d, 1});
    } else {
        Level_MatrixBuild(self, other, matrix, {w / 2, h / 2, 0, 0, 0, 0, w / 1000, h / 1000, 1});
    }
}

// Alarm 2: the five glint sets, about one glint per 1024 square units over them (at most
// kMostGlints a set), each sparkle marker in set k mod 5; the markers are then removed.
void cll_Object_obj_snow_floor_Alarm_2(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_snow_floor_Alarm_2", 0);
    const double w = Game_BuiltinReal(self, bv::room_width), h = Game_BuiltinReal(self, bv::room_height);
    const int32_t count = Level_PieceCount(w * h / 1024 / 5, kMostGlints);
    for (int32_t i = 0; i < kGlintSets; ++i) {
        RValue* set = GlintSet(self, i);
        Level_BeginModel(self, other, set, 4);
        for (int32_t k = 0; k < count; ++k) {
            const double px = Game_NativeReal(bn::random, self, other, {w});
            const double py = Game_NativeReal(bn::random, self, other, {h});
            Glint(self, other, set, px, py, 0.25);
        }
        int32_t c = 0;
        Game_With(kObjSnowSparkle, self, other, [&](QXObjectBase* sparkle, QXObjectBase*) {
            if (c == i)
                Glint(self, other, GlintSet(self, i), Game_BuiltinReal(sparkle, bv::x), Game_BuiltinReal(sparkle, bv::y),
                      Game_InstanceReal(sparkle, iv::z) + 0.25);
            if (++c > 4)
                c = 0;
        });
        Game_Script(cll_Script_d3d_model_primitive_end_2, self, other, {GlintSet(self, i)});
    }
    Game_NativeReal(bn::instance_destroy, self, other, {double(kObjSnowSparkle)});
    Game_SetInstanceReal(self, iv::sparkles_setup, 1);
}

// Step: a focus loss arms the two rebuilds.
void cll_Object_obj_snow_floor_Step_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_snow_floor_Step_0", 0);
    Level_ArmRebuilds(self, other);
}

// Alarm 0: the first rebuild.
void cll_Object_obj_snow_floor_Alarm_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_snow_floor_Alarm_0", 0);
    Rebuild(self, other);
}

// Alarm 1: the second rebuild.
void cll_Object_obj_snow_floor_Alarm_1(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_snow_floor_Alarm_1", 0);
    Rebuild(self, other);
}

// Room End: the glint sets (only once baked: a room left in its first three steps has none),
// then the set.
void cll_Object_obj_snow_floor_Other_5(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_snow_floor_Other_5", 0);
    if (Game_Greater(Game_InstanceReal(self, iv::sparkles_setup), 0.5))
        for (int32_t i = 0; i < kGlintSets; ++i)
            Game_Script(cll_Script_d3d_model_destroy_2, self, other, {GlintSet(self, i)});
    Game_Script(cll_Script_scr_snow_models_destroy, self, other);
}

// Draw: the floor square, then the glint set of the camera's position under the glints' own
// fog, then the level's fog again.
void cll_Object_obj_snow_floor_Draw_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_snow_floor_Draw_0", 0);
    Level_SetWorld(self, other, Game_Instance(self, iv::my_matrix));
    const int32_t floor = FoggySnow() ? (Level_SmallFloor(self) ? gv::mod_floor_1500 : gv::mod_floor_2500) : gv::mod_floor_1000;
    Level_Draw(self, other, Game_Global(floor), 6, Game_Global(gv::txt_snow));
    Game_CallNumbers(bf::d3d_transform_set_identity, self, other, {});
    if (Game_Greater(Game_InstanceReal(self, iv::sparkles_setup), 0.5)) {
        const bool shader = Fog_ShaderAvailable(self, other);
        if (shader) {
            FogEnabled(self, other, 0, 0);
            if (ClearSnow())
                SetShaderParam11(2);
        }
        FogEnabled(self, other, 1, FoggySnow() ? kFogPresetFoggySnow : kFogPresetClearSnow);
        const double p =
            std::fmod(Level_Camera(iv::cam_x) + Level_Camera(iv::cam_y) + Level_Camera(iv::cam_z) + 24, 24);
        for (int32_t j = 0; j < kGlintSets; ++j)
            if (!Game_Less(p, 4.8 * j) && Game_Less(p, 4.8 * (j + 1)))
                Level_Draw(self, other, GlintSet(self, j), 4);
        if (ClearSnow() && shader)
            SetShaderParam11(1);
    }
    if (Fog_ShaderAvailable(self, other))
        FogEnabled(self, other, 0, 0);
    Game_Script(cll_Script_scr_fog_setup, self, other);
}
