// game/scripts/camera/visibility_frame.cpp: the frame the two per-camera visibility tests share
// (scr_small_object_behind_camera, scr_block_obj_behind_camera): distance cuts, the near pass and
// the verdict per player.
#include "core/refarray.h"
#include "framework/game_assets.h"
#include "objects/obj_projection/camera.h"

#include <algorithm>

namespace {
// Whether a camera sees the object before its direction test, or cuts it: 1 seen, 0 not, -1 ask
// the direction test.
int Cuts(QXObjectBase* cam, QXObjectBase* object, double d, double heroZ)
{
    const double fov = Game_GlobalReal(gv::fov);
    if (Game_AtMost(Game_InstanceReal(cam, iv::cam_angle), 0.7) && Game_InstanceReal(cam, iv::show_player_view) > 0.5 &&
        Game_AtLeast(d, std::max(0.0, fov) * 40 + 400))
        return 0;
    if (Game_Less(std::max(Game_InstanceReal(cam, iv::cam_z) + 32 + fov * 16, heroZ + 48), Game_BaseZ(object)))
        return 0;
    if (Game_AtMost(d, std::max(Game_InstanceReal(cam, iv::cam_distance), 64.0) + Game_InstanceReal(cam, iv::top_down) * 100))
        return 1;
    return -1;
}
}  // namespace

// The shared frame over every camera.
void Camera_TestVisibility(QXObjectBase* self, QXObjectBase* other, CameraSeesFn direction, double extra,
                           bool recordAlways)
{
    bool seenAny = false;
    const double objectId = Game_BuiltinReal(self, bv::id);
    Game_With(kObjProjection, self, other, [&](QXObjectBase* cam, QXObjectBase* object) {
        const double d = Game_CallNumbers(bf::distance_to_object, cam, object, {objectId});
        GameValue heroZ, player;
        const int32_t hero = int32_t(Game_InstanceReal(cam, iv::my_player));
        Game_GetTargetSlot(hero, iv::z, heroZ.p());
        Game_GetTargetSlot(hero, iv::player, player.p());
        int verdict = Cuts(cam, object, d, Game_Holds(heroZ.p()) ? rvalue_real(heroZ.p()) : 0);
        if (verdict < 0)
            verdict = direction(cam, object, extra) ? 1 : 0;
        seenAny = seenAny || verdict > 0;
        if (recordAlways || Game_GlobalReal(gv::two_player) > 0.5) {
            const int32_t p = int32_t(Game_Holds(player.p()) ? rvalue_real(player.p()) : 1) - 1;
            rvalue_set_real(array_lvalue(Game_Instance(object, iv::my_visible), p), verdict);
        }
    });
    Game_SetBuiltinReal(self, bv::visible, seenAny ? 1 : 0);
}
