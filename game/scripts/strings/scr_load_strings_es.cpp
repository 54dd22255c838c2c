// game/scripts/strings/scr_load_strings_es.cpp: scr_load_strings_es: sets the Spanish texts
// when the language is Spanish (is_spanish above 0.5).
#include "framework/game_code.h"
#include "scripts/strings/string_table.h"

// () -> 0.
RValue* cll_Script_scr_load_strings_es(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t, RValue**)
{
    ScopedStackFrame frame("cll_Script_scr_load_strings_es", 0);
    Game_ResultZero(result);
    if (!Game_True(Game_Global(gv::is_spanish)))
        return result;
    StringTable_Apply(kGameStringsSpanish, self);
    StringTable_Finish(kGameStringsSpanish, self, other);
    return result;
}
