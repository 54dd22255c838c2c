// game/scripts/model/rectangle_colour_create.cpp: rectangle_colour_create: the sky
// background's flat quad with one colour per corner, built as a triangle fan through the model
// layer at the calling instance's depth. The caller draws it as a fan again (a frozen buffer
// drawn as a fan needs release mode, which the game turns on at its start).
#include "scripts/model/model_layer.h"

// (x1, y1, x2, y2, colour 1, colour 2, colour 3, colour 4, flag) -> the model handle, or 0 when
// the flag (greater than 0.5) asks for none.
RValue* cll_Script_rectangle_colour_create(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc,
                                           RValue** args)
{
    ModelLayerFrame frame("cll_Script_rectangle_colour_create", result);
    frame.Line(1);
    if (ModelLayer_Real(argc, args, 8) > 0.5)
        return result;
    GameValue model, format, scratch, zero(0.0), one(1.0), fan(6.0);
    frame.Line(15);
    cll_Script_d3d_model_create_2(self, other, model.p(), 0, nullptr);
    frame.Line(16);
    RValue* flags[3] = {zero.p(), one.p(), zero.p()};
    cll_Script_d3d_model_create_format_2(self, other, format.p(), 3, flags);
    RValue* begin[3] = {model.p(), format.p(), fan.p()};
    cll_Script_d3d_model_primitive_begin_2(self, other, scratch.p(), 3, begin);
    // The corners in fan order: (x1, y1), (x2, y1), (x2, y2), (x1, y2), colours 1 to 4.
    static constexpr int32_t kCorner[4][2] = {{0, 1}, {2, 1}, {2, 3}, {0, 3}};
    for (int32_t k = 0; k < 4; ++k) {
        frame.Line(17 + k);
        GameValue depth;
        Game_GetBuiltinVar(self, bv::depth, depth.p());
        RValue* vertex[6] = {model.p(),   ModelLayer_Arg(argc, args, kCorner[k][0]), ModelLayer_Arg(argc, args, kCorner[k][1]),
                             depth.p(), ModelLayer_Arg(argc, args, 4 + k),           one.p()};
        cll_Script_d3d_model_vertex_color_2(self, other, scratch.p(), 6, vertex);
    }
    frame.Line(21);
    RValue* end[1] = {model.p()};
    cll_Script_d3d_model_primitive_end_2(self, other, scratch.p(), 1, end);
    frame.Line(22);
    rvalue_assign(result, model.p());
    return result;
}
