// game/rooms/setup_rooms.cpp: the creation code of the set-up rooms: the shared-keyboard
// explanation (rm_mp_keyboard), the controller set-up (rm_mp_setup, with player 2's save button),
// the touch-layout editor (rm_touch_customize), the save-naming screen (rm_name_save_file, its
// keys from the rows of name_keys.inc, its name field loaded from the save being named), and the
// model selection (rm_model_select, its buttons from the rows of model_buttons.inc) and viewer
// rooms.
#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "rooms/model_pictures.h"

#include <cmath>
#include <string>

namespace {
constexpr double kBackImage = 6, kStartImage = 21, kMultiplayerImage = 31, kSaveImage = 14;
constexpr double kModelViewerImage = 32, kLockedImage = 79;
constexpr double kNameImage = 26, kTouchImage = 27, kSaveChangesImage = 28, kCancelImage = 29, kResetImage = 30;
constexpr int32_t kRoomMpKeyboard = 19, kSaves = 4;
constexpr double kNameMax = 12;
// The shared keyboard's explanation: its wrap width and the labels' line separation.
constexpr double kKeyboardTextWidth = 500, kKeyboardLineSeparation = 27;

void Set(QXObjectBase* self, int32_t slot, double v) { rvalue_set_real(Game_Instance(self, slot), v); }
void SetText(QXObjectBase* self, int32_t slot, int32_t global) { rvalue_assign(Game_Instance(self, slot), Game_Global(global)); }

// A menu button: number, label, picture, laid out from the bottom edge or not.
void Button(QXObjectBase* self, double index, int32_t text, double image, bool bottom)
{
    Set(self, iv::index, index);
    SetText(self, iv::text, text);
    if (bottom)
        Set(self, iv::anchor_bottom, 1);
    Set(self, iv::image, image);
}

// The screen controller's heading.
void Heading(QXObjectBase* self, int32_t title, double image)
{
    SetText(self, iv::title, title);
    Set(self, iv::image, image);
}

// The four links of an item: left, right, down, up.
void Links(QXObjectBase* self, double left, double right, double down, double up)
{
    Set(self, iv::go_left_index, left);
    Set(self, iv::go_right_index, right);
    Set(self, iv::go_down_index, down);
    Set(self, iv::go_up_index, up);
}

// Moves an item down by dy design units; its design row follows.
void Lower(QXObjectBase* self, double dy)
{
    GameValue y(Game_BuiltinReal(self, bv::y) + dy);
    Game_SetBuiltinVar(self, bv::y, y.p());
    Set(self, iv::start_y, rvalue_real(y.p()));
}

// "Player N" in bold over its half of the shared keyboard's explanation: placed at the
// explanation's top and left edge, it moves down onto the last empty line before the half (the
// halves follow "###" breaks), however the explanation wraps in this language.
void PlayerLabel(QXObjectBase* self, QXObjectBase* other, int n)
{
    GameValue placeholder("%%"), number(std::to_string(n).c_str());
    Game_Call(bf::string_replace, self, other, Game_Instance(self, iv::text), {Game_Global(gv::str_player_num), placeholder.p(), number.p()});
    Set(self, iv::bold, 1);
    Set(self, iv::text_width, kKeyboardTextWidth);
    const RValue* all = Game_Global(gv::str_keyboard_only_mp);
    const std::string text = rvalue_kind(all) == VALUE_STRING && all->pStr && all->pStr->m_text ? all->pStr->m_text : "";
    size_t at = std::string::npos;
    for (int k = 0; k < n; ++k)
        if ((at = text.find("###", at == std::string::npos ? 0 : at + 3)) == std::string::npos)
            return;
    // The lines before the heading's: the text up to the break that ends its empty line.
    Game_NativeReal(bn::draw_set_font, self, other, {double(kFontMain)});
    GameValue before(text.substr(0, at + 2).c_str()), one("A"), sep(kKeyboardLineSeparation), width(kKeyboardTextWidth);
    const double h = Game_CallReal(bf::string_height_ext, self, other, {before.p(), sep.p(), width.p()});
    const double line = Game_CallReal(bf::string_height_ext, self, other, {one.p(), sep.p(), width.p()});
    Lower(self, (std::round((h - line) / kKeyboardLineSeparation) + 1) * kKeyboardLineSeparation);
}

// The file name of save n.
void SaveName(QXObjectBase* self, QXObjectBase* other, double n, RValue* out)
{
    GameValue number(n);
    RValue* arg = number.p();
    cll_Script_save_file_name(self, other, out, 1, &arg);
}
bool SaveExists(QXObjectBase* self, QXObjectBase* other, double n)
{
    GameValue name;
    SaveName(self, other, n, name.p());
    return Game_CallReal(bf::file_exists, self, other, {name.p()}) > 0.5;
}
void CloseWithoutWriting(QXObjectBase* self, QXObjectBase* other)
{
    GameValue no(0.0);
    Game_Script(cll_Script_close_savefile, self, other, {no.p()});
}

// No level look (snow, fog), one player.
void PlainLook()
{
    rvalue_set_real(Game_Global(gv::level_snow), 0);
    rvalue_set_real(Game_Global(gv::level_fog), 0);
    rvalue_set_real(Game_Global(gv::two_player), 0);
}

// A room with model pictures: the plain look, then the model-picture pass with the current save
// open (made empty when missing), closed without writing.
void PictureRoom(QXObjectBase* self, QXObjectBase* other)
{
    PlainLook();
    GameValue name;
    SaveName(self, other, rvalue_real(Game_Global(gv::user)), name.p());
    Game_Script(cll_Script_open_savefile, self, other, {name.p()});
    Rooms_ModelPictures(self, other);
    CloseWithoutWriting(self, other);
}

// A hidden model's button: its number, links, the locked picture and the model.
void ModelButton(QXObjectBase* self, double index, double model, double left, double right, double down, double up)
{
    Set(self, iv::index, index);
    Links(self, left, right, down, up);
    Set(self, iv::image, kLockedImage);
    Set(self, iv::my_model, model);
}

// A Back button laid out from the bottom edge.
void BackButton(QXObjectBase* self, double index)
{
    Set(self, iv::index, index);
    SetText(self, iv::text, gv::str_back);
    Set(self, iv::image, kBackImage);
    Set(self, iv::start_y, Game_BuiltinReal(self, bv::y));
    Set(self, iv::anchor_bottom, 1);
}

// A key of the on-screen keyboard.
void Key(QXObjectBase* self, double index, const char* character, double left, double right, double down, double up)
{
    Set(self, iv::index, index);
    Links(self, left, right, down, up);
    rvalue_assign_cstring(Game_Instance(self, iv::text), character);
    Set(self, iv::center_text, 1);
    Set(self, iv::text_size, 1.5);
}

// Delete and Space: their label at the button's own text size.
void WideKey(QXObjectBase* self, double index, int32_t label, double left, double right, double down, double up)
{
    Set(self, iv::index, index);
    Links(self, left, right, down, up);
    SetText(self, iv::text, label);
    Set(self, iv::center_text, 1);
}

// Back and Finish at the bottom edge.
void EdgeButton(QXObjectBase* self, double index, int32_t label, double image, double left, double right, double down,
                double up)
{
    Set(self, iv::index, index);
    SetText(self, iv::text, label);
    Set(self, iv::image, image);
    Set(self, iv::start_y, Game_BuiltinReal(self, bv::y));
    Set(self, iv::anchor_bottom, 1);
    Links(self, left, right, down, up);
}
}  // namespace

