// runner/camera_builtins.h: the camera_* builtins over the camera manager and the view_*
// builtins over the current room's views.
#pragma once

void RegisterCameraBuiltins();
