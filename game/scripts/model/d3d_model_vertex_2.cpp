// game/scripts/model/d3d_model_vertex_2.cpp: d3d_model_vertex_2: appends one vertex, opaque
// white on the vertex-buffer back end (a legacy vertex takes the draw colour).
#include "graphics/vertex_builder.h"
#include "scripts/model/model_layer.h"

// (model, x, y, z) -> 0.
RValue* cll_Script_d3d_model_vertex_2(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc,
                                      RValue** args)
{
    ModelLayerFrame frame("cll_Script_d3d_model_vertex_2", result);
    frame.Line(1);
    if (ModelLayer_Legacy(self)) {
        frame.Line(5);
        Game_CallDiscard(bf::d3d_model_vertex, self, other,
                         {ModelLayer_Arg(argc, args, 0), ModelLayer_Arg(argc, args, 1), ModelLayer_Arg(argc, args, 2),
                          ModelLayer_Arg(argc, args, 3)});
        return result;
    }
    const int32_t model = ModelLayer_Int(argc, args, 0);
    frame.Line(2);
    vertex_position_3d_native(model, ModelLayer_Float(argc, args, 1), ModelLayer_Float(argc, args, 2),
                              ModelLayer_Float(argc, args, 3));
    frame.Line(3);
    vertex_colour_native(model, kModelWhite, 1.0f);
    return result;
}
