// game/objects/obj_global/end_step.cpp: obj_global's End Step: a navigation input switches the
// menus to key mode with one item highlighted; is_odd_step flips; the application surface kept
// only while it changes the picture.
#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "framework/neighbour_scripts.h"
#include "scripts/fog/fog_shared.h"

namespace {
// Where the game keeps the application surface (macOS) and the drawing area is the window's own,
// the surface is copied to the window pixel for pixel: with one view it changes the picture only
// through the adjustment shader, so it is on only while the picture settings adjust something and
// the shader can run; otherwise the view draws straight to the window, the same picture without
// the copy. Split screen keeps it: a surface is drawn upside down, and an edge lying exactly on a
// row of pixel centres (one of the right half's HUD) fills its row on the other side there. (A
// limited drawing area keeps the surface that display_size turned on.)
void FitSurfaceToPicture(QXObjectBase* self, QXObjectBase* other)
{
    if (!Device_Os(self, kOsMacOs) || !Game_Equal(rvalue_real(Game_Global(gv::width)), Game_CallReal(bf::window_get_width, self, other)) ||
        !Game_Equal(rvalue_real(Game_Global(gv::height)), Game_CallReal(bf::window_get_height, self, other)))
        return;
    const bool wanted = Game_True(Game_Global(gv::two_player)) || (!Fog_PictureNeutral() && Fog_ShaderAvailable(self, other));
    if (wanted == (Game_CallReal(bf::application_surface_is_enabled, self, other) > 0.5))
        return;
    GameValue on(wanted ? 1.0 : 0.0);
    Game_CallDiscard(bf::application_surface_draw_enable, self, other, {on.p()});
    Game_CallDiscard(bf::application_surface_enable, self, other, {on.p()});
}
}  // namespace

// End Step.
void cll_Object_obj_global_Step_2(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_global_Step_2", 0);
    if (Game_ScriptReal(g_NeighbourScripts.navigate_key_mode, self, other) > 0.5) {
        rvalue_set_real(Game_Global(gv::show_touch), 0);
        rvalue_set_real(Game_Global(gv::key_nav), 1);
        rvalue_set_real(Game_Instance(self, iv::is_any_button_highlighted), 0);
        Game_With(kObjMenuItem, self, other, [self](QXObjectBase* s, QXObjectBase*) {
            if (Game_True(Game_Instance(s, iv::highlighted)))
                rvalue_set_real(Game_Instance(self, iv::is_any_button_highlighted), 1);
        });
        if (!Game_True(Game_Instance(self, iv::is_any_button_highlighted))) {
            if (Game_True(Game_Global(gv::pause_for_dialog))) {
                Game_Script(g_NeighbourScripts.highlight_dialog_button, self, other);
            } else {
                GameValue one(1.0);
                Game_Script(g_NeighbourScripts.select_first_ui_item, self, other, {one.p()});
            }
        }
    }
    RValue* odd = Game_Global(gv::is_odd_step);
    rvalue_set_real(odd, Game_True(odd) ? 0 : 1);
    FitSurfaceToPicture(self, other);
}
