// game/scripts/device/device_is_windowed.cpp: device_is_windowed: whether the game runs in a window that can go full screen.
#include "scripts/device/device_query.h"

// () -> 1 or 0.
RValue* cll_Script_device_is_windowed(QXObjectBase* self, [[maybe_unused]] QXObjectBase* other, RValue* result,
                             [[maybe_unused]] int32_t argc, [[maybe_unused]] RValue** args)
{
    ScopedStackFrame frame("cll_Script_device_is_windowed", 0);
    Game_ResultZero(result);
    if (Device_Os(self, kOsWindows))
        return Device_Answer(result, 1);
    if (Device_Os(self, kOsMacOs) && Device_AfterMac1068(self))
        return Device_Answer(result, 1);
    return Device_Answer(result, Device_Os(self, kOsLinux));
}
