// game/scripts/device/device_has_keyboard.cpp: device_has_keyboard: whether the device has a keyboard.
#include "scripts/device/device_query.h"

// () -> 1 or 0.
RValue* cll_Script_device_has_keyboard(QXObjectBase* self, [[maybe_unused]] QXObjectBase* other, RValue* result,
                             [[maybe_unused]] int32_t argc, [[maybe_unused]] RValue** args)
{
    ScopedStackFrame frame("cll_Script_device_has_keyboard", 0);
    Game_ResultZero(result);
    // A system left out of this list, such as iOS or Tizen, answers 0. scr_device_has_mp also
    // reads this answer, so adding a system here makes it count as fit for two players too.
    return Device_Answer(result, Device_Os(self, kOsAndroid) || Device_Os(self, kOsWindows) || Device_Os(self, kOsMacOs) ||
                                     Device_Os(self, kOsLinux) || Device_Os(self, kOsUwp) || Device_Os(self, kOsWin8Native));
}
