// game/objects/obj_button/action.cpp: obj_button's User Event 0, the action of every button: the
// gate (a pressed, enabled button whose input is live), the screen's branch, and the common tail:
// the dialog buttons' actions and the breadcrumb of every forward press.
#include "objects/obj_button/button.h"

#include "framework/game_assets.h"
#include "scripts/save/save_guard.h"

#include "core/refarray.h"

namespace {
double Global(int32_t slot) { return rvalue_real(Game_Global(slot)); }
bool Is(RValue* text, int32_t global) { return Game_ValueEqual(text, Game_Global(global)); }

// The world of a room: 1-4 for the levels of the four worlds, 5 for the bonus levels, 0 else.
int32_t WorldOf(double room)
{
    for (int32_t w = 1; w <= 4; ++w)
        if (!Game_Less(room, kRoomFirstLevel + 8 * (w - 1)) && !Game_Greater(room, kRoomFirstLevel + 8 * w - 1))
            return w;
    if (!Game_Less(room, kRoomFirstBonus) && !Game_Greater(room, kRoomLastBonus))
        return 5;
    return 0;
}

// The language buttons: the texts switch, the choice goes to the settings file, the dialog closes
// and the logo screen's timer runs again.
void ChooseLanguage(QXObjectBase* self, QXObjectBase* other, bool spanish)
{
    rvalue_set_real(Game_Global(gv::is_spanish), spanish ? 1 : 0);
    Game_Script(spanish ? cll_Script_scr_load_strings_es : cll_Script_scr_load_strings_en, self, other);
    Button_WriteMain(self, other, "Lang", Game_Global(gv::is_spanish));
    Game_Script(cll_Script_scr_dismiss_dialog, self, other);
    GameValue one(1.0);
    Game_SetTargetBuiltinVar(kObjGlobal, bv::alarm, one.p(), 5);
}

// OK of the import dialog: the imported text becomes the current save, whose settings load, and
// the screen is entered anew.
void ImportSave(QXObjectBase* self, QXObjectBase* other)
{
    GameValue name, encoded;
    RValue* user = Game_Global(gv::user);
    cll_Script_save_file_name(self, other, name.p(), 1, &user);
    Game_Call(bf::base64_encode, self, other, encoded.p(), {Game_Global(gv::result)});
    SaveGuard_Write(self, other, name.p(), encoded.p());
    rvalue_assign_cstring(Game_Global(gv::result), "");
    Game_Script(cll_Script_scr_load_settings, self, other, {Game_Global(gv::user)});
    Button_Goto(self, other, Game_BuiltinReal(self, bv::room));
}

// Reset of the reset dialog: player 1's settings and touch layout back to their defaults.
void ResetSettings(QXObjectBase* self, QXObjectBase* other)
{
    Button_OpenSave(self, other, Game_Global(gv::user));
    for (const char* section : {"Settings", "TouchControls"}) {
        GameValue s(section);
        Game_CallDiscard(bf::ini_section_delete, self, other, {s.p()});
    }
    Button_CloseSave(self, other, 1);
    GameValue half(0.5);
    Game_Script(cll_Script_audio_set_music_volume, self, other, {half.p()});
    Game_Script(cll_Script_audio_set_effects_volume, self, other, {half.p()});
    for (int32_t slot : {gv::cam_manual_speed, gv::cam_auto_speed, gv::cam_invert})
        rvalue_set_real(array_lvalue(Game_Global(slot), 0), 1);
    const struct {
        int32_t slot;
        double value;
    } kDefaults[] = {{gv::cam_mouse, 1}, {gv::brightness, 5}, {gv::saturation, 5}, {gv::contrast, 5}, {gv::fullscreen, 1}};
    for (const auto& d : kDefaults)
        rvalue_set_real(Game_Global(d.slot), d.value);
    rvalue_set_real(Game_Global(gv::fov), Game_ScriptReal(cll_Script_device_is_television, self, other) > 0.5 ? -1 : 0);
    rvalue_set_real(Game_Global(gv::display_fps), 0);
    rvalue_set_real(Game_Global(gv::max_fps), Game_ScriptReal(cll_Script_scr_get_default_frame_rate, self, other));
    GameValue one(1.0);
    Game_CallDiscard(bf::window_set_fullscreen, self, other, {one.p()});
    Game_With(kObjInGameInput, self, other, [](QXObjectBase* s, QXObjectBase*) {
        const struct {
            int32_t to, from;
        } kPairs[] = {{iv::xp, iv::xp_default}, {iv::yp, iv::yp_default}, {iv::wp, iv::wp_default}, {iv::hp, iv::hp_default}};
        for (const auto& p : kPairs)
            rvalue_assign(Game_Instance(s, p.to), Game_Instance(s, p.from));
    });
    Game_Script(cll_Script_scr_dismiss_dialog, self, other);
}

// Delete of the delete dialog: the current save's file goes, no save is the last used, and the
// game returns to the title screen.
void DeleteSave(QXObjectBase* self, QXObjectBase* other)
{
    rvalue_set_real(Game_Global(gv::went_back), 1);
    GameValue number, name, placeholder("%%");
    Game_Call(bf::string, self, other, number.p(), {Game_Global(gv::user)});
    Game_Call(bf::string_replace, self, other, name.p(), {Game_Global(gv::str_save_file_name), placeholder.p(), number.p()});
    Game_CallDiscard(bf::file_delete, self, other, {name.p()});
    GameValue zero(0.0);
    Button_WriteMain(self, other, "Last_Used_Save", zero.p());
    Button_Goto(self, other, kRoomTitleScreen);
}

// The level-select screen of a world (the bonus screen for the bonus levels); none outside levels.
int32_t LevelSelectOf(int32_t world) { return world >= 1 && world <= 4 ? kRoomLevelSelect1 + world - 1 : world == 5 ? kRoomLevelSelectBonus : -1; }

// Next Level: the level after this one; from the last level of a world the first of the next
// world, with that world's fog and snow; after level 4-8 and the last bonus level the bonus
// level-select screen.
void NextLevel(QXObjectBase* self, QXObjectBase* other, int32_t world)
{
    RValue* crumb = array_lvalue(Game_Global(gv::last_button_index), int32_t(rvalue_int64(Game_Global(gv::button_crumbs))) - 1);
    rvalue_set_real(crumb, rvalue_real(crumb) + 1);
    const double room = Game_BuiltinReal(self, bv::room);
    if (world == 0)
        return;
    if (Game_Equal(room, kRoomLastWorldLevel) || Game_Equal(room, kRoomLastBonus)) {
        Button_Goto(self, other, kRoomLevelSelectBonus);
        return;
    }
    const double next = room + 1;
    const int32_t nextWorld = WorldOf(next);
    if (nextWorld != world) {
        // Fog and snow of worlds 1 to 4: summer, winter, summer night, winter night.
        constexpr double kFog[5] = {0, 0, 1, 1, 0}, kSnow[5] = {0, 0, 1, 0, 1};
        rvalue_set_real(Game_Global(gv::next_level_fog), kFog[nextWorld]);
        rvalue_set_real(Game_Global(gv::next_level_snow), kSnow[nextWorld]);
    }
    Button_Goto(self, other, next);
}

// The actions of the dialog buttons; a dialog button without one does nothing.
void DialogButton(QXObjectBase* self, QXObjectBase* other, int32_t world)
{
    RValue* text = Game_Instance(self, iv::text);
    GameValue title;
    Game_GetTargetSlot(kObjDialog, iv::title, title.p());
    if (Is(text, gv::str_ok) && Game_ValueEqual(title.p(), Game_Global(gv::str_import_save))) {
        ImportSave(self, other);
    } else if (Is(text, gv::str_english) || Is(text, gv::str_spanish)) {
        ChooseLanguage(self, other, !Is(text, gv::str_english));
    } else if (Is(text, gv::str_reset) && Game_ValueEqual(title.p(), Game_Global(gv::str_default_settings))) {
        ResetSettings(self, other);
    } else if (Is(text, gv::str_ok) || Is(text, gv::str_resume) || Is(text, gv::str_cancel)) {
        if (Is(text, gv::str_resume))
            Game_Script(cll_Script_scr_resume_music, self, other);
        Game_Script(cll_Script_scr_dismiss_dialog, self, other);
    } else if (Is(text, gv::str_quit_level)) {
        Game_Script(cll_Script_scr_save_total_play_time, self, other);
        rvalue_set_real(Game_Global(gv::went_back), 1);
        Game_Script(cll_Script_scr_resume_music, self, other);
        const int32_t select = LevelSelectOf(world);
        Button_Goto(self, other, select >= 0 ? select : kRoomMainMenu);
    } else if (Is(text, gv::str_restart)) {
        Game_Script(cll_Script_scr_save_total_play_time, self, other);
        Game_Script(cll_Script_scr_resume_music, self, other);
        Game_Script(cll_Script_scr_restart_level, self, other);
    } else if (Is(text, gv::str_delete_short)) {
        DeleteSave(self, other);
    } else if (Is(text, gv::str_replay)) {
        Game_Script(cll_Script_scr_restart_level, self, other);
    } else if (Is(text, gv::str_quit_to_menu)) {
        rvalue_set_real(Game_Global(gv::went_back), 1);
        const int32_t select = LevelSelectOf(world);
        if (select >= 0)
            Button_Goto(self, other, select);
    } else if (Is(text, gv::str_next_level)) {
        NextLevel(self, other, world);
    }
}
}  // namespace

