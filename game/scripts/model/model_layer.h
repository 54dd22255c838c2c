// game/scripts/model/model_layer.h: what the model-building wrappers share: the back-end test
// (os_type read afresh on every call), the conversion of arguments for the vertex builder's
// typed entries, and the stack-trace frame whose line each wrapper sets before every step.
//
// A model is a vertex buffer (frozen when finished) on every platform but the three Windows
// ones (os_uwp 18, os_win8native 9, os_winphone 7), where it is a legacy model recording its
// commands. A handle carries no mark of its back end: the two tables count from 0 each.
#pragma once
#include "framework/game_code.h"

#include "core/builtin_table.h"
#include "core/epsilon.h"
#include "core/value_convert.h"
#include "graphics/vertex_builder.h"
#include "object/builtin_vars.h"
#include "runner/link_record.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

// c_white: the colour of every vertex that names none.
inline constexpr int32_t kModelWhite = 16777215;

// The platform codes that take the legacy back end, in the order they are tested.
inline constexpr int32_t kModelLegacyPlatforms[3] = {18, 9, 7};

// True when os_type names a legacy platform: read three times through self, one read (a call
// of the variable's getter) per code, each compared within the comparison epsilon (a value
// that is no number never equals). Every vertex pays for this test: the getter is looked up
// once per test.
inline bool ModelLayer_Legacy(QXObjectBase* self)
{
    const BuiltinVarRecord* record = Variable_BuiltinRecord(g_GameVariables[kGameSlotCount + bv::os_type].id);
    if (!record)
        return false;  // unbound: undefined, never equal
    for (int32_t code : kModelLegacyPlatforms) {
        RValue os = {{0.0}, 0, VALUE_UNDEFINED};
        record->getter(self, kGameNoIndex, &os);
        const bool equal = rvalue_kind(&os) == VALUE_NUMBER ? std::fabs(os.val - code) <= g_MathEpsilon
                                                            : rvalue_equals_int(&os, code);
        rvalue_destroy(&os);
        if (equal)
            return true;
    }
    return false;
}

// Argument i as a double when it is no number (or missing: undefined), by the real conversion.
[[gnu::noinline]] inline double ModelLayer_RealSlow(int32_t argc, RValue** args, int32_t i)
{
    return rvalue_real(Game_Arg(argc, args, i));
}
// Argument i as a double: a number as it is, any other kind by the real conversion (undefined
// where the caller passed fewer).
inline double ModelLayer_Real(int32_t argc, RValue** args, int32_t i)
{
    RValue* v = i < argc && args ? args[i] : nullptr;
    if (v && rvalue_kind(v) == VALUE_NUMBER) [[likely]]
        return v->val;
    return ModelLayer_RealSlow(argc, args, i);
}
// Argument i truncated toward zero to a 32-bit integer (a handle, a format or a colour).
inline int32_t ModelLayer_Int(int32_t argc, RValue** args, int32_t i)
{
    const double d = ModelLayer_Real(argc, args, i);
    if (d > -2147483649.0 && d < 2147483648.0) [[likely]]
        return int32_t(d);
    return Value_DoubleToInt32(d);
}
// Argument i as a 32-bit float (a coordinate, a texture coordinate or an alpha).
inline float ModelLayer_Float(int32_t argc, RValue** args, int32_t i)
{
    const double d = ModelLayer_Real(argc, args, i);
    if (std::fabs(d) <= double(FLT_MAX)) [[likely]]
        return float(d);
    return Value_DoubleToFloat(d);
}
// Argument i, or undefined when the caller passed fewer (passed on to a builtin unchanged).
inline RValue* ModelLayer_Arg(int32_t argc, RValue** args, int32_t i) { return Game_Arg(argc, args, i); }

// Calls builtin bf through the dispatcher with the first n arguments as the caller gave them
// (undefined where it gave fewer), its result dropped: the legacy back end's road.
inline void ModelLayer_Forward(int32_t bf, QXObjectBase* self, QXObjectBase* other, int32_t argc, RValue** args, int32_t n)
{
    RValue* list[6] = {};
    for (int32_t i = 0; i < n && i < 6; ++i)
        list[i] = Game_Arg(argc, args, i);
    GameValue scratch;
    Call_BuiltinFunction(self, other, scratch.p(), n, g_GameBuiltins[bf].index, list);
}

// Appends arguments 1 to 3 as the vertex's position (the typed entry).
inline void ModelLayer_Position(int32_t model, int32_t argc, RValue** args)
{
    vertex_position_3d_native(model, ModelLayer_Float(argc, args, 1), ModelLayer_Float(argc, args, 2),
                              ModelLayer_Float(argc, args, 3));
}

// A wrapper's stack-trace frame: pushed with line 0 and the result set to the number 0.
struct ModelLayerFrame {
    ModelLayerFrame(const char* name, RValue* result) : scoped(name, 0)
    {
        rvalue_set_undefined(result);  // released when it held something
        result->val = 0;
        result->kind = VALUE_NUMBER;
    }
    // Sets the line of the next step.
    void Line(int32_t line) { scoped.frame.line = line; }
    ScopedStackFrame scoped;
};

// Lines 2 and 3 of the plain and the textured vertex: arguments 1 to 3 as the position, then
// opaque white (c_white, alpha 1).
inline void ModelLayer_WhiteVertex(ModelLayerFrame& frame, int32_t model, int32_t argc, RValue** args)
{
    frame.Line(2);
    ModelLayer_Position(model, argc, args);
    frame.Line(3);
    vertex_colour_native(model, kModelWhite, 1.0f);
}
