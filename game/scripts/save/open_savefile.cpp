// game/scripts/save/open_savefile.cpp: open_savefile: makes a save file's document the current
// ini document; a missing file is created empty first.
#include "framework/game_code.h"

namespace {
// More lines than any save file holds: such a file is read as empty.
constexpr int32_t kMostLines = 1000000;

// file_text_eof of the handle; a missing answer counts as the end.
bool AtEnd(QXObjectBase* self, QXObjectBase* other, RValue* handle)
{
    GameValue eof;
    Game_Call(bf::file_text_eof, self, other, eof.p(), {handle});
    return !rvalue_is_real(eof.p()) || rvalue_real(eof.p()) > 0.5;
}
}  // namespace

// (name) -> 0; current_file = name.
RValue* cll_Script_open_savefile(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc, RValue** args)
{
    ScopedStackFrame frame("cll_Script_open_savefile", 0);
    Game_ResultZero(result);
    RValue* name = Game_Arg(argc, args, 0);
    rvalue_assign(Game_Global(gv::current_file), name);
    if (Game_CallReal(bf::file_exists, self, other, {name}) <= 0.5) {
        RValue* created = Game_Instance(self, iv::file_encoded2);
        Game_Call(bf::file_text_open_write, self, other, created, {name});
        Game_CallDiscard(bf::file_text_close, self, other, {created});
    }
    GameValue handle, text(""), line, hash("#");
    Game_Call(bf::file_text_open_read, self, other, handle.p(), {name});
    int32_t lines = 0;
    // A file that could not be opened reads as empty (its end test would never answer).
    const bool opened = rvalue_real(handle.p()) >= 0;
    while (opened && !AtEnd(self, other, handle.p())) {
        Game_Call(bf::file_text_readln, self, other, line.p(), {handle.p()});
        rvalue_add_assign(text.p(), line.p());
        rvalue_add_assign(text.p(), hash.p());
        if (++lines > kMostLines) {
            rvalue_assign_cstring(text.p(), "");
            break;
        }
    }
    Game_CallDiscard(bf::file_text_close, self, other, {handle.p()});
    GameValue decoded;
    Game_Call(bf::base64_decode, self, other, decoded.p(), {text.p()});
    Game_CallDiscard(bf::ini_open_from_string, self, other, {decoded.p()});
    return result;
}
