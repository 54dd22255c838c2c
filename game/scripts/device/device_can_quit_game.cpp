// game/scripts/device/device_can_quit_game.cpp: device_can_quit_game: whether the game may quit itself.
#include "scripts/device/device_query.h"

// () -> 1 or 0.
RValue* cll_Script_device_can_quit_game(QXObjectBase* self, [[maybe_unused]] QXObjectBase* other, RValue* result,
                             [[maybe_unused]] int32_t argc, [[maybe_unused]] RValue** args)
{
    ScopedStackFrame frame("cll_Script_device_can_quit_game", 0);
    Game_ResultZero(result);
    // The list names the systems that refuse, so an os_type that matches none of the three, even
    // one this code has no constant for, answers 1.
    return Device_Answer(result, !(Device_Os(self, kOsWin8Native) || Device_Os(self, kOsUwp) || Device_Os(self, kOsIos)));
}
