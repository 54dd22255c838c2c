// game/scripts/camera/scr_small_object_behind_camera.cpp: whether the cameras see a small level
// object (self) by its origin point in the view wedge, widened by the object's size.
#include "objects/obj_projection/camera.h"

#include <algorithm>

namespace {
// The origin point within the wedge of view_range + extra degrees each side of the yaw.
bool InWedge(QXObjectBase* cam, QXObjectBase* object, double extra)
{
    const double range = Hero_Global(gv::view_range), dir = Hero_Get(cam, iv::camera_direction);
    const double cx = Hero_Get(cam, iv::cam_x), cy = Hero_Get(cam, iv::cam_y);
    const double a1 = dir - range - extra, a2 = dir + range + extra;
    return Game_CallNumbers(bf::point_in_triangle, cam, object,
                            {Hero_Builtin(object, bv::x), Hero_Builtin(object, bv::y), cx, cy,
                             cx + Camera_Cos(a1) * 100000, cy - Camera_Sin(a1) * 100000, cx + Camera_Cos(a2) * 100000,
                             cy - Camera_Sin(a2) * 100000}) > 0.5;
}
}  // namespace

// scr_small_object_behind_camera().
RValue* cll_Script_scr_small_object_behind_camera(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t,
                                                  RValue**)
{
    ScopedStackFrame frame("cll_Script_scr_small_object_behind_camera", 0);
    const double size = std::max(Hero_Builtin(self, bv::sprite_width), Hero_Builtin(self, bv::sprite_height));
    const double extra = std::min(size / 17, 85 - Hero_Global(gv::view_range));
    Camera_TestVisibility(self, other, InWedge, extra, false);
    return Game_ResultZero(result);
}
