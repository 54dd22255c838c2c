// tests/game/setup_screens_test.cpp: the set-up screens from the game's own data file: the name
// field and its keys, the save-naming room and its Finish, the two-player set-up (player 2's save,
// the joins, the panel text and the pad names), the shared-keyboard screen, the touch-layout
// editor and its buttons, the naming screen in pixels and the road from a fresh start to a named
// save played as keys.
#include "menu_fixture.h"

#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "assets/text.h"
#include "input/gamepad.h"
#include "input/io_state.h"
#include "object/instance.h"
#include "object/object_base.h"
#include "runner/room_switch.h"
#include "runner/runner_app.h"
#include "support/gl_offscreen.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {
constexpr int32_t kRoomAbout = 17, kRoomMpKeyboard = 19, kRoomSettingsControls = 14, kRoomSettingsGame = 15;
constexpr const char* kN = "\xC3\x91";  // Ñ

// One finger (touch device 0) as the pointer builtins answer it.
struct Finger {
    double x = -1, y = -1;
    bool down = false, pressed = false, released = false;
};
Finger s_finger;
bool s_padSupport = true;
const Finger& FingerOf(RValue* args) { static const Finger none; return rvalue_real(&args[0]) == 0 ? s_finger : none; }
void SetupFingerX(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a) { rvalue_set_real(r, FingerOf(a).x); }
void SetupFingerY(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a) { rvalue_set_real(r, FingerOf(a).y); }
void SetupFingerDown(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a) { rvalue_set_real(r, FingerOf(a).down); }
void FingerPressed(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a) { rvalue_set_real(r, FingerOf(a).pressed); }
void FingerReleased(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a) { rvalue_set_real(r, FingerOf(a).released); }
void SetupWindowWidth(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*) { rvalue_set_real(r, 1024); }
void SetupWindowHeight(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*) { rvalue_set_real(r, 768); }
void PadSupport(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*) { rvalue_set_real(r, s_padSupport); }

class SetupScreens : public MenuTest {
protected:
    void TearDown() override
    {
        SetRoom(std::nan(""));
        IO_SetRecording("", false, false);
        MenuTest::TearDown();
    }
    // Loads the game's data file with English chosen and starts it in the logo room.
    void StartGameFile()
    {
        ASSERT_TRUE(StartOwnGame([] {
            Record("audio_play_sound");
            s_padSupport = true;
            Stand("gamepad_is_supported", PadSupport);
            Stand("window_get_width", SetupWindowWidth);
            Stand("window_get_height", SetupWindowHeight);
        }));
        SetGlobal(gv::userNew, 2);
    }
    // Enters a room at once (no fade) as save `user`'s player.
    static void Enter(int32_t room, double user = 1)
    {
        SetGlobal(gv::user, user);
        SwitchRoom(room);
    }
    void WriteSlot(int slot, const std::string& ini) const { WriteSaveFile("Spory_Quon_Save_" + std::to_string(slot), ini); }
    std::string ReadSlot(int slot) const { return ReadSaveFile("Spory_Quon_Save_" + std::to_string(slot)); }
    bool SlotExists(int slot) const { return std::filesystem::exists(SavePath("Spory_Quon_Save_" + std::to_string(slot))); }

    static std::string Text(QXObjectBase* i, int32_t slot = iv::text) { return ValueText(Game_Instance(i, slot)); }
    // The first instance of an object (null when none).
    QXObjectBase* First(int32_t object)
    {
        QXObjectBase* found = nullptr;
        Game_With(object, self, self, [&found](QXObjectBase* i, QXObjectBase*) {
            if (!found)
                found = i;
        });
        return found;
    }
    // The button with a number, or with a label (null when none).
    QXObjectBase* Button(double index)
    {
        QXObjectBase* found = nullptr;
        Game_With(kObjButton, self, self, [&](QXObjectBase* b, QXObjectBase*) {
            if (!found && Own(b, iv::index) == index)
                found = b;
        });
        return found;
    }
    QXObjectBase* Labelled(const std::string& text)
    {
        QXObjectBase* found = nullptr;
        Game_With(kObjButton, self, self, [&](QXObjectBase* b, QXObjectBase*) {
            if (!found && Text(b) == text)
                found = b;
        });
        return found;
    }
    QXObjectBase* Field() { return First(kObjMenuTextEdit); }
    // Presses a button: its action with pressed set, any fade it starts cleared.
    static void Press(QXObjectBase* b)
    {
        SetOwn(b, iv::pressed, 1);
        cll_Object_obj_button_Other_10(b, b);
        SetOwn(b, iv::pressed, 0);
    }
    // The room the fade leads to (-1: no change asked); the fade is then cleared.
    double Target()
    {
        if (!Game_True(Game_Global(gv::pause_for_transition)))
            return -1;
        GameValue next;
        Game_GetTargetSlot(kObjGlobal, iv::next_room, next.p());
        SetGlobal(gv::pause_for_transition, 0);
        SetGlobal(gv::pause, 0);
        return rvalue_real(next.p());
    }
    // One step of the name field with these keys down this step.
    void Typed(std::initializer_list<int> keys)
    {
        Keys(keys);
        QXObjectBase* f = Field();
        cll_Object_obj_menu_text_edit_Step_0(f, f);
        Keys({});
    }
    bool Played(double sound)
    {
        for (const RecordedCall& c : Calls())
            if (c.name == "audio_play_sound" && !c.args.empty() && c.args[0] == ValueText(GameValue(sound).p()))
                return true;
        return false;
    }
    // The on-screen controls by index.
    QXObjectBase* Control(double index)
    {
        QXObjectBase* found = nullptr;
        Game_With(kObjInGameInput, self, self, [&](QXObjectBase* c, QXObjectBase*) {
            if (Own(c, iv::index) == index)
                found = c;
        });
        return found;
    }
};
}  // namespace

