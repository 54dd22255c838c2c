// game/scripts/player_input/scr_remap_gamepads.cpp: scr_remap_gamepads: the per-slot role tables
// (the engine's generic pad constants, select as the raw button 16 where pads are supported) for
// every slot up to and including global.gamepad_devices, and obj_global's per-slot hold flags grown
// to cover them (existing flags kept).
#include "core/refarray.h"
#include "scripts/player_input/player_input.h"

namespace {
// The tables and the generic constant each holds, gp_face1 (32769) to gp_axisrv (32788) in order.
constexpr int32_t kTables[20] = {gv::gp_face1_2,      gv::gp_face2_2,      gv::gp_face3_2,      gv::gp_face4_2,
                                 gv::gp_shoulderl_2,  gv::gp_shoulderr_2,  gv::gp_shoulderlb_2, gv::gp_shoulderrb_2,
                                 gv::gp_select_2,     gv::gp_start_2,      gv::gp_stickl_2,     gv::gp_stickr_2,
                                 gv::gp_padu_2,       gv::gp_padd_2,       gv::gp_padl_2,       gv::gp_padr_2,
                                 gv::gp_axislh_2,     gv::gp_axislv_2,     gv::gp_axisrh_2,     gv::gp_axisrv_2};
constexpr double kFirstConstant = 32769;
}  // namespace

// () -> 0; self is obj_global.
RValue* cll_Script_scr_remap_gamepads(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t, RValue**)
{
    ScopedStackFrame frame("cll_Script_scr_remap_gamepads", 0);
    Game_ResultZero(result);
    for (int32_t i = 0; !Game_Greater(double(i), PlayerInput_PadSlots()); ++i) {
        if (Game_Less(rvalue_real(Game_Instance(self, iv::held_size)), i + 1)) {
            rvalue_set_real(array_lvalue(Game_Instance(self, iv::held_right), i), 0);
            rvalue_set_real(array_lvalue(Game_Instance(self, iv::held_left), i), 0);
            rvalue_set_real(Game_Instance(self, iv::held_size), i + 1);
        }
        for (int32_t t = 0; t < 20; ++t)
            rvalue_set_real(array_lvalue(Game_Global(kTables[t]), i), kFirstConstant + t);
        if (Game_ScriptReal(cll_Script_gamepad_is_supported_2, self, other) > 0.5)
            rvalue_set_real(array_lvalue(Game_Global(gv::gp_select_2), i), 16);
    }
    return result;
}
