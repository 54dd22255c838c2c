// game/scripts/camera/scr_set_chase_cam_cords.cpp: the chase camera's eye from its distance, yaw
// and tilt blend, and the shared pieces of the camera's units (camera.h).
#include "framework/game_assets.h"
#include "objects/obj_projection/camera.h"

#include "core/refarray.h"

#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979;

// A result of cos or sin, with the runtime's rounding of tiny values to 0.
double Trim(double v) { return std::fabs(v) < 1e-5 ? 0 : v; }
}  // namespace

// 144, or 150 with two players.
double Camera_FullDistance() { return Game_GlobalReal(gv::two_player) > 0.5 ? 150 : 144; }

// cos of degrees.
double Camera_Cos(double degrees) { return Trim(std::cos(degrees / 180 * kPi)); }

// sin of degrees.
double Camera_Sin(double degrees) { return Trim(std::sin(degrees / 180 * kPi)); }

// The hero's x, y and z.
void Camera_Hero(QXObjectBase* camera, double& x, double& y, double& z)
{
    Game_With(int32_t(Game_InstanceReal(camera, iv::my_player)), camera, camera, [&](QXObjectBase* h, QXObjectBase*) {
        x = Game_BuiltinReal(h, bv::x);
        y = Game_BuiltinReal(h, bv::y);
        z = Game_InstanceReal(h, iv::z);
    });
}

// The chase path's eye for distance d.
void Camera_EyeAt(QXObjectBase* camera, double d, double& x, double& y, double& z)
{
    double px = 0, py = 0, pz = 0;
    Camera_Hero(camera, px, py, pz);
    const double a = Game_InstanceReal(camera, iv::cam_angle), dir = Game_InstanceReal(camera, iv::camera_direction);
    const bool two = Game_GlobalReal(gv::two_player) > 0.5;
    const double stretch = a + (1 - a) * 3.334 * (two ? 0.38 : 0.25);
    x = px - d * Camera_Cos(dir) * stretch;
    y = py + Camera_Sin(dir) * d * stretch;
    z = pz + d / 2.5 + 16 - (a - 1) * (two ? 600 + (1 - a) * 3.334 * 175 : 600);
}

// The first instance of an object.
QXObjectBase* Camera_First(int32_t object, QXObjectBase* self, QXObjectBase* other)
{
    QXObjectBase* first = nullptr;
    Game_With(object, self, other, [&first](QXObjectBase* s, QXObjectBase*) {
        if (!first)
            first = s;
    });
    return first;
}

// Element i of a global array.
double Camera_GlobalAt(int32_t slot, int32_t i) { return rvalue_real(rvalue_array_ref(Game_Global(slot), i)); }

// scr_set_chase_cam_cords(): cam_x, cam_y, cam_z of the camera (self) for its cam_distance.
RValue* cll_Script_scr_set_chase_cam_cords(QXObjectBase* self, QXObjectBase*, RValue* result, int32_t, RValue**)
{
    ScopedStackFrame frame("cll_Script_scr_set_chase_cam_cords", 0);
    double x = 0, y = 0, z = 0;
    Camera_EyeAt(self, Game_InstanceReal(self, iv::cam_distance), x, y, z);
    Game_SetInstanceReal(self, iv::cam_x, x);
    Game_SetInstanceReal(self, iv::cam_y, y);
    Game_SetInstanceReal(self, iv::cam_z, z);
    return Game_ResultZero(result);
}
