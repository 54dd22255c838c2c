// game/scripts/model/d3d_model_vertex_texture_2.cpp: d3d_model_vertex_texture_2: appends one
// textured vertex, always opaque white.
#include "scripts/model/model_layer.h"

// (model, x, y, z, u, v) -> 0.
RValue* cll_Script_d3d_model_vertex_texture_2(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc,
                                              RValue** args)
{
    ModelLayerFrame frame("cll_Script_d3d_model_vertex_texture_2", result);
    frame.Line(1);
    if (ModelLayer_Legacy(self)) {
        frame.Line(6);
        // Six covers the whole argument list, model to v. The builtin's own result is dropped, so
        // the caller still gets the 0 stored by the frame's constructor.
        ModelLayer_Forward(bf::d3d_model_vertex_texture, self, other, argc, args, 6);
        return result;
    }
    const int32_t model = ModelLayer_Int(argc, args, 0);
    ModelLayer_WhiteVertex(frame, model, argc, args);
    frame.Line(4);
    vertex_texcoord_native(model, ModelLayer_Float(argc, args, 4), ModelLayer_Float(argc, args, 5));
    return result;
}
