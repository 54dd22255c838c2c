// game/scripts/model/d3d_model_destroy_2.cpp: d3d_model_destroy_2: frees a model: its vertex
// buffer, or its legacy model.
#include "scripts/model/model_layer.h"

// (model) -> 0.
RValue* cll_Script_d3d_model_destroy_2(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc,
                                       RValue** args)
{
    ModelLayerFrame frame("cll_Script_d3d_model_destroy_2", result);
    frame.Line(1);
    const bool legacy = ModelLayer_Legacy(self);
    frame.Line(legacy ? 4 : 2);
    ModelLayer_Forward(legacy ? bf::d3d_model_destroy : bf::vertex_delete_buffer, self, other, argc, args, 1);
    return result;
}
