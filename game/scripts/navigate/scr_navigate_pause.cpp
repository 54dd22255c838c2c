// game/scripts/navigate/scr_navigate_pause.cpp: scr_navigate_pause: pause or resume came up: the
// first pad's select or start button, else Escape, Backspace, Pause, P or M; during the level
// tutorial's pause step (4) it also ends that step on the HUD.
#include "framework/game_assets.h"
#include "scripts/navigate/navigate_input.h"

#include "core/refarray.h"

namespace {
// Whether the first HUD's tutorial step (element 0 of tutorial_spot) is 4.
bool TutorialAtPause()
{
    GameValue spot;
    Game_GetTargetSlot(kObjHud, iv::tutorial_spot, spot.p());
    if (rvalue_kind(spot.p()) != VALUE_ARRAY)
        return false;
    RValue* step = rvalue_array_cell(spot.p(), 0);
    return step && rvalue_kind(step) != VALUE_STRING && Game_Equal(rvalue_real(step), 4);
}
}  // namespace

// () -> 1 or 0.
RValue* cll_Script_scr_navigate_pause(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t, RValue**)
{
    ScopedStackFrame frame("cll_Script_scr_navigate_pause", 0);
    const NavKeys k = Nav_Keys(self, other);
    bool answer = Nav_FirstPadReleased(k, gv::gp_select_2, gv::gp_start_2);
    if (!answer)
        answer = k.android ? Nav_AnyKey(k, NavForm::Released, {111, 67, 8, 121, 77, 44, 41})
                           : Nav_AnyKey(k, NavForm::Released, {27, 8, 19, 80, 77});
    if (answer && TutorialAtPause()) {
        Game_With(kObjHud, self, other, [](QXObjectBase* s, QXObjectBase*) {
            rvalue_set_real(array_lvalue(Game_Instance(s, iv::tutorial_spot), 0), -1);
            rvalue_set_real(Game_Instance(s, iv::auto_dismiss), -1);
        });
    }
    return Nav_Answer(result, answer);
}
