// game/rooms/settings_rooms.cpp: the creation code of the settings screens (hub, audio, display,
// controls, game), the view-controls overview, the about screen and the statistics. Each item
// fills in its label, icon, number and slider from the globals and player 1's save; an item the
// device cannot use removes itself and the others close the gap (44 design units, half the
// 88-unit pitch, per missing item in a list; the display screen lays its list out again).
#include "framework/game_assets.h"
#include "framework/game_code.h"

#include "core/refarray.h"
#include "scripts/fog/fog_shared.h"
#include "scripts/settings/settings_read.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {
constexpr double kBackImage = 6;
constexpr double kStatsColumnGap = 24;  // design units between the statistics' names and values

// A number or text of the instance, a number of the globals, a device query, self-destruction.
void Set(QXObjectBase* self, int32_t slot, double v) { rvalue_set_real(Game_Instance(self, slot), v); }
double Own(QXObjectBase* self, int32_t slot) { return rvalue_real(Game_Instance(self, slot)); }
void SetText(QXObjectBase* self, int32_t slot, int32_t global) { rvalue_assign(Game_Instance(self, slot), Game_Global(global)); }
double Global(int32_t slot) { return rvalue_real(Game_Global(slot)); }
bool Script(CompiledScriptFn script, QXObjectBase* self, QXObjectBase* other) { return Game_ScriptReal(script, self, other) > 0.5; }
void Destroy(QXObjectBase* self, QXObjectBase* other) { Game_NativeReal(bn::instance_destroy, self, other); }

// y moved by dy design units.
void MoveY(QXObjectBase* self, double dy)
{
    GameValue y(Game_BuiltinReal(self, bv::y) + dy);
    Game_SetBuiltinVar(self, bv::y, y.p());
}
// start_y (and start_x) from the position after the moves.
void Placed(QXObjectBase* self) { Set(self, iv::start_y, Game_BuiltinReal(self, bv::y)); }
void PlacedXY(QXObjectBase* self)
{
    Placed(self);
    Set(self, iv::start_x, Game_BuiltinReal(self, bv::x));
}

// out = the first "%%" of a template replaced by a value's text.
void Fill(QXObjectBase* self, QXObjectBase* other, RValue* out, int32_t global, RValue* value)
{
    GameValue p("%%"), shown;
    Game_Call(bf::string, self, other, shown.p(), {value});
    Game_Call(bf::string_replace, self, other, out, {Game_Global(global), p.p(), shown.p()});
}
// text = the template with a number; with one of two words.
void FillNumber(QXObjectBase* self, QXObjectBase* other, int32_t global, double v)
{
    GameValue value(v);
    Fill(self, other, Game_Instance(self, iv::text), global, value.p());
}
void FillWord(QXObjectBase* self, QXObjectBase* other, int32_t global, bool on, int32_t onWord, int32_t offWord)
{
    Fill(self, other, Game_Instance(self, iv::text), global, Game_Global(on ? onWord : offWord));
}

// Player 1's save opened as the current ini document, and closed without writing.
void OpenSave(QXObjectBase* self, QXObjectBase* other)
{
    GameValue name;
    RValue* user = Game_Global(gv::user);
    cll_Script_save_file_name(self, other, name.p(), 1, &user);
    Game_Script(cll_Script_open_savefile, self, other, {name.p()});
}
void CloseSave(QXObjectBase* self, QXObjectBase* other)
{
    GameValue no(0.0);
    Game_Script(cll_Script_close_savefile, self, other, {no.p()});
}

// The screen controller: its title and icon.
void Heading(QXObjectBase* self, int32_t title, double image)
{
    SetText(self, iv::title, title);
    Set(self, iv::image, image);
}
// A Back item, kept its distance from the bottom edge.
void Back(QXObjectBase* self, double index)
{
    Set(self, iv::index, index);
    SetText(self, iv::text, gv::str_back);
    Placed(self);
    Set(self, iv::image, kBackImage);
    Set(self, iv::anchor_bottom, 1);
}
// The arrows and the bar of a slider.
void Slider(QXObjectBase* self, double low, double high, double at)
{
    Set(self, iv::has_arrows, 1);
    Set(self, iv::bar_min, low);
    Set(self, iv::bar_max, high);
    Set(self, iv::bar_value, at);
}

