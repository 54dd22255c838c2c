// game/objects/obj_button/settings.cpp: the buttons of the settings screens: the hub, audio,
// display, controls and game screens and the view-controls, about and stats screens. A slider
// steps up on a press or its right arrow (here, through the action) and down on its left arrow
// (User Event 2); every setting change applies at once, is written to player 1's save at once and
// rewrites the button's label, and leaves no breadcrumb.
#include "objects/obj_button/button.h"

#include "framework/game_assets.h"
#include "scripts/settings/settings_read.h"

#include "core/refarray.h"

namespace {
constexpr double kRoomSettingsAudio = 12, kRoomSettingsControls = 14, kRoomSettingsGame = 15, kRoomAbout = 17,
                 kRoomStats = 18;
constexpr double kSoundCeilingHit = 5, kDialogResetImage = 30, kExportLineLimit = 1000000;

// The label; whether it is a text exactly; globals; no crumb for this press.
RValue* Text(QXObjectBase* self) { return Game_Instance(self, iv::text); }
bool Is(QXObjectBase* self, int32_t global) { return Game_ValueEqual(Text(self), Game_Global(global)); }
double Global(int32_t slot) { return rvalue_real(Game_Global(slot)); }
void SetGlobal(int32_t slot, double v) { rvalue_set_real(Game_Global(slot), v); }
void NoCrumb(QXObjectBase* self) { Button_Set(self, iv::push_crumb, 0); }
// Back: the trail is not extended, the room before is entered.
void Back(QXObjectBase* self, QXObjectBase* other, double room)
{
    SetGlobal(gv::went_back, 1);
    Button_Goto(self, other, room);
}

// The label test: the text holds the template with its placeholder removed.
bool Labelled(QXObjectBase* self, QXObjectBase* other, int32_t global, const char* placeholder)
{
    GameValue stem, p(placeholder), empty("");
    Game_Call(bf::string_replace, self, other, stem.p(), {Game_Global(global), p.p(), empty.p()});
    return Game_CallReal(bf::string_count, self, other, {stem.p(), Text(self)}) > 0.5;
}

// out = the template with its first "%%" replaced by a value (a number becomes its text).
void Compose(QXObjectBase* self, QXObjectBase* other, RValue* out, int32_t global, RValue* value)
{
    GameValue shown, p("%%");
    Game_Call(bf::string, self, other, shown.p(), {value});
    Game_Call(bf::string_replace, self, other, out, {Game_Global(global), p.p(), shown.p()});
}
void ComposeNumber(QXObjectBase* self, QXObjectBase* other, int32_t global, double v)
{
    GameValue value(v);
    Compose(self, other, Text(self), global, value.p());
}

// Writes one key of section "Settings" of player 1's save, at once.
void Store(QXObjectBase* self, QXObjectBase* other, const char* key, double v)
{
    Button_OpenSave(self, other, Game_Global(gv::user));
    GameValue section("Settings"), k(key), value(v);
    Game_Script(cll_Script_ini_write_real2, self, other, {section.p(), k.p(), value.p()});
    Button_CloseSave(self, other, 1);
}

// The sliders, in the order they are recognised.
enum class Kind { Volume, Picture, Fov, CamSpeed };
struct Slider {
    double room;
    int32_t label;
    const char* placeholder;
    Kind kind;
    int32_t global;  // the setting's global (element 0 for the camera speeds); -1 for the volumes
    const char* key;
    double low, high;  // the range; a step past one end wraps to the other
};
constexpr Slider kSliders[] = {
    {kRoomSettingsAudio, gv::str_music_vol, "%%%", Kind::Volume, -1, "Music", 0, 100},
    {kRoomSettingsAudio, gv::str_effects_vol, "%%%", Kind::Volume, -1, "Effects", 0, 100},
    {kRoomSettingsDisplay, gv::str_brightness, "%%", Kind::Picture, gv::brightness, "Brightness", 0, 9},
    {kRoomSettingsDisplay, gv::str_contrast, "%%", Kind::Picture, gv::contrast, "Contrast", 0, 9},
    {kRoomSettingsDisplay, gv::str_saturation, "%%", Kind::Picture, gv::saturation, "Saturation", 0, 9},
    {kRoomSettingsDisplay, gv::str_fov, "%%", Kind::Fov, gv::fov, "FOV", kFovLowest, kFovHighest},
    {kRoomSettingsControls, gv::str_camera_turn_speed, "%%%", Kind::CamSpeed, gv::cam_manual_speed, "CamSpeed", 0.5, 1.5},
    {kRoomSettingsControls, gv::str_cam_auto, "%%%", Kind::CamSpeed, gv::cam_auto_speed, "CamAutoSpeed", 0, 1},
};

// The slider of this room whose template the label holds (null: none).
const Slider* FindSlider(QXObjectBase* self, QXObjectBase* other, double room)
{
    for (const Slider& s : kSliders)
        if (Game_Equal(room, s.room) && Labelled(self, other, s.label, s.placeholder))
            return &s;
    return nullptr;
}

// One step of a slider, up (+1) or down (-1): the new value applied, stored and shown.
void StepSlider(QXObjectBase* self, QXObjectBase* other, const Slider& s, int dir)
{
    switch (s.kind) {
    case Kind::Volume: {
        GameValue step(10.0 * dir);
        Game_Script(cll_Script_scr_volume_setting_changed, self, other, {Game_Global(s.label), step.p()});
        if (s.label == gv::str_effects_vol) {
            GameValue sound(kSoundCeilingHit), priority(1.0), loop(0.0), name("snd_ceiling_hit");
            Game_Script(cll_Script_audio_play_sound_2, self, other, {sound.p(), priority.p(), loop.p(), name.p()});
        }
        return;
    }
    case Kind::Picture:
    case Kind::Fov: {
        double v = Global(s.global) + dir;
        if (dir < 0 && Game_Less(v, s.low))
            v = s.high;
        else if (dir > 0 && Game_Greater(v, s.high))
            v = s.low;
        SetGlobal(s.global, v);
        Store(self, other, s.key, v);
        if (s.kind == Kind::Picture) {
            ComposeNumber(self, other, s.label, v - 5);
            Button_Set(self, iv::bar_value, v);
        } else {
            Button_Set(self, iv::value, v);
            Game_Script(cll_Script_scr_set_fov_text, self, other);
            Button_Set(self, iv::bar_value, v + 2);
        }
        return;
    }
    case Kind::CamSpeed: {
        // The bounds lie 0.01 beyond the ends, so a sum of tenths a hair past an end stays inside.
        RValue* cell = array_lvalue(Game_Global(s.global), 0);
        double v = rvalue_real(cell) + 0.1 * dir;
        if (dir < 0 && Game_Less(v, s.low - 0.01))
            v = s.high;
        else if (dir > 0 && Game_Greater(v, s.high + 0.01))
            v = s.low;
        rvalue_set_real(cell, v);
        Store(self, other, s.key, v);
        GameValue percent;
        GameValue scaled(v * 100);
        Game_Call(bf::round, self, other, percent.p(), {scaled.p()});
        Compose(self, other, Text(self), s.label, percent.p());
        Button_Set(self, iv::bar_value, v);
        return;
    }
    }
}

// A press on a slider of this room: one step up; false when the label is no slider's.
bool SliderUp(QXObjectBase* self, QXObjectBase* other, double room)
{
    const Slider* s = FindSlider(self, other, room);
    if (!s)
        return false;
    NoCrumb(self);
    StepSlider(self, other, *s, 1);
    return true;
}

// Settings hub.
void Hub(QXObjectBase* self, QXObjectBase* other)
{
    if (Is(self, gv::str_back)) {
        Back(self, other, kRoomMainMenu);
    } else if (Is(self, gv::str_audio)) {
        Button_Goto(self, other, kRoomSettingsAudio);
    } else if (Is(self, gv::str_display)) {
        Button_Goto(self, other, kRoomSettingsDisplay);
    } else if (Is(self, gv::str_controls)) {
        Button_Goto(self, other, kRoomSettingsControls);
    } else if (Is(self, gv::str_game)) {
        Button_Goto(self, other, kRoomSettingsGame);
    } else if (Is(self, gv::str_default_settings)) {
        NoCrumb(self);
        const double id = Game_NativeReal(bn::instance_create, self, other, {0, 0, double(kObjDialog)});
        Game_With(int32_t(id), self, other, [](QXObjectBase* d, QXObjectBase* o) {
            rvalue_assign(Game_Instance(d, iv::title), Game_Global(gv::str_default_settings));
            rvalue_set_real(Game_Instance(d, iv::image), kDialogResetImage);
            rvalue_assign(Game_Instance(d, iv::btn_positive), Game_Global(gv::str_reset));
            rvalue_assign(Game_Instance(d, iv::btn_negative), Game_Global(gv::str_cancel));
            Game_Script(cll_Script_scr_calc_dialog_sizes, d, o);
        });
    }
}

// A two-way option of the display screen: the new value (1 or 0) and its label word.
void Toggle(QXObjectBase* self, QXObjectBase* other, int32_t label, int32_t onWord, int32_t offWord)
{
    const double v = Game_Greater(Button_Own(self, iv::value), 0.5) ? 0 : 1;
    Button_Set(self, iv::value, v);
    Compose(self, other, Text(self), label, Game_Global(v > 0.5 ? onWord : offWord));
}

// Display screen.
void Display(QXObjectBase* self, QXObjectBase* other)
{
    if (Is(self, gv::str_back)) {
        Back(self, other, kRoomSettings);
    } else if (SliderUp(self, other, kRoomSettingsDisplay)) {
        // Brightness, contrast and saturation first, the field of view last: the labels differ.
    } else if (Labelled(self, other, gv::str_fullscreen, "%%")) {
        NoCrumb(self);
        Toggle(self, other, gv::str_fullscreen, gv::str_enabled, gv::str_disabled);
        const double v = Button_Own(self, iv::value);
        Store(self, other, "Fullscreen", v);
        SetGlobal(gv::fullscreen, v);
        GameValue flag(v);
        Game_CallDiscard(bf::window_set_fullscreen, self, other, {flag.p()});
    } else if (Labelled(self, other, gv::str_max_frame_rate, "%%")) {
        NoCrumb(self);
        const double v = Game_Equal(Button_Own(self, iv::value), 30) ? 60 : 30;
        Button_Set(self, iv::value, v);
        ComposeNumber(self, other, gv::str_max_frame_rate, v);
        Store(self, other, "MaxFPS", v);
        GameValue speed(v);
        Game_SetBuiltinVar(self, bv::room_speed, speed.p());
        SetGlobal(gv::max_fps, v);
    } else if (Labelled(self, other, gv::str_display_frame_rate, "%%")) {
        NoCrumb(self);
        Toggle(self, other, gv::str_display_frame_rate, gv::str_on, gv::str_off);
        const double v = Button_Own(self, iv::value);
        Store(self, other, "DisplayFPS", v);
        SetGlobal(gv::display_fps, v);
    }
}

// Whether the label is the template composed with a word.
bool IsComposed(QXObjectBase* self, QXObjectBase* other, int32_t label, int32_t word)
{
    GameValue composed;
    Compose(self, other, composed.p(), label, Game_Global(word));
    return Game_ValueEqual(Text(self), composed.p());
}

// An on/off option of the controls screen: the setting's new value stored, the label its word.
void Switch(QXObjectBase* self, QXObjectBase* other, int32_t label, int32_t word, const char* key, double v)
{
    NoCrumb(self);
    Store(self, other, key, v);
    Compose(self, other, Text(self), label, Game_Global(word));
}

// Controls screen.
void Controls(QXObjectBase* self, QXObjectBase* other)
{
    if (Is(self, gv::str_back)) {
        Back(self, other, kRoomSettings);
    } else if (Is(self, gv::str_customize_touch)) {
        Button_Goto(self, other, kRoomTouchCustomize);
    } else if (Is(self, gv::str_view_controls)) {
        Button_Goto(self, other, kRoomViewControls);
    } else if (IsComposed(self, other, gv::str_cam_invert, gv::str_on)) {
        rvalue_set_real(array_lvalue(Game_Global(gv::cam_invert), 0), 1);
        Switch(self, other, gv::str_cam_invert, gv::str_off, "InvertCam", 1);
    } else if (IsComposed(self, other, gv::str_cam_invert, gv::str_off)) {
        rvalue_set_real(array_lvalue(Game_Global(gv::cam_invert), 0), -1);
        Switch(self, other, gv::str_cam_invert, gv::str_on, "InvertCam", -1);
    } else if (IsComposed(self, other, gv::str_mouse_cam, gv::str_on)) {
        SetGlobal(gv::cam_mouse, 0);
        Switch(self, other, gv::str_mouse_cam, gv::str_off, "CamMouse", 0);
    } else if (IsComposed(self, other, gv::str_mouse_cam, gv::str_off)) {
        SetGlobal(gv::cam_mouse, 1);
        Switch(self, other, gv::str_mouse_cam, gv::str_on, "CamMouse", 1);
    } else {
        SliderUp(self, other, kRoomSettingsControls);
    }
}

// The start of a save export or import: the button gives up its look while the platform's
// service runs; on Android key navigation is restored afterwards.
void ServiceStart(QXObjectBase* self)
{
    NoCrumb(self);
    Button_Set(self, iv::highlighted, 0);
    Button_Set(self, iv::pressed, 0);
    if (Game_Equal(Game_BuiltinReal(self, bv::os_type), kOsAndroid))
        rvalue_assign(Game_Instance(self, iv::old_key_nav), Game_Global(gv::key_nav));
}

// Export: the save's text (at most 1,000,001 lines) handed to the platform's export service;
// Alarm 1 collects the outcome.
void Export(QXObjectBase* self, QXObjectBase* other)
{
    ServiceStart(self);
    GameValue name, file, text(""), line;
    RValue* user = Game_Global(gv::user);
    cll_Script_save_file_name(self, other, name.p(), 1, &user);
    Game_Call(bf::file_text_open_read, self, other, file.p(), {name.p()});
    const bool opened = rvalue_real(file.p()) >= 0;  // a save that can't be read exports as empty
    for (double n = 0; opened && Game_CallReal(bf::file_text_eof, self, other, {file.p()}) <= 0.5;) {
        Game_Call(bf::file_text_readln, self, other, line.p(), {file.p()});
        rvalue_add_assign(text.p(), line.p());
        if (++n > kExportLineLimit)
            break;
    }
    GameValue payload;
    if (Game_Equal(Game_BuiltinReal(self, bv::os_type), kOsAndroid))
        rvalue_assign(payload.p(), text.p());
    else
        Game_Call(bf::base64_encode, self, other, payload.p(), {text.p()});
    Game_CallDiscard(bf::extension_stubfunc_real, self, other,
                     {payload.p(), Game_Global(gv::str_save_backup_name), Game_Global(gv::is_spanish)});
    if (opened)
        Game_CallDiscard(bf::file_text_close, self, other, {file.p()});
    GameValue three(3.0);
    Game_SetBuiltinVar(self, bv::alarm, three.p(), 1);
}

// Import: the platform's import service asked for a file; Alarm 0 collects the text.
void Import(QXObjectBase* self, QXObjectBase* other)
{
    ServiceStart(self);
    if (Game_Equal(Game_BuiltinReal(self, bv::os_type), kOsAndroid)) {
        GameValue name;
        RValue* user = Game_Global(gv::user);
        cll_Script_save_file_name(self, other, name.p(), 1, &user);
        Game_CallDiscard(bf::extension_stubfunc_real, self, other, {name.p(), Game_Global(gv::is_spanish)});
    } else {
        Game_CallDiscard(bf::extension_stubfunc_real, self, other, {Game_Global(gv::is_spanish)});
    }
    GameValue three(3.0);
    Game_SetBuiltinVar(self, bv::alarm, three.p(), 0);
}

// Game screen.
void GameScreen(QXObjectBase* self, QXObjectBase* other)
{
    if (Is(self, gv::str_back)) {
        Back(self, other, kRoomSettings);
    } else if (Is(self, gv::str_export_save)) {
        Export(self, other);
    } else if (Is(self, gv::str_import_save)) {
        Import(self, other);
    } else if (Is(self, gv::str_rename_save)) {
        rvalue_assign(Game_Global(gv::userNew), Game_Global(gv::user));
        SetGlobal(gv::from_settings, 1);
        Button_Goto(self, other, kRoomNameSaveFile);
    }
}
}  // namespace

