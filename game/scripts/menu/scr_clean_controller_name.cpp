// game/scripts/menu/scr_clean_controller_name.cpp: scr_clean_controller_name: the name the
// two-player set-up shows for the pad in a slot: its description, the long XInput name shortened,
// without surrounding spaces.
#include "framework/game_code.h"

// (slot) -> the pad's shown name.
RValue* cll_Script_scr_clean_controller_name(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc,
                                             RValue** args)
{
    ScopedStackFrame frame("cll_Script_scr_clean_controller_name", 0);
    Game_ResultZero(result);
    RValue* slot = Game_Arg(argc, args, 0);
    GameValue description, shortened, from("Xbox 360 Controller (XInput STANDARD GAMEPAD)"), to("XInput Gamepad");
    cll_Script_gamepad_get_description_2(self, other, description.p(), 1, &slot);
    Game_Call(bf::string_replace, self, other, shortened.p(), {description.p(), from.p(), to.p()});
    RValue* arg = shortened.p();
    cll_Script_string_trim(self, other, result, 1, &arg);
    return result;
}