#define SR_ENTRY(room, id) void cll_RoomCC_##room##_##id##_Create(QXObjectBase* self, [[maybe_unused]] QXObjectBase* other)
#define SR_FRAME(room, id) ScopedStackFrame frame("cll_RoomCC_" #room "_" #id "_Create", 1)

// Shared keyboard: Back, the heading, the explanation, Start and the two players' halves.
SR_ENTRY(rm_mp_keyboard, 744) { SR_FRAME(rm_mp_keyboard, 744); Button(self, 2, gv::str_back, kBackImage, true); }
SR_ENTRY(rm_mp_keyboard, 745) { SR_FRAME(rm_mp_keyboard, 745); Heading(self, gv::str_keyboard_only, kMultiplayerImage); }
SR_ENTRY(rm_mp_keyboard, 746)
{
    SR_FRAME(rm_mp_keyboard, 746);
    SetText(self, iv::text, gv::str_keyboard_only_mp);
    Set(self, iv::text_width, kKeyboardTextWidth);
}
SR_ENTRY(rm_mp_keyboard, 747) { SR_FRAME(rm_mp_keyboard, 747); Button(self, 1, gv::str_start, kStartImage, true); }
SR_ENTRY(rm_mp_keyboard, 748) { SR_FRAME(rm_mp_keyboard, 748); PlayerLabel(self, other, 1); }
SR_ENTRY(rm_mp_keyboard, 749) { SR_FRAME(rm_mp_keyboard, 749); PlayerLabel(self, other, 2); }

