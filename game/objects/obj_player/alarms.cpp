// game/objects/obj_player/alarms.cpp: the hero's alarms: the culling arm of player 1 (0), the
// jump-sound re-arm (1), the blink timer (3) and the level-finish sound (4).
#include "framework/game_assets.h"
#include "objects/obj_player/hero.h"

// Alarm 0: player 1's hero triggers the scenery culling from now on.
void cll_Object_obj_player_Alarm_0(QXObjectBase* self, [[maybe_unused]] QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_player_Alarm_0", 0);
    if (Game_Equal(Game_InstanceReal(self, iv::player), 1))
        Game_SetInstanceReal(self, iv::can_deactivate, 1);
}

// Alarm 1: a jump start may make its sound and track again.
void cll_Object_obj_player_Alarm_1(QXObjectBase* self, [[maybe_unused]] QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_player_Alarm_1", 0);
    Game_SetInstanceReal(self, iv::can_play_jump_sound, 1);
}

// Alarm 3: a blink starts unless one runs or the hero is in the air; the timer re-arms either way,
// in steps of the frame rate.
void cll_Object_obj_player_Alarm_3(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_player_Alarm_3", 0);
    if (Game_Equal(Game_InstanceReal(self, iv::blink_direction), 0) && !Game_True(Game_Instance(self, iv::jumping)))
        Game_SetInstanceReal(self, iv::blink_direction, 1);
    Game_SetBuiltinReal(self, bv::alarm, (60 + Game_NativeReal(bn::random, self, other, {120})) / Game_GlobalReal(gv::lag), 3);
}

// Alarm 4: the level-finish sound, whatever the effects volume.
void cll_Object_obj_player_Alarm_4(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_player_Alarm_4", 0);
    Hero_Play(self, other, kSndLevelFinish, false);
}
