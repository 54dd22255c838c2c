// game/scripts/save/ini_write_real2.cpp: ini_write_real2: writes a number as the text `string`
// makes of it.
#include "framework/game_code.h"

// (section, key, value) -> 0.
RValue* cll_Script_ini_write_real2(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc, RValue** args)
{
    ScopedStackFrame frame("cll_Script_ini_write_real2", 0);
    Game_ResultZero(result);
    GameValue text;
    Game_Call(bf::string, self, other, text.p(), {Game_Arg(argc, args, 2)});
    Game_CallDiscard(bf::ini_write_string, self, other, {Game_Arg(argc, args, 0), Game_Arg(argc, args, 1), text.p()});
    return result;
}
