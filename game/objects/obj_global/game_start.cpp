// game/objects/obj_global/game_start.cpp: obj_global's Game Start event: every global at its
// first value, the style constants, language and last used slot from the temporary file, that
// slot's settings, the fixed graphics, audio and input state, the nine touch controls, the
// challenge tables and the picture-adjustment shader.
#include "framework/neighbour_scripts.h"
#include "objects/obj_global/challenge_tables.h"
#include "scripts/fog/fog_shared.h"
#include "scripts/save/save_guard.h"
#include "scripts/settings/settings_read.h"

#include "io/ini_builtins.h"

#include <cmath>

namespace {
// A global set to a number.
struct GlobalNumber {
    // The index handed to Game_Global, one of the gv values.
    int32_t slot;
    double value;
};

// The touch-control, menu-button and dialog styles, in that order.
constexpr GlobalNumber kStyles[] = {
    {gv::input_color_1, 0}, {gv::input_color_2, 0}, {gv::input_roundness, 16}, {gv::input_border_color, 0},
    {gv::input_border_size, 0}, {gv::input_border_alpha, 0}, {gv::input_alpha, 0.5}, {gv::input_text_color, 16777215},
    {gv::input_text_alpha, 1}, {gv::input_padding, 10}, {gv::input_image_color, 16777215}, {gv::input_image_alpha, 1},
    {gv::input_pressed_color_1, 2706975}, {gv::input_pressed_color_2, 2706975},
    {gv::input_pressed_border_color, 2236962}, {gv::input_pressed_border_size, 0},
    {gv::input_pressed_border_alpha, 0}, {gv::input_pressed_alpha, 0.8}, {gv::input_pressed_text_color, 16777215},
    {gv::input_pressed_text_alpha, 1}, {gv::input_pressed_image_color, 16777215}, {gv::input_pressed_image_alpha, 1},

    {gv::mn_btn_border_color, 0}, {gv::mn_btn_border_size, 3}, {gv::mn_btn_back_1, 2706975},
    {gv::mn_btn_back_2, 2706975}, {gv::mn_btn_roundness, 5}, {gv::mn_btn_alpha, 1},
    {gv::mn_background_color, 1270066}, {gv::mn_background_image, kBackgroundMenu},
    {gv::mn_btn_text_color, 16777215}, {gv::mn_title_color, 15658734}, {gv::mn_btn_highlight_border_color, 2236962},
    {gv::mn_btn_highlight_border_size, 3}, {gv::mn_btn_highlight_back_1, 2056488},
    {gv::mn_btn_highlight_back_2, 2056488}, {gv::mn_btn_text_highlight_color, 65535},
    {gv::mn_btn_pressed_border_color, 2236962}, {gv::mn_btn_pressed_border_size, 3},
    {gv::mn_btn_pressed_back_1, 2702623}, {gv::mn_btn_pressed_back_2, 2702623},
    {gv::mn_btn_text_pressed_color, 1961715}, {gv::mn_btn_disabled_border_color, 5592405},
    {gv::mn_btn_disabled_border_size, 3}, {gv::mn_btn_disabled_back_1, 5534788},
    {gv::mn_btn_disabled_back_2, 5534788}, {gv::mn_btn_text_disabled_color, 12303291},
    {gv::mn_btn_arrow_normal, 3488535}, {gv::mn_btn_arrow_highlighted, 4212503}, {gv::mn_btn_arrow_pressed, 2633239},
    {gv::mn_btn_arrow_disabled, 5134388},

    {gv::dialog_color_1, 1270066}, {gv::dialog_color_2, 1270066}, {gv::dialog_border_color, 0},
    {gv::dialog_border_size, 4}, {gv::dialog_border_alpha, 0.5}, {gv::dialog_roundness, 5},
    {gv::dialog_title_color, 16777215}, {gv::dialog_text_color, 16777215}, {gv::dialog_tint_color, 0},
    {gv::dialog_tint_alpha, 0.5},
};

// One on-screen touch control as created.
struct TouchControl {
    // NaN cannot be found with ==, so CreateTouchControls tests x with isnan. The test on x
    // decides for y too, so both must be unset together.
    double x, y;  // where it is created; NaN x: at (width × 0.87, height × 0.75)
    // index is the control's own number and need not match its place in the table: the last row
    // has index 5.
    double index, trigger, image;  // NaN image: not set
    // Copied both to the current layout values and to their _default twins.
    double xp, yp, wp, hp;
    // When false, neither variable is written and the values from the instance's creation stay.
    bool hidden;  // shown = 0 and for_touch = 0
    bool text;    // text = ""
    bool clicker; // button_is_clicker = 1 and button_must_release = 1
};

// Marks a field as not given. Zero and negative numbers are used as real values in the table, so
// they could not serve.
constexpr double kUnset = NAN;
// The order of the rows is the order of creation. Only the fifth row takes its position from the
// window size; the last is created at 0, 0 and the others at -1000, -1000.
constexpr TouchControl kTouchControls[9] = {
    {-1000, -1000, 0, 64, -1, -1000, -1000, 0, 0, true, true, false},
    {-1000, -1000, 1, 65, -1, -1000, -1000, 0, 0, true, true, false},
    {-1000, -1000, 2, 66, -1, -1000, -1000, 0, 0, true, true, false},
    {-1000, -1000, 3, 67, 3, -1000, -1000, 0, 0, true, true, false},
    {kUnset, kUnset, 4, 68, 1, 75, 75, 20, 20, false, true, false},
    {-1000, -1000, 6, 69, kUnset, -1000, -1000, 0, 0, true, false, false},
    {-1000, -1000, 7, 70, kUnset, -1000, -1000, 0, 0, true, false, false},
    {-1000, -1000, 8, 71, kUnset, -1000, -1000, 0, 0, true, false, false},
    {0, 0, 5, -1, 0, 85, 15.3, 10, 20, false, true, true},
};

// A global, or an element of one, set to a number.
void SetGlobal(int32_t slot, double value) { rvalue_set_real(Game_Global(slot), value); }
void SetElement(int32_t slot, int32_t i, double value) { rvalue_set_real(array_lvalue(Game_Global(slot), i), value); }
// An instance variable of self set to a number.
void SetOwn(QXObjectBase* self, int32_t slot, double value) { rvalue_set_real(Game_Instance(self, slot), value); }

// Opens the temporary file.
void OpenTemp(QXObjectBase* self, QXObjectBase* other)
{
    // Slot 0 stands for the temporary file. The script takes an array of argument pointers, so the
    // address of the single pointer is passed with a count of 1.
    GameValue zero(0.0), name;
    RValue* slot = zero.p();
    cll_Script_save_file_name(self, other, name.p(), 1, &slot);
    Game_Script(cll_Script_open_savefile, self, other, {name.p()});
}

// Closes the open save file without writing it.
void CloseUnwritten(QXObjectBase* self, QXObjectBase* other)
{
    // The argument 0 tells the script not to write. Each OpenTemp here is followed by this call,
    // so the language read and the slot read never leave the file open for each other.
    GameValue zero(0.0);
    Game_Script(cll_Script_close_savefile, self, other, {zero.p()});
}

// clamp(v, lo, hi) through the builtin.
void Clamp(QXObjectBase* self, QXObjectBase* other, RValue* v, double lo, double hi, RValue* out)
{
    // The result goes straight to out, which may be a global's own slot, as in ReadLanguage.
    GameValue a(lo), b(hi);
    Game_Call(bf::clamp, self, other, out, {v, a.p(), b.p()});
}

// Reads the language (and schedules the language dialog when none is stored yet).
void ReadLanguage(QXObjectBase* self, QXObjectBase* other)
{
    OpenTemp(self, other);
    // A missing entry reads as -1, the value for no language chosen.
    GameValue raw(ini_read_real_native("Main", "Lang", -1)), rounded;
    Game_Call(bf::round, self, other, rounded.p(), {raw.p()});
    // Rounding comes first so that a fractional entry still ends as -1, 0 or 1. A stored 7 becomes
    // 1 and a stored -3 becomes -1, which asks for the language again.
    Clamp(self, other, rounded.p(), -1, 1, Game_Global(gv::is_spanish));
    CloseUnwritten(self, other);
    if (Game_Equal(rvalue_real(Game_Global(gv::is_spanish)), -1)) {
        GameValue two(2.0), off(-1.0);
        // Alarm 4 opens the dialog two steps later, after Game Start has finished and the strings
        // it shows are loaded. Turning off the logo's alarm 0 keeps that screen from moving on
        // meanwhile; Alarm 5 is what sets it running again.
        Game_SetBuiltinVar(self, bv::alarm, two.p(), 4);
        Game_SetTargetBuiltinVar(kObjCompanyLogo, bv::alarm, off.p(), 0);
    }
}

// The second block of globals, in the order the game sets them.
void SetPlayState(QXObjectBase* self, QXObjectBase* other)
{
    // Begin Step refreshes this and hud_exists each step, so these values matter only until the
    // first one.
    SetGlobal(gv::dialog_exists, 0);
    SetGlobal(gv::hud_exists, 0);
    Settings_StartCamera();
    SetGlobal(gv::brightness, 5);
    SetGlobal(gv::saturation, 5);
    SetGlobal(gv::contrast, 5);
    SetGlobal(gv::viewed_model, 1);
    SetGlobal(gv::touch_or_mouse_was_used, 0);
    // Device 0 is the pointer read here. The position must be known before Game Start copies it to
    // old_mouse_x and old_mouse_y.
    GameValue device(0.0);
    RValue* deviceArg[1] = {device.p()};
    g_NeighbourScripts.mouse_x_to_gui(self, other, Game_Global(gv::cursor_x), 1, deviceArg);
    g_NeighbourScripts.mouse_y_to_gui(self, other, Game_Global(gv::cursor_y), 1, deviceArg);
    SetGlobal(gv::two_player, 0);
    SetGlobal(gv::p2_save, 0);
    SetGlobal(gv::gp_1, -1);
    SetGlobal(gv::gp_2, -1);
    // The neutral factor until Begin Step first measures one. It must not be zero, since Alarm 0
    // divides by it.
    SetGlobal(gv::lag, 1);
    SetGlobal(gv::was_gamepad, 0);
    SetGlobal(gv::gamepad_mode, 0);
    SetGlobal(gv::prev_highlighted, -1);
    SetGlobal(gv::android_has_touch, 0);
    // Queried now so that Begin Step's comparison has a true starting value and does not treat a
    // touchscreen present from the start as newly arrived.
    SetGlobal(gv::has_touch, Game_ScriptReal(cll_Script_device_has_touchscreen, self, other));
    // Provisional: Game Start sets key_nav again once the gamepad count is known.
    SetGlobal(gv::key_nav, 1);
    SetGlobal(gv::can_nav_up, 1);
    SetGlobal(gv::can_nav_down, 1);
    SetGlobal(gv::can_nav_left, 1);
    SetGlobal(gv::can_nav_right, 1);
    SetGlobal(gv::fullscreen, 1);
    SetGlobal(gv::pause, 0);
    rvalue_assign_cstring(Game_Global(gv::result), "");
    // Only the element at index 5 is given a value here, which makes the array reach that index in
    // one write.
    SetElement(gv::last_button_index, 5, -1);
    SetGlobal(gv::button_crumbs, 0);
    SetGlobal(gv::went_back, 0);
    SetGlobal(gv::pause_for_transition, 0);
    SetGlobal(gv::pause_for_dialog, 0);
    SetGlobal(gv::user, 0);
    SetGlobal(gv::userNew, 0);  // no save is being named: every road into the naming room sets it
    SetGlobal(gv::show_touch, 1);
}

// The last used slot's settings, or the default volumes.
void LoadLastSlot(QXObjectBase* self, QXObjectBase* other)
{
    OpenTemp(self, other);
    // A missing entry reads as 0, meaning no slot was used. The clamp keeps the number within 0 to
    // 4, so a stored 9 loads slot 4 and a negative one counts as none.
    GameValue raw(ini_read_real_native("Main", "Last_Used_Save", 0)), slot;
    Clamp(self, other, raw.p(), 0, 4, slot.p());
    CloseUnwritten(self, other);
    // Both volumes get a value before the branch, so they are defined whichever way it goes.
    SetGlobal(gv::music_vol, 0.5);
    SetGlobal(gv::effects_vol, 0.5);
    if (Game_Equal(rvalue_real(slot.p()), 0)) {
        // Setting the globals alone is not enough on this path, so the defaults are also handed to
        // the audio scripts. With a slot, the settings script is run instead.
        Game_Script(cll_Script_audio_set_music_volume, self, other, {Game_Global(gv::music_vol)});
        Game_Script(cll_Script_audio_set_effects_volume, self, other, {Game_Global(gv::effects_vol)});
    } else {
        Game_Script(cll_Script_scr_load_settings, self, other, {slot.p()});
    }
}

// The graphics, audio and input state of the whole game.
void SetFixedState(QXObjectBase* self, QXObjectBase* other)
{
    // Starts 3D mode ahead of the lighting and culling calls below.
    Game_CallDiscard(bf::d3d_start, self, other);
    // Seeds the random generator, which would otherwise give the same sequence on each run.
    Game_CallDiscard(bf::randomize, self, other);
    Game_CallNumbers(bf::audio_falloff_set_model, self, other, {3});
    Game_CallNumbers(bf::d3d_set_lighting, self, other, {0});
    Game_CallNumbers(bf::d3d_set_culling, self, other, {1});
    GameValue off(0.0);
    Game_Script(cll_Script_draw_allow_alpha, self, other, {off.p()});
    Game_CallNumbers(bf::draw_set_alpha_test, self, other, {1});
    // On macOS the application surface is left as it is, because FitSurfaceToPicture in End Step
    // turns it on or off there. Elsewhere both its automatic drawing and the surface itself are
    // switched off.
    if (!Device_Os(self, kOsMacOs)) {
        Game_CallNumbers(bf::application_surface_draw_enable, self, other, {0});
        Game_CallNumbers(bf::application_surface_enable, self, other, {0});
    }
    Game_NativeReal(bn::draw_set_font, self, other, {double(kFontMain)});
    Game_CallNumbers(bf::draw_enable_alphablend, self, other, {1});
    Game_CallNumbers(bf::device_mouse_dbclick_enable, self, other, {0});
}

// Creates the nine touch controls.
void CreateTouchControls(QXObjectBase* self, QXObjectBase* other)
{
    for (const TouchControl& c : kTouchControls) {
        double x = c.x, y = c.y;
        // With a window of 1280 by 720 this gives 1113.6 and 540, narrowed to single precision.
        // Width and height must already be stored, so Game Start reads the window size before
        // creating the controls.
        if (std::isnan(x)) {
            x = float(rvalue_real(Game_Global(gv::width)) * 0.87);
            y = float(rvalue_real(Game_Global(gv::height)) * 0.75);
        }
        const double id = Game_NativeReal(bn::instance_create, self, other, {x, y, double(kObjInGameInput)});
        // Inside the lambda s is the new control, not the controller, so SetOwn writes to the
        // control. Capturing c by reference is enough because it is used within this loop pass.
        Game_With(int32_t(id), self, other, [&c](QXObjectBase* s, QXObjectBase*) {
            SetOwn(s, iv::index, c.index);
            SetOwn(s, iv::trigger, c.trigger);
            if (!std::isnan(c.image))
                SetOwn(s, iv::image, c.image);
            // Every control starts disabled, including the two that are not hidden.
            SetOwn(s, iv::disabled, 1);
            if (c.hidden) {
                SetOwn(s, iv::shown, 0);
                SetOwn(s, iv::for_touch, 0);
            }
            if (c.text)
                rvalue_assign_cstring(Game_Instance(s, iv::text), "");
            if (c.clicker) {
                SetOwn(s, iv::button_is_clicker, 1);
                SetOwn(s, iv::button_must_release, 1);
            }
            SetOwn(s, iv::xp, c.xp);
            SetOwn(s, iv::yp, c.yp);
            SetOwn(s, iv::wp, c.wp);
            SetOwn(s, iv::hp, c.hp);
            // The layout is kept twice, so the current values can change while the starting ones
            // remain available.
            SetOwn(s, iv::xp_default, c.xp);
            SetOwn(s, iv::yp_default, c.yp);
            SetOwn(s, iv::wp_default, c.wp);
            SetOwn(s, iv::hp_default, c.hp);
        });
    }
}

// The picture-adjustment shader's uniforms, when the shader can be used.
void PrepareShader(QXObjectBase* self, QXObjectBase* other)
{
    // Returning here leaves the uniform handles and shader_params unset, so code that uses them
    // has to make the same availability check first.
    if (!Fog_ShaderAvailable(self, other))
        return;
    SetGlobal(gv::fog_set, 0);
    GameValue fog{double(kShaderFog)}, passthrough{double(kShaderPassthrough)}, name("u_params");
    // A uniform handle belongs to one shader, so the same name is looked up once for each of the
    // two.
    Game_Call(bf::shader_get_uniform, self, other, Game_Global(gv::uni_shader_params), {fog.p(), name.p()});
    Game_Call(bf::shader_get_uniform, self, other, Game_Global(gv::uni_shader_params_passthrough), {passthrough.p(), name.p()});
    // Index 15 is written first, so the array has its full 16 elements before element 7 is filled.
    SetElement(gv::shader_params, 15, 0);
    // Worked out from the picture settings, so PrepareShader has to run after LoadLastSlot.
    SetElement(gv::shader_params, 7, Fog_PictureParams());
}
}  // namespace

