// game/scripts/input/input_wrapper.h: the input wrapper family: each keyboard, gamepad or pointer
// wrapper hands some of its arguments to one builtin and answers exactly what the builtin answers.
// The keyboard wrappers take a keyboard number first, which this game (one keyboard) never reads.
#pragma once
#include "framework/game_code.h"

// The n arguments from first on (missing ones undefined) as a call's list.
struct InputArgs {
    RValue* forwarded[2] = {};
    GameValue missing[2];
    GameArgs list;
    InputArgs(int32_t argc, RValue** args, int32_t first, int32_t n)
    {
        for (int32_t i = 0; i < n; ++i)
            forwarded[i] = first + i < argc && args && args[first + i] ? args[first + i] : missing[i].p();
        list = GameArgs(forwarded, n);
    }
};

// Calls builtin reference bf with n arguments from first on; its answer is the result.
inline RValue* Input_Forward(int32_t bf, int32_t first, int32_t n, QXObjectBase* self, QXObjectBase* other,
                             RValue* result, int32_t argc, RValue** args)
{
    InputArgs forward(argc, args, first, n);
    return Game_Call(bf, self, other, result, forward.list);
}

// Calls the typed native bn with n arguments from first on; its answer is the result.
inline RValue* Input_ForwardNative(int32_t bn, int32_t first, int32_t n, QXObjectBase* self, QXObjectBase* other,
                                   RValue* result, int32_t argc, RValue** args)
{
    InputArgs forward(argc, args, first, n);
    return Game_Native(bn, self, other, result, forward.list);
}

// Defines the wrapper script `name` over builtin reference bf with n arguments from first on.
#define INPUT_WRAPPER(name, bf, first, n)                                                                        \
    RValue* name(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc, RValue** args)            \
    {                                                                                                            \
        ScopedStackFrame frame(#name, 0);                                                                        \
        return Input_Forward(bf, first, n, self, other, result, argc, args);                                     \
    }

// Defines the keyboard query `name` that answers a fixed number whatever it is given.
#define INPUT_FIXED(name, answer)                                                                                \
    RValue* name(QXObjectBase*, QXObjectBase*, RValue* result, int32_t, RValue**)                                \
    {                                                                                                            \
        ScopedStackFrame frame(#name, 0);                                                                        \
        rvalue_set_real(result, answer);                                                                         \
        return result;                                                                                           \
    }
