// game/rooms/unbuilt_level_rooms.cpp: the creation codes of the level rooms whose layouts are still
// to come (worlds 2-4 and the bonus levels). Such a room holds no hero, HUD or button, so a player
// sent there (Next Level after a world's last level, or a world opened by its stars) would face a
// black screen with no way back: while a room holds no hero, its code sends the player to its
// world's level select instead. Each room's own code replaces its line here when it is built.
#include "framework/game_assets.h"
#include "framework/game_code.h"

namespace {
// To the world's level select, unless the room holds a hero.
void UnbuiltLevel_Leave(QXObjectBase* self, QXObjectBase* other, double levelSelect)
{
    if (Game_NativeReal(bn::instance_number, self, other, {double(kObjPlayer)}) > 0)
        return;
    GameValue room(levelSelect);
    Game_Script(cll_Script_room_goto_2, self, other, {room.p()});
}
}  // namespace

#define UNBUILT_LEVEL(name, levelSelect)                                                                   \
    void cll_Room_##name##_Create(QXObjectBase* self, QXObjectBase* other)                                 \
    {                                                                                                      \
        ScopedStackFrame frame("cll_Room_" #name "_Create", 0);                                            \
        UnbuiltLevel_Leave(self, other, levelSelect);                                                      \
    }
#define UNBUILT_WORLD(w, select)                                                                           \
    UNBUILT_LEVEL(rm_level_##w##_1, select)                                                                \
    UNBUILT_LEVEL(rm_level_##w##_2, select)                                                                \
    UNBUILT_LEVEL(rm_level_##w##_3, select)                                                                \
    UNBUILT_LEVEL(rm_level_##w##_4, select)                                                                \
    UNBUILT_LEVEL(rm_level_##w##_5, select)                                                                \
    UNBUILT_LEVEL(rm_level_##w##_6, select)                                                                \
    UNBUILT_LEVEL(rm_level_##w##_7, select)                                                                \
    UNBUILT_LEVEL(rm_level_##w##_8, select)
UNBUILT_WORLD(3, kRoomLevelSelect1 + 2)
UNBUILT_WORLD(4, kRoomLevelSelect1 + 3)
UNBUILT_WORLD(b, kRoomLevelSelectBonus)
#undef UNBUILT_WORLD
#undef UNBUILT_LEVEL
