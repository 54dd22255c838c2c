// game/scripts/audio/audio_wrapper.h: the audio wrapper family: each wrapper forwards the first N
// of its arguments to its builtin (callers of the forms without _id pass the sound's name as one
// more argument, which is accepted and not used) and returns the builtin's answer or 0.
#pragma once
#include "framework/game_code.h"

// Calls builtin bf with the first n arguments (missing ones undefined); the answer goes to
// result when answer is set, else result stays 0.
inline RValue* Audio_Forward(int32_t bf, int32_t n, bool answer, QXObjectBase* self, QXObjectBase* other, RValue* result,
                             int32_t argc, RValue** args)
{
    Game_ResultZero(result);
    RValue* forwarded[3] = {};
    GameValue missing[3];
    for (int32_t i = 0; i < n; ++i)
        forwarded[i] = i < argc && args && args[i] ? args[i] : missing[i].p();
    const GameArgs list(forwarded, n);
    if (answer)
        Game_Call(bf, self, other, result, list);
    else
        Game_CallDiscard(bf, self, other, list);
    return result;
}

// Defines the wrapper script `name` over builtin bf with n forwarded arguments.
#define AUDIO_WRAPPER(name, bf, n, answer)                                                                            \
    RValue* name(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc, RValue** args)            \
    {                                                                                                                \
        ScopedStackFrame frame(#name, 0);                                                                            \
        return Audio_Forward(bf, n, answer, self, other, result, argc, args);                              \
    }