// Keys typed in one step: only the first in the order A-Z, 0-9, space; keypad digits as row
// digits; a letter with Backspace leaves a non-full text as it was, and on a full text is refused
// while the last character goes; a 13th character is refused with the failure sound and the red
// frame.
TEST_F(SetupScreens, NameFieldKeys)
{
    StartGameFile();
    Enter(kRoomNameSaveFile);
    QXObjectBase* f = Field();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Global(gv::editing_text), 1);
    const struct {
        std::string before;
        std::initializer_list<int> keys;
        std::string after;
    } kCases[] = {
        {"", {'B', 'A'}, "A"},       {"", {'0', 'Z'}, "Z"},        {"", {32, '9'}, "9"},
        {"", {96 + 3}, "3"},         {"X", {32}, "X "},            {"AB", {'C', 8}, "AB"},
        {"ABCDEFGHIJKL", {'M', 8}, "ABCDEFGHIJK"},                 {"", {8}, ""},
        {"", {'a' - 32 + 1}, "B"},  // letters are upper case whatever Shift says
    };
    for (const auto& c : kCases) {
        rvalue_assign_cstring(Game_Instance(f, iv::text), c.before.c_str());
        Typed(c.keys);
        EXPECT_EQ(Text(f), c.after) << "'" << c.before << "'";
    }
    // The 13th character: refused, red, the failure sound; Backspace still deletes.
    rvalue_assign_cstring(Game_Instance(f, iv::text), "ABCDEFGHIJKL");
    Calls().clear();
    Typed({'Q'});
    EXPECT_EQ(Text(f), "ABCDEFGHIJKL");
    EXPECT_EQ(Own(f, iv::outline), 255);
    EXPECT_EQ(Game_BuiltinReal(f, bv::alarm, 0), 5);
    EXPECT_TRUE(Played(27));
    Typed({8});
    EXPECT_EQ(Text(f), "ABCDEFGHIJK");
    EXPECT_EQ(Own(f, iv::outline), 13421772);
    // A typed key lights its on-screen twin (space the Space key); the previous one goes dark;
    // the flash's end turns it off.
    Typed({'Q'});
    QXObjectBase* q = Labelled("Q");
    EXPECT_EQ(Own(q, iv::blink), 1);
    EXPECT_EQ(Own(f, iv::my_button), Game_BuiltinReal(q, bv::id));
    Typed({8});
    EXPECT_EQ(Own(q, iv::blink), 0);
    EXPECT_EQ(Own(Labelled("Delete"), iv::blink), 1);
    Typed({32});
    EXPECT_EQ(Own(Labelled("Space"), iv::blink), 1);
    cll_Object_obj_menu_text_edit_Alarm_0(f, f);
    EXPECT_EQ(Own(Labelled("Space"), iv::blink), 0);
    EXPECT_EQ(Own(f, iv::outline), -1);
    EXPECT_EQ(Own(f, iv::my_button), -1);
}

// While the field exists W, A, S, D, space, Z and Backspace type and do not navigate; the arrows
// still do. Leaving the room by any road clears the typing flag.
TEST_F(SetupScreens, TypingKeysDoNotNavigate)
{
    StartGameFile();
    Enter(kRoomNameSaveFile);
    const struct {
        int key;
        CompiledScriptFn nav;
    } kKeys[] = {{'W', cll_Script_scr_navigate_up},    {'S', cll_Script_scr_navigate_down},
                 {'A', cll_Script_scr_navigate_left},  {'D', cll_Script_scr_navigate_right},
                 {32, cll_Script_scr_navigate_press},  {'Z', cll_Script_scr_navigate_press},
                 {8, cll_Script_scr_navigate_back}};
    for (const auto& k : kKeys) {
        Keys({k.key}, {k.key}, {k.key});
        EXPECT_EQ(CallReal(k.nav), 0) << k.key;
    }
    Keys({38}, {38});
    EXPECT_EQ(CallReal(cll_Script_scr_navigate_up), 1);
    Keys({});
    Enter(kRoomMainMenu);
    EXPECT_EQ(Global(gv::editing_text), 0);
    Enter(kRoomNameSaveFile);
    ASSERT_EQ(Global(gv::editing_text), 1);
    QXObjectBase* f = Field();
    Game_NativeDiscard(bn::instance_destroy, f, f);
    EXPECT_EQ(Global(gv::editing_text), 0);
}

