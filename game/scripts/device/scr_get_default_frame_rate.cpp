// game/scripts/device/scr_get_default_frame_rate.cpp: scr_get_default_frame_rate: the frame rate to use by default, 60 or 30.
#include "scripts/device/device_query.h"

// () -> 60 or 30.
RValue* cll_Script_scr_get_default_frame_rate(QXObjectBase* self, [[maybe_unused]] QXObjectBase* other, RValue* result,
                             [[maybe_unused]] int32_t argc, [[maybe_unused]] RValue** args)
{
    ScopedStackFrame frame("cll_Script_scr_get_default_frame_rate", 0);
    Game_ResultZero(result);
    // These systems get 60 whatever the window size.
    if (Device_Os(self, kOsMacOs) || Device_Os(self, kOsWindows) || Device_Os(self, kOsLinux) || Device_Os(self, kOsUwp) ||
        Device_Os(self, kOsWin8Native))
        return Device_Answer(result, 60);
    if (Device_Os(self, kOsAndroid)) {
        // Both sides must exceed 900 before the stub is asked, and its yes is needed as well. A
        // 1920 x 1080 window passes the size tests; 1280 x 720 fails on its height and gets 30
        // without the stub call.
        const bool big = Game_Greater(Game_CallReal(bf::window_get_width, self, other), 900) &&
                         Game_Greater(Game_CallReal(bf::window_get_height, self, other), 900) &&
                         Device_PlatformQuery(self, other);
        return Device_Answer(result, big ? 60 : 30);
    }
    // Systems not named above, such as iOS, get 30.
    return Device_Answer(result, 30);
}
