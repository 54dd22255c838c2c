// game/scripts/input/keyboard_get_description_2.cpp: keyboard_get_description_2: the description of
// keyboard k; always the empty text.
#include "scripts/input/input_wrapper.h"

// (keyboard) -> "".
RValue* cll_Script_keyboard_get_description_2(QXObjectBase*, QXObjectBase*, RValue* result, int32_t, RValue**)
{
    ScopedStackFrame frame("cll_Script_keyboard_get_description_2", 0);
    RValue_SetString(result, "");
    return result;
}