// The name field starts with the stored name of the save being named: 12 characters as they are,
// 13 as HACKERMAN; with no file for it the field is empty and no file is made.
TEST_F(SetupScreens, NameRoomLoadsTheStoredName)
{
    StartGameFile();
    const struct {
        const char* stored;
        const char* shown;
    } kCases[] = {{"ABCDEFGHIJKL", "ABCDEFGHIJKL"}, {"ABCDEFGHIJKLM", "HACKERMAN"}, {"", ""}};
    for (const auto& c : kCases) {
        WriteSlot(2, std::string("[Settings]\nName=\"") + c.stored + "\"\n");
        SetGlobal(gv::userNew, 2);
        Enter(kRoomNameSaveFile, 1);
        EXPECT_EQ(Text(Field()), c.shown) << c.stored;
    }
    SetGlobal(gv::userNew, 3);
    Enter(kRoomNameSaveFile, 1);
    EXPECT_EQ(Text(Field()), "");
    EXPECT_FALSE(SlotExists(3));
    EXPECT_EQ(Global(gv::two_player), 0);
}

// The keyboard's navigation: the grid of the rows, Delete and Space, Back and Finish.
TEST_F(SetupScreens, NameRoomNavigation)
{
    StartGameFile();
    Enter(kRoomNameSaveFile);
    std::map<std::string, QXObjectBase*> keys;
const struct {
        int32_t id;
        double number;
        const char* character;
        double links[4];  // left, right, down, up
    } kKeys[] = {
#define NS_KEY(id, n, character, left, right, down, up) {id, n, character, {left, right, down, up}},
#include "rooms/name_keys.inc"
#undef NS_KEY
    };
    for (const auto& row : kKeys) {
        QXObjectBase* k = Placed(row.id);
        ASSERT_NE(k, nullptr) << row.id;
        EXPECT_EQ(Text(k), row.character);
        EXPECT_EQ(std::vector<double>({Own(k, iv::index), Own(k, iv::go_left_index), Own(k, iv::go_right_index),
                                       Own(k, iv::go_down_index), Own(k, iv::go_up_index), Own(k, iv::text_size)}),
                  std::vector<double>({row.number, row.links[0], row.links[1], row.links[2], row.links[3], 1.5}))
            << row.character;
        keys[row.character] = k;
    }
    const auto down = [&](const char* k) { return Own(keys.at(k), iv::go_down_index); };
    for (const char* k : {"Z", "X"})
        EXPECT_EQ(down(k), 38) << k;
    for (const char* k : {"C", "V", "B", "N", "M", kN})
        EXPECT_EQ(down(k), 39) << k;
    EXPECT_EQ(Own(keys.at("1"), iv::go_left_index), 10);
    QXObjectBase* finish = Labelled("Finish");
    ASSERT_NE(finish, nullptr);
    EXPECT_EQ(Own(finish, iv::go_down_index), 6);
    EXPECT_EQ(Own(finish, iv::index), 41);
    EXPECT_EQ(Own(Labelled("Back"), iv::index), 40);
    EXPECT_EQ(Own(Labelled("Delete"), iv::text_size), 1);
    EXPECT_EQ(Own(Labelled("Space"), iv::go_up_index), 32);
}

// The keys of the screen type, Space types a space and Delete deletes, none recorded; Finish on a
// new save makes its file with the marker and the trimmed name, makes it current and goes to the
// main menu without a crumb; from the game settings it goes back there; Back writes nothing.
TEST_F(SetupScreens, SaveNaming)
{
    StartGameFile();
    SetGlobal(gv::userNew, 3);
    SetGlobal(gv::from_settings, 0);
    Enter(kRoomNameSaveFile, 0);
    const int crumbs = int(Global(gv::button_crumbs));
    for (const char* k : {"Space", "A", "N", "Space", "A", "Space", "Space", "Delete", kN})
        Press(Labelled(k));
    EXPECT_EQ(Text(Field()), std::string(" AN A ") + kN);
    EXPECT_EQ(int(Global(gv::button_crumbs)), crumbs);
    Press(Labelled("Delete"));
    Press(Labelled("Space"));
    Press(Labelled("Finish"));
    EXPECT_EQ(Target(), kRoomMainMenu);
    EXPECT_EQ(int(Global(gv::button_crumbs)), crumbs);
    EXPECT_EQ(Global(gv::user), 3);
    const std::string save = ReadSlot(3);
    EXPECT_NE(save.find("Name=\"AN A\""), std::string::npos) << save;
    EXPECT_NE(save.find(std::string(kGameBundleId) + "=\"1\""), std::string::npos) << save;
    EXPECT_EQ(Global(gv::brightness), 5);  // the new save's settings: the defaults

    // A rename from the game settings returns there; Back leaves the file as it was.
    SetGlobal(gv::from_settings, 1);
    SetGlobal(gv::userNew, 3);
    Enter(kRoomNameSaveFile, 3);
    EXPECT_EQ(Text(Field()), "AN A");
    Press(Labelled("Delete"));
    Press(Labelled("Back"));
    EXPECT_EQ(Target(), kRoomSettingsGame);
    EXPECT_EQ(Global(gv::went_back), 1);
    EXPECT_EQ(ReadSlot(3), save);
    Enter(kRoomNameSaveFile, 3);
    Press(Labelled("B"));
    Press(Labelled("Finish"));
    EXPECT_EQ(Target(), kRoomSettingsGame);
    EXPECT_EQ(Global(gv::went_back), 1);
    EXPECT_NE(ReadSlot(3).find("Name=\"AN AB\""), std::string::npos) << ReadSlot(3);
}

