// game/objects/obj_platform/platform.cpp: the level's main walkable block. Its faces are the level
// set's shared models stretched by matrices fixed at room start; a summer platform also bakes
// its grass fringe into a model of its own, in room coordinates, so that a platform of any size
// draws with a fixed number of submissions. Snowy platforms scatter sparkle markers for the
// snow floor's glints.
#include "scripts/level/level_draw.h"
#include "scripts/level/count_caps.h"

namespace {
constexpr int32_t kObjSnowSparkle = 23;
// A side of one cell or less gets one fringe piece, shrunk and set in so its band meets the top.
constexpr double kShrink = 0.857142857142857, kInset = 1.14285714285714;

struct Face {
    int32_t flag, matrix, model;
};
// The snow look, in drawing order.
const Face kSnowFaces[] = {{iv::b, iv::my_matrix_b, gv::mod_platform_bottom_snow},
                           {iv::t, iv::my_matrix_t, gv::mod_platform_top_snow},
                           {iv::l, iv::my_matrix_l, gv::mod_platform_left_snow},
                           {iv::r, iv::my_matrix_r, gv::mod_platform_right_snow},
                           {iv::n, iv::my_matrix_n, gv::mod_platform_side_north_snow},
                           {iv::sth, iv::my_matrix_sth, gv::mod_platform_side_south_snow}};
// The grass look after its top, in drawing order.
const Face kGrassFaces[] = {{iv::b, iv::my_matrix_b, gv::mod_platform_bottom},
                            {iv::l, iv::my_matrix_l, gv::mod_platform_side_left},
                            {iv::r, iv::my_matrix_r, gv::mod_platform_side_right},
                            {iv::n, iv::my_matrix_n, gv::mod_platform_side_north},
                            {iv::sth, iv::my_matrix_sth, gv::mod_platform_side_south}};

bool Snowy(QXObjectBase* self) { return Game_Greater(Game_InstanceReal(self, iv::snow), 0.5); }

// global.cur_matrix = matrix_multiply(matrix_build(a0, b0, z2), matrix_build(a, b, -1)), then the
// piece baked there.
void BakeAt(QXObjectBase* self, QXObjectBase* other, CompiledScriptFn piece, double a0, double b0, double z2, double a,
            double b)
{
    GameValue lift, step;
    Level_MatrixBuild(self, other, lift.p(), {a0, b0, z2, 0, 0, 0, 1, 1, 1});
    Level_MatrixBuild(self, other, step.p(), {a, b, -1, 0, 0, 0, 1, 1, 1});
    Level_MatrixMultiply(self, other, Game_Global(gv::cur_matrix), lift.p(), step.p());
    Game_Script(piece, self, other);
}
// The single shrunk piece of a short side, its corner at (px, py).
void BakeShrunk(QXObjectBase* self, QXObjectBase* other, CompiledScriptFn piece, double px, double py, double z2)
{
    Level_MatrixBuild(self, other, Game_Global(gv::cur_matrix), {px, py, z2 - 1, 0, 0, 0, kShrink, kShrink, 1});
    Game_Script(piece, self, other);
}

// Whether the camera of the view being drawn looks from below the top, with a perspective view.
bool EyeBelowTop(QXObjectBase* self)
{
    return Game_Greater(Game_GlobalReal(gv::fov), 0) && Game_Less(Level_Camera(iv::cam_z), Game_InstanceReal(self, iv::z2));
}
}  // namespace

// Create: the defaults, every face on, and the fringe model opened.
void cll_Object_obj_platform_Create_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_platform_Create_0", 0);
    Game_SetInstanceReal(self, iv::z, 0);
    Game_SetInstanceReal(self, iv::z2, 16);
    for (int32_t v : {1, 0})
        for (int32_t slot : {iv::l, iv::r, iv::n, iv::sth, iv::t, iv::b})
            rvalue_set_real(array_lvalue(Game_Instance(self, slot), v), 1);
    Game_SetInstanceReal(self, iv::snow, 0);
    Level_SetAlarm(self, 0, 2);
    rvalue_set_real(array_lvalue(Game_Instance(self, iv::my_visible), 1), Game_GlobalReal(gv::two_player));
    rvalue_set_real(array_lvalue(Game_Instance(self, iv::my_visible), 0), 1);
    Level_BeginModel(self, other, Game_Instance(self, iv::baked_model), 4);
}

