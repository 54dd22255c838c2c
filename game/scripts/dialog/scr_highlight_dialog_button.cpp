// game/scripts/dialog/scr_highlight_dialog_button.cpp: scr_highlight_dialog_button: under key
// navigation the dialog's first button (positive, else neutral, else negative) takes the
// highlight; under the mouse or touch no button keeps one.
#include "framework/game_assets.h"
#include "scripts/dialog/dialog.h"

// () -> 0.
RValue* cll_Script_scr_highlight_dialog_button(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t, RValue**)
{
    ScopedStackFrame frame("cll_Script_scr_highlight_dialog_button", 0);
    Game_ResultZero(result);
    GameValue positive, neutral, negative;
    Dialog_First(iv::btn_positive, positive.p());
    Dialog_First(iv::btn_neutral, neutral.p());
    Dialog_First(iv::btn_negative, negative.p());
    const bool hp = Dialog_HasText(positive.p()), hn = Dialog_HasText(neutral.p());
    Game_With(kObjButton, self, other, [&](QXObjectBase* s, QXObjectBase*) {
        RValue* highlighted = Game_Instance(s, iv::highlighted);
        rvalue_set_real(highlighted, 0);
        if (!Game_True(Game_Instance(s, iv::for_dialog)) || !Game_Equal(rvalue_real(Game_Global(gv::key_nav)), 1))
            return;
        RValue* text = Game_Instance(s, iv::text);
        if (Game_ValueEqual(text, positive.p()) || (!hp && Game_ValueEqual(text, neutral.p())) ||
            (!hp && !hn && Game_ValueEqual(text, negative.p())))
            rvalue_set_real(highlighted, 1);
    });
    return result;
}
