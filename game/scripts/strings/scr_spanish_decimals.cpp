// game/scripts/strings/scr_spanish_decimals.cpp: scr_spanish_decimals: a number's text with a
// decimal comma in Spanish; the argument unchanged otherwise.
#include "framework/game_code.h"

// (value) -> the value, its points made commas when the language is Spanish.
RValue* cll_Script_scr_spanish_decimals(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc,
                                        RValue** args)
{
    ScopedStackFrame frame("cll_Script_scr_spanish_decimals", 0);
    Game_ResultZero(result);
    RValue* value = Game_Arg(argc, args, 0);
    if (Game_True(Game_Global(gv::is_spanish))) {
        GameValue point("."), comma(",");
        Game_Call(bf::string_replace_all, self, other, result, {value, point.p(), comma.p()});
    } else {
        rvalue_assign(result, value);
    }
    return result;
}
