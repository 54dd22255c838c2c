// game/scripts/model/d3d_model_vertex_2.cpp: d3d_model_vertex_2: appends one vertex, opaque
// white on the vertex-buffer back end (a legacy vertex takes the draw colour).
#include "scripts/model/model_layer.h"

// (model, x, y, z) -> 0.
RValue* cll_Script_d3d_model_vertex_2(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc,
                                      RValue** args)
{
    ModelLayerFrame frame("cll_Script_d3d_model_vertex_2", result);
    frame.Line(1);
    if (ModelLayer_Legacy(self)) {
        frame.Line(5);
        ModelLayer_Forward(bf::d3d_model_vertex, self, other, argc, args, 4);
        return result;
    }
    const int32_t model = ModelLayer_Int(argc, args, 0);
    ModelLayer_WhiteVertex(frame, model, argc, args);
    return result;
}
