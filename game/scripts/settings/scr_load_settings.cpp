// game/scripts/settings/scr_load_settings.cpp: scr_load_settings: applies the settings of a save
// slot to the whole game and remembers the slot as the last used one; its two halves serve the
// naming of a new save, which writes the new file once.
#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "scripts/settings/settings_read.h"

#include <algorithm>
#include <cmath>

namespace {
// Writes a number of a section through ini_write_real2.
void WriteReal(QXObjectBase* self, QXObjectBase* other, const char* section, const char* key, RValue* value)
{
    // The key and section are wrapped in GameValues because the script takes its arguments as
    // RValue pointers; value is passed on as the caller's own cell.
    GameValue s(section), k(key);
    Game_Script(cll_Script_ini_write_real2, self, other, {s.p(), k.p(), value});
}

// Opens the file of a slot.
void OpenSlot(QXObjectBase* self, QXObjectBase* other, RValue* slot)
{
    GameValue name;
    cll_Script_save_file_name(self, other, name.p(), 1, &slot);
    Game_Script(cll_Script_open_savefile, self, other, {name.p()});
}

// True on Linux in the first room, where the controller applies the full-screen state later.
bool FullscreenDeferred(QXObjectBase* self)
{
    return Game_Equal(Game_BuiltinReal(self, bv::os_type), kOsLinux) && Game_Equal(Game_BuiltinReal(self, bv::room), 0);
}
}  // namespace

