// game/scripts/camera/scr_block_obj_behind_camera.cpp: whether the cameras see a large level
// object (self) by its whole sprite rectangle in the view arc.
#include "objects/obj_projection/camera.h"

namespace {
// The sprite rectangle reaches into the arc of view_range about the yaw.
bool InArc(QXObjectBase* cam, QXObjectBase* object, double)
{
    const double left = Game_BuiltinReal(object, bv::x) - Game_BuiltinReal(object, bv::sprite_xoffset);
    const double top = Game_BuiltinReal(object, bv::y) - Game_BuiltinReal(object, bv::sprite_yoffset);
    GameValue args[8] = {GameValue(Game_InstanceReal(cam, iv::cam_x)),
                         GameValue(Game_InstanceReal(cam, iv::cam_y)),
                         GameValue(Game_InstanceReal(cam, iv::camera_direction)),
                         GameValue(Game_GlobalReal(gv::view_range)),
                         GameValue(left),
                         GameValue(top),
                         GameValue(left + Game_BuiltinReal(object, bv::sprite_width)),
                         GameValue(top + Game_BuiltinReal(object, bv::sprite_height))};
    return Game_ScriptReal(cll_Script_rectagle_in_arc, cam, object,
                           {args[0].p(), args[1].p(), args[2].p(), args[3].p(), args[4].p(), args[5].p(), args[6].p(),
                            args[7].p()}) > 0.5;
}
}  // namespace

// scr_block_obj_behind_camera().
RValue* cll_Script_scr_block_obj_behind_camera(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t,
                                               RValue**)
{
    ScopedStackFrame frame("cll_Script_scr_block_obj_behind_camera", 0);
    Camera_TestVisibility(self, other, InArc, 0, true);
    return Game_ResultZero(result);
}