// Player 2's save: the saves that exist and are not player 1's may be chosen (player 1 on save 1,
// saves 2 and 4 present: flags no, yes, no, yes); the choice cycles none -> 2 -> 4 -> none.
TEST_F(SetupScreens, PlayerTwoSaveCycle)
{
    StartGameFile();
    for (int k : {1, 2, 4})
        WriteSlot(k, "[Settings]\nName=\"P" + std::to_string(k) + "\"\n");
    SetGlobal(gv::p2_save, 0);
    Enter(kRoomMpSetup, 1);
    QXObjectBase* b = Button(2);
    ASSERT_NE(b, nullptr);
    std::vector<double> flags;
    for (int k = 0; k < 4; ++k)
        flags.push_back(rvalue_real(array_lvalue(Game_Instance(b, iv::avaliable_saves), k)));
    EXPECT_EQ(flags, (std::vector<double>{0, 1, 0, 1}));
    EXPECT_EQ(Text(b), "Player 2's Save File: none");
    const int crumbs = int(Global(gv::button_crumbs));
    const struct {
        const char* label;
        double save;
    } kCycle[] = {{"Player 2's Save File: P2", 2}, {"Player 2's Save File: P4", 4}, {"Player 2's Save File: none", 0}};
    for (const auto& step : kCycle) {
        Press(b);
        EXPECT_EQ(Text(b), step.label);
        EXPECT_EQ(Global(gv::p2_save), step.save);
    }
    EXPECT_EQ(int(Global(gv::button_crumbs)), crumbs);
    // A kept choice of player 1's own save goes back to none on entering.
    SetGlobal(gv::p2_save, 1);
    Enter(kRoomMpSetup, 1);
    EXPECT_EQ(Global(gv::p2_save), 0);
    EXPECT_EQ(Text(Button(2)), "Player 2's Save File: none");
}

// The set-up room: a keyboard without pad support goes straight to the shared-keyboard screen,
// whose Start sets -3 and -4 and two-player mode and whose Back resets both players.
TEST_F(SetupScreens, SharedKeyboard)
{
    StartGameFile();
    s_padSupport = false;
    SetGlobal(gv::gp_1, -3);
    Enter(kRoomMpSetup);
    EXPECT_EQ(Global(gv::gp_1), -1);
    Frames(1);
    EXPECT_EQ(Run_RoomIndex(), kRoomMpKeyboard);
    Press(Labelled("Start"));
    EXPECT_EQ(Target(), kRoomWorldSelect);
    EXPECT_EQ(Global(gv::gp_1), -3);
    EXPECT_EQ(Global(gv::gp_2), -4);
    EXPECT_EQ(Global(gv::two_player), 1);
    Press(Labelled("Back"));
    EXPECT_EQ(Target(), kRoomMainMenu);
    EXPECT_EQ(Global(gv::gp_1), -1);
    EXPECT_EQ(Global(gv::gp_2), -1);
    s_padSupport = true;
    Press(Labelled("Back"));
    EXPECT_EQ(Target(), kRoomMpSetup);
}