void Settings_ApplyOpen(QXObjectBase* self, QXObjectBase* other)
{
    {
        GameValue one(1.0);
        WriteReal(self, other, "Main", kGameBundleId, one.p());
    }
    {
        // Volumes are stored as 0 to 100 while the audio scripts take a fraction, so a stored or
        // missing value of 50 is applied as 0.5.
        GameValue music(Settings_ReadClamped(self, other, "Music", 50, 0, 100) / 100);
        Game_Script(cll_Script_audio_set_music_volume, self, other, {music.p()});
        GameValue effects(Settings_ReadClamped(self, other, "Effects", 50, 0, 100) / 100);
        Game_Script(cll_Script_audio_set_effects_volume, self, other, {effects.p()});
    }
    if (Game_ScriptReal(cll_Script_device_is_windowed, self, other) > 0.5) {
        // The window's present state is the default, so a save without the key leaves the window
        // as it is.
        const double current = Game_CallReal(bf::window_get_fullscreen, self, other);
        GameValue f(Settings_ReadClamped(self, other, "Fullscreen", current, 0, 1));
        // When deferred, the wanted state is parked in loaded_fullscreen and alarm 2 of the
        // controller is set to 1; the window itself is not touched here.
        if (FullscreenDeferred(self)) {
            Game_SetTargetSlot(kObjGlobal, iv::loaded_fullscreen, f.p());
            GameValue one(1.0);
            Game_SetTargetBuiltinVar(kObjGlobal, bv::alarm, one.p(), 2);
        } else {
            Game_CallDiscard(bf::window_set_fullscreen, self, other, {f.p()});
        }
    }
    // The global takes what the window reports, not what the save asked for. After a deferral that
    // is still the state from before the load.
    Game_Call(bf::window_get_fullscreen, self, other, Game_Global(gv::fullscreen));

    const double defaultRate = Game_ScriptReal(cll_Script_scr_get_default_frame_rate, self, other);
    double fps = Settings_ReadClamped(self, other, "MaxFPS", defaultRate, 30, 60);
    // The clamp alone would let values between the two rates through: a stored 45 passes it and is
    // replaced here by the device's default, while 10 has already become 30 and is kept.
    if (!Game_Equal(fps, 30) && !Game_Equal(fps, 60))
        fps = Game_ScriptReal(cll_Script_scr_get_default_frame_rate, self, other);
    rvalue_set_real(Game_Global(gv::max_fps), fps);
    rvalue_set_real(Game_Global(gv::display_fps), ini_read_real_native("Settings", "DisplayFPS", 0) > 0.5 ? 1 : 0);
    // The field of view is kept within the slider's range (a stored 1e308 or NaN would make
    // every level invisible); NaN takes the default.
    const double fovDefault = Game_ScriptReal(cll_Script_device_is_television, self, other) > 0.5 ? -1 : 0;
    const double fov = ini_read_real_native("Settings", "FOV", fovDefault);
    // NaN has to be tested first, because std::clamp compares with less-than and would hand NaN
    // back unchanged.
    rvalue_set_real(Game_Global(gv::fov), std::isnan(fov) ? fovDefault : std::clamp(fov, kFovLowest, kFovHighest));

    // The deferred state is written from loaded_fullscreen, since the fullscreen global still
    // holds the old window state and would overwrite the player's choice in the save.
    if (FullscreenDeferred(self)) {
        GameValue loaded;
        Game_GetTargetSlot(kObjGlobal, iv::loaded_fullscreen, loaded.p());
        WriteReal(self, other, "Settings", "Fullscreen", loaded.p());
    } else {
        WriteReal(self, other, "Settings", "Fullscreen", Game_Global(gv::fullscreen));
    }

    const struct {
        int32_t slot;
        const char* key;
    } kPicture[] = {{gv::brightness, "Brightness"}, {gv::saturation, "Saturation"}, {gv::contrast, "Contrast"}};
    for (const auto& p : kPicture) {
        // Rounding comes before the clamp, so the global gets a whole number from 0 to 9: 6.7
        // becomes 7, 12 becomes 9, and a missing key gives 5.
        GameValue raw(ini_read_real_native("Settings", p.key, 5)), rounded, lo(0.0), hi(9.0);
        Game_Call(bf::round, self, other, rounded.p(), {raw.p()});
        Game_Call(bf::clamp, self, other, Game_Global(p.slot), {rounded.p(), lo.p(), hi.p()});
    }

    // Element 0 is the first player's; element 1 is left alone here and comes from
    // cll_Script_scr_load_p2_settings.
    rvalue_set_real(array_lvalue(Game_Global(gv::cam_manual_speed), 0), Settings_ReadClamped(self, other, "CamSpeed", 1, 0.5, 1.5));
    rvalue_set_real(array_lvalue(Game_Global(gv::cam_auto_speed), 0), Settings_ReadClamped(self, other, "CamAutoSpeed", 0.7, 0, 1));
    // CamMouse is read only where the device can lock the mouse; elsewhere mouse look is off
    // whatever the save holds. A missing key counts as on.
    const bool mouse = Game_ScriptReal(cll_Script_device_can_lock_mouse, self, other) > 0.5 &&
                       !Game_Equal(ini_read_real_native("Settings", "CamMouse", 1), 0);
    rvalue_set_real(Game_Global(gv::cam_mouse), mouse ? 1 : 0);
    rvalue_set_real(array_lvalue(Game_Global(gv::cam_invert), 0),
                    Game_Equal(ini_read_real_native("Settings", "InvertCam", 1), -1) ? -1 : 1);

    // The touch-control layout: each control's place and size under its index.
    Game_With(kObjInGameInput, self, other, [](QXObjectBase* s, QXObjectBase* o) {
        const struct {
            int32_t slot, fallback;
            const char* suffix;
        } kKeys[] = {{iv::xp, iv::xp_default, "xp"}, {iv::yp, iv::yp_default, "yp"},
                     {iv::wp, iv::wp_default, "wp"}, {iv::hp, iv::hp_default, "hp"}};
        for (const auto& k : kKeys) {
            GameValue index, key, suffix(k.suffix);
            // The key is the control's index followed by the suffix, so index 3 reads "3xp",
            // "3yp", "3wp" and "3hp". The index must be made text first, or the addition below
            // would not join two strings.
            Game_Call(bf::string, s, o, index.p(), {Game_Instance(s, iv::index)});
            rvalue_add(key.p(), index.p(), suffix.p());
            const char* keyText = rvalue_kind(key.p()) == VALUE_STRING && key.v.pStr ? key.v.pStr->m_text : "";
            // The fallback is the control's own default, not its current value, so loading a save
            // without a layout puts the control back to its default place and size.
            const double def = rvalue_real(Game_Instance(s, k.fallback));
            rvalue_set_real(Game_Instance(s, k.slot), ini_read_real_native("TouchControls", keyText ? keyText : "", def));
        }
    });
}

void Settings_RememberSlot(QXObjectBase* self, QXObjectBase* other, RValue* slot)
{
    // With user at 0 nothing is recorded, and the file of slot 0 is not opened.
    if (Game_Equal(rvalue_real(Game_Global(gv::user)), 0))
        return;
    GameValue zero(0.0);
    // The record is kept in the file of slot 0, whichever slot is being remembered, so a caller
    // with another save open closes it first, as cll_Script_scr_load_settings does.
    OpenSlot(self, other, zero.p());
    WriteReal(self, other, "Main", "Last_Used_Save", slot);
    GameValue one(1.0);
    Game_Script(cll_Script_close_savefile, self, other, {one.p()});
}

// (slot) -> 0.
RValue* cll_Script_scr_load_settings(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc, RValue** args)
{
    ScopedStackFrame frame("cll_Script_scr_load_settings", 0);
    Game_ResultZero(result);
    RValue* slot = Game_Arg(argc, args, 0);
    OpenSlot(self, other, slot);
    Settings_ApplyOpen(self, other);
    // Settings_ApplyOpen has written the marker and the full-screen state into this document, so
    // the close gets 1. It comes before Settings_RememberSlot, which opens a different file.
    GameValue one(1.0);
    Game_Script(cll_Script_close_savefile, self, other, {one.p()});
    Settings_RememberSlot(self, other, slot);
    return result;
}
