// game/scripts/input/keyboard_check_2.cpp: keyboard_check_2: whether a key is held; the keyboard
// number is not read.
#include "scripts/input/input_wrapper.h"

// (keyboard, key) -> keyboard_check(key).
RValue* cll_Script_keyboard_check_2(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc, RValue** args)
{
    ScopedStackFrame frame("cll_Script_keyboard_check_2", 0);
    return Input_ForwardNative(bn::keyboard_check, 1, 1, self, other, result, argc, args);
}
