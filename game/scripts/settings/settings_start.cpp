// game/scripts/settings/settings_start.cpp: the camera settings as the game starts them, before any
// save's settings load (the Game Start event sets them so; a save's settings replace them).
#include "framework/game_code.h"
#include "scripts/settings/settings_read.h"

void Settings_StartCamera()
{
    for (int32_t slot : {gv::cam_manual_speed, gv::cam_auto_speed, gv::cam_invert}) {
        rvalue_set_real(array_lvalue(Game_Global(slot), 1), 1);
        rvalue_set_real(array_lvalue(Game_Global(slot), 0), 1);
    }
    rvalue_set_real(Game_Global(gv::cam_mouse), 0);
}
