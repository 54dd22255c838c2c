// tests/game/menu_select_test.cpp: the key highlight's moves through a screen's numbered items:
// up and down with their hand-ons past disabled items, the wrap forms, the first enabled item,
// and a screen whose items are all disabled.
#include "menu_fixture.h"

#include "framework/game_code.h"

#include <string>

namespace {
class MenuSelect : public MenuTest {
protected:
    // A screen of buttons numbered as given; the flags as texts: "h" highlighted, "d" disabled.
    void Screen(std::initializer_list<double> numbers)
    {
        Start();
        items.clear();
        for (double n : numbers)
            items.push_back(NewButton(n));
    }
    // Sets each item's look from a text of one letter per item: "." plain, "h", "d".
    void Look(const std::string& look)
    {
        for (size_t i = 0; i < items.size(); ++i) {
            SetOwn(items[i], iv::highlighted, look[i] == 'h' ? 1 : 0);
            SetOwn(items[i], iv::disabled, look[i] == 'd' ? 1 : 0);
        }
    }
    // The highlighted items, as a text of their positions ("3", "" none, "13" two).
    std::string Highlighted() const
    {
        std::string out;
        for (size_t i = 0; i < items.size(); ++i)
            if (Own(items[i], iv::highlighted) > 0.5)
                out += std::to_string(i + 1);
        return out;
    }
    // Runs a movement script in the context of item number i (1-based position).
    void Move(CompiledScriptFn script, size_t i)
    {
        RValue result{};
        script(items[i - 1], items[i - 1], &result, 0, nullptr);
    }
    std::vector<CInstance*> items;
};
}  // namespace

// A table of moves on a screen of items 1-4: the look before, the script, its item, the highlight after.
TEST_F(MenuSelect, MovesThroughTheNumbers)
{
    Screen({1, 2, 3, 4});
    const struct {
        const char* look;
        CompiledScriptFn script;
        size_t from;
        const char* after;
    } kCases[] = {
        {".h..", cll_Script_scr_ui_item_select_up, 2, "1"},
        {".h..", cll_Script_scr_ui_item_select_down, 2, "3"},
        {".dh.", cll_Script_scr_ui_item_select_up, 3, "1"},
        {"dh..", cll_Script_scr_ui_item_select_up, 2, "4"},
        {"dh.d", cll_Script_scr_ui_item_select_up, 2, "3"},
        {"h...", cll_Script_scr_ui_item_select_up, 1, "1"},
        {"h...", cll_Script_scr_ui_item_select_up_wrap, 1, "4"},
        {"h..d", cll_Script_scr_ui_item_select_up_wrap, 1, "3"},
        {"...h", cll_Script_scr_ui_item_select_down, 4, "4"},
        {"...h", cll_Script_scr_ui_item_select_down_wrap, 4, "1"},
        {"d..h", cll_Script_scr_ui_item_select_down_wrap, 4, "2"},
        {"..hd", cll_Script_scr_ui_item_select_down, 3, "1"},
    };
    for (const auto& c : kCases) {
        Look(c.look);
        Move(c.script, c.from);
        EXPECT_EQ(Highlighted(), c.after) << c.look << " from " << c.from;
    }
}

// Numbers with a gap: down from item 2 finds no item 3 and changes nothing.
TEST_F(MenuSelect, AGapStopsTheMove)
{
    Screen({1, 2, 4});
    Look(".h.");
    Move(cll_Script_scr_ui_item_select_down, 2);
    EXPECT_EQ(Highlighted(), "2");
}

// The first enabled item from a number on, only while the keys drive the highlight.
TEST_F(MenuSelect, FirstEnabledItem)
{
    Screen({1, 2, 3, 4});
    Look("dd..");
    CallReal(cll_Script_scr_select_first_ui_item, {1});
    EXPECT_EQ(Highlighted(), "");  // key_nav is off
    SetGlobal(gv::key_nav, 1);
    CallReal(cll_Script_scr_select_first_ui_item, {1});
    EXPECT_EQ(Highlighted(), "3");
    Look("h.dd");
    CallReal(cll_Script_scr_select_first_ui_item, {3});
    EXPECT_EQ(Highlighted(), "1");  // none from 3 on; the highlight elsewhere stays
    Look("....");
    CallReal(cll_Script_scr_select_first_ui_item, {2});
    EXPECT_EQ(Highlighted(), "2");
}

// A screen whose items are all disabled: every move returns after one round of hand-ons and the
// highlight stays where it was.
TEST_F(MenuSelect, AllDisabledScreenReturns)
{
    Screen({1, 2, 3, 4});
    for (CompiledScriptFn script : {cll_Script_scr_ui_item_select_up, cll_Script_scr_ui_item_select_down,
                                    cll_Script_scr_ui_item_select_up_wrap, cll_Script_scr_ui_item_select_down_wrap}) {
        Look("dddd");
        SetOwn(items[1], iv::highlighted, 1);
        Move(script, 2);
        EXPECT_EQ(Highlighted(), "2");
    }
    SetGlobal(gv::key_nav, 1);
    Look("dddd");
    CallReal(cll_Script_scr_select_first_ui_item, {1});
    EXPECT_EQ(Highlighted(), "");
}
