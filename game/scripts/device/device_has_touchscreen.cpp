// game/scripts/device/device_has_touchscreen.cpp: device_has_touchscreen: whether the device has a touchscreen.
#include "scripts/device/device_query.h"

// () -> 1 or 0.
RValue* cll_Script_device_has_touchscreen(QXObjectBase* self, [[maybe_unused]] QXObjectBase* other, RValue* result,
                             [[maybe_unused]] int32_t argc, [[maybe_unused]] RValue** args)
{
    ScopedStackFrame frame("cll_Script_device_has_touchscreen", 0);
    Game_ResultZero(result);
    // Android needs the global to be above 0 as an integer. Otherwise it falls through both later
    // tests, which leave Android out, and answers 0.
    if (Device_Os(self, kOsAndroid) && rvalue_int32(Game_Global(gv::android_has_touch)) > 0)
        return Device_Answer(result, 1);
    // As with Android, a no from the query ends in 0, because the last list names neither
    // platform.
    if ((Device_Os(self, kOsUwp) || Device_Os(self, kOsWin8Native)) && Device_Win8Touch(self, other))
        return Device_Answer(result, 1);
    return Device_Answer(result, Device_Os(self, kOsWindowsPhone) || Device_Os(self, kOsTizen) || Device_Os(self, kOsIos));
}
