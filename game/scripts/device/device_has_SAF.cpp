// game/scripts/device/device_has_SAF.cpp: device_has_SAF: whether the platform offers a save-location picker.
#include "scripts/device/device_query.h"

// () -> 1 or 0.
RValue* cll_Script_device_has_SAF(QXObjectBase* self, [[maybe_unused]] QXObjectBase* other, RValue* result,
                             [[maybe_unused]] int32_t argc, [[maybe_unused]] RValue** args)
{
    ScopedStackFrame frame("cll_Script_device_has_SAF", 0);
    Game_ResultZero(result);
    // The stub is asked only once os_type has matched Android; the other systems make no extension
    // call and get 0 from the last line.
    if (Device_Os(self, kOsAndroid))
        return Device_Answer(result, Device_PlatformQuery(self, other));
    return Device_Answer(result, 0);
}