// Save export and import through the platform (never on this one).
bool HasSaf(QXObjectBase* self, QXObjectBase* other) { return Script(cll_Script_device_has_SAF, self, other); }

// A hub item: without save export and import the Game item's gap closes from both sides.
struct HubItem {
    int32_t id;
    double index;
    int32_t text;
    double image, moveWithoutSaf, indexWithoutSaf;
};
constexpr HubItem kHub[] = {
    {685, 1, gv::str_audio, 113, 44, 0},    {686, 2, gv::str_display, 112, 44, 0},
    {690, 3, gv::str_controls, 115, 44, 0}, {691, 5, gv::str_default_settings, 30, -44, -1},
};
// The hub item of an instance.
void Hub(QXObjectBase* self, QXObjectBase* other, int32_t id)
{
    for (const HubItem& h : kHub) {
        if (h.id != id)
            continue;
        Set(self, iv::index, h.index);
        SetText(self, iv::text, h.text);
        Set(self, iv::image, h.image);
        if (!HasSaf(self, other)) {
            MoveY(self, h.moveWithoutSaf);
            Set(self, iv::index, h.index + h.indexWithoutSaf);
        }
        Placed(self);
    }
}

// A volume slider: its stored value (50 when missing, shown clamped to 0..100).
void Volume(QXObjectBase* self, QXObjectBase* other, double index, const char* key, int32_t label, double image)
{
    Set(self, iv::index, index);
    OpenSave(self, other);
    const double v = Settings_ReadClamped(self, other, key, 50, 0, 100);
    Set(self, iv::value, v);
    CloseSave(self, other);
    FillNumber(self, other, label, v);
    Placed(self);
    Set(self, iv::image, image);
    Slider(self, 0, 100, v);
}

// The display screen's two conditions: the colour-adjustment shader works; the window can switch.
bool ColourAdjust(QXObjectBase* self, QXObjectBase* other) { return Fog_ShaderAvailable(self, other); }
bool Windowed(QXObjectBase* self, QXObjectBase* other) { return Script(cll_Script_device_is_windowed, self, other); }

// Brightness, contrast or saturation: shown as the setting - 5.
void PictureSlider(QXObjectBase* self, QXObjectBase* other, double index, int32_t label, int32_t global, double image)
{
    Set(self, iv::index, index);
    FillNumber(self, other, label, Global(global) - 5);
    if (!Windowed(self, other))
        MoveY(self, 44);
    Placed(self);
    Set(self, iv::image, image);
    if (!ColourAdjust(self, other)) {
        Destroy(self, other);
        return;
    }
    Slider(self, 0, 9, Global(global));
}

// The items below Fullscreen: three numbers fewer without the picture sliders, and without the
// switch one fewer and 44 units up.
void BelowFullscreen(QXObjectBase* self, QXObjectBase* other, bool move)
{
    if (!ColourAdjust(self, other))
        Set(self, iv::index, Own(self, iv::index) - 3);
    if (!Windowed(self, other)) {
        if (move)
            MoveY(self, -44);
        Set(self, iv::index, Own(self, iv::index) - 1);
    }
}

// The controls screen's two conditions: a touch screen; a mouse that can be locked.
bool Touch() { return Game_True(Game_Global(gv::has_touch)); }
bool MouseLock(QXObjectBase* self, QXObjectBase* other) { return Script(cll_Script_device_can_lock_mouse, self, other); }

// An item below the two optional ones: 44 units up and one number fewer for each one missing.
void BelowOptional(QXObjectBase* self, QXObjectBase* other, bool move)
{
    const bool missing[2] = {!Touch(), !MouseLock(self, other)};
    for (bool m : missing)
        if (m) {
            if (move)
                MoveY(self, -44);
            Set(self, iv::index, Own(self, iv::index) - 1);
        }
}

