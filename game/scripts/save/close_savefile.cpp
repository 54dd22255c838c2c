// game/scripts/save/close_savefile.cpp: close_savefile: closes the current ini document, writing
// it to current_file as one Base64 line (no line break) when asked.
#include "framework/game_code.h"

// (save) -> 0.
RValue* cll_Script_close_savefile(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc, RValue** args)
{
    ScopedStackFrame frame("cll_Script_close_savefile", 0);
    Game_ResultZero(result);
    if (!Game_True(Game_Arg(argc, args, 0))) {
        Game_CallDiscard(bf::ini_close, self, other);
        return result;
    }
    GameValue data, encoded, handle;
    Game_Call(bf::ini_close, self, other, data.p());
    Game_Call(bf::base64_encode, self, other, encoded.p(), {data.p()});
    Game_Call(bf::file_text_open_write, self, other, handle.p(), {Game_Global(gv::current_file)});
    Game_CallDiscard(bf::file_text_write_string, self, other, {handle.p(), encoded.p()});
    Game_CallDiscard(bf::file_text_close, self, other, {handle.p()});
    rvalue_assign_cstring(Game_Global(gv::current_file), "");
    return result;
}
