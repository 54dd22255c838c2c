// game/scripts/model/d3d_model_vertex_color_2.cpp: d3d_model_vertex_color_2: appends one
// vertex with its own colour and alpha.
#include "scripts/model/model_layer.h"

// (model, x, y, z, colour, alpha) -> 0.
RValue* cll_Script_d3d_model_vertex_color_2(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc,
                                            RValue** args)
{
    ModelLayerFrame frame("cll_Script_d3d_model_vertex_color_2", result);
    frame.Line(1);
    if (ModelLayer_Legacy(self)) [[unlikely]] {
        frame.Line(5);
        ModelLayer_Forward(bf::d3d_model_vertex_colour, self, other, argc, args, 6);
        return result;
    }
    const int32_t model = ModelLayer_Int(argc, args, 0);
    frame.Line(2);
    ModelLayer_Position(model, argc, args);
    frame.Line(3);
    vertex_colour_native(model, ModelLayer_Int(argc, args, 4), ModelLayer_Float(argc, args, 5));
    return result;
}
