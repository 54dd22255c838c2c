// runner/gestures.h: the touch-gesture recognisers: pointer devices held down become touches
// with a ring of samples; small state machines per candidate turn them into taps (with tap
// counts), double taps, drags with their flick, pinches and rotations, whose events (type 13,
// subtypes 0..12 and the global forms 64..76) carry a map read through event_data.
#pragma once
#include <cstdint>

// Gesture event subtypes.
enum : int32_t {
    kGestureTap = 0, kGestureDoubleTap, kGestureDragStart, kGestureDragging, kGestureDragEnd, kGestureFlick,
    kGesturePinchStart, kGesturePinchIn, kGesturePinchOut, kGesturePinchEnd, kGestureRotateStart,
    kGestureRotating, kGestureRotateEnd,
};

// The gesture step of the mouse phase (version-2 data only): last frame's events freed, touches
// tracked, recognisers stepped, events performed, new recognisers started.
void Gesture_Update();
// Every recogniser, touch and pending event dropped (shut-down).
void Gesture_FreeAll();
// The clock the step reads (microseconds; null: the engine clock) and the screen's dots per
// inch (null: the platform's).
void Gesture_SetClock(int64_t (*now)());
void Gesture_SetDpi(void (*dpi)(float* x, float* y));
