// tests/game/menu_navigate_test.cpp: the menu navigation scripts over synthetic keys and injected
// pads: directions with their stick gates and held elements, the command scripts, and key mode.
#include "menu_fixture.h"

#include "core/refarray.h"
#include "framework/game_assets.h"
#include "framework/game_code.h"

#include <vector>

namespace {
constexpr int kNavUp = 38, kNavDown = 40, kNavLeft = 37, kNavRight = 39, kW = 87, kA = 65, kTab = 9, kShift = 16, kSpace = 32,
              kEnter = 13, kEscape = 27, kBackspace = 8;
constexpr int kPadUp = 17, kPadFace1 = 11, kPadSelect = 23, kAxisLH = 0, kAxisLV = 1;

// The slots asked by gamepad_button_check_pressed (a stand-in that answers 1 for every slot).
std::vector<int> s_asked;
void PressedEverywhere(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* args)
{
    s_asked.push_back(int(rvalue_real(&args[0])));
    rvalue_set_real(r, 1);
}

// gamepad_axis_value: every axis of every pad at s_axis.
double s_axis = 0;
void NavAxisValue(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*) { rvalue_set_real(r, s_axis); }

class MenuNavigate : public MenuTest {
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        Start();
        for (int32_t gate : {gv::can_nav_up, gv::can_nav_down, gv::can_nav_left, gv::can_nav_right})
            SetGlobal(gate, 1);
        SetGlobal(gv::editing_text, 0);
        SetGlobal(gv::pause_for_dialog, 0);
    }
    double Ask(CompiledScriptFn script) { return CallReal(script); }
    void Devices(double wasGamepad, double mode)
    {
        SetGlobal(gv::was_gamepad, wasGamepad);
        SetGlobal(gv::gamepad_mode, mode);
    }
    double HeldLeft(int slot) { return rvalue_real(rvalue_array_cell(Game_Instance(self, iv::held_left), slot)); }
};
}  // namespace

// The keys of the four directions, and the keyboard's effect on the device flags.
TEST_F(MenuNavigate, KeysOfTheDirections)
{
    const struct {
        CompiledScriptFn script;
        int key;
        bool editing, answer;
    } kCases[] = {
        {cll_Script_scr_navigate_up, kNavUp, false, true},       {cll_Script_scr_navigate_up, kW, false, true},
        {cll_Script_scr_navigate_up, kW, true, false},        {cll_Script_scr_navigate_up, kNavUp, true, true},
        {cll_Script_scr_navigate_up, 104, false, true},       {cll_Script_scr_navigate_down, 83, false, true},
        {cll_Script_scr_navigate_down, 98, true, false},      {cll_Script_scr_navigate_left, kA, false, true},
        {cll_Script_scr_navigate_left, 100, false, true},     {cll_Script_scr_navigate_right, 68, false, true},
        {cll_Script_scr_navigate_right, kNavRight, true, true},  {cll_Script_scr_navigate_up, kNavDown, false, false},
    };
    for (const auto& c : kCases) {
        SetGlobal(gv::editing_text, c.editing ? 1 : 0);
        Keys({c.key});
        EXPECT_EQ(Ask(c.script), c.answer ? 1 : 0) << "key " << c.key << " editing " << c.editing;
    }
    // The up arrow clears both device flags; right clears only gamepad_mode.
    Keys({kNavUp});
    Devices(1, 1);
    EXPECT_EQ(Ask(cll_Script_scr_navigate_up), 1);
    EXPECT_EQ(Global(gv::was_gamepad), 0);
    EXPECT_EQ(Global(gv::gamepad_mode), 0);
    Keys({kNavRight});
    Devices(1, 1);
    EXPECT_EQ(Ask(cll_Script_scr_navigate_right), 1);
    EXPECT_EQ(Global(gv::was_gamepad), 1);
    EXPECT_EQ(Global(gv::gamepad_mode), 0);
    // No slots and no key: down clears the flags, right leaves them.
    Keys({});
    Devices(1, 1);
    EXPECT_EQ(Ask(cll_Script_scr_navigate_down), 0);
    EXPECT_EQ(Global(gv::was_gamepad), 0);
    Devices(1, 1);
    EXPECT_EQ(Ask(cll_Script_scr_navigate_right), 0);
    EXPECT_EQ(Global(gv::was_gamepad), 1);
    EXPECT_EQ(Global(gv::gamepad_mode), 1);
    // Android's codes for the letter and numpad keys; the arrows stay.
    SetPlatform(kOsAndroid, 0);
    for (const auto& [key, answer] : {std::pair{kNavLeft, 1}, {29, 1}, {148, 1}, {kA, 0}, {100, 0}}) {
        Keys({key});
        EXPECT_EQ(Ask(cll_Script_scr_navigate_left), answer) << key;
    }
}