// Room Start: the face matrices, the fringe baked around the top, the fringe model closed.
void cll_Object_obj_platform_Other_4(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_platform_Other_4", 0);
    const double x = Game_BuiltinReal(self, bv::x), y = Game_BuiltinReal(self, bv::y);
    const double xs = Game_BuiltinReal(self, bv::image_xscale), ys = Game_BuiltinReal(self, bv::image_yscale);
    const double z = Game_InstanceReal(self, iv::z), z2 = Game_InstanceReal(self, iv::z2), h = (z2 - z - 2) / 16;
    auto build = [&](int32_t slot, std::initializer_list<double> a) {
        Level_MatrixBuild(self, other, Game_Instance(self, slot), a);
    };
    if (!Snowy(self))
        build(iv::my_matrix_t_grass, {x + 2, y + 2, z2, 0, 0, 0, 16 * xs - 4, 16 * ys - 4, 1});
    build(iv::my_matrix_b, {x + 1, y + 1, z + 1, 0, 0, 0, xs - 0.125, ys - 0.125, 1});
    build(iv::my_matrix_t, {x + 1, y + 1, z2 - 1, 0, 0, 0, xs - 0.125, ys - 0.125, 1});
    build(iv::my_matrix_l, {x + 1, y + 1, z + 1, 0, 0, 0, 1, ys - 0.125, h});
    build(iv::my_matrix_r, {x + 16 * xs - 1, y + 1, z + 1, 0, 0, 0, 1, ys - 0.125, h});
    build(iv::my_matrix_n, {x + 1, y + 1, z + 1, 0, 0, 0, xs - 0.125, 1, h});
    build(iv::my_matrix_sth, {x + 1, y + 16 * ys - 1, z + 1, 0, 0, 0, xs - 0.125, 1, h});

    // Left and right edges: ceil(ys) overlapping pieces (at most kMostEdgePieces, spread over the
    // edge) from the far end back, or one shrunk.
    if (Game_Greater(ys, 1)) {
        const int32_t k = Level_PieceCount(std::ceil(ys), kMostEdgePieces);
        const double s = (16 * ys - 18) / (k - 1);
        for (int32_t i = k - 1; i >= 0; --i) {
            BakeAt(self, other, cll_Script_scr_mod_platform_top_left, 0, 0, z2, x + 1, y + i * s + 1);
            BakeAt(self, other, cll_Script_scr_mod_platform_top_right, 16 * xs - 18, 0, z2, x + 1, y + i * s + 1);
        }
    } else {
        BakeShrunk(self, other, cll_Script_scr_mod_platform_top_left, x + kInset, y + kInset, z2);
        BakeShrunk(self, other, cll_Script_scr_mod_platform_top_right, x + kInset + (16 * xs - 16), y + kInset, z2);
    }
    // North and south edges, the same along x.
    if (Game_Greater(xs, 1)) {
        const int32_t k = Level_PieceCount(std::ceil(xs), kMostEdgePieces);
        const double s = (16 * xs - 18) / (k - 1);
        for (int32_t i = k - 1; i >= 0; --i) {
            BakeAt(self, other, cll_Script_scr_mod_platform_top_top, 0, 0, z2, x + i * s + 1, y + 1);
            BakeAt(self, other, cll_Script_scr_mod_platform_top_bottom, 0, 16 * ys - 18, z2, x + i * s + 1, y + 1);
        }
    } else {
        BakeShrunk(self, other, cll_Script_scr_mod_platform_top_top, x + kInset, y + kInset, z2);
        BakeShrunk(self, other, cll_Script_scr_mod_platform_top_bottom, x + kInset, y + kInset + (16 * ys - 16), z2);
    }
    Game_Script(cll_Script_d3d_model_primitive_end_2, self, other, {Game_Instance(self, iv::baked_model)});
}

// Alarm 0: a snowy platform scatters xs * ys * 0.667 sparkle markers over its top (at most
// kMostSparkles).
void cll_Object_obj_platform_Alarm_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_platform_Alarm_0", 0);
    if (!Snowy(self))
        return;
    const double x = Game_BuiltinReal(self, bv::x), y = Game_BuiltinReal(self, bv::y);
    const double xs = Game_BuiltinReal(self, bv::image_xscale), ys = Game_BuiltinReal(self, bv::image_yscale);
    const int32_t count = Level_PieceCount(xs * ys * 0.667, kMostSparkles);
    GameValue id(Game_BuiltinReal(self, bv::id));
    for (int32_t k = 0; k < count; ++k) {
        const double px = x + 2 * xs + Game_NativeReal(bn::random, self, other, {12 * xs});
        const double py = y + 2 * ys + Game_NativeReal(bn::random, self, other, {12 * ys});
        const double sparkle = Game_NativeReal(bn::instance_create, self, other, {px, py, double(kObjSnowSparkle)});
        Game_SetTargetSlot(int32_t(sparkle), iv::master, id.p());
    }
}

// Draw: the faces switched on for this view, when the platform may be seen in it.
void cll_Object_obj_platform_Draw_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_platform_Draw_0", 0);
    const int32_t v = int32_t(Game_BuiltinReal(self, bv::view_current));
    if (!Game_Greater(Level_Entry(self, iv::my_visible, v), 0.5))
        return;
    auto face = [&](const Face& f, double kind) {
        if (!Game_Greater(Level_Entry(self, f.flag, v), 0.5))
            return;
        Level_SetWorld(self, other, Game_Instance(self, f.matrix));
        Level_Draw(self, other, Game_Global(f.model), kind);
    };
    if (Snowy(self)) {
        for (const Face& f : kSnowFaces)
            face(f, 4);
        return;
    }
    if (Game_Greater(Level_Entry(self, iv::t, v), 0.5)) {
        Level_SetWorld(self, other, Game_Instance(self, iv::my_matrix_t_grass));
        if (EyeBelowTop(self))
            Game_CallNumbers(bf::d3d_set_culling, self, other, {0});
        Level_Draw(self, other, Game_Global(gv::mod_platform_top), 6);
        Game_CallNumbers(bf::d3d_transform_set_identity, self, other, {});
        Level_Draw(self, other, Game_Instance(self, iv::baked_model), 4);
        if (EyeBelowTop(self))
            Game_CallNumbers(bf::d3d_set_culling, self, other, {1});
        Level_SetWorld(self, other, Game_Instance(self, iv::my_matrix_t));
        Level_Draw(self, other, Game_Global(gv::mod_platform_top_dirt), 5);
    }
    for (const Face& f : kGrassFaces)
        face(f, 4);
}

// Room End: the fringe model freed.
void cll_Object_obj_platform_Other_5(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_platform_Other_5", 0);
    Game_Script(cll_Script_d3d_model_destroy_2, self, other, {Game_Instance(self, iv::baked_model)});
}
