// game/objects/obj_projection/end_step.cpp: the chase camera's End Step: bouncy flowers and
// daisies whose tops come close to the eye from below fade to half opacity in this player's view
// and draw in front, so they do not fill the picture.
#include "core/refarray.h"
#include "objects/obj_projection/camera.h"

namespace {
constexpr int32_t kBouncyFlower = 54, kDaisy = 55;
}  // namespace

// End Step.
void cll_Object_obj_projection_Step_2(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_projection_Step_2", 0);
    if (Game_InstanceReal(self, iv::top_down) > 0.5 || Game_GlobalReal(gv::is_odd_step) > 0.5 || Game_GlobalReal(gv::pause) > 0.5)
        return;
    GameValue player;
    Game_GetTargetSlot(int32_t(Game_InstanceReal(self, iv::my_player)), iv::player, player.p());
    const int32_t p = int32_t(Game_Holds(player.p()) ? rvalue_real(player.p()) : 1) - 1;
    for (int32_t kind : {kBouncyFlower, kDaisy}) {
        Game_With(kind, self, other, [p](QXObjectBase* f, QXObjectBase* cam) {
            const double top = Game_InstanceReal(f, iv::z) + Game_InstanceReal(f, gv::height);
            const double cx = Game_InstanceReal(cam, iv::cam_x), cy = Game_InstanceReal(cam, iv::cam_y), cz = Game_InstanceReal(cam, iv::cam_z);
            const bool near =
                rvalue_real(rvalue_array_ref(Game_Instance(f, iv::my_visible), p)) > 0.5 && Game_Less(top, cz + 4) &&
                Game_Less(Game_CallNumbers(bf::point_distance_3d, f, cam,
                                           {Game_BuiltinReal(f, bv::x), Game_BuiltinReal(f, bv::y), top, cx, cy, cz}),
                          48);
            rvalue_set_real(array_lvalue(Game_Instance(f, iv::alpha), p), near ? 0.5 : 1);
            Game_SetBuiltinReal(f, bv::depth, near ? -26 : 0);
        });
    }
}