// A stick held up answers once per push; the gate opens again on a call at rest.
TEST_F(MenuNavigate, StickGate)
{
    Pads(2);
    Keys({});
    PadAxis(0, kAxisLV, -0.8f);
    std::vector<double> answers;
    for (int i = 0; i < 3; ++i)
        answers.push_back(Ask(cll_Script_scr_navigate_up));
    EXPECT_EQ(answers, (std::vector<double>{1, 0, 0}));
    EXPECT_EQ(Global(gv::was_gamepad), 1);
    EXPECT_EQ(Global(gv::gamepad_mode), 1);
    // D-pad up on pad 1 while pad 0 still holds the gate: swallowed.
    PadButton(1, kPadUp, false, true);
    EXPECT_EQ(Ask(cll_Script_scr_navigate_up), 0);
    PadButton(1, kPadUp, true, true);
    PadAxis(0, kAxisLV, 0);
    EXPECT_EQ(Ask(cll_Script_scr_navigate_up), 0);  // at rest: the gate opens
    EXPECT_EQ(Global(gv::can_nav_up), 1);
    PadAxis(0, kAxisLV, -0.8f);
    EXPECT_EQ(Ask(cll_Script_scr_navigate_up), 1);
    // With the right gate closed, the right arrow still answers from the keyboard.
    PadAxis(0, 0, 0.9f);
    EXPECT_EQ(Ask(cll_Script_scr_navigate_right), 1);
    Keys({kNavRight});
    EXPECT_EQ(Ask(cll_Script_scr_navigate_right), 1);
    EXPECT_EQ(Global(gv::was_gamepad), 1);
    EXPECT_EQ(Global(gv::gamepad_mode), 0);
    // An axis at exactly -0.455 (a pad's float cannot hold it: the builtin stands in) is not
    // beyond the threshold; a hair further is.
    Keys({});
    Stand("gamepad_axis_value", NavAxisValue);
    s_axis = 0;
    Ask(cll_Script_scr_navigate_up);
    s_axis = -0.455;
    EXPECT_EQ(Ask(cll_Script_scr_navigate_up), 0);
    s_axis = -0.455 - 1e-9;
    EXPECT_EQ(Ask(cll_Script_scr_navigate_up), 1);
}

// Held left beyond 0.6 answers on every call and marks the pad; coming back releases it once.
TEST_F(MenuNavigate, HeldAndReleased)
{
    Pads(1);
    Keys({});
    PadAxis(0, kAxisLH, -0.5f);
    EXPECT_EQ(Ask(cll_Script_scr_navigate_left_held), 0);  // not beyond 0.6
    PadAxis(0, kAxisLH, -0.7f);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Ask(cll_Script_scr_navigate_left_held), 1);
    EXPECT_EQ(HeldLeft(0), 1);
    EXPECT_EQ(Ask(cll_Script_scr_navigate_left_released), 0);  // still held
    PadAxis(0, kAxisLH, -0.3f);
    EXPECT_EQ(Ask(cll_Script_scr_navigate_left_released), 1);
    EXPECT_EQ(HeldLeft(0), 0);
    EXPECT_EQ(Global(gv::can_nav_left), 0);  // a release hit closes the shared gate
    EXPECT_EQ(Ask(cll_Script_scr_navigate_left_released), 0);
    EXPECT_EQ(Global(gv::can_nav_left), 1);
    // The keys: held and let go.
    Keys({}, {kNavLeft});
    EXPECT_EQ(Ask(cll_Script_scr_navigate_left_held), 1);
    Keys({}, {}, {kNavLeft});
    EXPECT_EQ(Ask(cll_Script_scr_navigate_left_released), 1);
}