// The shared keyboard's "Player 1" and "Player 2" stand over their halves of the explanation, in
// both languages: at its left edge, each below the text before its half and above the half's first
// line (the lines measured with the engine's text layout at the labels' width and separation).
TEST_F(SetupScreens, SharedKeyboardHeadingsOverTheirHalves)
{
    StartGameFile();
    for (bool spanish : {false, true}) {
        SCOPED_TRACE(spanish ? "Spanish" : "English");
        SetGlobal(gv::is_spanish, spanish ? 1 : 0);
        Game_Script(spanish ? cll_Script_scr_load_strings_es : cll_Script_scr_load_strings_en, self, self);
        Enter(kRoomMpKeyboard);
        QXObjectBase* text = Placed(746);
        ASSERT_NE(text, nullptr);
        const std::string all = Text(text);
        Game_NativeReal(bn::draw_set_font, self, self, {double(kFontMain)});
        const auto height = [this](const std::string& t) {
            GameValue v(t.c_str()), sep(27.0), width(500.0);
            return Game_CallReal(bf::string_height_ext, self, self, {v.p(), sep.p(), width.p()});
        };
        const double top = Own(text, iv::start_y), line = height("A");
        size_t half = 0;
        for (int32_t id : {748, 749}) {
            QXObjectBase* heading = Placed(id);
            ASSERT_NE(heading, nullptr);
            half = all.find("###", half) + 3;
            const double y = Own(heading, iv::start_y);
            EXPECT_GE(y, top + height(all.substr(0, half - 3)) - line + 27) << id;  // below the line before
            EXPECT_LE(y + 27, top + height(all.substr(0, half + 1)) - line) << id;  // above the half's first line
            EXPECT_EQ(Game_BuiltinReal(heading, bv::xstart), Game_BuiltinReal(text, bv::xstart));
            EXPECT_EQ(Own(heading, iv::text_width), Own(text, iv::text_width));
            EXPECT_EQ(Own(heading, iv::center_text), 0);
        }
    }
}

// Joining on the set-up screen: face button 3 of pad 0 takes player 1; pad 1's while player 1
// holds pad 0 lets player 1 go; a pad held by player 2 cannot be taken by player 1.
TEST_F(SetupScreens, PadsJoin)
{
    StartGameFile();
    SetGlobal(gv::gp_1, -1);
    SetGlobal(gv::gp_2, -1);
    Enter(kRoomMpSetup);
    QXObjectBase* start = Labelled("Start");
    ASSERT_NE(start, nullptr);
    Pads(2);
    const auto release = [&](int pad, int button) {
        PadButton(pad, button, true, false);
        cll_Object_obj_button_Step_0(start, start);
        PadButton(pad, button, false, false);
    };
    release(0, 13);
    EXPECT_EQ(Global(gv::gp_1), 0);
    release(1, 13);
    EXPECT_EQ(Global(gv::gp_1), -1);
    release(1, 14);
    EXPECT_EQ(Global(gv::gp_2), 1);
    release(1, 13);
    EXPECT_EQ(Global(gv::gp_1), -1);
    // The reverse: pad 0 held by player 1 is not taken by player 2's face button 4.
    release(0, 13);
    EXPECT_EQ(Global(gv::gp_1), 0);
    release(0, 14);
    EXPECT_EQ(Global(gv::gp_2), 1);
}

// The set-up panel's text: the cleaned pad name for player 1; a pad of player 2 that went away
// leaves player 2 not ready in the same frame.
TEST_F(SetupScreens, SetupPanelText)
{
    StartGameFile();
    Pads(2);
    PadDescription(0, "  Xbox 360 Controller (XInput STANDARD GAMEPAD) ");
    PadDescription(1, "Sony DualShock 4");
    EXPECT_EQ(CallText(cll_Script_scr_clean_controller_name, {"0"}), "XInput Gamepad");
    EXPECT_EQ(CallText(cll_Script_scr_clean_controller_name, {"1"}), "Sony DualShock 4");
    SetGlobal(gv::gp_1, 0);
    SetGlobal(gv::gp_2, 1);
    Enter(kRoomMpSetup);
    QXObjectBase* panel = nullptr;
    Game_With(kObjMenuText, self, self, [&panel](QXObjectBase* t, QXObjectBase*) {
        if (Own(t, iv::mp_setup) == 1)
            panel = t;
    });
    ASSERT_NE(panel, nullptr);
    Game_Script(cll_Script_scr_set_mp_setup_text, panel, panel);
    EXPECT_EQ(Text(panel), "#Playing with XInput Gamepad#Press     to cancel###Playing with Sony DualShock 4#Press     to "
                           "cancel##Press     for both players to play with keyboard(s).");
    Gamepad_Get(1)->connected = false;
    Game_Script(cll_Script_scr_set_mp_setup_text, panel, panel);
    EXPECT_EQ(Global(gv::gp_2), -1);
    EXPECT_EQ(Text(panel), "#Playing with XInput Gamepad#Press     to cancel###Press     to play with gamepad###Press     "
                           "for both players to play with keyboard(s).");
    SetGlobal(gv::gp_1, -2);
    Game_Script(cll_Script_scr_set_mp_setup_text, panel, panel);
    EXPECT_EQ(Text(panel).substr(0, 41), "#Playing with Keyboard (Mouse Optional)#P");
}

namespace {
// The left edges of the icons the set-up panel drew.
std::vector<double> s_setupIconsX;
void SetupIcon(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    s_setupIconsX.push_back(rvalue_real(&a[2]));
    rvalue_set_real(r, 0);
}
// A text's width in a font of the game (what string_width gives).
double SetupTextWidth(int32_t font, const std::string& text)
{
    Game_NativeReal(bn::draw_set_font, nullptr, nullptr, {double(font)});
    GameValue t(text.c_str());
    return Game_CallReal(bf::string_width, nullptr, nullptr, {t.p()});
}
}  // namespace

