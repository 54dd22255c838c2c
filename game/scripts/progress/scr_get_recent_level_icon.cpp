// game/scripts/progress/scr_get_recent_level_icon.cpp: scr_get_recent_level_icon: the icon image
// of the level played last in the open save.
#include "framework/game_assets.h"
#include "scripts/progress/progress_read.h"

// () -> image index, or 0.
RValue* cll_Script_scr_get_recent_level_icon([[maybe_unused]] QXObjectBase* self, [[maybe_unused]] QXObjectBase* other,
                                             RValue* result, [[maybe_unused]] int32_t argc,
                                             [[maybe_unused]] RValue** args)
{
    ScopedStackFrame frame("cll_Script_scr_get_recent_level_icon", 0);
    Game_ResultZero(result);
    const double r = ini_read_real_native("Main", "RecentLevel", 30);
    for (int32_t room = kRoomFirstLevel; room <= kRoomLastBonus; ++room) {
        if (Game_Equal(r, room)) {
            rvalue_set_real(result, room + (room <= kRoomLastWorldLevel ? 9 : 10));
            break;
        }
    }
    return result;
}
