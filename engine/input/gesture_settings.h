// input/gesture_settings.h: the thresholds of the touch-gesture recognisers and the builtins
// that set and read them (times in seconds to scripts, microseconds here; distances in inches;
// angles in degrees). No value is checked: what a script sets takes effect at the next step.
#pragma once
#include <cstdint>

struct GestureSettings {
    int64_t dragTime = 160000;
    float dragDistance = 0.1f;
    float flickSpeed = 2.0f;
    int64_t doubleTapTime = 100000;
    float doubleTapDistance = 0.1f;
    float pinchDistance = 0.1f;
    float pinchAngleTowards = 45.0f;
    float pinchAngleAway = 45.0f;
    float pinchOppositionAngle = 45.0f;
    int64_t rotateTime = 160000;
    float rotateAngle = 5.0f;
    bool tapCounting = true;
};
extern GestureSettings g_GestureSettings;

// The eleven setters and eleven getters.
void RegisterGestureBuiltins();
