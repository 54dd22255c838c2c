// game/scripts/model/d3d_model_create_2.cpp: d3d_model_create_2: a new, empty model: a vertex
// buffer, or a legacy model on the legacy platforms.
#include "scripts/model/model_layer.h"

// () -> the model handle.
RValue* cll_Script_d3d_model_create_2(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t, RValue**)
{
    ModelLayerFrame frame("cll_Script_d3d_model_create_2", result);
    frame.Line(1);
    const bool legacy = ModelLayer_Legacy(self);
    frame.Line(legacy ? 4 : 2);
    return Game_Call(legacy ? bf::d3d_model_create : bf::vertex_create_buffer, self, other, result);
}