// User Event 0: the button's action.
void cll_Object_obj_button_Other_10(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_button_Other_10", 0);
    const double room = Game_BuiltinReal(self, bv::room);
    const int32_t world = WorldOf(room);
    const bool asked = !Game_Less(Button_Own(self, iv::pressed), 1) || Game_Equal(Button_Own(self, iv::right_arrow), 2);
    const bool live = !Game_True(Game_Global(gv::pause)) ||
                      (!Game_True(Game_Global(gv::pause_for_transition)) && !Game_Less(Global(gv::pause_for_dialog), 1) &&
                       !Game_Less(Button_Own(self, iv::for_dialog), 1));
    if (!asked || Game_True(Game_Instance(self, iv::disabled)) || !live)
        return;
    rvalue_set_real(Game_Global(gv::went_back), 0);
    Button_Set(self, iv::push_crumb, 1);
    // The screen's own action, then the common tail: the dialog buttons and the breadcrumb.
    ButtonScreen_Act(self, other);
    if (Game_True(Game_Instance(self, iv::for_dialog)))
        DialogButton(self, other, world);
    if (!Game_True(Game_Global(gv::went_back)) && !Game_True(Game_Instance(self, iv::for_dialog)) &&
        rvalue_int64(Game_Instance(self, iv::push_crumb)) > 0) {
        RValue* crumbs = Game_Global(gv::button_crumbs);
        rvalue_set_real(array_lvalue(Game_Global(gv::last_button_index), int32_t(rvalue_int64(crumbs))),
                        Button_Own(self, iv::index));
        rvalue_set_real(crumbs, rvalue_real(crumbs) + 1);
    }
}
