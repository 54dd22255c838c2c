// game/scripts/model/d3d_model_draw_2.cpp: d3d_model_draw_2: draws a model under the current
// world transform: a vertex buffer as primitives of the kind given here, a legacy model at
// (0, 0, 0) with the kind it recorded. The handle -1 (a model its level set did not build, or
// one its destroyer freed) draws nothing.
#include "scripts/model/model_layer.h"

// (model, kind, texture) -> 0.
RValue* cll_Script_d3d_model_draw_2(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc,
                                    RValue** args)
{
    ModelLayerFrame frame("cll_Script_d3d_model_draw_2", result);
    frame.Line(1);
    RValue* model = ModelLayer_Arg(argc, args, 0);
    if (rvalue_kind(model) == VALUE_NUMBER && model->val == -1)
        return result;
    if (ModelLayer_Legacy(self)) {
        frame.Line(4);
        GameValue zero(0.0);
        Game_CallDiscard(bf::d3d_model_draw, self, other,
                         {model, zero.p(), zero.p(), zero.p(), ModelLayer_Arg(argc, args, 2)});
        return result;
    }
    frame.Line(2);
    Game_CallDiscard(bf::vertex_submit, self, other, {model, ModelLayer_Arg(argc, args, 1), ModelLayer_Arg(argc, args, 2)});
    return result;
}
