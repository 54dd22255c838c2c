// game/scripts/model/d3d_model_vertex_color_baked.cpp: d3d_model_vertex_color_baked: appends
// one coloured vertex placed by the matrix in global.cur_matrix, so that a caller can bake
// several placed pieces into one model.
//
// The placed point is ((M[0]x + M[1]y) + M[2]z) + M[12], ((M[4]x + M[5]y) + M[6]z) + M[13],
// ((M[8]x + M[9]y) + M[10]z) + M[14]: the rows of M, not its columns, and no division by w.
// With the translation-and-scale matrices the callers build the two agree. Each element is
// read with the array access of compiled code (an array error stops the game) and each product
// and sum is a value operation, the element on the left.
#include "scripts/model/model_layer.h"

namespace {
// One coordinate of the placed point: row r of M against (x, y, z), plus M[t].
void Placed(RValue* out, RValue* m, int32_t r, RValue* x, RValue* y, RValue* z, int32_t t)
{
    GameValue mx, my, mz, sum, sum2;
    rvalue_mul(mx.p(), rvalue_array_ref(m, r), x);
    rvalue_mul(my.p(), rvalue_array_ref(m, r + 1), y);
    rvalue_mul(mz.p(), rvalue_array_ref(m, r + 2), z);
    rvalue_add(sum.p(), mx.p(), my.p());
    rvalue_add(sum2.p(), sum.p(), mz.p());
    rvalue_add(out, sum2.p(), rvalue_array_ref(m, t));
}

// The three placed coordinates into placed.
void PlacePoint(RValue* m, int32_t argc, RValue** args, GameValue placed[3])
{
    RValue* x = ModelLayer_Arg(argc, args, 1);
    RValue* y = ModelLayer_Arg(argc, args, 2);
    RValue* z = ModelLayer_Arg(argc, args, 3);
    for (int32_t i = 0; i < 3; ++i)
        Placed(placed[i].p(), m, 4 * i, x, y, z, 12 + i);
}
}  // namespace

// (model, x, y, z, colour, alpha) -> 0.
RValue* cll_Script_d3d_model_vertex_color_baked(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc,
                                                RValue** args)
{
    ModelLayerFrame frame("cll_Script_d3d_model_vertex_color_baked", result);
    RValue* m = Game_Global(gv::cur_matrix);
    GameValue placed[3];
    frame.Line(1);
    if (ModelLayer_Legacy(self)) {
        frame.Line(8);
        PlacePoint(m, argc, args, placed);
        Game_CallDiscard(bf::d3d_model_vertex_colour, self, other,
                         {ModelLayer_Arg(argc, args, 0), placed[0].p(), placed[1].p(), placed[2].p(),
                          ModelLayer_Arg(argc, args, 4), ModelLayer_Arg(argc, args, 5)});
        return result;
    }
    const int32_t model = ModelLayer_Int(argc, args, 0);
    frame.Line(2);
    PlacePoint(m, argc, args, placed);
    RValue* p[3] = {placed[0].p(), placed[1].p(), placed[2].p()};
    vertex_position_3d_native(model, ModelLayer_Float(3, p, 0), ModelLayer_Float(3, p, 1), ModelLayer_Float(3, p, 2));
    frame.Line(6);
    vertex_colour_native(model, ModelLayer_Int(argc, args, 4), ModelLayer_Float(argc, args, 5));
    return result;
}
