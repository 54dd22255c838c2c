// game/scripts/save/save_file_name.cpp: save_file_name: the file of a save slot.
#include "framework/game_code.h"

// (slot) -> str_temp_file_name for slot 0, else str_save_file_name with "%%" replaced by the slot.
RValue* cll_Script_save_file_name(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc, RValue** args)
{
    ScopedStackFrame frame("cll_Script_save_file_name", 0);
    Game_ResultZero(result);
    RValue* slot = Game_Arg(argc, args, 0);
    if (Game_Equal(rvalue_real(slot), 0)) {
        rvalue_assign(result, Game_Global(gv::str_temp_file_name));
        return result;
    }
    GameValue number, pattern("%%");
    Game_Call(bf::string, self, other, number.p(), {slot});
    Game_Call(bf::string_replace, self, other, result, {Game_Global(gv::str_save_file_name), pattern.p(), number.p()});
    return result;
}
