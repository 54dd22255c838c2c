// game/scripts/camera/scr_small_object_behind_camera.cpp: whether the cameras see a small level
// object (self) by its origin point in the view wedge, widened by the object's size.
#include "objects/obj_projection/camera.h"

#include <algorithm>

namespace {
// The origin point within the wedge of view_range + extra degrees each side of the yaw.
bool InWedge(QXObjectBase* cam, QXObjectBase* object, double extra)
{
    const double range = Game_GlobalReal(gv::view_range), dir = Game_InstanceReal(cam, iv::camera_direction);
    const double cx = Game_InstanceReal(cam, iv::cam_x), cy = Game_InstanceReal(cam, iv::cam_y);
    const double a1 = dir - range - extra, a2 = dir + range + extra;
    return Game_CallNumbers(bf::point_in_triangle, cam, object,
                            {Game_BuiltinReal(object, bv::x), Game_BuiltinReal(object, bv::y), cx, cy,
                             cx + Camera_Cos(a1) * 100000, cy - Camera_Sin(a1) * 100000, cx + Camera_Cos(a2) * 100000,
                             cy - Camera_Sin(a2) * 100000}) > 0.5;
}
}  // namespace

// scr_small_object_behind_camera().
RValue* cll_Script_scr_small_object_behind_camera(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t,
                                                  RValue**)
{
    ScopedStackFrame frame("cll_Script_scr_small_object_behind_camera", 0);
    const double size = std::max(Game_BuiltinReal(self, bv::sprite_width), Game_BuiltinReal(self, bv::sprite_height));
    const double extra = std::min(size / 17, 85 - Game_GlobalReal(gv::view_range));
    Camera_TestVisibility(self, other, InWedge, extra, false);
    return Game_ResultZero(result);
}
