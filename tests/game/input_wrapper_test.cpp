// tests/game/input_wrapper_test.cpp: the input wrapper layer the menus ask through: the keyboard
// number that plays no part, the fixed keyboard queries, string_trim, and the pad families.
#include "menu_fixture.h"

#include "framework/game_code.h"
#include "input/gamepad.h"

#include <string>

namespace {
class InputWrappers : public MenuTest {
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        Start();
    }
    // A pad in slot 0 with a description and counts; the families' answers.
    std::pair<double, double> Families(const char* description, int axes = 4, int buttons = 27)
    {
        Gamepad_Get(0)->UpdateCounts(buttons, axes);
        PadDescription(0, description);
        return {CallReal(cll_Script_gp_is_ps, {0}), CallReal(cll_Script_gp_is_xb, {0})};
    }
};
}  // namespace

// The keyboard number is never read; the fixed queries answer as they always do.
TEST_F(InputWrappers, Keyboard)
{
    Keys({}, {65});
    EXPECT_EQ(CallReal(cll_Script_keyboard_check_2, {5, 65}), 1);
    EXPECT_EQ(CallReal(cll_Script_keyboard_check_2, {-1, 65}), 1);
    EXPECT_EQ(CallReal(cll_Script_keyboard_check_2, {-1, 66}), 0);
    EXPECT_EQ(CallReal(cll_Script_keyboard_get_count_2), 1);
    EXPECT_EQ(CallReal(cll_Script_keyboard_connected_2, {0}), 0);
    EXPECT_EQ(CallReal(cll_Script_keyboard_get_id_2, {0}), -1);
    EXPECT_EQ(CallText(cll_Script_keyboard_get_description_2, {"0"}), "");
}

// Only the space character is trimmed, from both ends.
TEST_F(InputWrappers, StringTrim)
{
    const std::pair<const char*, const char*> kCases[] = {
        {"  two words  ", "two words"}, {"", ""}, {"    ", ""}, {"\tkept ", "\tkept"}, {"x", "x"}};
    for (const auto& [text, trimmed] : kCases)
        EXPECT_EQ(CallText(cll_Script_string_trim, {text}), trimmed) << '"' << text << '"';
}

// The pad families by description (lowered), the bare "Wireless Controller" by its counts.
TEST_F(InputWrappers, PadFamilies)
{
    Pads(1);
    const struct {
        const char* description;
        int axes, buttons;
        double ps, xb;
    } kCases[] = {
        {"PS3 Controller", 4, 27, 1, 0},       {"PS1 USB", 4, 27, 1, 0},          {"Sony DualShock 4", 4, 27, 1, 0},
        {"Gamepad PS3", 4, 27, 1, 0},          {"GamepadPS3", 4, 27, 0, 0},        {"Wireless Controller SONY", 4, 27, 1, 0},
        {"Sony pad", 4, 27, 0, 0},             {"Wireless Controller", 64, 14, 1, 0}, {"Wireless Controller", 62, 16, 1, 0},
        {"Wireless Controller", 64, 16, 0, 0}, {"Wireless Controller", 6, 14, 0, 0},  {"My Wireless Controller", 64, 14, 0, 0},
        {"Microsoft X-Box pad (Japan)", 4, 27, 0, 1}, {"NVIDIA Controller v01.04", 4, 27, 0, 1},
        {"xbox ps3 thing", 4, 27, 1, 1},      {"xboxps3", 4, 27, 0, 1},           {"", 4, 27, 0, 0},
        {"PS2 USB", 4, 27, 1, 0},              {"Old Xbox pad", 4, 27, 0, 1},      {"Wireless Controller", 4, 27, 0, 0},
    };
    for (const auto& c : kCases) {
        const auto [ps, xb] = Families(c.description, c.axes, c.buttons);
        EXPECT_EQ(ps, c.ps) << c.description << " " << c.axes << "/" << c.buttons;
        EXPECT_EQ(xb, c.xb) << c.description;
    }
    // A slot of -1 and an empty slot are no pad; for -1 the pad layer is not asked.
    Record("gamepad_is_connected");
    Record("gamepad_get_description");
    Calls().clear();
    EXPECT_EQ(CallReal(cll_Script_gp_is_ps, {-1}), 0);
    EXPECT_EQ(CallReal(cll_Script_gp_is_xb, {-1}), 0);
    EXPECT_TRUE(Calls().empty()) << Calls().front().name;
    EXPECT_EQ(CallReal(cll_Script_gp_is_xb, {3}), 0);
}
