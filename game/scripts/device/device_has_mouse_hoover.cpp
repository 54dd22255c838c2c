// game/scripts/device/device_has_mouse_hoover.cpp: device_has_mouse_hoover: whether the pointer cannot hover (touch platforms answer 1).
#include "scripts/device/device_query.h"

// () -> 1 or 0.
RValue* cll_Script_device_has_mouse_hoover(QXObjectBase* self, [[maybe_unused]] QXObjectBase* other, RValue* result,
                             [[maybe_unused]] int32_t argc, [[maybe_unused]] RValue** args)
{
    ScopedStackFrame frame("cll_Script_device_has_mouse_hoover", 0);
    Game_ResultZero(result);
    // The touchscreen query runs only on these two Windows platforms. If it says no, control falls
    // to the list below, which names neither of them, and the answer is 0.
    if ((Device_Os(self, kOsUwp) || Device_Os(self, kOsWin8Native)) && Device_Win8Touch(self, other))
        return Device_Answer(result, 1);
    // Android answers 1 whatever gv::android_has_touch holds, unlike in device_has_touchscreen.
    return Device_Answer(result, Device_Os(self, kOsWindowsPhone) || Device_Os(self, kOsTizen) || Device_Os(self, kOsIos) ||
                                     Device_Os(self, kOsAndroid));
}
