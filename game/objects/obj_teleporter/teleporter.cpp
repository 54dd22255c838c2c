// game/objects/obj_teleporter/teleporter.cpp: the teleporters. Two (or more) with the same
// teleport_id are partners, and teleport_id is also their tint (the hero's collision event does
// the move). Each spins its body and throws its burst into a new random turn every other step at
// 30 frames per second, except behind the pause and hidden-model dialogs, while shown in no view,
// and from the level's finish until its result dialog opens. In each view the first teleporter
// whose Draw runs draws them all, farthest first: each goes into a 16-unit distance bucket from
// the view's eye (depth2, -73 nearest, -25 for everything 768 or more away), and the buckets are
// drawn from -25 inwards, teleporters of one bucket in instance order, at half alpha, under black
// fog on foggy summer levels. A per-view flag keeps the others from drawing again; the post-draw
// clears both flags.
#include "objects/obj_teleporter/teleporter.h"

#include "framework/game_assets.h"
#include "scripts/level/level_batch.h"

#include <vector>

namespace {
constexpr double kFarBucket = -25, kNearBucket = -73;
constexpr int32_t kBucketCount = int32_t(kFarBucket - kNearBucket) + 1;  // -25 down to -73
constexpr double kDefaultPair = 15753216, kWhite = 16777215;
constexpr double kFogPreset = 3;  // black fog from 230 to 500

double Lag() { return Game_GlobalReal(gv::lag); }

// Whether the level's look switches the fog for the batch: fog (by its whole part) and no snow.
bool SwitchesFog() { return Level_Whole(Game_GlobalReal(gv::level_fog)) && !Game_Greater(Game_GlobalReal(gv::level_snow), 0.5); }

// One teleporter: its burst under its own three turns, then its body in its pair's colour.
void DrawOne(QXObjectBase* t, QXObjectBase* self)
{
    const double x = Game_BuiltinReal(t, bv::x), y = Game_BuiltinReal(t, bv::y), z = Game_InstanceReal(t, iv::z);
    GameValue m;
    Level_MatrixBuild(t, self, m.p(),
                      {x, y, z, Game_InstanceReal(t, iv::rotation_x), Game_InstanceReal(t, iv::rotation_y), Game_InstanceReal(t, iv::rotation_z), 1, 1, 1});
    Level_SetWorld(t, self, m.p());
    Level_Draw(t, self, Game_Global(gv::mod_teleporter_effect), 4);
    Game_CallNumbers(bf::draw_set_colour, t, self, {Game_InstanceReal(t, iv::teleport_id)});
    const double spin = Game_BuiltinReal(t, bv::image_angle);
    GameValue body;
    Level_MatrixBuild(t, self, body.p(), {x, y, z, spin, spin, spin, 1, 1, 1});
    Level_SetWorld(t, self, body.p());
    GameValue zero(0.0), none(-1.0);
    Game_CallDiscard(bf::d3d_model_draw, t, self, {Game_Global(gv::mod_teleporter), zero.p(), zero.p(), zero.p(), none.p()});
    Game_CallNumbers(bf::draw_set_colour, t, self, {kWhite});
}
}  // namespace

double Teleporter_Bucket(QXObjectBase* self, QXObjectBase* other, double dist)
{
    const double b = Game_CallNumbers(bf::round, self, other, {dist / 16 - 73});
    return Game_CallNumbers(bf::clamp, self, other, {b, kNearBucket, kFarBucket});
}

// Create: 33 high, still, the default pair; shown in each player's view; the batch flags cleared.
void cll_Object_obj_teleporter_Create_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_teleporter_Create_0", 0);
    Game_SetInstanceReal(self, iv::z, 33);
    Game_SetInstanceReal(self, iv::wait, 0);
    for (int32_t slot : {iv::rotation_x, iv::rotation_y, iv::rotation_z})
        Game_SetInstanceReal(self, slot, 0);
    Game_SetInstanceReal(self, iv::teleport_id, kDefaultPair);
    Level_ShowInViews(self);
    Level_BatchClear(gv::teleporters_drawn, false);
    Game_SetInstanceReal(self, iv::depth2, Game_BuiltinReal(self, bv::depth));
}