// Controller set-up: Back, the heading, the live set-up text, Start (disabled until both players
// are ready) and player 2's save.
SR_ENTRY(rm_mp_setup, 751) { SR_FRAME(rm_mp_setup, 751); Button(self, 3, gv::str_back, kBackImage, true); }
SR_ENTRY(rm_mp_setup, 752) { SR_FRAME(rm_mp_setup, 752); Heading(self, gv::str_player_setup, kMultiplayerImage); }
SR_ENTRY(rm_mp_setup, 753)
{
    SR_FRAME(rm_mp_setup, 753);
    Set(self, iv::mp_setup, 1);
    Set(self, iv::text_width, 800);
    Lower(self, 44);
}
SR_ENTRY(rm_mp_setup, 754)
{
    SR_FRAME(rm_mp_setup, 754);
    SetText(self, iv::text, gv::str_start);
    SetText(self, iv::text_2, gv::str_players_arent_ready);
    Set(self, iv::disabled, 1);
    Set(self, iv::index, 1);
    Set(self, iv::image, kStartImage);
    Lower(self, 88);
}
// Player 2's save: every existing save but player 1's may be chosen; a kept choice that no longer
// qualifies falls back to none. The label is written by the screen controller at room start.
SR_ENTRY(rm_mp_setup, 755)
{
    SR_FRAME(rm_mp_setup, 755);
    RValue* saves = Game_Instance(self, iv::avaliable_saves);
    rvalue_set_real(array_lvalue(saves, 0), 0);
    const double user = rvalue_real(Game_Global(gv::user));
    for (int32_t k = 1; k <= kSaves; ++k)
        rvalue_set_real(array_lvalue(saves, k - 1), !Game_Equal(k, user) && SaveExists(self, other, k) ? 1 : 0);
    Set(self, iv::index, 2);
    Set(self, iv::image, kSaveImage);
    rvalue_assign_cstring(Game_Instance(self, iv::text), "");
    RValue* p2 = Game_Global(gv::p2_save);
    const double chosen = rvalue_real(p2);
    bool keeps = Game_Equal(chosen, 0);
    for (int32_t k = 1; k <= kSaves; ++k)
        keeps = keeps || (Game_Equal(chosen, k) && rvalue_real(array_lvalue(saves, k - 1)) > 0.5);
    if (!keeps) {
        rvalue_set_real(p2, 0);
        Game_Script(cll_Script_scr_load_p2_settings, self, other);
    }
}

// Set-up room: player 1's shared-keyboard mark goes; a keyboard without pad support goes straight
// to the shared-keyboard screen; two-player mode is on.
void cll_Room_rm_mp_setup_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Room_rm_mp_setup_Create", 0);
    RValue* p1 = Game_Global(gv::gp_1);
    if (Game_Equal(rvalue_real(p1), -3))
        rvalue_set_real(p1, -1);
    if (Game_ScriptReal(cll_Script_device_has_keyboard, self, other) > 0.5 &&
        Game_ScriptReal(cll_Script_gamepad_is_supported_2, self, other) <= 0.5)
        Game_CallNumbers(bf::room_goto, self, other, {double(kRoomMpKeyboard)});
    rvalue_set_real(Game_Global(gv::two_player), 1);
}

// Touch-layout editor: Cancel, the heading, the tutorial, Reset Defaults and Save Changes.
SR_ENTRY(rm_touch_customize, 756) { SR_FRAME(rm_touch_customize, 756); Button(self, 3, gv::str_cancel, kCancelImage, false); }
SR_ENTRY(rm_touch_customize, 757) { SR_FRAME(rm_touch_customize, 757); Heading(self, gv::str_customize_touch, kTouchImage); }
SR_ENTRY(rm_touch_customize, 758)
{
    SR_FRAME(rm_touch_customize, 758);
    SetText(self, iv::text, gv::str_customize_touch_tutorial);
    Set(self, iv::center_text, 1);
}
SR_ENTRY(rm_touch_customize, 759) { SR_FRAME(rm_touch_customize, 759); Button(self, 2, gv::str_reset_defaults, kResetImage, false); }
SR_ENTRY(rm_touch_customize, 760) { SR_FRAME(rm_touch_customize, 760); Button(self, 1, gv::str_save_changes, kSaveChangesImage, false); }

