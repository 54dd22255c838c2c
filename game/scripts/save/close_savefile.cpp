// game/scripts/save/close_savefile.cpp: close_savefile: closes the current ini document, writing
// it to current_file as one Base64 line (no line break) when asked. A damaged file is kept aside
// before it is written over, and a write that fails is told to the player.
#include "framework/game_code.h"
#include "scripts/save/save_guard.h"

// (save) -> 0.
RValue* cll_Script_close_savefile(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc, RValue** args)
{
    ScopedStackFrame frame("cll_Script_close_savefile", 0);
    Game_ResultZero(result);
    if (!Game_True(Game_Arg(argc, args, 0))) {
        Game_CallDiscard(bf::ini_close, self, other);
        return result;
    }
    GameValue data, encoded;
    Game_Call(bf::ini_close, self, other, data.p());
    Game_Call(bf::base64_encode, self, other, encoded.p(), {data.p()});
    SaveGuard_Write(self, other, Game_Global(gv::current_file), encoded.p());
    rvalue_assign_cstring(Game_Global(gv::current_file), "");
    return result;
}