// Tab, Shift+Tab, confirm, back and quit.
TEST_F(MenuNavigate, Commands)
{
    const struct {
        std::initializer_list<int> pressed, held, released;
        bool editing;
        CompiledScriptFn script;
        double answer;
        const char* what;
    } kCases[] = {
        {{kTab}, {}, {}, false, cll_Script_scr_navigate_next, 1, "Tab: next"},
        {{kTab}, {}, {}, false, cll_Script_scr_navigate_prev, 0, "Tab: no prev"},
        {{kTab}, {kShift}, {}, false, cll_Script_scr_navigate_next, 1, "Shift+Tab: next"},
        {{kTab}, {kShift}, {}, false, cll_Script_scr_navigate_prev, 1, "Shift+Tab: prev"},
        {{kSpace}, {}, {}, false, cll_Script_scr_navigate_press, 1, "Space"},
        {{kSpace}, {}, {}, true, cll_Script_scr_navigate_press, 0, "Space while editing"},
        {{90}, {}, {}, true, cll_Script_scr_navigate_press, 0, "Z while editing"},
        {{kEnter}, {}, {}, true, cll_Script_scr_navigate_press, 1, "Enter while editing"},
        {{}, {}, {kEnter}, false, cll_Script_scr_navigate_act, 1, "Enter up"},
        {{}, {}, {kEnter}, false, cll_Script_scr_navigate_skip, 1, "Enter up skips"},
        {{}, {}, {kBackspace}, true, cll_Script_scr_navigate_back, 0, "Backspace while editing: no back"},
        {{}, {}, {kBackspace}, true, cll_Script_scr_navigate_quit_game, 1, "Backspace while editing: quit"},
        {{}, {}, {kEscape}, true, cll_Script_scr_navigate_back, 1, "Escape"},
        {{}, {}, {80}, false, cll_Script_scr_navigate_pause, 1, "P pauses"},
        {{}, {}, {kEnter}, false, cll_Script_scr_navigate_pause, 0, "Enter does not pause"},
    };
    for (const auto& c : kCases) {
        Keys(c.pressed, c.held, c.released);
        SetGlobal(gv::editing_text, c.editing ? 1 : 0);
        SetGlobal(gv::gamepad_mode, 1);
        EXPECT_EQ(Ask(c.script), c.answer) << c.what;
    }
    // Enter clears gamepad_mode; Tab too.
    Keys({kEnter});
    SetGlobal(gv::gamepad_mode, 1);
    Ask(cll_Script_scr_navigate_press);
    EXPECT_EQ(Global(gv::gamepad_mode), 0);
}

// Two pads confirming in one step: the first slot answers, the second is not asked.
TEST_F(MenuNavigate, TwoPadsConfirmingAskSlotZeroOnly)
{
    Pads(2);
    Keys({});
    s_asked.clear();
    Stand("gamepad_button_check_pressed", PressedEverywhere);
    EXPECT_EQ(Ask(cll_Script_scr_navigate_press), 1);
    EXPECT_EQ(s_asked, (std::vector<int>{0}));
    EXPECT_EQ(Global(gv::gamepad_mode), 1);
}