// The set-up panel's icons sit inside the gap after the prompts' first word ("Press", "Pulsa")
// as the body's font draws it, in both languages: clear of the word and of what follows.
TEST_F(SetupScreens, SetupIconsSitInThePromptsGap)
{
    StartGameFile();
    Pads(2);
    SetGlobal(gv::gp_1, -1);
    SetGlobal(gv::gp_2, -1);
    Enter(kRoomMpSetup);
    SetGlobal(gv::s, 1);
    QXObjectBase* panel = nullptr;
    Game_With(kObjMenuText, self, self, [&panel](QXObjectBase* t, QXObjectBase*) {
        if (Own(t, iv::mp_setup) == 1)
            panel = t;
    });
    ASSERT_NE(panel, nullptr);
    Stand("draw_sprite_stretched", SetupIcon);
    for (bool spanish : {false, true}) {
        SCOPED_TRACE(spanish ? "es" : "en");
        Language(spanish);
        const std::string prompt = ValueText(Game_Global(gv::str_play_with_gp));
        const std::string word = prompt.substr(0, prompt.find(' '));
        const double s = Global(gv::s), left = Game_BuiltinReal(panel, bv::x) - Own(panel, iv::text_width) / 2 * s;
        const double wordEnd = left + SetupTextWidth(kFontMain, word) * s;
        const double gapEnd = left + SetupTextWidth(kFontMain, word + "     ") * s;
        s_setupIconsX.clear();
        Game_Script(cll_Script_scr_set_mp_setup_text, panel, panel);
        ASSERT_EQ(s_setupIconsX.size(), 4u);
        for (double x : s_setupIconsX) {
            EXPECT_GE(x, wordEnd) << word;
            EXPECT_LE(x + 24 * s, gapEnd) << word;
        }
    }
}

// The About screen's testers heading stands on an empty line of the credits with an empty line
// above it (under the audio credits) and the testers' first line right under it, in both languages.
TEST_F(SetupScreens, AboutTestersHeadingClearsTheAudioCredits)
{
    StartGameFile();
    for (bool spanish : {false, true}) {
        SCOPED_TRACE(spanish ? "es" : "en");
        Language(spanish);
        Enter(kRoomAbout);
        ASSERT_EQ(Run_RoomIndex(), kRoomAbout);
        QXObjectBase* heading = nullptr;
        Game_With(kObjMenuText, self, self, [&heading](QXObjectBase* t, QXObjectBase*) {
            if (Game_ValueEqual(Game_Instance(t, iv::text), Game_Global(gv::str_title_testers)))
                heading = t;
        });
        ASSERT_NE(heading, nullptr);
        std::string credits = ValueText(Game_Global(gv::str_credits));
        credits.push_back(0);
        Game_NativeReal(bn::draw_set_font, self, self, {double(kFontMain)});
        TextLines lines;
        GR_Text_SplitLines(credits.data(), 700, lines);
        const double line = (Own(heading, iv::start_y) - 100) / 27;
        ASSERT_EQ(line, std::floor(line));
        const size_t k = size_t(line);
        ASSERT_GE(k, 1u);
        ASSERT_LT(k + 1, lines.Count());
        EXPECT_EQ(WideString_Length(lines.Line(k - 1)), 0);
        EXPECT_EQ(WideString_Length(lines.Line(k)), 0);
        EXPECT_GT(WideString_Length(lines.Line(k + 1)), 0);
    }
}

