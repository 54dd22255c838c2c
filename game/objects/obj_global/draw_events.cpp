// game/objects/obj_global/draw_events.cpp: obj_global's Draw End and Draw GUI: the picture
// adjustment shaders bound for the application surface and the GUI, then the fade overlay, the
// frame-rate counter, the save notice's banner and the game-drawn cursor.
#include "framework/game_assets.h"
#include "scripts/fog/fog_shared.h"
#include "scripts/save/save_notice.h"

namespace {
// The picture settings ask for an adjustment and the shaders and application surface allow it.
bool AdjustPicture(QXObjectBase* self, QXObjectBase* other)
{
    if (Game_Equal(rvalue_real(Game_Global(gv::brightness)), 0) && Game_Equal(rvalue_real(Game_Global(gv::saturation)), 0) &&
        Game_Equal(rvalue_real(Game_Global(gv::contrast)), 0))
        return false;
    return Fog_ShaderAvailable(self, other) && Game_CallReal(bf::application_surface_is_enabled, self, other) > 0.5;
}

}  // namespace

// Draw End: the application-surface adjustment stays bound for the rest of the frame.
void cll_Object_obj_global_Draw_73(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_global_Draw_73", 0);
    if (AdjustPicture(self, other))
        Game_NativeReal(bn::shader_set, self, other, {double(kShaderSurface)});
}

// Draw GUI.
void cll_Object_obj_global_Draw_64(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_global_Draw_64", 0);
    if (AdjustPicture(self, other))
        Game_NativeReal(bn::shader_set, self, other, {double(kShaderPassthrough)});
    const bool alphaWasOff = rvalue_real(Game_Global(gv::alpha_allowed)) <= 0.5;
    GameValue on(1.0), off(0.0);
    if (alphaWasOff)
        Game_Script(cll_Script_draw_allow_alpha, self, other, {on.p()});
    if (Game_True(Game_Global(gv::pause_for_transition))) {
        Game_NativeReal(bn::draw_set_alpha, self, other, {rvalue_real(Game_Instance(self, iv::transition_alpha))});
        Game_CallNumbers(bf::draw_set_colour, self, other, {0});
        const double w = Game_CallReal(bf::display_get_gui_width, self, other);
        const double h = Game_CallReal(bf::display_get_gui_height, self, other);
        Game_NativeReal(bn::draw_rectangle, self, other, {-5, -5, w + 5, h + 5, 0});
        Game_CallNumbers(bf::draw_set_colour, self, other, {16777215});
        Game_NativeReal(bn::draw_set_alpha, self, other, {1});
    }
    const double s = rvalue_real(Game_Global(gv::s));
    if (Game_True(Game_Global(gv::display_fps))) {
        Game_CallNumbers(bf::draw_set_colour, self, other, {16777215});
        Game_NativeReal(bn::draw_set_valign, self, other, {2});
        Game_NativeReal(bn::draw_set_halign, self, other, {0});
        Game_NativeReal(bn::draw_set_font, self, other, {double(kFontFps)});
        GameValue fps, text, x(5 * s), y(rvalue_real(Game_Global(gv::height)) - 5 * s), scale(s), angle(0.0);
        Game_GetBuiltinVar(self, bv::fps, fps.p());
        Game_Call(bf::string, self, other, text.p(), {fps.p()});
        Game_CallDiscard(bf::draw_text_transformed, self, other, {x.p(), y.p(), text.p(), scale.p(), scale.p(), angle.p()});
    }
    SaveNotice_Draw(self, other);
    if (rvalue_int64(Game_Instance(self, iv::draw_cursor)) > 0 && !Game_True(Game_Global(gv::key_nav))) {
        Game_CallNumbers(bf::draw_background_stretched, self, other,
                 {double(kBackgroundCursor), rvalue_real(Game_Global(gv::cursor_x)),
                  rvalue_real(Game_Global(gv::cursor_y)), 100 * s / 3, 101 * s / 3});
    }
    if (alphaWasOff)
        Game_Script(cll_Script_draw_allow_alpha, self, other, {off.p()});
}
