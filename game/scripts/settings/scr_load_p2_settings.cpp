// game/scripts/settings/scr_load_p2_settings.cpp: scr_load_p2_settings: the camera settings of
// the second player's save slot (p2_save).
#include "framework/game_code.h"
#include "scripts/settings/settings_read.h"

// () -> 0; reads the file only.
RValue* cll_Script_scr_load_p2_settings(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t, RValue**)
{
    ScopedStackFrame frame("cll_Script_scr_load_p2_settings", 0);
    Game_ResultZero(result);
    GameValue name;
    RValue* slot = Game_Global(gv::p2_save);
    // The slot number goes in as a one-element argument list and the file name comes back in name,
    // which the open below needs.
    cll_Script_save_file_name(self, other, name.p(), 1, &slot);
    Game_Script(cll_Script_open_savefile, self, other, {name.p()});
    // Element 1 of each camera array belongs to the second player; Settings_ApplyOpen fills
    // element 0. A stored CamSpeed of 3 becomes 1.5, and a missing one gives 1.
    rvalue_set_real(array_lvalue(Game_Global(gv::cam_manual_speed), 1), Settings_ReadClamped(self, other, "CamSpeed", 1, 0.5, 1.5));
    rvalue_set_real(array_lvalue(Game_Global(gv::cam_auto_speed), 1), Settings_ReadClamped(self, other, "CamAutoSpeed", 0.7, 0, 1));
    // Exactly -1 inverts; another stored value, or a missing key, gives 1.
    rvalue_set_real(array_lvalue(Game_Global(gv::cam_invert), 1),
                    Game_Equal(ini_read_real_native("Settings", "InvertCam", 1), -1) ? -1 : 1);
    // Nothing was written, so the close gets 0, where the scripts that write pass 1.
    GameValue zero(0.0);
    Game_Script(cll_Script_close_savefile, self, other, {zero.p()});
    return result;
}