// The touch-layout editor: a tap starts the double-tap timer and moves nothing; a double tap puts
// jump back at its default when that place is free, and not when another control holds it; a
// drag right stops with half of the control on screen; the menu buttons sleep while a control is
// dragged.
TEST_F(SetupScreens, TouchLayoutEditor)
{
    StartGameFile();
    Stand("device_mouse_x_to_gui", SetupFingerX);
    Stand("device_mouse_y_to_gui", SetupFingerY);
    Stand("device_mouse_check_button", SetupFingerDown);
    Stand("device_mouse_check_button_pressed", FingerPressed);
    Stand("device_mouse_check_button_released", FingerReleased);
    s_finger = Finger{};
    SetOwn(Control(4), iv::xp, 40);
    SetOwn(Control(4), iv::yp, 40);
    Enter(kRoomTouchCustomize);
    Frames(2);
    // The controls are persistent: the room change made them anew.
    QXObjectBase* jump = Control(4);
    QXObjectBase* pause = Control(5);
    ASSERT_NE(jump, nullptr);
    const double w = Global(gv::width);
    ASSERT_EQ(w, 1024);
    const auto step = [&](double x, double y, bool pressed, bool down, bool released) {
        s_finger = Finger{x, y, down, pressed, released};
        Frames(1);
        s_finger = Finger{};
    };
    const auto tap = [&](QXObjectBase* c) {
        const double x = (Own(c, iv::x1) + Own(c, iv::x2)) / 2, y = (Own(c, iv::y1) + Own(c, iv::y2)) / 2;
        step(x, y, true, true, false);
        step(x, y, false, false, true);
    };
    tap(jump);
    EXPECT_EQ(Own(jump, iv::last_tap), 1);
    EXPECT_EQ(Own(jump, iv::xp), 40);
    tap(jump);
    EXPECT_EQ(std::vector<double>({Own(jump, iv::xp), Own(jump, iv::yp), Own(jump, iv::wp), Own(jump, iv::hp)}),
              std::vector<double>({75, 75, 20, 20}));
    EXPECT_EQ(Own(jump, iv::last_tap), 0);
    // With pause on jump's default place, a double tap moves nothing.
    SetOwn(jump, iv::xp, 40);
    SetOwn(pause, iv::xp, 80);
    SetOwn(pause, iv::yp, 80);
    Frames(2);
    tap(jump);
    tap(jump);
    EXPECT_EQ(Own(jump, iv::xp), 40);
    EXPECT_EQ(Own(jump, iv::last_tap), 0);
    // A drag far to the right: the left edge stops at (100 - wp / 2) %.
    SetOwn(pause, iv::xp, 85);
    SetOwn(pause, iv::yp, 15.3);
    Frames(2);
    const double gx = Own(jump, iv::x1) + 5, gy = Own(jump, iv::y2) - 5;  // below the menu buttons
    step(gx, gy, true, true, false);
    EXPECT_EQ(Own(jump, iv::dragging), 1);
    EXPECT_EQ(Own(Labelled("Save Changes"), iv::disabled), 1);
    step(w * 3, gy, false, true, false);
    EXPECT_NEAR(Own(jump, iv::xp), 90, 1e-9);
    EXPECT_EQ(Own(jump, iv::pressed), 1);
    EXPECT_EQ(Own(jump, iv::last_tap), 0);
    step(Own(jump, iv::x1) + 5, gy, false, false, true);  // released on the control: no tap
    EXPECT_EQ(Own(jump, iv::last_tap), 0);
    EXPECT_EQ(Own(jump, iv::dragging), 0);
    EXPECT_EQ(Own(jump, iv::was_drug), 0);
    EXPECT_EQ(Own(Labelled("Save Changes"), iv::disabled), 0);
    // Dragged onto pause, jump creeps towards the finger 2 pixels a step until it touches pause,
    // never onto it.
    SetOwn(jump, iv::xp, 40);
    SetOwn(jump, iv::yp, 15.3);
    Frames(2);
    const double x0 = Own(jump, iv::x1), y0 = Own(jump, iv::y1);
    step(x0 + 5, y0 + 5, true, true, false);
    step(x0 + 405, y0 + 5, false, true, false);
    EXPECT_NEAR(Own(jump, iv::x1), x0 + 2, 1e-6);
    EXPECT_NEAR(Own(jump, iv::y1), y0, 1e-6);
    for (int i = 0; i < 140; ++i)  // about 128 steps of 2 pixels to pause's edge
        step(x0 + 405, y0 + 5, false, true, false);
    EXPECT_LE(Own(jump, iv::x2), Own(pause, iv::x1) + 1e-6);
    EXPECT_GT(Own(jump, iv::x2), Own(pause, iv::x1) - 3);
    step(x0 + 405, y0 + 5, false, false, true);
}

// The editor's buttons: Reset then Cancel gives the layout of the room's start back; Reset then
// Save Changes stores the factory layout, four keys per control.
TEST_F(SetupScreens, TouchLayoutButtons)
{
    StartGameFile();
    WriteSlot(1, "[Settings]\nName=\"T\"\n");
    SetOwn(Control(4), iv::xp, 40);
    Enter(kRoomTouchCustomize);
    QXObjectBase* jump = Control(4);
    Press(Labelled("Reset Defaults"));
    EXPECT_EQ(Own(jump, iv::xp), 75);
    EXPECT_EQ(Target(), -1);
    Press(Labelled("Cancel"));
    EXPECT_EQ(Target(), kRoomSettingsControls);
    EXPECT_EQ(Own(jump, iv::xp), 40);
    EXPECT_EQ(Global(gv::went_back), 1);
    Enter(kRoomTouchCustomize);
    jump = Control(4);
    Press(Labelled("Reset Defaults"));
    Press(Labelled("Save Changes"));
    EXPECT_EQ(Target(), kRoomSettingsControls);
    EXPECT_EQ(Global(gv::went_back), 1);
    const std::string save = ReadSlot(1);
    for (const char* line : {"4xp=\"75\"", "4yp=\"75\"", "4wp=\"20\"", "4hp=\"20\"", "3xp=", "3yp=", "3wp=", "3hp="})
        EXPECT_NE(save.find(line), std::string::npos) << line << "\n" << save;
}