// A camera speed slider, shown as a whole percentage.
void CameraSpeed(QXObjectBase* self, QXObjectBase* other, double index, int32_t label, int32_t global, double image,
                 double textSize, double low, double high)
{
    Set(self, iv::index, index);
    const double speed = rvalue_real(array_lvalue(Game_Global(global), 0));
    GameValue scaled(speed * 100), percent;
    Game_Call(bf::round, self, other, percent.p(), {scaled.p()});
    Fill(self, other, Game_Instance(self, iv::text), label, percent.p());
    Set(self, iv::image, image);
    BelowOptional(self, other, true);
    Placed(self);
    Set(self, iv::text_size, textSize);
    Slider(self, low, high, speed);
}

// The view-controls sections: a heading or body per device, removed without its device and moved
// 88 units for each other device missing (top to bottom: touch, gamepad, keyboard).
enum Device { kKeyboard, kGamepad, kTouch };
struct Section {
    int32_t id;
    Device device;
    bool bold;
    double moves[3];  // by missing device: keyboard, gamepad, touch
};
constexpr Section kSections[] = {
    {723, kKeyboard, true, {0, -88, -88}}, {724, kKeyboard, false, {0, -88, -88}}, {725, kGamepad, true, {88, 0, -88}},
    {726, kGamepad, false, {88, 0, -88}},  {727, kTouch, true, {88, 88, 0}},       {728, kTouch, false, {88, 88, 0}},
};
// The heading or body of an instance.
void ViewSection(QXObjectBase* self, QXObjectBase* other, int32_t id, int32_t text)
{
    for (const Section& s : kSections) {
        if (s.id != id)
            continue;
        SetText(self, iv::text, text);
        if (s.bold)
            Set(self, iv::bold, 1);
        Set(self, iv::text_width, Game_True(Game_Global(gv::is_spanish)) ? 600 : 500);
        const bool present[3] = {Script(cll_Script_device_has_keyboard, self, other),
                                 Script(cll_Script_gamepad_is_supported_2, self, other), Touch()};
        if (!present[s.device])
            Destroy(self, other);
        for (int d = 0; d < 3; ++d)
            if (d != s.device && !present[d])
                MoveY(self, s.moves[d]);
        Placed(self);
    }
}

// The one- or two-player statistics lines of the label, its counters set by scr_complation.
std::string StatsLines(QXObjectBase* self, QXObjectBase* other, double mode)
{
    GameValue completion, m(mode);
    RValue* args[2] = {Game_Global(gv::user), m.p()};
    cll_Script_scr_complation(self, other, completion.p(), 2, args);
    GameValue time, hours(1.0), line;
    RValue* timeArgs[2] = {Game_Instance(self, iv::play_time), hours.p()};
    cll_Script_format_time(self, other, time.p(), 2, timeArgs);
    std::string out;
    const auto add = [&](RValue* shown) {
        if (!out.empty())
            out += "#";
        const char* t = rvalue_kind(shown) == VALUE_STRING && shown->pStr && shown->pStr->m_text ? shown->pStr->m_text : "";
        out += t;
    };
    Fill(self, other, line.p(), gv::str_play_time, time.p());
    add(line.p());
    const struct {
        int32_t label, count;
        const char* total;
    } kCounts[] = {{gv::str_levels, iv::levels, "40"},
                   {gv::str_least_jump_challenges, iv::least_jump_trophies, "40"},
                   {gv::str_time_challenges, iv::time_trials, "40"},
                   {gv::str_models_collected, iv::models_collected, "32"}};
    for (const auto& c : kCounts) {
        GameValue counted, p("%2"), total(c.total);
        Fill(self, other, counted.p(), c.label, Game_Instance(self, c.count));
        Game_Call(bf::string_replace, self, other, line.p(), {counted.p(), p.p(), total.p()});
        add(line.p());
    }
    Fill(self, other, line.p(), gv::str_completion, completion.p());
    add(line.p());
    return out;
}

// Two players can play on this device.
bool HasMp(QXObjectBase* self, QXObjectBase* other) { return Script(cll_Script_scr_device_has_mp, self, other); }
}  // namespace

