// game/scripts/device/device_has_browser.cpp: device_has_browser: whether a web address can be opened (the address matters on Android only).
#include "scripts/device/device_query.h"

// (url) -> 1 or 0.
RValue* cll_Script_device_has_browser(QXObjectBase* self, [[maybe_unused]] QXObjectBase* other, RValue* result,
                             [[maybe_unused]] int32_t argc, [[maybe_unused]] RValue** args)
{
    ScopedStackFrame frame("cll_Script_device_has_browser", 0);
    Game_ResultZero(result);
    if (Device_Os(self, kOsAndroid))
        return Device_Answer(result, Device_PlatformQuery(self, other, {Game_Arg(argc, args, 0)}));
    return Device_Answer(result, 1);
}
