// game/scripts/device/device_can_lock_mouse.cpp: device_can_lock_mouse: whether the mouse can be locked for mouse look.
#include "scripts/device/device_query.h"

// () -> 1 or 0.
RValue* cll_Script_device_can_lock_mouse(QXObjectBase* self, [[maybe_unused]] QXObjectBase* other, RValue* result,
                             [[maybe_unused]] int32_t argc, [[maybe_unused]] RValue** args)
{
    ScopedStackFrame frame("cll_Script_device_can_lock_mouse", 0);
    Game_ResultZero(result);
    // Windows and Linux answer 1 outright, without a version check or a platform query.
    if (Device_Os(self, kOsWindows) || Device_Os(self, kOsLinux))
        return Device_Answer(result, 1);
    // The version test is strictly greater, so macOS 10.6.8 itself still answers 0.
    if (Device_Os(self, kOsMacOs))
        return Device_Answer(result, Device_AfterMac1068(self));
    // Android's answer comes from the extension stub, called without arguments; an answer of 0.5
    // or less becomes 0.
    if (Device_Os(self, kOsAndroid))
        return Device_Answer(result, Device_PlatformQuery(self, other));
    return Device_Answer(result, 0);
}
