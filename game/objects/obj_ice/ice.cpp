// game/objects/obj_ice/ice.cpp: the translucent ice blocks. Their placement is fixed at room
// start; in each view the first block whose Draw runs draws every block shown there, farthest
// first: each block's box centre goes into an 8-unit distance bucket from the view's eye (depth2,
// -25 for everything beyond 996 units, nearer buckets more negative), and the buckets are drawn
// from -25 inwards, blocks of one bucket in instance order, under the ice look of the level's
// kind. The bucket pass lists each bucket's blocks as it goes, so the drawing pass reads every
// block once rather than scanning them all for each of the 125 buckets. A per-view flag keeps the others from drawing again; the post-draw clears both flags.
//
// Mended: a block within 4 units of the eye used to land in bucket -150, which the drawing pass
// never reaches, so it vanished; the nearest bucket is now -149, which it draws last.
#include "objects/obj_ice/ice.h"

#include "framework/game_assets.h"
#include "scripts/level/level_batch.h"

#include <vector>

namespace {
constexpr double kFarBucket = -25, kNearBucket = -149;
constexpr int32_t kBucketCount = int32_t(kFarBucket - kNearBucket) + 1;  // -25 down to -149

// One face: its flag, its model and the primitive kind it was built with, in drawing order.
struct IceFace {
    int32_t flag, model;
    double kind;
};
constexpr IceFace kFaces[] = {{iv::south, gv::mod_ice_south, 6}, {iv::n, gv::mod_ice_north, 6},
                              {iv::w, gv::mod_ice_west, 6},      {iv::e, gv::mod_ice_east, 5}};

// The ice look of a level kind: the fog preset switched on (0: none) and whether it blends adding.
struct IceLook {
    double preset;
    bool add;
};

void Blend(QXObjectBase* self, QXObjectBase* other, double mode) { Game_NativeReal(bn::draw_set_blend_mode, self, other, {mode}); }

// The look by the level's snow and fog flags: fog without snow black fog and adding; snow without
// fog, or both, their own fog; neither, the level's fog as it is.
IceLook LookOf(double snow, double fog)
{
    if (!Game_Greater(snow, 0.5) && Level_Whole(fog))
        return {4, true};
    if (Level_Whole(snow) && !Game_Greater(fog, 0.5))
        return {7, false};
    if (Level_Whole(snow) && Level_Whole(fog))
        return {9, false};
    return {0, false};
}
}  // namespace

// The bucket of a block dist from the eye.
double Ice_Bucket(QXObjectBase* self, QXObjectBase* other, double dist)
{
    const double b = Game_CallNumbers(bf::round, self, other, {dist / 8 - 150});
    return Game_CallNumbers(bf::clamp, self, other, {b, kNearBucket, kFarBucket});
}

// Create: 16 high on the ground, every face drawn, the batch flags cleared.
void cll_Object_obj_ice_Create_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_ice_Create_0", 0);
    Game_SetInstanceReal(self, iv::z, 0);
    Game_SetInstanceReal(self, iv::z2, 16);
    Game_SetInstanceReal(self, iv::top_down, 0);
    for (int32_t face : {iv::n, iv::south, iv::e, iv::w})
        Game_SetInstanceReal(self, face, 1);
    Game_SetInstanceReal(self, iv::lower, 0);
    Level_BatchClear(gv::ice_drawn, false);
    Game_SetInstanceReal(self, iv::depth2, Game_BuiltinReal(self, bv::depth));
    Level_ShowInViews(self);
}

