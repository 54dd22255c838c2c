// input/gesture_settings.cpp: the gesture thresholds and their builtins.
#include "input/gesture_settings.h"

#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/rvalue.h"
#include "core/value_convert.h"

// Holds one global set of gesture thresholds and gives scripts a setter and a getter for each. A
// setter converts its single argument and writes straight into this object; the matching getter
// reads the same field back as a real. Times are kept as whole microseconds but cross the script
// boundary in seconds, while distances, speeds and angles pass without scaling. The builtins can
// be called by name once RegisterGestureBuiltins has run.
GestureSettings g_GestureSettings;

namespace {
// Gives each builtin the same signature, as the table below needs. The two object pointers and the
// argument count are unnamed, so no body can use them.
#define BUILTIN(name) void name(RValue* result, QXObjectBase*, QXObjectBase*, int, RValue* args)
// Seconds to whole microseconds (NaN and times past the 64-bit range as the engine converts
// every number: INT64_MIN).
int64_t Micro(double seconds) { return Value_DoubleToInt64(seconds * 1000000.0); }

// 0.25 seconds is stored as 250000. No range check is made here, so a negative time is stored as a
// negative count.
BUILTIN(F_DragTime) { (void)result, g_GestureSettings.dragTime = Micro(arg_real(args, 0)); }
// Undoes the scaling in Micro: 250000 reads back as 0.25, to within rounding. Both factors must
// change together.
BUILTIN(F_GetDragTime) { (void)args, rvalue_set_real(result, double(g_GestureSettings.dragTime) * 0.000001); }
// Stored with no scaling or limit, as are the other distances, speeds and angles, so the getter
// needs no conversion.
BUILTIN(F_DragDistance) { (void)result, g_GestureSettings.dragDistance = arg_float(args, 0); }
BUILTIN(F_GetDragDistance) { (void)args, rvalue_set_real(result, g_GestureSettings.dragDistance); }
BUILTIN(F_FlickSpeed) { (void)result, g_GestureSettings.flickSpeed = arg_float(args, 0); }
BUILTIN(F_GetFlickSpeed) { (void)args, rvalue_set_real(result, g_GestureSettings.flickSpeed); }
BUILTIN(F_DoubleTapTime) { (void)result, g_GestureSettings.doubleTapTime = Micro(arg_real(args, 0)); }
BUILTIN(F_GetDoubleTapTime) { (void)args, rvalue_set_real(result, double(g_GestureSettings.doubleTapTime) * 0.000001); }
BUILTIN(F_DoubleTapDistance) { (void)result, g_GestureSettings.doubleTapDistance = arg_float(args, 0); }
BUILTIN(F_GetDoubleTapDistance) { (void)args, rvalue_set_real(result, g_GestureSettings.doubleTapDistance); }
BUILTIN(F_PinchDistance) { (void)result, g_GestureSettings.pinchDistance = arg_float(args, 0); }
BUILTIN(F_GetPinchDistance) { (void)args, rvalue_set_real(result, g_GestureSettings.pinchDistance); }
BUILTIN(F_PinchAngleTowards) { (void)result, g_GestureSettings.pinchAngleTowards = arg_float(args, 0); }
BUILTIN(F_GetPinchAngleTowards) { (void)args, rvalue_set_real(result, g_GestureSettings.pinchAngleTowards); }
BUILTIN(F_PinchAngleAway) { (void)result, g_GestureSettings.pinchAngleAway = arg_float(args, 0); }
BUILTIN(F_GetPinchAngleAway) { (void)args, rvalue_set_real(result, g_GestureSettings.pinchAngleAway); }
BUILTIN(F_RotateTime) { (void)result, g_GestureSettings.rotateTime = Micro(arg_real(args, 0)); }
BUILTIN(F_GetRotateTime) { (void)args, rvalue_set_real(result, double(g_GestureSettings.rotateTime) * 0.000001); }
BUILTIN(F_RotateAngle) { (void)result, g_GestureSettings.rotateAngle = arg_float(args, 0); }
BUILTIN(F_GetRotateAngle) { (void)args, rvalue_set_real(result, g_GestureSettings.rotateAngle); }
// The one on/off setting: the argument is reduced to a bool, so the number passed in cannot be
// read back.
BUILTIN(F_TapCount) { (void)result, g_GestureSettings.tapCounting = arg_bool(args, 0); }
// Comes back as the real 1 or 0.
BUILTIN(F_GetTapCount) { (void)args, rvalue_set_real(result, g_GestureSettings.tapCounting ? 1 : 0); }
}  // namespace

// Setters then getters, in pairs.
void RegisterGestureBuiltins()
{
    // Each row ties both names to functions on the same field. A swapped pair would still compile,
    // since all the functions share one type.
    const struct {
        const char* set;
        TBuiltinFunction setter;
        const char* get;
        TBuiltinFunction getter;
    } rows[] = {
        {"gesture_drag_time", F_DragTime, "gesture_get_drag_time", F_GetDragTime},
        {"gesture_drag_distance", F_DragDistance, "gesture_get_drag_distance", F_GetDragDistance},
        {"gesture_flick_speed", F_FlickSpeed, "gesture_get_flick_speed", F_GetFlickSpeed},
        {"gesture_double_tap_time", F_DoubleTapTime, "gesture_get_double_tap_time", F_GetDoubleTapTime},
        {"gesture_double_tap_distance", F_DoubleTapDistance, "gesture_get_double_tap_distance", F_GetDoubleTapDistance},
        {"gesture_pinch_distance", F_PinchDistance, "gesture_get_pinch_distance", F_GetPinchDistance},
        {"gesture_pinch_angle_towards", F_PinchAngleTowards, "gesture_get_pinch_angle_towards", F_GetPinchAngleTowards},
        {"gesture_pinch_angle_away", F_PinchAngleAway, "gesture_get_pinch_angle_away", F_GetPinchAngleAway},
        {"gesture_rotate_time", F_RotateTime, "gesture_get_rotate_time", F_GetRotateTime},
        {"gesture_rotate_angle", F_RotateAngle, "gesture_get_rotate_angle", F_GetRotateAngle},
        {"gesture_tap_count", F_TapCount, "gesture_get_tap_count", F_GetTapCount},
    };
    // The last argument matches what the bodies read: setters use args[0], getters use none.
    for (const auto& r : rows)
        register_builtin(r.set, r.setter, 1);
    // A second pass, so all the setters are registered before the first getter. A single loop
    // would interleave them.
    for (const auto& r : rows)
        register_builtin(r.get, r.getter, 0);
}
