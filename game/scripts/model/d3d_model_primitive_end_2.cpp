// game/scripts/model/d3d_model_primitive_end_2.cpp: d3d_model_primitive_end_2: finishes a
// model: the vertex buffer ended and frozen (it stays in memory where the device makes no
// buffers), or an end recorded in the legacy model.
#include "scripts/model/model_layer.h"

// (model) -> 0.
RValue* cll_Script_d3d_model_primitive_end_2(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc,
                                             RValue** args)
{
    ModelLayerFrame frame("cll_Script_d3d_model_primitive_end_2", result);
    frame.Line(1);
    if (ModelLayer_Legacy(self)) {
        frame.Line(5);
        ModelLayer_Forward(bf::d3d_model_primitive_end, self, other, argc, args, 1);
        return result;
    }
    frame.Line(2);
    vertex_end_native(ModelLayer_Int(argc, args, 0));
    frame.Line(3);
    ModelLayer_Forward(bf::vertex_freeze, self, other, argc, args, 1);
    return result;
}
