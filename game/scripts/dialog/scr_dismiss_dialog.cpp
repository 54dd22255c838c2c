// game/scripts/dialog/scr_dismiss_dialog.cpp: scr_dismiss_dialog: closes every dialog, removes the
// dialog buttons and gives the highlight back to the button that had it when the dialog opened.
#include "framework/game_assets.h"
#include "scripts/dialog/dialog.h"

// () -> 0.
RValue* cll_Script_scr_dismiss_dialog(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t, RValue**)
{
    ScopedStackFrame frame("cll_Script_scr_dismiss_dialog", 0);
    Game_ResultZero(result);
    Game_With(kObjDialog, self, other,
              [](QXObjectBase* s, QXObjectBase* o) { Game_NativeReal(bn::instance_destroy, s, o); });
    Game_With(kObjButton, self, other, [](QXObjectBase* s, QXObjectBase* o) {
        rvalue_set_real(Game_Instance(s, iv::highlighted), 0);
        if (Game_True(Game_Instance(s, iv::for_dialog)))
            Game_NativeReal(bn::instance_destroy, s, o);
        RValue* prev = Game_Global(gv::prev_highlighted);
        if (Game_Equal(rvalue_real(Game_Instance(s, iv::index)), rvalue_real(prev))) {
            rvalue_set_real(Game_Instance(s, iv::highlighted), 1);
            rvalue_set_real(prev, -1);
        }
    });
    return result;
}
