// game/scripts/dialog/scr_display_text_dialog.cpp: scr_display_text_dialog: opens a message dialog
// with one button.
#include "framework/game_assets.h"
#include "scripts/dialog/dialog.h"

// Reads through the object type instead of an instance id, so callers need not know which dialog
// is open.
void Dialog_First(int32_t slot, RValue* out) { Game_GetTargetSlot(kObjDialog, slot, out); }

// (title, text, button text, picture or -1) -> 0.
RValue* cll_Script_scr_display_text_dialog(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc,
                                           RValue** args)
{
    ScopedStackFrame frame("cll_Script_scr_display_text_dialog", 0);
    Game_ResultZero(result);
    // The position 0, 0 plays no part in the layout: the buttons are placed from fixed design
    // coordinates and the dialog's height.
    const double id = Game_NativeReal(bn::instance_create, self, other, {0, 0, double(kObjDialog)});
    // The texts must be stored before scr_calc_dialog_sizes runs, since it measures them and
    // creates a button for each caption present. The neutral and negative captions are not touched
    // here and keep what the new instance holds.
    Game_With(int32_t(id), self, other, [argc, args](QXObjectBase* s, QXObjectBase* o) {
        rvalue_assign(Game_Instance(s, iv::title), Game_Arg(argc, args, 0));
        rvalue_assign(Game_Instance(s, iv::text), Game_Arg(argc, args, 1));
        rvalue_assign(Game_Instance(s, iv::image), Game_Arg(argc, args, 3));
        rvalue_assign(Game_Instance(s, iv::btn_positive), Game_Arg(argc, args, 2));
        Game_Script(cll_Script_scr_calc_dialog_sizes, s, o);
    });
    return result;
}
