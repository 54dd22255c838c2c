// game/objects/obj_menu_image/image.cpp: obj_menu_image, a picture of a menu screen: its creation
// position is its top-left corner in the 1024 x 768 design space, and every step it is placed and
// sized for the window and the interface scale, then drawn stretched to that box.
#include "framework/game_code.h"

namespace {
double Own(QXObjectBase* self, int32_t slot) { return rvalue_real(Game_Instance(self, slot)); }
void SetOwn(QXObjectBase* self, int32_t slot, double v) { rvalue_set_real(Game_Instance(self, slot), v); }
void SetBuiltin(QXObjectBase* self, int32_t bv, double v)
{
    GameValue value(v);
    Game_SetBuiltinVar(self, bv, value.p());
}
}  // namespace

// Create: scales 1, no box yet.
void cll_Object_obj_menu_image_Create_0(QXObjectBase* self, QXObjectBase*)
{
    ScopedStackFrame frame("cll_Object_obj_menu_image_Create_0", 0);
    SetOwn(self, iv::image_scale, 1);
    SetOwn(self, iv::x2, 0);
    SetOwn(self, iv::y2, 0);
    SetOwn(self, iv::start_xscale, 1);
    SetOwn(self, iv::start_yscale, 1);
}

// Step: the design position mapped to the window, the scales times s, and the box's far edges.
void cll_Object_obj_menu_image_Step_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_menu_image_Step_0", 0);
    const double s = rvalue_real(Game_Global(gv::s));
    const double x = rvalue_real(Game_Global(gv::width)) / 2 + (Game_BuiltinReal(self, bv::xstart) - 512) * s;
    const double y = rvalue_real(Game_Global(gv::height)) / 2 + (Game_BuiltinReal(self, bv::ystart) - 384) * s;
    SetBuiltin(self, bv::x, x);
    SetBuiltin(self, bv::y, y);
    const double xscale = Own(self, iv::start_xscale) * s, yscale = Own(self, iv::start_yscale) * s;
    SetBuiltin(self, bv::image_xscale, xscale);
    SetBuiltin(self, bv::image_yscale, yscale);
    RValue* image = Game_Instance(self, iv::image);
    const double scale = Own(self, iv::image_scale);
    SetOwn(self, iv::x2, x + Game_CallReal(bf::background_get_width, self, other, {image}) * xscale * scale);
    SetOwn(self, iv::y2, y + Game_CallReal(bf::background_get_height, self, other, {image}) * yscale * scale);
}

// Draw: the picture stretched over its box.
void cll_Object_obj_menu_image_Draw_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_menu_image_Draw_0", 0);
    const double x = Game_BuiltinReal(self, bv::x), y = Game_BuiltinReal(self, bv::y);
    GameValue px(x), py(y), w(Own(self, iv::x2) - x), h(Own(self, iv::y2) - y);
    Game_CallDiscard(bf::draw_background_stretched, self, other, {Game_Instance(self, iv::image), px.p(), py.p(), w.p(), h.p()});
}
