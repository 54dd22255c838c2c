// game/objects/obj_projection/camera.h: what the chase camera's units share: the eye on the chase
// path for a distance, the runtime's trigonometry, and the first instance of an object.
#pragma once
#include "framework/game_code.h"

// The full chase distance of the mode: 144, or 150 in two-player play.
double Camera_FullDistance();
// cos and sin of an angle in degrees as the runtime computes them (below 1e-5 in size gives 0).
double Camera_Cos(double degrees);
double Camera_Sin(double degrees);
// The position of a camera's hero (my_player): x, y and z; all 0 when it has none.
void Camera_Hero(QXObjectBase* camera, double& x, double& y, double& z);
// The eye on the chase path of a camera for distance d: behind its hero, opposite the camera's
// yaw, raised and widened as the tilt blend cam_angle falls towards 0.7 (top-down).
void Camera_EyeAt(QXObjectBase* camera, double d, double& x, double& y, double& z);
// The first instance of an object (instance order), or nullptr.
QXObjectBase* Camera_First(int32_t object, QXObjectBase* self, QXObjectBase* other);
// Element i of a global array as a number.
double Camera_GlobalAt(int32_t slot, int32_t i);
// The frame of both visibility tests of one level object (self): for every camera, the far cut of
// the top-down view, the height cut, the near pass, then the direction test given; records the
// verdict in my_visible[player - 1] (for small objects only with two players) and sets visible
// when any camera sees the object.
using CameraSeesFn = bool (*)(QXObjectBase* camera, QXObjectBase* object, double extra);
void Camera_TestVisibility(QXObjectBase* self, QXObjectBase* other, CameraSeesFn direction, double extra,
                           bool recordAlways);
