// game/scripts/model/model_layer.h: what the model-building wrappers share: the back-end test
// (os_type read afresh on every call), the conversion of arguments for the vertex builder's
// typed entries, and the stack-trace frame whose line each wrapper sets before every step.
//
// A model is a vertex buffer (frozen when finished) on every platform but the three Windows
// ones (os_uwp 18, os_win8native 9, os_winphone 7), where it is a legacy model recording its
// commands. A handle carries no mark of its back end: the two tables count from 0 each.
#pragma once
#include "framework/game_code.h"

#include "core/value_convert.h"

#include <cstdint>

// c_white: the colour of every vertex that names none.
inline constexpr int32_t kModelWhite = 16777215;

// The platform codes that take the legacy back end, in the order they are tested.
inline constexpr int32_t kModelLegacyPlatforms[3] = {18, 9, 7};

// True when os_type names a legacy platform: read three times through self, one read per
// code, each compared within the comparison epsilon (a value that is no number never equals).
inline bool ModelLayer_Legacy(QXObjectBase* self)
{
    for (int32_t code : kModelLegacyPlatforms) {
        GameValue os;
        Game_GetBuiltinVar(self, bv::os_type, os.p());
        if (rvalue_equals_int(os.p(), code))
            return true;
    }
    return false;
}

// Argument i as a double: a number as it is, any other kind by the real conversion.
inline double ModelLayer_Real(int32_t argc, RValue** args, int32_t i)
{
    RValue* v = Game_Arg(argc, args, i);
    return rvalue_kind(v) == VALUE_NUMBER ? v->val : rvalue_real(v);
}
// Argument i truncated toward zero to a 32-bit integer (a handle, a format or a colour).
inline int32_t ModelLayer_Int(int32_t argc, RValue** args, int32_t i)
{
    return Value_DoubleToInt32(ModelLayer_Real(argc, args, i));
}
// Argument i as a 32-bit float (a coordinate, a texture coordinate or an alpha).
inline float ModelLayer_Float(int32_t argc, RValue** args, int32_t i)
{
    return Value_DoubleToFloat(ModelLayer_Real(argc, args, i));
}
// Argument i, or undefined when the caller passed fewer (passed on to a builtin unchanged).
inline RValue* ModelLayer_Arg(int32_t argc, RValue** args, int32_t i) { return Game_Arg(argc, args, i); }

// A wrapper's stack-trace frame: pushed with line 0 and the result set to the number 0.
struct ModelLayerFrame {
    ModelLayerFrame(const char* name, RValue* result) : scoped(name, 0) { Game_ResultZero(result); }
    // Sets the line of the next step.
    void Line(int32_t line) { scoped.frame.line = line; }
    ScopedStackFrame scoped;
};
