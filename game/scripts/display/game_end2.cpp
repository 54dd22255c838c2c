// game/scripts/display/game_end2.cpp: game_end2: ends the game after this frame.
#include "framework/game_code.h"

// () -> 0.
RValue* cll_Script_game_end2(QXObjectBase* self, QXObjectBase* other, RValue* result, [[maybe_unused]] int32_t argc,
                             [[maybe_unused]] RValue** args)
{
    ScopedStackFrame frame("cll_Script_game_end2", 0);
    Game_ResultZero(result);
    // The engine ends the game later, so this call returns and the caller's remaining code still
    // runs.
    Game_NativeDiscard(bn::game_end, self, other);
    return result;
}
