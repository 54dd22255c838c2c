// game/scripts/input/string_trim.cpp: string_trim: a text without its leading and trailing
// spaces (only the space character; tabs and line breaks stay).
#include "framework/game_code.h"

namespace {
// Whether the character of s at position (1-based; below 2 reads the first) is one space.
bool SpaceAt(QXObjectBase* self, QXObjectBase* other, RValue* s, double position)
{
    GameValue at(position), c, space(" ");
    Game_Call(bf::string_char_at, self, other, c.p(), {s, at.p()});
    return Game_ValueEqual(c.p(), space.p());
}
}  // namespace

// (text) -> the trimmed text.
RValue* cll_Script_string_trim(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc, RValue** args)
{
    ScopedStackFrame frame("cll_Script_string_trim", 0);
    GameValue s;
    rvalue_assign(s.p(), Game_Arg(argc, args, 0));
    GameValue one(1.0);
    while (SpaceAt(self, other, s.p(), 0))
        Game_Call(bf::string_delete, self, other, s.p(), {s.p(), one.p(), one.p()});
    for (;;) {
        GameValue length(Game_CallReal(bf::string_length, self, other, {s.p()}));
        if (!SpaceAt(self, other, s.p(), rvalue_real(length.p())))
            break;
        GameValue shorter(rvalue_real(length.p()) - 1);
        Game_Call(bf::string_copy, self, other, s.p(), {s.p(), one.p(), shorter.p()});
    }
    rvalue_assign(result, s.p());
    return result;
}
