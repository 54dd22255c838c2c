// game/scripts/model/d3d_model_primitive_begin_2.cpp: d3d_model_primitive_begin_2: starts
// writing a model: the vertex buffer begun in the format (the kind is not kept: the draw names
// it), or a begin of that kind recorded in the legacy model (the format is not used).
#include "scripts/model/model_layer.h"

// (model, format, kind) -> 0.
RValue* cll_Script_d3d_model_primitive_begin_2(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc,
                                               RValue** args)
{
    ModelLayerFrame frame("cll_Script_d3d_model_primitive_begin_2", result);
    frame.Line(1);
    if (ModelLayer_Legacy(self)) {
        frame.Line(4);
        Game_CallDiscard(bf::d3d_model_primitive_begin, self, other,
                         {ModelLayer_Arg(argc, args, 0), ModelLayer_Arg(argc, args, 2)});
        return result;
    }
    frame.Line(2);
    vertex_begin_native(ModelLayer_Int(argc, args, 0), ModelLayer_Int(argc, args, 1));
    return result;
}
