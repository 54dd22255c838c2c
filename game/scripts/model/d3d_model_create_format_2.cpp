// game/scripts/model/d3d_model_create_format_2.cpp: d3d_model_create_format_2: a new vertex
// format, the same on both back ends: a 3D position, then a colour, texture coordinates and a
// normal as their flags ask, always in that order.
#include "scripts/model/model_layer.h"

namespace {
// Calls a format builtin with no arguments, its result dropped.
void Add(int32_t bf, QXObjectBase* self, QXObjectBase* other) { Game_CallDiscard(bf, self, other); }

// A flag is set when its number is greater than 0.5 (0.5 and NaN are not).
bool Flag(int32_t argc, RValue** args, int32_t i) { return ModelLayer_Real(argc, args, i) > 0.5; }
}  // namespace

// (texture flag, colour flag, normal flag) -> the format code.
RValue* cll_Script_d3d_model_create_format_2(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc,
                                             RValue** args)
{
    ModelLayerFrame frame("cll_Script_d3d_model_create_format_2", result);
    frame.Line(1);
    Add(bf::vertex_format_begin, self, other);
    frame.Line(2);
    Add(bf::vertex_format_add_position_3d, self, other);
    frame.Line(3);
    if (Flag(argc, args, 1)) {
        frame.Line(4);
        Add(bf::vertex_format_add_colour, self, other);
    }
    frame.Line(6);
    if (Flag(argc, args, 0)) {
        frame.Line(7);
        Add(bf::vertex_format_add_textcoord, self, other);
    }
    frame.Line(9);
    if (Flag(argc, args, 2)) {
        frame.Line(10);
        Add(bf::vertex_format_add_normal, self, other);
    }
    frame.Line(12);
    return Game_Call(bf::vertex_format_end, self, other, result);
}