// The rooms' placed objects: one screen controller each, the keys of the rows as buttons, the
// name field on the naming screen.
TEST_F(SetupScreens, RoomsPlaceTheirObjects)
{
    StartGameFile();
    const struct {
        int32_t room;
        int buttons, texts, fields;
    } kRooms[] = {{kRoomMpKeyboard, 2, 3, 0}, {kRoomMpSetup, 3, 1, 0}, {kRoomTouchCustomize, 3, 1, 0}, {kRoomNameSaveFile, 41, 1, 1}};
    for (const auto& r : kRooms) {
        Enter(r.room);
        if (Run_RoomIndex() != r.room)
            continue;
        EXPECT_EQ(Game_NativeReal(bn::instance_number, self, self, {double(kObjMenu)}), 1) << r.room;
        EXPECT_EQ(Game_NativeReal(bn::instance_number, self, self, {double(kObjButton)}), r.buttons) << r.room;
        EXPECT_EQ(Game_NativeReal(bn::instance_number, self, self, {double(kObjMenuText)}), r.texts) << r.room;
        EXPECT_EQ(Game_NativeReal(bn::instance_number, self, self, {double(kObjMenuTextEdit)}), r.fields) << r.room;
    }
}

namespace {
// Whether a pixel (0xRRGGBBAA) is dark (the field's black text).
bool Dark(uint32_t pixel) { return (pixel >> 24) < 96 && ((pixel >> 16) & 0xFF) < 96 && ((pixel >> 8) & 0xFF) < 96; }
}  // namespace

// "ÑO" typed on the on-screen keys shows in the field (the tilde drawn: the text differs from
// "NO"), and the key the physical keyboard lit is drawn in the lit look.
TEST_F(SetupScreens, NameScreenInPixels)
{
    GLOffscreen gl;
    if (!gl.Open(1024, 768))
        GTEST_SKIP() << gl.why;
    Runner_UseWindowDisplay();
    StartGameFile();
    SetGlobal(gv::userNew, 2);
    Enter(kRoomNameSaveFile);
    Frames(2);
    QXObjectBase* f = Field();
    Press(Labelled(kN));
    GameValue o("O"), lit(1.0);
    Game_Script(cll_Script_scr_key_pressed, f, f, {o.p(), lit.p()});
    ASSERT_EQ(Text(f), std::string(kN) + "O");
    Frames(1);
    const double s = Global(gv::s);
    const auto darkInField = [&]() {
        const int x = int(Game_BuiltinReal(f, bv::x)), y = int(Game_BuiltinReal(f, bv::y));
        const int w = int(24 * s * 12 / 2);
        int n = 0;
        for (int py = y - int(8 * s); py < y + int(24 * s) - 1; ++py)  // the tilde stands above the box
            for (int px = x - w + 1; px < x + w - 1; ++px)
                n += Dark(gl.Pixel(px, py));
        return n;
    };
    const int withTilde = darkInField();
    QXObjectBase* keyO = Labelled("O");
    QXObjectBase* keyP = Labelled("P");
    ASSERT_EQ(Own(keyO, iv::blink), 1);
    const auto face = [&](QXObjectBase* k) {
        return gl.Pixel(int(Game_BuiltinReal(k, bv::x) + 6 * s), int(Own(k, iv::y2) - 6 * s));
    };
    EXPECT_NE(face(keyO), face(keyP)) << std::hex << face(keyO);
    rvalue_assign_cstring(Game_Instance(f, iv::text), "NO");
    Frames(1);
    const int plain = darkInField();
    EXPECT_GT(plain, 20);
    EXPECT_GT(withTilde, plain);
}

// From the logo on a fresh save area: the title's Start, the empty slot 1, "ANA" typed on the
// keyboard, Up to Back, Right to Finish, Enter: the main menu shows and save 1 holds the name and
// the marker.
TEST_F(SetupScreens, RouteNamesANewSave)
{
    StartGameFile();
    const std::string route = "# title: Start; slot 1; type ANA; Finish\n"
                              "9.5 vk_enter down\n9.6 vk_enter up\n"
                              "10.5 vk_enter down\n10.6 vk_enter up\n"
                              "11.5 A down\n11.6 A up\n11.7 N down\n11.8 N up\n11.9 A down\n12.0 A up\n"
                              "12.2 vk_up down\n12.3 vk_up up\n12.4 vk_right down\n12.5 vk_right up\n"
                              "12.6 vk_enter down\n12.7 vk_enter up\n"
                              "14 end\n";
    std::string error;
    const std::vector<int32_t> rooms = PlayRoute(route, error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(rooms, (std::vector<int32_t>{kRoomCompanyLogo, kRoomTitleScreen, kRoomProfileSelect, kRoomNameSaveFile,
                                           kRoomMainMenu}));
    EXPECT_EQ(Global(gv::user), 1);
    const std::string save = ReadSlot(1);
    EXPECT_NE(save.find("Name=\"ANA\""), std::string::npos) << save;
    EXPECT_NE(save.find(std::string(kGameBundleId) + "=\"1\""), std::string::npos) << save;
}
