// game/scripts/dialog/scr_create_dialog_button.cpp: scr_create_dialog_button: one button of the
// calling dialog, sized 1.5 x 2.5, its left and right links wrapping among the dialog's buttons
// and its up and down links going nowhere.
#include "framework/game_assets.h"
#include "scripts/dialog/dialog.h"

#include <algorithm>

namespace {
void Set(QXObjectBase* s, int32_t slot, double v) { rvalue_set_real(Game_Instance(s, slot), v); }
void SetBuiltin(QXObjectBase* s, int32_t bv, double v)
{
    // Built-in variables are set through a value object, not a plain double.
    GameValue value(v);
    Game_SetBuiltinVar(s, bv, value.p());
}
}  // namespace

// (text, left edge in design pixels) -> 0, in the dialog's context.
RValue* cll_Script_scr_create_dialog_button(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc,
                                            RValue** args)
{
    ScopedStackFrame frame("cll_Script_scr_create_dialog_button", 0);
    Game_ResultZero(result);
    // The top edge lies 100 above the point half the dialog's height below 384: a height of 249
    // gives 384 + 124.5 - 100 = 408.5. dialog_height must be set before this script is called.
    const double top = 384 + rvalue_real(Game_Instance(self, iv::dialog_height)) / 2 - 100;
    const double left = rvalue_real(Game_Arg(argc, args, 1));
    const double id = Game_NativeReal(bn::instance_create, self, other, {left, top, double(kObjButton)});
    RValue* positive = Game_Instance(self, iv::btn_positive);
    RValue* neutral = Game_Instance(self, iv::btn_neutral);
    RValue* negative = Game_Instance(self, iv::btn_negative);
    // Held as 1.0 or 0.0 so that the link sums below can add them to an index.
    const double hp = Dialog_HasText(positive), hn = Dialog_HasText(neutral), hg = Dialog_HasText(negative);
    RValue* text = Game_Arg(argc, args, 0);
    // Inside the block s is the new button, while text and the three captions still refer to the
    // caller's values and the dialog in self.
    Game_With(int32_t(id), self, other, [&](QXObjectBase* s, QXObjectBase* o) {
        // The index is the instance count just after creation, so buttons made one after another
        // get consecutive indexes. The links below rely on that and on the order positive,
        // neutral, negative.
        const double i = Game_BuiltinReal(s, bv::instance_count);
        Set(s, iv::index, i);
        SetBuiltin(s, bv::depth, -2001);
        rvalue_assign(Game_Instance(s, iv::text), text);
        Set(s, iv::for_dialog, 1);
        Set(s, iv::start_xscale, 1.5);
        Set(s, iv::start_yscale, 2.5);
        SetBuiltin(s, bv::image_xscale, 1.5);
        SetBuiltin(s, bv::image_yscale, 2.5);
        // sprite_width and sprite_height include the image scale, so the far corner is computed
        // after the scale is set.
        Set(s, iv::x2, Game_BuiltinReal(s, bv::x) + Game_BuiltinReal(s, bv::sprite_width));
        Set(s, iv::y2, Game_BuiltinReal(s, bv::y) + Game_BuiltinReal(s, bv::sprite_height));
        Set(s, iv::center_text, 1);
        Game_Script(cll_Script_scr_resize_button, s, o);
        // Indexes come from an instance count and are not negative, so -2 matches no button
        // created here.
        Set(s, iv::go_up_index, -2);
        Set(s, iv::go_down_index, -2);

        RValue* own = Game_Instance(s, iv::text);
        double left = -1, right = -1;
        if (Game_ValueEqual(own, positive)) {
            // The positive button is first in the row: left wraps to the last button and right
            // goes to the next. With all three at i, i + 1 and i + 2, left is i + 2 and right is i
            // + 1; alone, both are i.
            left = i + hn + hg;
            right = i + std::max(hn, hg);
        } else if (Game_ValueEqual(own, neutral)) {
            // With one neighbour, both directions lead to it: -1 for the positive button, +1 for
            // the negative. With two, the step is unused and the links are i - 1 and i + 1; with
            // none, the button links to itself.
            const double step = hp > 0 && hg > 0 ? 0 : hp > 0 ? -1 : hg > 0 ? 1 : 0;
            left = hp > 0 && hg > 0 ? i - 1 : i + step;
            right = hp > 0 && hg > 0 ? i + 1 : i + step;
        } else if (Game_ValueEqual(own, negative)) {
            // The negative button is last: left goes to the previous button and right wraps to the
            // first. With all three present that is i - 1 and i - 2.
            left = i - std::max(hn, hp);
            right = i - hn - hp;
        } else {
            // A text that matches no caption leaves the left and right links as they were.
            return;
        }
        Set(s, iv::go_left_index, left);
        Set(s, iv::go_right_index, right);
    });
    return result;
}
