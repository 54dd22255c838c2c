// game/objects/obj_button/screens.cpp: the actions of the front screens' buttons, chosen by the
// room and the button's label in the current language: the title screen, the save slots, the
// model rooms, the main menu (with its Continue, which plays the next level directly), the world
// select and the five level-select screens.
#include "objects/obj_button/button.h"

#include "framework/game_assets.h"

#include "core/refarray.h"

#include <cmath>
#include <string>

namespace {
constexpr double kRoomAbout = 17, kRoomStats = 18, kModelPlaceholder = 79;

bool Is(QXObjectBase* self, int32_t global) { return Game_ValueEqual(Game_Instance(self, iv::text), Game_Global(global)); }
void SetGlobal(int32_t slot, double v) { rvalue_set_real(Game_Global(slot), v); }
void WentBack() { SetGlobal(gv::went_back, 1); }

// Records a crumb: the value at the trail's depth, then one deeper.
void PushCrumb(double value)
{
    RValue* crumbs = Game_Global(gv::button_crumbs);
    rvalue_set_real(array_lvalue(Game_Global(gv::last_button_index), int32_t(rvalue_real(crumbs))), value);
    rvalue_set_real(crumbs, rvalue_real(crumbs) + 1);
}

// Title screen.
void Title(QXObjectBase* self, QXObjectBase* other)
{
    if (Is(self, gv::str_start)) {
        Button_Goto(self, other, kRoomProfileSelect);
    } else if (Is(self, gv::str_quit)) {
        Button_Set(self, iv::push_crumb, 0);
        Game_Script(cll_Script_game_end2, self, other);
    } else if (Is(self, gv::str_about)) {
        Button_Goto(self, other, kRoomAbout);
    } else if (Is(self, gv::str_language)) {
        // Back to this very screen in the other language: the trail keeps this button.
        WentBack();
        PushCrumb(Button_Own(self, iv::index));
        SetGlobal(gv::is_spanish, Game_True(Game_Global(gv::is_spanish)) ? 0 : 1);
        Game_Script(cll_Script_scr_load_strings_es, self, other);
        Game_Script(cll_Script_scr_load_strings_en, self, other);
        Button_WriteMain(self, other, "Lang", Game_Global(gv::is_spanish));
        Button_Goto(self, other, kRoomTitleScreen);
    }
}

// Save-slot screen: a slot holding a save opens it, an empty one names a new save.
void SaveSlots(QXObjectBase* self, QXObjectBase* other)
{
    if (!Game_Greater(Button_Own(self, iv::index), 4) && !Is(self, gv::str_empty_save_file)) {
        rvalue_assign(Game_Global(gv::user), Game_Instance(self, iv::file_number));
        Game_Script(cll_Script_scr_load_settings, self, other, {Game_Global(gv::user)});
        Button_Goto(self, other, kRoomMainMenu);
    } else if (Is(self, gv::str_empty_save_file)) {
        rvalue_assign(Game_Global(gv::userNew), Game_Instance(self, iv::file_number));
        SetGlobal(gv::from_settings, 0);
        Button_Goto(self, other, kRoomNameSaveFile);
    } else if (Is(self, gv::str_back)) {
        WentBack();
        Button_Goto(self, other, kRoomTitleScreen);
    }
}

// Model-select screen: a found model is marked viewed in the save and shown.
void ModelSelect(QXObjectBase* self, QXObjectBase* other)
{
    if (Is(self, gv::str_back)) {
        WentBack();
        Button_Goto(self, other, kRoomMainMenu);
    } else if (!Game_Equal(Button_Own(self, iv::image), kModelPlaceholder)) {
        Button_OpenSave(self, other, Game_Global(gv::user));
        GameValue section("ModelsViewed"), key, one(1.0);
        Game_Call(bf::string, self, other, key.p(), {Game_Instance(self, iv::my_model)});
        Game_Script(cll_Script_ini_write_real2, self, other, {section.p(), key.p(), one.p()});
        Button_CloseSave(self, other, 1);
        rvalue_assign(Game_Global(gv::viewed_model), Game_Instance(self, iv::my_model));
        Button_Goto(self, other, kRoomModelViewer);
    } else {
        Button_Set(self, iv::push_crumb, 0);
    }
}

// Model viewer.
void ModelViewer(QXObjectBase* self, QXObjectBase* other)
{
    if (Is(self, gv::str_back)) {
        WentBack();
        Button_Goto(self, other, kRoomModelSelect);
    }
}

// Fog and snow of the four worlds' levels (index: world 1-4): summer, winter, summer night,
// winter night.
constexpr double kWorldSnow[5] = {0, 0, 1, 0, 1}, kWorldFog[5] = {0, 0, 1, 1, 0};

// Continue: the level after the finished ones, with a trail as if chosen through the world and
// level selects.
void Continue(QXObjectBase* self, QXObjectBase* other)
{
    SetGlobal(gv::two_player, 0);
    RValue* crumbs = Game_Global(gv::button_crumbs);
    rvalue_set_real(crumbs, rvalue_real(crumbs) + 2);
    const int32_t depth = int32_t(rvalue_real(crumbs));
    RValue* trail = Game_Global(gv::last_button_index);
    rvalue_set_real(array_lvalue(trail, depth - 2), 1);
    rvalue_set_real(array_lvalue(trail, depth - 1), 1);
    const double k = std::trunc(Button_Own(self, iv::levels_finished));
    if (!(k >= 0 && k <= 31))
        return;
    const int32_t world = int32_t(k) / 8 + 1, level = int32_t(k) % 8 + 1;
    Button_Goto(self, other, kRoomFirstLevel + k);
    if (world > 1) {
        SetGlobal(gv::next_level_snow, kWorldSnow[world]);
        SetGlobal(gv::next_level_fog, kWorldFog[world]);
    }
    rvalue_set_real(array_lvalue(trail, depth - 1), level);
    rvalue_set_real(array_lvalue(trail, depth - 2), world);
}

// Main menu.
void MainMenu(QXObjectBase* self, QXObjectBase* other)
{
    if (Is(self, gv::str_settings)) {
        Button_Goto(self, other, kRoomSettings);
    } else if (Is(self, gv::str_model_viewer)) {
        Button_Goto(self, other, kRoomModelSelect);
    } else if (Is(self, gv::str_level_select)) {
        SetGlobal(gv::two_player, 0);
        Button_Goto(self, other, kRoomWorldSelect);
    } else if (Is(self, gv::str_multiplayer)) {
        Button_Goto(self, other, kRoomMpSetup);
    } else if (Is(self, gv::str_back)) {
        WentBack();
        Button_Goto(self, other, kRoomProfileSelect);
    } else if (Is(self, gv::str_stats)) {
        Button_Goto(self, other, kRoomStats);
    } else if (Is(self, gv::str_delete)) {
        Button_Set(self, iv::push_crumb, 0);
        const double id = Game_NativeReal(bn::instance_create, self, other, {0, 0, double(kObjDialog)});
        Game_With(int32_t(id), self, other, [](QXObjectBase* d, QXObjectBase* o) {
            rvalue_assign(Game_Instance(d, iv::title), Game_Global(gv::str_delete));
            rvalue_assign(Game_Instance(d, iv::text), Game_Global(gv::str_delete_message));
            rvalue_set_real(Game_Instance(d, iv::image), 9);
            rvalue_assign(Game_Instance(d, iv::btn_positive), Game_Global(gv::str_delete_short));
            rvalue_assign(Game_Instance(d, iv::btn_negative), Game_Global(gv::str_cancel));
            Game_Script(cll_Script_scr_calc_dialog_sizes, d, o);
        });
    } else if (Is(self, gv::str_continue) || Is(self, gv::str_start_level_one)) {
        Continue(self, other);
    }
}

// World select: Back leads to the main menu, or in a two-player game to the controller set-up.
void WorldSelect(QXObjectBase* self, QXObjectBase* other)
{
    if (Is(self, gv::str_back)) {
        WentBack();
        if (Game_True(Game_Global(gv::two_player))) {
            if (Game_Equal(rvalue_real(Game_Global(gv::gp_1)), -3)) {
                RValue* crumbs = Game_Global(gv::button_crumbs);
                rvalue_set_real(crumbs, rvalue_real(crumbs) - 1);
            }
            Button_Goto(self, other, kRoomMpSetup);
        } else {
            Button_Goto(self, other, kRoomMainMenu);
        }
        return;
    }
    const struct {
        int32_t caption;
        int32_t room;
    } kWorlds[] = {{gv::str_summer, kRoomLevelSelect1},     {gv::str_winter, kRoomLevelSelect1 + 1},
                   {gv::str_summer_night, kRoomLevelSelect1 + 2}, {gv::str_winter_night, kRoomLevelSelect1 + 3},
                   {gv::str_bonus_levels, kRoomLevelSelectBonus}};
    for (const auto& w : kWorlds)
        if (Is(self, w.caption)) {
            Button_Goto(self, other, w.room);
            return;
        }
}

// A level-select screen (room 5-9): Back, or the screen's level of my_level; then, on the bonus
// screen, the present of an unplayed bonus level is recorded as played in this mode.
void LevelSelect(QXObjectBase* self, QXObjectBase* other, int32_t screen)
{
    if (Is(self, gv::str_back)) {
        WentBack();
        Button_Goto(self, other, kRoomWorldSelect);
    } else {
        const int32_t first = 8 * (screen - kRoomLevelSelect1);
        const double level = Button_Own(self, iv::my_level);
        for (int32_t l = first; l < first + 8; ++l) {
            if (!Game_Equal(level, l))
                continue;
            Button_Goto(self, other, kRoomFirstLevel + l);
            // The first two summer-night levels and the first winter-night level set their look.
            if (l == 16 || l == 17) {
                SetGlobal(gv::next_level_fog, 1);
                SetGlobal(gv::next_level_snow, 0);
            } else if (l == 24) {
                SetGlobal(gv::next_level_fog, 0);
                SetGlobal(gv::next_level_snow, 1);
            }
            break;
        }
    }
    if (screen != kRoomLevelSelectBonus || !Game_True(Game_Instance(self, iv::show_present)))
        return;
    Button_OpenSave(self, other, Game_Global(gv::user));
    GameValue mode, section("BonusLevelsPlayed"), key, one(1.0), modeNumber(rvalue_real(Game_Global(gv::two_player)) + 1);
    GameValue keyNumber(Button_Own(self, iv::index) - 1);
    Game_Call(bf::string, self, other, mode.p(), {modeNumber.p()});
    rvalue_add_assign(section.p(), mode.p());
    Game_Call(bf::string, self, other, key.p(), {keyNumber.p()});
    Game_Script(cll_Script_ini_write_real2, self, other, {section.p(), key.p(), one.p()});
    Button_CloseSave(self, other, 1);
}
}  // namespace

void ButtonScreen_Act(QXObjectBase* self, QXObjectBase* other)
{
    const double room = Game_BuiltinReal(self, bv::room);
    if (ButtonSetup_Act(self, other) || ButtonSettings_Act(self, other))
        return;
    if (Game_Equal(room, kRoomTitleScreen))
        Title(self, other);
    else if (Game_Equal(room, kRoomProfileSelect))
        SaveSlots(self, other);
    else if (Game_Equal(room, kRoomModelSelect))
        ModelSelect(self, other);
    else if (Game_Equal(room, kRoomModelViewer))
        ModelViewer(self, other);
    else if (Game_Equal(room, kRoomMainMenu))
        MainMenu(self, other);
    else if (Game_Equal(room, kRoomWorldSelect))
        WorldSelect(self, other);
    else
        for (int32_t screen = kRoomLevelSelect1; screen <= kRoomLevelSelectBonus; ++screen)
            if (Game_Equal(room, screen)) {
                LevelSelect(self, other, screen);
                return;
            }
}