#define SET_ENTRY(room, id) void cll_RoomCC_##room##_##id##_Create(QXObjectBase* self, [[maybe_unused]] QXObjectBase* other)
#define SET_FRAME(room, id) ScopedStackFrame frame("cll_RoomCC_" #room "_" #id "_Create", 1)

// Settings hub: Audio, Display, Controls, Game (only with save export and import), Reset Defaults.
SET_ENTRY(rm_settings, 685) { SET_FRAME(rm_settings, 685); Hub(self, other, 685); }
SET_ENTRY(rm_settings, 686) { SET_FRAME(rm_settings, 686); Hub(self, other, 686); }
SET_ENTRY(rm_settings, 687) { SET_FRAME(rm_settings, 687); Heading(self, gv::str_settings, 15); }
SET_ENTRY(rm_settings, 688)
{
    SET_FRAME(rm_settings, 688);
    Back(self, HasSaf(self, other) ? 6 : 5);
}
SET_ENTRY(rm_settings, 689)
{
    SET_FRAME(rm_settings, 689);
    if (!HasSaf(self, other)) {
        Destroy(self, other);
        return;
    }
    Set(self, iv::index, 4);
    SetText(self, iv::text, gv::str_game);
    Placed(self);
    Set(self, iv::image, 114);
}
SET_ENTRY(rm_settings, 690) { SET_FRAME(rm_settings, 690); Hub(self, other, 690); }
SET_ENTRY(rm_settings, 691) { SET_FRAME(rm_settings, 691); Hub(self, other, 691); }

// Audio: the two volumes as stored in the save (nothing is written on entry).
SET_ENTRY(rm_settings_audio, 692) { SET_FRAME(rm_settings_audio, 692); Volume(self, other, 1, "Music", gv::str_music_vol, 7); }
SET_ENTRY(rm_settings_audio, 693) { SET_FRAME(rm_settings_audio, 693); Volume(self, other, 2, "Effects", gv::str_effects_vol, 22); }
SET_ENTRY(rm_settings_audio, 694) { SET_FRAME(rm_settings_audio, 694); Heading(self, gv::str_audio_settings, 113); }
SET_ENTRY(rm_settings_audio, 695) { SET_FRAME(rm_settings_audio, 695); Back(self, 3); }

