// game/scripts/dialog/scr_calc_dialog_sizes.cpp: scr_calc_dialog_sizes: measures the calling dialog
// from its texts, creates its buttons centred under the body, freezes the screen's other buttons
// and highlights the first dialog button.
#include "framework/game_assets.h"
#include "scripts/dialog/dialog.h"

namespace {
constexpr double kFontTitle = 1, kTextSeparation = 27, kTextWidth = 630;

// One dialog button at a left edge in design pixels.
void Button(QXObjectBase* self, QXObjectBase* other, RValue* text, double left)
{
    GameValue edge(left);
    Game_Script(cll_Script_scr_create_dialog_button, self, other, {text, edge.p()});
}
}  // namespace

// () -> 0, in a dialog's context.
RValue* cll_Script_scr_calc_dialog_sizes(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t, RValue**)
{
    ScopedStackFrame frame("cll_Script_scr_calc_dialog_sizes", 0);
    Game_ResultZero(result);
    RValue* positive = Game_Instance(self, iv::btn_positive);
    RValue* neutral = Game_Instance(self, iv::btn_neutral);
    RValue* negative = Game_Instance(self, iv::btn_negative);
    const bool hp = Dialog_HasText(positive), hn = Dialog_HasText(neutral), hg = Dialog_HasText(negative);
    // Kept as a number so that it can switch the 80 pixel button row on or off in the height sum
    // below.
    const double hasButtons = hp || hn || hg ? 1 : 0;
    rvalue_set_real(Game_Instance(self, iv::dialog_has_buttons), hasButtons);

    // string_height measures with the current font, so each font has to be set before its text is
    // measured.
    Game_NativeReal(bn::draw_set_font, self, other, {kFontTitle});
    const double titleHeight = Game_CallReal(bf::string_height, self, other, {Game_Instance(self, iv::title)}) + 40;
    rvalue_set_real(Game_Instance(self, iv::title_height), titleHeight);
    Game_NativeReal(bn::draw_set_font, self, other, {double(kFontMain)});
    GameValue sep(kTextSeparation), width(kTextWidth);
    // The body is measured as wrapped at 630 pixels with 27 between lines, plus 5 of padding.
    const double textHeight =
        Game_CallReal(bf::string_height_ext, self, other, {Game_Instance(self, iv::text), sep.p(), width.p()}) + 5;
    rvalue_set_real(Game_Instance(self, iv::text_height), textHeight);
    // With a title height of 70 and a text height of 59, the dialog is 249 high with buttons and
    // 169 without. This must be stored before any button is created, because
    // scr_create_dialog_button places the button from it.
    rvalue_set_real(Game_Instance(self, iv::dialog_height), titleHeight + textHeight + hasButtons * 80 + 40);

    // Each other button present shifts this one by 100, which keeps the row centred on 416 with a
    // spacing of 200. One button sits at 416, two at 316 and 516, three at 216, 416 and 616. The
    // creation order also matters, since the left and right links count on it.
    if (hp)
        Button(self, other, positive, 416 - (hn ? 100 : 0) - (hg ? 100 : 0));
    if (hn)
        Button(self, other, neutral, 416 + (hp ? 100 : 0) - (hg ? 100 : 0));
    if (hg)
        Button(self, other, negative, 416 + (hn ? 100 : 0) + (hp ? 100 : 0));

    // The highlighted index is saved before any highlight is cleared, as scr_dismiss_dialog needs
    // it to give the highlight back.
    Game_With(kObjButton, self, other, [](QXObjectBase* s, QXObjectBase*) {
        if (Game_True(Game_Instance(s, iv::highlighted)))
            rvalue_assign(Game_Global(gv::prev_highlighted), Game_Instance(s, iv::index));
        // Buttons that were already disabled are skipped, so disabled_for_pause marks only those
        // frozen here. The dialog's own buttons are spared through for_dialog.
        if (!Game_True(Game_Instance(s, iv::disabled)) && !Game_True(Game_Instance(s, iv::for_dialog))) {
            rvalue_set_real(Game_Instance(s, iv::disabled), 1);
            rvalue_set_real(Game_Instance(s, iv::disabled_for_pause), 1);
            rvalue_set_real(Game_Instance(s, iv::highlighted), 0);
        }
    });
    // Comes last because it clears the highlight on every button and then looks for the dialog
    // buttons, which must exist by now.
    Game_Script(cll_Script_scr_highlight_dialog_button, self, other);
    return result;
}