// Save naming: the keys of the rows.
#define NS_KEY(id, index, character, left, right, down, up) \
    SR_ENTRY(rm_name_save_file, id) { SR_FRAME(rm_name_save_file, id); Key(self, index, character, left, right, down, up); }
#include "rooms/name_keys.inc"
#undef NS_KEY

SR_ENTRY(rm_name_save_file, 802) { SR_FRAME(rm_name_save_file, 802); WideKey(self, 38, gv::str_delete, 39, 39, 40, 30); }
SR_ENTRY(rm_name_save_file, 801) { SR_FRAME(rm_name_save_file, 801); WideKey(self, 39, gv::str_space, 38, 38, 41, 32); }
SR_ENTRY(rm_name_save_file, 762) { SR_FRAME(rm_name_save_file, 762); EdgeButton(self, 40, gv::str_back, kBackImage, 41, 41, 1, 38); }
SR_ENTRY(rm_name_save_file, 803) { SR_FRAME(rm_name_save_file, 803); EdgeButton(self, 41, gv::str_finish, kSaveImage, 40, 40, 6, 39); }
SR_ENTRY(rm_name_save_file, 763) { SR_FRAME(rm_name_save_file, 763); Heading(self, gv::str_name_save_file, kNameImage); }
SR_ENTRY(rm_name_save_file, 794)
{
    SR_FRAME(rm_name_save_file, 794);
    Set(self, iv::center_text, 1);
    SetText(self, iv::text, gv::str_name_save_file_info);
}
// The name field: the stored name of the save being named (HACKERMAN when longer than the field
// holds); with no file for that save the field stays empty and no file is made.
SR_ENTRY(rm_name_save_file, 804)
{
    SR_FRAME(rm_name_save_file, 804);
    GameValue name;
    SaveName(self, other, rvalue_real(Game_Global(gv::userNew)), name.p());
    if (Game_CallReal(bf::file_exists, self, other, {name.p()}) <= 0.5)
        return;
    Game_Script(cll_Script_open_savefile, self, other, {name.p()});
    GameValue section("Settings"), key("Name"), empty("");
    RValue* text = Game_Instance(self, iv::text);
    Game_Call(bf::ini_read_string, self, other, text, {section.p(), key.p(), empty.p()});
    if (Game_Greater(Game_CallReal(bf::string_length, self, other, {text}) - kNameMax, 0))
        rvalue_assign_cstring(text, "HACKERMAN");
    CloseWithoutWriting(self, other);
}

// Model selection: the 32 model buttons, locked until the room's picture pass.
#define MS_MODEL(id, index, model, left, right, down, up) \
    SR_ENTRY(rm_model_select, id) { SR_FRAME(rm_model_select, id); ModelButton(self, index, model, left, right, down, up); }
#include "rooms/model_buttons.inc"
#undef MS_MODEL

SR_ENTRY(rm_model_select, 807) { SR_FRAME(rm_model_select, 807); BackButton(self, 33); }
SR_ENTRY(rm_model_select, 808) { SR_FRAME(rm_model_select, 808); Heading(self, gv::str_model_select, kModelViewerImage); }
SR_ENTRY(rm_model_select, 839)
{
    SR_FRAME(rm_model_select, 839);
    Set(self, iv::center_text, 1);
    SetText(self, iv::text, gv::str_model_info);
}

// The model viewer's Back.
SR_ENTRY(rm_model_viewer, 843) { SR_FRAME(rm_model_viewer, 843); BackButton(self, 1); }

#undef SR_ENTRY
#undef SR_FRAME

// Save naming: no level look, one player; the model-picture pass with the current save open.
void cll_Room_rm_name_save_file_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Room_rm_name_save_file_Create", 0);
    PictureRoom(self, other);
}

// Model selection: the same as save naming.
void cll_Room_rm_model_select_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Room_rm_model_select_Create", 0);
    PictureRoom(self, other);
}

// Model viewer: no level look, one player.
void cll_Room_rm_model_viewer_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Room_rm_model_viewer_Create", 0);
    PlainLook();
}
