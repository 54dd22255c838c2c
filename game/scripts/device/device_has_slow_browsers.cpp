// game/scripts/device/device_has_slow_browsers.cpp: device_has_slow_browsers: whether opening a browser is slow (desktop systems).
#include "scripts/device/device_query.h"

// () -> 1 or 0.
RValue* cll_Script_device_has_slow_browsers(QXObjectBase* self, [[maybe_unused]] QXObjectBase* other, RValue* result,
                             [[maybe_unused]] int32_t argc, [[maybe_unused]] RValue** args)
{
    ScopedStackFrame frame("cll_Script_device_has_slow_browsers", 0);
    Game_ResultZero(result);
    return Device_Answer(result, Device_Os(self, kOsWindows) || Device_Os(self, kOsMacOs) || Device_Os(self, kOsLinux));
}