// Step: the burst's new turn every time wait passes 1, and the body's spin.
void cll_Object_obj_teleporter_Step_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_teleporter_Step_0", 0);
    if (Level_HeldByDialog())
        return;
    if (!Game_Greater(Level_Entry(self, iv::my_visible, 0), 0.5) && !Game_Greater(Level_Entry(self, iv::my_visible, 1), 0.5))
        return;
    if (Level_HeldAfterFinish())
        return;
    const double wait = Game_InstanceReal(self, iv::wait) + Lag();
    Game_SetInstanceReal(self, iv::wait, wait);
    if (Game_Greater(wait, 1)) {
        Game_SetInstanceReal(self, iv::wait, 0);
        for (int32_t slot : {iv::rotation_x, iv::rotation_y, iv::rotation_z})
            Game_SetInstanceReal(self, slot, Game_NativeReal(bn::random, self, other, {360}));
    }
    Game_SetBuiltinReal(self, bv::image_angle, Game_BuiltinReal(self, bv::image_angle) + 3 * Lag());
}

// Draw: the batch of this view, once: the buckets, the fog, the teleporters far to near, the
// level's fog back.
void cll_Object_obj_teleporter_Draw_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_teleporter_Draw_0", 0);
    if (!Level_BatchStart(self, gv::teleporters_drawn))
        return;
    const int32_t v = int32_t(Game_BuiltinReal(self, bv::view_current));
    // The bucket pass lists each bucket's shown teleporters in instance order, so the drawing
    // pass reads each once (the same order as scanning them all for every bucket).
    std::vector<QXObjectBase*> buckets[kBucketCount];
    Game_With(kObjTeleporter, self, other, [&buckets, v](QXObjectBase* t, QXObjectBase* o) {
        if (!Game_Greater(Level_Entry(t, iv::my_visible, v), 0.5))
            return;
        const int32_t camera = Level_ViewCamera();
        const double dist = Game_CallNumbers(bf::point_distance_3d, t, o,
                                             {Game_BuiltinReal(t, bv::x), Game_BuiltinReal(t, bv::y), Game_InstanceReal(t, iv::z),
                                              Level_CameraOf(camera, iv::cam_x), Level_CameraOf(camera, iv::cam_y),
                                              Level_CameraOf(camera, iv::cam_z)});
        const double bucket = Teleporter_Bucket(t, o, dist);
        Game_SetInstanceReal(t, iv::depth2, bucket);
        const double k = kFarBucket - bucket;
        if (k >= 0 && k < kBucketCount)  // (a distance that is no number is in no bucket)
            buckets[int32_t(k)].push_back(t);
    });

    const bool fog = SwitchesFog();
    if (fog) {
        if (Fog_ShaderAvailable(self, other)) {
            Level_Fog(self, other, 0, 0);
            rvalue_set_real(array_lvalue(Game_Global(gv::shader_params), 11), 0);
        }
        Level_Fog(self, other, 1, kFogPreset);
    }
    Level_AllowAlpha(self, other, 1);
    Game_NativeReal(bn::draw_set_alpha, self, other, {0.5});
    for (const std::vector<QXObjectBase*>& bucket : buckets)
        for (QXObjectBase* t : bucket)
            DrawOne(t, self);
    Game_NativeReal(bn::draw_set_alpha, self, other, {1});
    Level_AllowAlpha(self, other, 0);
    if (fog) {
        if (Fog_ShaderAvailable(self, other)) {
            Level_Fog(self, other, 0, 0);
            rvalue_set_real(array_lvalue(Game_Global(gv::shader_params), 11), 1);
        }
        Game_Script(cll_Script_scr_fog_setup, self, other);
    }
}

// Post-draw: both views' flags cleared once view 0 has drawn.
void cll_Object_obj_teleporter_Draw_77(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_teleporter_Draw_77", 0);
    Level_BatchClear(gv::teleporters_drawn, true);
}