// The settings screens' branch of the action.
bool ButtonSettings_Act(QXObjectBase* self, QXObjectBase* other)
{
    const double room = Game_BuiltinReal(self, bv::room);
    if (Game_Equal(room, kRoomSettings)) {
        Hub(self, other);
    } else if (Game_Equal(room, kRoomSettingsAudio)) {
        if (Is(self, gv::str_back))
            Back(self, other, kRoomSettings);
        else
            SliderUp(self, other, kRoomSettingsAudio);
    } else if (Game_Equal(room, kRoomSettingsDisplay)) {
        Display(self, other);
    } else if (Game_Equal(room, kRoomSettingsControls)) {
        Controls(self, other);
    } else if (Game_Equal(room, kRoomSettingsGame)) {
        GameScreen(self, other);
    } else {
        const struct {
            double room, back;
        } kInformation[] = {{kRoomViewControls, kRoomSettingsControls}, {kRoomAbout, kRoomTitleScreen}, {kRoomStats, kRoomMainMenu}};
        for (const auto& i : kInformation)
            if (Game_Equal(room, i.room)) {
                if (Is(self, gv::str_back))
                    Back(self, other, i.back);
                return true;
            }
        return false;
    }
    return true;
}

// User Event 2: the left arrow of a slider, one step down.
void cll_Object_obj_button_Other_12(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_button_Other_12", 0);
    if (Game_True(Game_Instance(self, iv::disabled)) || !Button_InputLive(self))
        return;
    if (const Slider* s = FindSlider(self, other, Game_BuiltinReal(self, bv::room)))
        StepSlider(self, other, *s, -1);
}
