// game/objects/obj_button/create.cpp: obj_button's Create and Room Start: every variable of the
// menu button with its default (the instance's creation code then sets what its screen needs),
// and the hit rectangle's edges from the position and sprite size.
#include "objects/obj_button/button.h"

namespace {
// The right and bottom edges from the position and the sprite's size at its scale.
void Edges(QXObjectBase* self)
{
    Button_Set(self, iv::x2, Game_BuiltinReal(self, bv::x) + Game_BuiltinReal(self, bv::sprite_width));
    Button_Set(self, iv::y2, Game_BuiltinReal(self, bv::y) + Game_BuiltinReal(self, bv::sprite_height));
}
}  // namespace

// Create.
void cll_Object_obj_button_Create_0(QXObjectBase* self, QXObjectBase*)
{
    ScopedStackFrame frame("cll_Object_obj_button_Create_0", 0);
    Button_Set(self, iv::highlighted, 0);
    Button_Set(self, iv::pressed, 0);
    Button_Set(self, iv::index, 1);
    Edges(self);
    rvalue_assign_cstring(Game_Instance(self, iv::text), "");
    rvalue_assign_cstring(Game_Instance(self, iv::text_2), "");
    Button_Set(self, iv::center_text, 0);
    rvalue_assign(Game_Instance(self, iv::old_mouse_x), Game_Global(gv::cursor_x));
    rvalue_assign(Game_Instance(self, iv::old_mouse_y), Game_Global(gv::cursor_y));
    for (int32_t link : {iv::go_left_index, iv::go_right_index, iv::go_up_index, iv::go_down_index})
        Button_Set(self, link, -1);
    Button_Set(self, iv::disabled, 0);
    Button_Set(self, iv::disabled_for_pause, 0);
    Button_Set(self, iv::start_xscale, Game_BuiltinReal(self, bv::image_xscale));
    Button_Set(self, iv::start_yscale, Game_BuiltinReal(self, bv::image_yscale));
    Button_Set(self, iv::start_x, Game_BuiltinReal(self, bv::x));
    Button_Set(self, iv::start_y, Game_BuiltinReal(self, bv::y));
    const struct {
        int32_t slot;
        double value;
    } kDefaults[] = {
        {iv::anchor_bottom, 0}, {iv::image, -1},    {iv::for_dialog, 0}, {iv::hoovered, 0},   {iv::was_pressed_down, 0},
        {iv::hmtl_export_success, 0}, {iv::my_level, -1}, {iv::my_model, -1}, {iv::text_size, 1}, {iv::has_arrows, 0},
        {iv::left_arrow, 0}, {iv::right_arrow, 0}, {iv::show_present, 0}, {iv::bar_min, -1}, {iv::bar_max, -1},
        {iv::bar_value, -1}, {iv::blink, 0},
    };
    for (const auto& d : kDefaults)
        Button_Set(self, d.slot, d.value);
}

// Room Start.
void cll_Object_obj_button_Other_4(QXObjectBase* self, QXObjectBase*)
{
    ScopedStackFrame frame("cll_Object_obj_button_Other_4", 0);
    Edges(self);
}