// Display: the picture sliders only with the colour adjustment, Fullscreen only where the window
// can switch; the field of view shows its words and angles.
SET_ENTRY(rm_settings_display, 697)
{
    SET_FRAME(rm_settings_display, 697);
    Set(self, iv::index, 7);
    rvalue_assign(Game_Instance(self, iv::value), Game_Global(gv::fov));
    Game_Script(cll_Script_scr_set_fov_text, self, other);
    BelowFullscreen(self, other, true);
    PlacedXY(self);
    Set(self, iv::image, 20);
    Slider(self, 0, 4, Own(self, iv::value) + 2);
}
SET_ENTRY(rm_settings_display, 698) { SET_FRAME(rm_settings_display, 698); Heading(self, gv::str_display_settings, 112); }
SET_ENTRY(rm_settings_display, 699)
{
    SET_FRAME(rm_settings_display, 699);
    Back(self, 8);
    BelowFullscreen(self, other, false);
}
SET_ENTRY(rm_settings_display, 700)
{
    SET_FRAME(rm_settings_display, 700);
    PictureSlider(self, other, 2, gv::str_contrast, gv::contrast, 116);
}
SET_ENTRY(rm_settings_display, 701)
{
    SET_FRAME(rm_settings_display, 701);
    PictureSlider(self, other, 3, gv::str_saturation, gv::saturation, 117);
}
SET_ENTRY(rm_settings_display, 702)
{
    SET_FRAME(rm_settings_display, 702);
    PictureSlider(self, other, 1, gv::str_brightness, gv::brightness, 118);
}
// The field of view's picture, drawn at half size.
SET_ENTRY(rm_settings_display, 703)
{
    SET_FRAME(rm_settings_display, 703);
    Set(self, iv::start_xscale, 0.5);
    Set(self, iv::start_yscale, 0.5);
}
SET_ENTRY(rm_settings_display, 704)
{
    SET_FRAME(rm_settings_display, 704);
    Set(self, iv::index, 5);
    rvalue_assign(Game_Instance(self, iv::value), Game_Global(gv::max_fps));
    Fill(self, other, Game_Instance(self, iv::text), gv::str_max_frame_rate, Game_Instance(self, iv::value));
    BelowFullscreen(self, other, true);
    PlacedXY(self);
    Set(self, iv::image, 18);
}
SET_ENTRY(rm_settings_display, 705)
{
    SET_FRAME(rm_settings_display, 705);
    Set(self, iv::index, 6);
    rvalue_assign(Game_Instance(self, iv::value), Game_Global(gv::display_fps));
    FillWord(self, other, gv::str_display_frame_rate, Game_Greater(Own(self, iv::value), 0.5), gv::str_on, gv::str_off);
    BelowFullscreen(self, other, true);
    PlacedXY(self);
    Set(self, iv::image, 19);
}
// Fullscreen: the stored choice (the window's state when none is stored).
SET_ENTRY(rm_settings_display, 706)
{
    SET_FRAME(rm_settings_display, 706);
    if (!Windowed(self, other)) {
        Destroy(self, other);
        return;
    }
    Set(self, iv::index, 4);
    OpenSave(self, other);
    Set(self, iv::value, Settings_ReadClamped(self, other, "Fullscreen", Game_CallReal(bf::window_get_fullscreen, self, other), 0, 1));
    CloseSave(self, other);
    FillWord(self, other, gv::str_fullscreen, Game_Greater(Own(self, iv::value), 0.5), gv::str_enabled, gv::str_disabled);
    if (!ColourAdjust(self, other))
        Set(self, iv::index, Own(self, iv::index) - 3);
    PlacedXY(self);
    Set(self, iv::image, 17);
}
// With an item missing, the list (Back aside) is centred again on y = 340 at the 88-unit pitch.
void cll_Room_rm_settings_display_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Room_rm_settings_display_Create", 0);
    if (ColourAdjust(self, other) && Windowed(self, other))
        return;
    const double n = Game_NativeReal(bn::instance_number, self, other, {double(kObjButton)});
    const double mid = (n - 1) * 0.5;
    Game_With(kObjButton, self, other, [mid](QXObjectBase* b, QXObjectBase*) {
        if (Game_Greater(Own(b, iv::anchor_bottom), 0.5))
            return;
        const double y = 384 + (Own(b, iv::index) - mid) * 88 - 88;
        GameValue yv(y), scale(2.5);
        Game_SetBuiltinVar(b, bv::y, yv.p());
        Set(b, iv::start_y, y);
        Game_SetBuiltinVar(b, bv::image_yscale, scale.p());
        Set(b, iv::y2, y + 80);
        Set(b, iv::start_yscale, 2.5);
    });
}