// Room Start: the placement: scaled (its 16 units of height to z2 - lower - z), turned, moved.
void cll_Object_obj_ice_Other_4(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_ice_Other_4", 0);
    const double z = Game_InstanceReal(self, iv::z);
    GameValue scale, place;
    Level_MatrixBuild(self, other, scale.p(),
                      {0, 0, 0, 0, 0, 0, Game_BuiltinReal(self, bv::image_xscale), Game_BuiltinReal(self, bv::image_yscale),
                       (Game_InstanceReal(self, iv::z2) - Game_InstanceReal(self, iv::lower) - z) / 16});
    Level_MatrixBuild(self, other, place.p(),
                      {Game_BuiltinReal(self, bv::x), Game_BuiltinReal(self, bv::y), z, 0, 0, Game_BuiltinReal(self, bv::image_angle), 1, 1, 1});
    Level_MatrixMultiply(self, other, Game_Instance(self, iv::my_matrix), scale.p(), place.p());
}

// Draw: the batch of this view, once: the buckets, the ice look, the blocks far to near, the
// level's own look back.
void cll_Object_obj_ice_Draw_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_ice_Draw_0", 0);
    if (!Level_BatchStart(self, gv::ice_drawn))
        return;
    const int32_t v = int32_t(Game_BuiltinReal(self, bv::view_current));
    // The bucket pass, which also lists each bucket's shown blocks in instance order, so that the
    // drawing pass visits each block once (the same order as scanning every block per bucket).
    std::vector<QXObjectBase*> buckets[kBucketCount];
    double count = 0;
    Game_With(kObjIce, self, other, [&count, &buckets, v](QXObjectBase* b, QXObjectBase* o) {
        if (!Game_Greater(Level_Entry(b, iv::my_visible, v), 0.5))
            return;
        count += 1;
        const int32_t camera = Level_ViewCamera();
        const double w = Game_BuiltinReal(b, bv::sprite_width), h = Game_BuiltinReal(b, bv::sprite_height);
        const double z = Game_InstanceReal(b, iv::z), z2 = Game_InstanceReal(b, iv::z2);
        const double dist = Game_CallNumbers(
            bf::point_distance_3d, b, o,
            {Game_BuiltinReal(b, bv::x) + w / 2, Game_BuiltinReal(b, bv::y) + h / 2, z + (z2 - z) / 2, Level_CameraOf(camera, iv::cam_x),
             Level_CameraOf(camera, iv::cam_y), Level_CameraOf(camera, iv::cam_z)});
        const double bucket = Ice_Bucket(b, o, dist);
        Game_SetInstanceReal(b, iv::depth2, bucket);
        const double k = kFarBucket - bucket;
        if (k >= 0 && k < kBucketCount)  // (a distance that is no number is in no bucket)
            buckets[int32_t(k)].push_back(b);
    });

    const IceLook look = LookOf(Game_GlobalReal(gv::level_snow), Game_GlobalReal(gv::level_fog));
    if (look.preset != 0) {
        if (Fog_ShaderAvailable(self, other))
            Level_Fog(self, other, 0, 0);
        Level_Fog(self, other, 1, look.preset);
        if (look.add)
            Blend(self, other, 1);
    }
    Level_AllowAlpha(self, other, 1);
    for (int32_t k = 0; k < kBucketCount && Game_Greater(count, 0); ++k)
        for (QXObjectBase* b : buckets[k]) {
            count -= 1;
            Level_SetWorld(b, self, Game_Instance(b, iv::my_matrix));
            Level_Draw(b, self, Game_Global(gv::mod_ice), 4);
            for (const IceFace& f : kFaces)
                if (Game_Greater(Game_InstanceReal(b, f.flag), 0.5))
                    Level_Draw(b, self, Game_Global(f.model), f.kind);
        }
    if (Fog_ShaderAvailable(self, other))
        Level_Fog(self, other, 0, 0);
    Game_Script(cll_Script_scr_fog_setup, self, other);
    Blend(self, other, 0);
    Level_AllowAlpha(self, other, 0);
}

// Post-draw: both views' flags cleared once view 0 has drawn.
void cll_Object_obj_ice_Draw_77(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_ice_Draw_77", 0);
    Level_BatchClear(gv::ice_drawn, true);
}