// Game Start.
void cll_Object_obj_global_Other_2(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_global_Other_2", 0);
    for (const GlobalNumber& g : kStyles)
        SetGlobal(g.slot, g.value);
    // Both file name globals are filled before ReadLanguage, which is the first step here to open
    // the temporary file.
    rvalue_assign_cstring(Game_Global(gv::str_save_file_name), "Spory_Quon_Save_%%");
    rvalue_assign_cstring(Game_Global(gv::str_temp_file_name), "Spory_Quon_Temp");
    SaveGuard_Start();
    ReadLanguage(self, other);
    rvalue_assign_cstring(Game_Global(gv::str_title), "Spory Quon");
    rvalue_assign_cstring(Game_Global(gv::str_company), "Tavo Games");
    rvalue_assign_cstring(Game_Global(gv::str_copyright), "Copyright Tavo Games. All rights reserved.");
    rvalue_assign_cstring(Game_Global(gv::str_my_credit), "Tavo Games");
    // The two language names and the dialog title are set here rather than by the language
    // scripts, since Alarm 4 shows them before the player has chosen a language.
    rvalue_assign_cstring(Game_Global(gv::str_spanish), "Español");
    rvalue_assign_cstring(Game_Global(gv::str_english), "English");
    rvalue_assign_cstring(Game_Global(gv::str_language_title), "Language/Idioma");
    // Both languages are loaded whatever ReadLanguage found, so a choice made later in the dialog
    // needs no further loading here.
    Game_Script(cll_Script_scr_load_strings_es, self, other);
    Game_Script(cll_Script_scr_load_strings_en, self, other);
    Game_CallNumbers(bf::cll_release_mode, self, other, {1});

    SetOwn(self, iv::old_gamepad_count, 0);
    SetGlobal(gv::max_fps, Game_ScriptReal(cll_Script_scr_get_default_frame_rate, self, other));
    SetGlobal(gv::display_fps, 0);
    SetGlobal(gv::total_gamepads, 0);
    SetGlobal(gv::alpha_allowed, 1);
    // A television starts with -1 and every other device with 0. This precedes LoadLastSlot, so a
    // value the settings script may set is not overwritten.
    SetGlobal(gv::fov, Game_ScriptReal(cll_Script_device_is_television, self, other) > 0.5 ? -1 : 0);
    // The order matters: SetPlayState writes defaults such as brightness and contrast, and would
    // undo whatever the settings script put there if it ran after LoadLastSlot.
    SetPlayState(self, other);
    LoadLastSlot(self, other);
    SetFixedState(self, other);

    // The same count as in Begin Step, needed already now for the key_nav choice below.
    const bool pads = Game_ScriptReal(g_NeighbourScripts.gamepad_is_supported, self, other) > 0.5;
    SetGlobal(gv::gamepad_devices, pads ? Game_ScriptReal(g_NeighbourScripts.gamepad_last, self, other) + 1 : 0);
    Game_CallNumbers(bf::draw_set_colour, self, other, {16777215});
    // Must come before CreateTouchControls, which places one control by these two values.
    Game_Call(bf::window_get_width, self, other, Game_Global(gv::width));
    Game_Call(bf::window_get_height, self, other, Game_Global(gv::height));
    // Key mode starts on when there are gamepad slots or no touchscreen. A touch device without
    // gamepad support starts with 0. While key_nav is on, Draw GUI hides the cursor.
    SetGlobal(gv::key_nav,
              Game_Greater(rvalue_real(Game_Global(gv::gamepad_devices)), 0) || !Game_True(Game_Global(gv::has_touch)) ? 1 : 0);

    for (int32_t slot : {gv::level_fog, gv::level_snow, gv::level_rain, gv::next_level_snow, gv::next_level_fog})
        SetGlobal(slot, 0);
    SetGlobal(gv::gp_sprite, kSpriteGamepad);
    Game_CallNumbers(bf::texture_set_repeat, self, other, {1});
    SetGlobal(gv::view_range, 0);
    SetGlobal(gv::cur_proj, -1);
    // End Step turns this to 1, so the first Begin Step skips the touchscreen query that
    // SetPlayState has just made.
    SetGlobal(gv::is_odd_step, 0);
    SetGlobal(gv::editing_text, 0);

    SetOwn(self, iv::is_any_button_highlighted, 0);
    // Starting equal to the cursor, so a later comparison of the two does not take the initial
    // position for a movement.
    rvalue_assign(Game_Instance(self, iv::old_mouse_x), Game_Global(gv::cursor_x));
    rvalue_assign(Game_Instance(self, iv::old_mouse_y), Game_Global(gv::cursor_y));
    // -1 means no room change is waiting; Alarm 1 tests for it and puts it back after each change.
    SetOwn(self, iv::next_room, -1);
    SetOwn(self, iv::transition_alpha, 0);
    SetOwn(self, iv::new_room, 1);
    if (Game_ScriptReal(g_NeighbourScripts.gamepad_is_supported, self, other) > 0.5) {
        GameValue thirty(30.0);
        // Alarm 3 sets itself again each time it runs, so this one start keeps it going. Without
        // gamepad support it is not started here.
        Game_SetBuiltinVar(self, bv::alarm, thirty.p(), 3);
    }
    CreateTouchControls(self, other);
    {
        GameValue grass{double(kBackgroundGrass)}, snow{double(kBackgroundSnow)};
        Game_Call(bf::background_get_texture, self, other, Game_Global(gv::txt_grass), {grass.p()});
        Game_Call(bf::background_get_texture, self, other, Game_Global(gv::txt_snow), {snow.p()});
    }
    Challenges_Fill();
    PrepareShader(self, other);
    // One zero serves as both arguments, and the game starts with fog turned off.
    GameValue zero(0.0);
    Game_Script(cll_Script_d3d_fog_enabled, self, other, {zero.p(), zero.p()});
}