// Controls: Customize Touch Controls only with a touch screen, Mouse Camera Control only where the
// mouse can be locked; inversion as stored in the save.
SET_ENTRY(rm_settings_controls, 707) { SET_FRAME(rm_settings_controls, 707); Heading(self, gv::str_controls_settings, 115); }
SET_ENTRY(rm_settings_controls, 708)
{
    SET_FRAME(rm_settings_controls, 708);
    Set(self, iv::index, 7);
    BelowOptional(self, other, false);
    const double index = Own(self, iv::index);
    Back(self, index);
}
SET_ENTRY(rm_settings_controls, 709)
{
    SET_FRAME(rm_settings_controls, 709);
    if (!Touch()) {
        Destroy(self, other);
        return;
    }
    Set(self, iv::index, 2);
    SetText(self, iv::text, gv::str_customize_touch);
    Set(self, iv::image, 27);
    if (!MouseLock(self, other))
        MoveY(self, 44);
    Placed(self);
}
SET_ENTRY(rm_settings_controls, 710)
{
    SET_FRAME(rm_settings_controls, 710);
    CameraSpeed(self, other, 4, gv::str_camera_turn_speed, gv::cam_manual_speed, 122, 0.85, 0.5, 1.5);
}
SET_ENTRY(rm_settings_controls, 711)
{
    SET_FRAME(rm_settings_controls, 711);
    if (!MouseLock(self, other)) {
        Destroy(self, other);
        return;
    }
    Set(self, iv::index, 3);
    FillWord(self, other, gv::str_mouse_cam, Game_True(Game_Global(gv::cam_mouse)), gv::str_on, gv::str_off);
    Set(self, iv::image, 120);
    if (!Touch()) {
        MoveY(self, -44);
        Set(self, iv::index, 2);
    }
    Placed(self);
}
SET_ENTRY(rm_settings_controls, 712)
{
    SET_FRAME(rm_settings_controls, 712);
    Set(self, iv::index, 6);
    Set(self, iv::image, 121);
    OpenSave(self, other);
    const double invert = ini_read_real_native("Settings", "InvertCam", 1);
    FillWord(self, other, gv::str_cam_invert, Game_Equal(invert, -1), gv::str_on, gv::str_off);
    CloseSave(self, other);
    BelowOptional(self, other, true);
    Placed(self);
}
SET_ENTRY(rm_settings_controls, 713)
{
    SET_FRAME(rm_settings_controls, 713);
    CameraSpeed(self, other, 5, gv::str_cam_auto, gv::cam_auto_speed, 123, 0.9, 0, 1);
}
SET_ENTRY(rm_settings_controls, 714)
{
    SET_FRAME(rm_settings_controls, 714);
    Set(self, iv::index, 1);
    SetText(self, iv::text, gv::str_view_controls);
    Set(self, iv::image, 119);
    if (!Touch())
        MoveY(self, 44);
    if (!MouseLock(self, other))
        MoveY(self, 44);
    Placed(self);
}

// Game settings: export and import only with the storage access framework; rename; on desktop
// systems the save file's location (its full path, which holds the user's name).
void StorageButton(QXObjectBase* self, QXObjectBase* other, double index, int32_t text, double image)
{
    if (!HasSaf(self, other)) {
        Destroy(self, other);
        return;
    }
    Set(self, iv::index, index);
    MoveY(self, 44);
    SetText(self, iv::text, text);
    Placed(self);
    Set(self, iv::image, image);
    rvalue_assign(Game_Instance(self, iv::old_key_nav), Game_Global(gv::key_nav));
}
SET_ENTRY(rm_settings_game, 715) { SET_FRAME(rm_settings_game, 715); StorageButton(self, other, 1, gv::str_export_save, 24); }
SET_ENTRY(rm_settings_game, 716) { SET_FRAME(rm_settings_game, 716); StorageButton(self, other, 2, gv::str_import_save, 25); }
SET_ENTRY(rm_settings_game, 717) { SET_FRAME(rm_settings_game, 717); Heading(self, gv::str_game_settings, 114); }
SET_ENTRY(rm_settings_game, 718)
{
    SET_FRAME(rm_settings_game, 718);
    Back(self, HasSaf(self, other) ? 4 : 2);
}
SET_ENTRY(rm_settings_game, 719)
{
    SET_FRAME(rm_settings_game, 719);
    SetText(self, iv::text, gv::str_rename_save);
    Set(self, iv::index, HasSaf(self, other) ? 3 : 1);
    Set(self, iv::image, 14);
}
SET_ENTRY(rm_settings_game, 720)
{
    SET_FRAME(rm_settings_game, 720);
    const double os = Game_BuiltinReal(self, bv::os_type);
    bool desktop = false;
    for (double d : {double(kOsWindows), double(kOsLinux), double(kOsMacOs), double(kOsWin8Native), double(kOsUwp)})
        desktop = desktop || Game_Equal(os, d);
    if (!desktop) {
        Destroy(self, other);
        return;
    }
    GameValue name, path;
    RValue* user = Game_Global(gv::user);
    cll_Script_save_file_name(self, other, name.p(), 1, &user);
    Game_Call(bf::filename_path, self, other, path.p(), {name.p()});
    rvalue_add_assign(path.p(), name.p());
    GameValue p("%%");
    Game_Call(bf::string_replace, self, other, Game_Instance(self, iv::text), {Game_Global(gv::str_save_location), p.p(), path.p()});
    Set(self, iv::center_text, 1);
    Set(self, iv::text_width, 800);
    if (!HasSaf(self, other)) {
        MoveY(self, -88);
        Placed(self);
    }
}

