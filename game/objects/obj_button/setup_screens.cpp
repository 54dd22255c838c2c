// game/objects/obj_button/setup_screens.cpp: the actions of the set-up screens' buttons: the
// controller set-up (Start, Back, player 2's save cycling through the saves it may use), the
// shared-keyboard screen, the touch-layout editor (Save Changes, Cancel, Reset Defaults) and the
// save-naming screen (Back, Finish and the on-screen keys).
#include "objects/obj_button/button.h"

#include "framework/game_assets.h"
#include "scripts/settings/settings_read.h"

#include <string>

namespace {
constexpr double kRoomMpKeyboard = 19, kRoomSettingsControls = 14, kRoomSettingsGame = 15;
constexpr int32_t kSaves = 4;

bool Is(QXObjectBase* self, int32_t global) { return Game_ValueEqual(Game_Instance(self, iv::text), Game_Global(global)); }
void SetGlobal(int32_t slot, double v) { rvalue_set_real(Game_Global(slot), v); }
void WentBack() { SetGlobal(gv::went_back, 1); }
void NoCrumb(QXObjectBase* self) { Button_Set(self, iv::push_crumb, 0); }

// Player 2's save label: the template with a save's shown name (k 1-4) or none (k 0).
void SaveLabel(QXObjectBase* self, QXObjectBase* other, int32_t k, RValue* out)
{
    GameValue name, placeholder("%%");
    if (k == 0)
        rvalue_assign(name.p(), Game_Global(gv::str_none));
    else
        Game_GetTargetSlot(kObjMenu, iv::save_names, name.p(), k);
    Game_Call(bf::string_replace, self, other, out, {Game_Global(gv::str_player_2_save), placeholder.p(), name.p()});
}

// The label shown now as a save number: 0 none, 1-4 a save, -1 neither.
int32_t ShownSave(QXObjectBase* self, QXObjectBase* other)
{
    for (int32_t k = 0; k <= kSaves; ++k) {
        GameValue label;
        SaveLabel(self, other, k, label.p());
        if (Game_ValueEqual(Game_Instance(self, iv::text), label.p()))
            return k;
    }
    return -1;
}

// Player 2's save moves on to the next save after `from` that it may use; past the last, none
// (from none, with no save to use, the choice stays). Player 2's settings follow.
void NextSave(QXObjectBase* self, QXObjectBase* other, int32_t from)
{
    NoCrumb(self);
    RValue* saves = Game_Instance(self, iv::avaliable_saves);
    int32_t next = 0;
    for (int32_t k = from + 1; k <= kSaves && next == 0; ++k) {
        RValue* flag = rvalue_kind(saves) == VALUE_ARRAY ? rvalue_array_cell(saves, k - 1) : nullptr;
        if (flag && rvalue_real(flag) > 0.5)
            next = k;
    }
    if (next != 0 || from != 0) {
        SaveLabel(self, other, next, Game_Instance(self, iv::text));
        SetGlobal(gv::p2_save, next);
    }
    Game_Script(cll_Script_scr_load_p2_settings, self, other);
}

// Controller set-up.
void MpSetup(QXObjectBase* self, QXObjectBase* other)
{
    if (Is(self, gv::str_start)) {
        SetGlobal(gv::two_player, 1);
        Button_Goto(self, other, kRoomWorldSelect);
    } else if (Is(self, gv::str_back)) {
        WentBack();
        Button_Goto(self, other, kRoomMainMenu);
    } else if (const int32_t shown = ShownSave(self, other); shown >= 0) {
        NextSave(self, other, shown);
    }
}

// Shared keyboard.
void MpKeyboard(QXObjectBase* self, QXObjectBase* other)
{
    if (Is(self, gv::str_start)) {
        SetGlobal(gv::two_player, 1);
        SetGlobal(gv::gp_1, -3);
        SetGlobal(gv::gp_2, -4);
        Button_Goto(self, other, kRoomWorldSelect);
    } else if (Is(self, gv::str_back)) {
        WentBack();
        SetGlobal(gv::gp_1, -1);
        SetGlobal(gv::gp_2, -1);
        Button_Goto(self, other, Game_ScriptReal(cll_Script_gamepad_is_supported_2, self, other) > 0.5 ? kRoomMpSetup : kRoomMainMenu);
    }
}

// Every on-screen control's layout set from four of its variables.
void Layout(QXObjectBase* self, QXObjectBase* other, const int32_t (&from)[4])
{
    Game_With(kObjInGameInput, self, other, [&from](QXObjectBase* c, QXObjectBase*) {
        const int32_t to[4] = {iv::xp, iv::yp, iv::wp, iv::hp};
        for (int32_t i = 0; i < 4; ++i)
            rvalue_assign(Game_Instance(c, to[i]), Game_Instance(c, from[i]));
    });
}

// Touch-layout editor.
void TouchCustomize(QXObjectBase* self, QXObjectBase* other)
{
    if (Is(self, gv::str_cancel)) {
        WentBack();
        Layout(self, other, {iv::old_xp, iv::old_yp, iv::old_wp, iv::old_hp});
        Button_Goto(self, other, kRoomSettingsControls);
    } else if (Is(self, gv::str_save_changes)) {
        WentBack();
        Button_OpenSave(self, other, Game_Global(gv::user));
        Game_With(kObjInGameInput, self, other, [](QXObjectBase* c, QXObjectBase* o) {
            const struct {
                const char* suffix;
                int32_t slot;
            } kKeys[] = {{"xp", iv::xp}, {"yp", iv::yp}, {"wp", iv::wp}, {"hp", iv::hp}};
            GameValue section("TouchControls"), index;
            Game_Call(bf::string, c, o, index.p(), {Game_Instance(c, iv::index)});
            for (const auto& k : kKeys) {
                GameValue key(k.suffix), name;
                rvalue_assign(name.p(), index.p());
                rvalue_add_assign(name.p(), key.p());
                Game_Script(cll_Script_ini_write_real2, c, o, {section.p(), name.p(), Game_Instance(c, k.slot)});
            }
        });
        Button_CloseSave(self, other, 1);
        Button_Goto(self, other, kRoomSettingsControls);
    } else if (Is(self, gv::str_reset_defaults)) {
        NoCrumb(self);
        Layout(self, other, {iv::xp_default, iv::yp_default, iv::wp_default, iv::hp_default});
    }
}

// Finish: the save being named gets its marker and trimmed name, its settings load and it
// becomes the current save. Its file is written once, whole (marker, name and settings
// together), so that no moment leaves a nameless or empty save behind.
void Finish(QXObjectBase* self, QXObjectBase* other)
{
    GameValue name;
    RValue* number = Game_Global(gv::userNew);
    cll_Script_save_file_name(self, other, name.p(), 1, &number);
    Game_Script(cll_Script_open_savefile, self, other, {name.p()});
    GameValue main("Main"), marker(kGameBundleId), one(1.0);
    Game_Script(cll_Script_ini_write_real2, self, other, {main.p(), marker.p(), one.p()});
    GameValue typed, trimmed, settings("Settings"), key("Name");
    Game_GetTargetSlot(kObjMenuTextEdit, iv::text, typed.p());
    RValue* untrimmed = typed.p();
    cll_Script_string_trim(self, other, trimmed.p(), 1, &untrimmed);
    Game_CallDiscard(bf::ini_write_string, self, other, {settings.p(), key.p(), trimmed.p()});
    Settings_ApplyOpen(self, other);
    Button_CloseSave(self, other, 1);
    Settings_RememberSlot(self, other, Game_Global(gv::userNew));
    rvalue_assign(Game_Global(gv::user), Game_Global(gv::userNew));
    if (rvalue_real(Game_Global(gv::from_settings)) > 0.5) {
        WentBack();
        Button_Goto(self, other, kRoomSettingsGame);
    } else {
        NoCrumb(self);
        Button_Goto(self, other, kRoomMainMenu);
    }
}

// Save naming: Back, Finish, and the keys (Delete, Space, a character).
void NameSaveFile(QXObjectBase* self, QXObjectBase* other)
{
    if (Is(self, gv::str_back)) {
        WentBack();
        Button_Goto(self, other, rvalue_real(Game_Global(gv::from_settings)) > 0.5 ? kRoomSettingsGame : kRoomProfileSelect);
        return;
    }
    if (Is(self, gv::str_finish)) {
        Finish(self, other);
        return;
    }
    NoCrumb(self);
    GameValue key, off(0.0);
    if (Is(self, gv::str_delete))
        rvalue_assign_cstring(key.p(), "");
    else if (Is(self, gv::str_space))
        rvalue_assign_cstring(key.p(), " ");
    else
        rvalue_assign(key.p(), Game_Instance(self, iv::text));
    Game_Script(cll_Script_scr_key_pressed, self, other, {key.p(), off.p()});
}
}  // namespace

bool ButtonSetup_Act(QXObjectBase* self, QXObjectBase* other)
{
    const double room = Game_BuiltinReal(self, bv::room);
    if (Game_Equal(room, kRoomMpSetup))
        MpSetup(self, other);
    else if (Game_Equal(room, kRoomMpKeyboard))
        MpKeyboard(self, other);
    else if (Game_Equal(room, kRoomTouchCustomize))
        TouchCustomize(self, other);
    else if (Game_Equal(room, kRoomNameSaveFile))
        NameSaveFile(self, other);
    else
        return false;
    return true;
}
