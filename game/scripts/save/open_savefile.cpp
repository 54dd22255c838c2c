// game/scripts/save/open_savefile.cpp: open_savefile: makes a save file's document the current
// ini document. Only the file's first line is read (the one line the game writes), up to a byte
// cap; a missing file gives an empty document and is not created (it appears when first
// written, whole); a file that can't be used is told and gives an empty document; a file that
// did not decode whole is marked to be kept aside before it is written again.
#include "framework/game_code.h"
#include "scripts/save/save_guard.h"

// (name) -> 0; current_file = name.
RValue* cll_Script_open_savefile(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc, RValue** args)
{
    ScopedStackFrame frame("cll_Script_open_savefile", 0);
    Game_ResultZero(result);
    RValue* name = Game_Arg(argc, args, 0);
    rvalue_assign(Game_Global(gv::current_file), name);
    const std::string file = SaveGuard_Text(name);
    const SaveLine read = SaveGuard_Read(file);
    GameValue text, decoded;
    RValue_SetString(text.p(), read.line.c_str());
    Game_Call(bf::base64_decode, self, other, decoded.p(), {text.p()});
    SaveGuard_MarkDamaged(file, read.holdsBytes && !SaveGuard_DecodedWhole(read, decoded.p()));
    Game_CallDiscard(bf::ini_open_from_string, self, other, {decoded.p()});
    return result;
}