// Pads confirm, go back and pause.
TEST_F(MenuNavigate, PadCommands)
{
    Pads(2);
    Keys({});
    // Start is no confirm while a dialog is open; the first face button still is.
    PadButton(1, 6, false, true);
    SetGlobal(gv::pause_for_dialog, 1);
    EXPECT_EQ(Ask(cll_Script_scr_navigate_press), 0);
    SetGlobal(gv::pause_for_dialog, 0);
    EXPECT_EQ(Ask(cll_Script_scr_navigate_press), 1);
    PadButton(1, kPadFace1, true, false);
    SetGlobal(gv::gamepad_mode, 0);
    EXPECT_EQ(Ask(cll_Script_scr_navigate_act), 1);
    EXPECT_EQ(Global(gv::gamepad_mode), 0);  // act leaves the flag
    // Select let go on a pad while Escape comes up: pause answers from the pad, back from the keys.
    PadButton(0, kPadSelect, true, false);
    Keys({}, {}, {kEscape});
    SetGlobal(gv::gamepad_mode, 0);
    EXPECT_EQ(Ask(cll_Script_scr_navigate_back), 1);
    EXPECT_EQ(Global(gv::gamepad_mode), 0);
    EXPECT_EQ(Ask(cll_Script_scr_navigate_pause), 1);
    EXPECT_EQ(Global(gv::gamepad_mode), 1);
}

// Pause during the tutorial's pause step ends that step on every HUD.
TEST_F(MenuNavigate, PauseEndsTheTutorialPauseStep)
{
    const double id = Game_NativeReal(bn::instance_create, self, self, {0, 0, double(kObjHud)});
    QXObjectBase* hud = InstanceIdMap_Find(int32_t(id));
    ASSERT_NE(hud, nullptr);
    RValue* spot = Game_Instance(hud, iv::tutorial_spot);
    rvalue_set_real(array_lvalue(spot, 0), 3);
    SetOwn(hud, iv::auto_dismiss, 5);
    Keys({}, {}, {80});
    EXPECT_EQ(Ask(cll_Script_scr_navigate_pause), 1);
    EXPECT_EQ(rvalue_real(rvalue_array_cell(Game_Instance(hud, iv::tutorial_spot), 0)), 3);
    rvalue_set_real(array_lvalue(Game_Instance(hud, iv::tutorial_spot), 0), 4);
    EXPECT_EQ(Ask(cll_Script_scr_navigate_pause), 1);
    EXPECT_EQ(rvalue_real(rvalue_array_cell(Game_Instance(hud, iv::tutorial_spot), 0)), -1);
    EXPECT_EQ(Own(hud, iv::auto_dismiss), -1);
}

// Key mode: in a level with the three flags clear nothing is asked; on a menu screen a
// navigation input answers, with the queries' usual effects.
TEST_F(MenuNavigate, KeyMode)
{
    Pads(1);
    PadAxis(0, kAxisLV, -0.8f);
    Keys({});
    SetRoom(kRoomFirstLevel);
    for (int32_t flag : {gv::was_gamepad, gv::in_menu_room, gv::pause_for_dialog})
        SetGlobal(flag, 0);
    EXPECT_EQ(Ask(cll_Script_scr_navigate_key_mode), 0);
    EXPECT_EQ(Global(gv::can_nav_up), 1);  // the stick was not asked: the gate is untouched
    EXPECT_EQ(Global(gv::was_gamepad), 0);
    SetRoom(kRoomModelViewer);
    EXPECT_EQ(Ask(cll_Script_scr_navigate_key_mode), 1);
    EXPECT_EQ(Global(gv::can_nav_up), 0);
    EXPECT_EQ(Global(gv::was_gamepad), 1);
    SetRoom(kRoomFirstLevel);
    PadAxis(0, kAxisLV, 0);
    Keys({kTab});
    EXPECT_EQ(Ask(cll_Script_scr_navigate_key_mode), 1);  // was_gamepad is set now
    SetGlobal(gv::was_gamepad, 0);
    SetGlobal(gv::in_menu_room, 1);
    Keys({});
    EXPECT_EQ(Ask(cll_Script_scr_navigate_key_mode), 0);
}