// View controls: a section for each input device the device has.
SET_ENTRY(rm_view_controls, 721)
{
    SET_FRAME(rm_view_controls, 721);
    Set(self, iv::index, 1);
    SetText(self, iv::text, gv::str_back);
    Set(self, iv::anchor_bottom, 1);
    Set(self, iv::image, kBackImage);
}
SET_ENTRY(rm_view_controls, 722) { SET_FRAME(rm_view_controls, 722); Heading(self, gv::str_view_controls, 119); }
SET_ENTRY(rm_view_controls, 723) { SET_FRAME(rm_view_controls, 723); ViewSection(self, other, 723, gv::str_keyboard); }
SET_ENTRY(rm_view_controls, 724)
{
    SET_FRAME(rm_view_controls, 724);
    ViewSection(self, other, 724, Game_True(Game_Global(gv::cam_mouse)) ? gv::str_keyboard_mouse_controls : gv::str_keyboard_controls);
}
SET_ENTRY(rm_view_controls, 725) { SET_FRAME(rm_view_controls, 725); ViewSection(self, other, 725, gv::str_gamepad); }
SET_ENTRY(rm_view_controls, 726) { SET_FRAME(rm_view_controls, 726); ViewSection(self, other, 726, gv::str_gamepad_controls); }
SET_ENTRY(rm_view_controls, 727) { SET_FRAME(rm_view_controls, 727); ViewSection(self, other, 727, gv::str_touchscreen); }
SET_ENTRY(rm_view_controls, 728) { SET_FRAME(rm_view_controls, 728); ViewSection(self, other, 728, gv::str_touch_controls); }

// About: the credits with their headings over them, and the picture.
SET_ENTRY(rm_about, 729)
{
    SET_FRAME(rm_about, 729);
    Set(self, iv::index, 1);
    SetText(self, iv::text, gv::str_back);
    Set(self, iv::anchor_bottom, 1);
    Set(self, iv::image, kBackImage);
}
SET_ENTRY(rm_about, 730) { SET_FRAME(rm_about, 730); Heading(self, gv::str_about, 13); }
SET_ENTRY(rm_about, 731) { SET_FRAME(rm_about, 731); SetText(self, iv::text, gv::str_credits); }
SET_ENTRY(rm_about, 732) { SET_FRAME(rm_about, 732); Set(self, iv::image, 0); }
// A bold heading label.
void BoldLabel(QXObjectBase* self, int32_t text)
{
    SetText(self, iv::text, text);
    Set(self, iv::bold, 1);
}
SET_ENTRY(rm_about, 733) { SET_FRAME(rm_about, 733); BoldLabel(self, gv::str_title); }
SET_ENTRY(rm_about, 734) { SET_FRAME(rm_about, 734); BoldLabel(self, gv::str_title_music); }
// The testers' heading stands on the empty line right above the testers' lines of the credits
// (the last run of three line breaks), one empty line under the audio credits however many lines
// they wrap to in the language and font: the credits are drawn from y 100, 27 units a line,
// wrapped at 700 units in the body font.
static double TestersHeadingY(QXObjectBase* self, QXObjectBase* other)
{
    constexpr double kCreditsTop = 100, kLine = 27, kCreditsWidth = 700;
    RValue* credits = Game_Global(gv::str_credits);
    if (rvalue_kind(credits) != VALUE_STRING)
        return -1;
    GameValue mark("#");
    int breaks = 0;
    double at = Game_CallReal(bf::string_length, self, other, {credits});
    for (GameValue c; at >= 1 && breaks < 3; at--) {
        GameValue position(at);
        Game_Call(bf::string_char_at, self, other, c.p(), {credits, position.p()});
        breaks = Game_ValueEqual(c.p(), mark.p()) ? breaks + 1 : 0;
    }
    if (breaks < 3)
        return -1;
    GameValue one(1.0), length(at + 3), before, sep(kLine), width(kCreditsWidth);
    Game_Call(bf::string_copy, self, other, before.p(), {credits, one.p(), length.p()});
    Game_NativeReal(bn::draw_set_font, self, other, {double(kFontMain)});
    const double lines = std::round(Game_CallReal(bf::string_height_ext, self, other, {before.p(), sep.p(), width.p()}) / kLine);
    return kCreditsTop + (lines - 1) * kLine;
}
SET_ENTRY(rm_about, 735)
{
    SET_FRAME(rm_about, 735);
    SetText(self, iv::text, gv::str_title_testers);
    const double y = TestersHeadingY(self, other);
    if (y >= 0) {
        GameValue v(y);
        Game_SetBuiltinVar(self, bv::y, v.p());
        Placed(self);
    }
    Set(self, iv::bold, 1);
}
SET_ENTRY(rm_about, 736) { SET_FRAME(rm_about, 736); BoldLabel(self, gv::str_title_my_credit); }

// Stats: the one-player block and, where two can play, the two-player block, as one left-aligned
// text whose width the room's labels share.
SET_ENTRY(rm_stats, 738)
{
    SET_FRAME(rm_stats, 738);
    Set(self, iv::index, 1);
    SetText(self, iv::text, gv::str_back);
    Set(self, iv::anchor_bottom, 1);
    Set(self, iv::image, kBackImage);
}
SET_ENTRY(rm_stats, 739) { SET_FRAME(rm_stats, 739); Heading(self, gv::str_stats, 10); }
SET_ENTRY(rm_stats, 740) { SET_FRAME(rm_stats, 740); BoldLabel(self, gv::str_singleplayer); }
SET_ENTRY(rm_stats, 741)
{
    SET_FRAME(rm_stats, 741);
    BoldLabel(self, gv::str_multiplayer);
    if (!HasMp(self, other))
        Destroy(self, other);
}
// The statistics in two columns: the label shows each line's name and a second label beside it
// the values, from where the widest name ends. The texts' space padding before the values was made
// for another font, so the value of each line is what follows its first run of spaces.
SET_ENTRY(rm_stats, 742)
{
    SET_FRAME(rm_stats, 742);
    std::string text = StatsLines(self, other, 1);
    if (HasMp(self, other))
        text += "###" + StatsLines(self, other, 2);
    std::string names, values;
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find('#', start), text.size());
        const std::string line = text.substr(start, end - start);
        const size_t gap = line.find("  ");
        const size_t value = line.find_first_not_of(' ', gap);
        if (start) {
            names += '#';
            values += '#';
        }
        names += line.substr(0, gap);
        if (gap != std::string::npos && value != std::string::npos)
            values += line.substr(value);
        start = end + 1;
    }
    rvalue_assign_cstring(Game_Instance(self, iv::text), names.c_str());
    Game_NativeReal(bn::draw_set_font, self, other, {double(kFontMain)});
    GameValue valueText(values.c_str());
    const double namesWidth = Game_CallReal(bf::string_width, self, other, {Game_Instance(self, iv::text)}) + kStatsColumnGap;
    const double valuesWidth = Game_CallReal(bf::string_width, self, other, {valueText.p()});
    rvalue_set_real(Game_Global(gv::stats_text_width), namesWidth + valuesWidth);
    const double id = Game_NativeReal(bn::instance_create, self, other,
                                      {Game_BuiltinReal(self, bv::x) + namesWidth, Game_BuiltinReal(self, bv::y), double(kObjMenuText)});
    Game_With(int32_t(id), self, other, [&valueText](QXObjectBase* column, QXObjectBase*) {
        rvalue_assign(Game_Instance(column, iv::text), valueText.p());
    });
}
// The labels share the statistics block's width, so they share its left edge.
void cll_Room_rm_stats_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Room_rm_stats_Create", 0);
    Game_With(kObjMenuText, self, other, [](QXObjectBase* t, QXObjectBase*) {
        if (!Game_True(Game_Instance(t, iv::center_text)))
            rvalue_assign(Game_Instance(t, iv::text_width), Game_Global(gv::stats_text_width));
    });
}
