// tests/game/menu_button_test.cpp: the menu button object: its defaults and edges, the pointer's
// hover, press and release on the button and its arrows, the two-player Start button's prompt
// sprite, and the save import and export alarms with their dialogs.
#include "menu_fixture.h"

#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "framework/neighbour_scripts.h"
#include "io/base64.h"
#include "object/object_base.h"

#include <string>
#include <tuple>
#include <vector>

namespace {
// The message dialogs opened: title, text, button.
std::vector<std::vector<std::string>> s_dialogs;
int s_layouts = 0;
RValue* Dialog(QXObjectBase*, QXObjectBase*, RValue* result, int32_t argc, RValue** args)
{
    std::vector<std::string> texts;
    for (int32_t i = 0; i < argc && i < 3; ++i)
        texts.push_back(ValueText(args[i]));
    s_dialogs.push_back(texts);
    rvalue_set_real(result, 0);
    return result;
}
RValue* Layout(QXObjectBase*, QXObjectBase*, RValue* result, int32_t, RValue**)
{
    ++s_layouts;
    rvalue_set_real(result, 0);
    return result;
}

// What the platform's import service answers, base64 encoded unless it is a status word.
std::string s_import;
void ImportAnswer(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*) { RValue_SetString(r, s_import.c_str()); }
double s_export = 0;
void ExportAnswer(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*) { rvalue_set_real(r, s_export); }

std::string Base64(const std::string& text)
{
    std::string line(Base64_EncodedSize(text.size()), '\0');
    Base64Encode(text.data(), text.size(), line.data());
    return line.c_str();
}

class MenuButton : public MenuTest {
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        Start();
        Language(false);
        s_dialogs.clear();
        s_layouts = 0;
        g_NeighbourScripts.display_text_dialog = Dialog;
        g_NeighbourScripts.calc_dialog_sizes = Layout;
    }
    void TearDown() override
    {
        g_NeighbourScripts = NeighbourScripts_Compiled();
        MenuTest::TearDown();
    }
    // One step of the button: Begin Step, Step; the mouse edges cleared afterwards.
    void Step(CInstance* b)
    {
        cll_Object_obj_button_Step_1(b, b);
        cll_Object_obj_button_Step_0(b, b);
    }
    // A click from press to release at the cursor positions given.
    void Click(CInstance* b, double x1, double y1, double x2, double y2)
    {
        Cursor(x1, y1);
        Mouse(true, true, false);
        Step(b);
        Cursor(x2, y2);
        Mouse(false, false, true);
        Step(b);
        Mouse(false, false, false);
    }
    // A button at (400, 300) of 128 x 32, laid out from the same design place.
    CInstance* Placed()
    {
        CInstance* b = NewButton(1, 400, 300);
        Step(b);
        return b;
    }
};
}  // namespace

// A button without creation code: empty labels, number 1, no links, no picture, enabled; its edges
// follow the sprite's size at Room Start.
TEST_F(MenuButton, DefaultsAndEdges)
{
    const double id = Game_NativeReal(bn::instance_create, self, self, {100, 200, double(kObjButton)});
    CInstance* b = InstanceIdMap_Find(int32_t(id));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(ValueText(Game_Instance(b, iv::text)), "");
    EXPECT_EQ(ValueText(Game_Instance(b, iv::text_2)), "");
    const struct {
        int32_t slot;
        double value;
    } kDefaults[] = {{iv::index, 1},         {iv::go_left_index, -1}, {iv::go_right_index, -1}, {iv::go_up_index, -1},
                     {iv::go_down_index, -1}, {iv::disabled, 0},      {iv::image, -1},          {iv::has_arrows, 0},
                     {iv::x2, 228},          {iv::y2, 232},           {iv::start_x, 100},       {iv::start_y, 200},
                     {iv::bar_min, -1},      {iv::my_level, -1},      {iv::text_size, 1},       {iv::highlighted, 0}};
    for (const auto& d : kDefaults)
        EXPECT_EQ(Own(b, d.slot), d.value) << d.slot;
    GameValue wide(2.0), left(50.0);
    Game_SetBuiltinVar(b, bv::image_xscale, wide.p());
    Game_SetBuiltinVar(b, bv::x, left.p());
    cll_Object_obj_button_Other_4(b, b);
    EXPECT_EQ(Own(b, iv::x2), 50 + 256);
    EXPECT_EQ(Own(b, iv::y2), 232);
}

// Press and release: a press that began outside does nothing; the edge is outside; a click inside
// runs the action once and leaves the button highlighted (unhighlighted on a touch platform).
TEST_F(MenuButton, PressAndRelease)
{
    CInstance* b = Placed();
    ASSERT_EQ(Own(b, iv::x2), 528);
    Click(b, 300, 250, 450, 310);
    EXPECT_TRUE(UserEvents().empty());
    Click(b, 400, 310, 400, 310);  // on the left edge
    Click(b, 450, 332, 450, 332);  // on the bottom edge
    EXPECT_TRUE(UserEvents().empty());
    Click(b, 450, 310, 451, 311);
    ASSERT_EQ(UserEvents().size(), 1u);
    EXPECT_EQ(UserEvents()[0], std::make_pair(b->i_id, 0));
    EXPECT_EQ(Own(b, iv::highlighted), 1);
    EXPECT_EQ(Own(b, iv::pressed), 0);
    SetPlatform(kOsAndroid, 0);
    Click(b, 450, 310, 450, 310);
    EXPECT_EQ(UserEvents().size(), 2u);
    EXPECT_EQ(Own(b, iv::highlighted), 0);
}

// A disabled button lays itself out but takes no hover and no press.
TEST_F(MenuButton, DisabledLaysOutOnly)
{
    CInstance* b = Placed();
    SetOwn(b, iv::disabled, 1);
    SetOwn(b, iv::start_x, 200);
    Cursor(250, 310);
    Step(b);
    EXPECT_EQ(Game_BuiltinReal(b, bv::x), 200);
    EXPECT_EQ(Own(b, iv::highlighted), 0);
    Click(b, 250, 310, 250, 310);
    EXPECT_TRUE(UserEvents().empty());
    EXPECT_EQ(Own(b, iv::pressed), 0);
}

// Hover highlights while the pointer drives the menu; while keys drive it a move highlights
// nothing and a press on the button hands the menu back to the pointer.
TEST_F(MenuButton, HoverAndKeyNavigation)
{
    CInstance* b = Placed();
    CInstance* other = NewButton(2, 400, 400);
    SetOwn(other, iv::highlighted, 1);
    Cursor(450, 310);
    Step(b);
    EXPECT_EQ(Own(b, iv::highlighted), 1);
    EXPECT_EQ(Own(other, iv::highlighted), 0);
    Cursor(10, 10);
    Step(b);
    EXPECT_EQ(Own(b, iv::highlighted), 0);  // a hover highlight leaves with the pointer

    SetGlobal(gv::key_nav, 1);
    Cursor(460, 315);
    Step(b);
    EXPECT_EQ(Own(b, iv::highlighted), 0);
    Mouse(true, true, false);
    Step(b);
    EXPECT_EQ(Global(gv::key_nav), 0);
    EXPECT_EQ(Own(b, iv::highlighted), 1);
}

// The arrows: a release on the right arrow raises User Event 1, on the left arrow User Event 2;
// User Event 1 is the action.
TEST_F(MenuButton, Arrows)
{
    CInstance* b = Placed();
    SetOwn(b, iv::has_arrows, 1);
    Click(b, 540, 316, 540, 316);  // right of x2 + 5, at mid height
    Click(b, 388, 316, 388, 316);  // left of x - 5
    EXPECT_EQ(UserEvents(), (std::vector<std::pair<int32_t, int32_t>>{{b->i_id, 1}, {b->i_id, 2}}));
    EXPECT_EQ(Own(b, iv::left_arrow), 1);
    // Holding on an arrow shows it pressed until the pointer leaves it.
    Cursor(540, 316);
    Mouse(false, true, false);
    Step(b);
    EXPECT_EQ(Own(b, iv::right_arrow), 2);
    Cursor(10, 10);
    Mouse(false, false, false);
    Step(b);
    EXPECT_EQ(Own(b, iv::right_arrow), 0);
    UserEvents().clear();
    cll_Object_obj_button_Other_11(b, b);
    EXPECT_EQ(UserEvents(), (std::vector<std::pair<int32_t, int32_t>>{{b->i_id, 0}}));
}

// The two-player Start button: readiness and the prompt sprite of the pads' families.
TEST_F(MenuButton, TwoPlayerStartButton)
{
    SetRoom(20);
    CInstance* b = Placed();
    rvalue_assign(Game_Instance(b, iv::text), Game_Global(gv::str_start));
    SetGlobal(gv::gp_1, -1);
    SetGlobal(gv::gp_2, -1);
    Step(b);
    EXPECT_EQ(Global(gv::gp_sprite), kSpriteGamepad);
    EXPECT_EQ(ValueText(Game_Instance(b, iv::text_2)), "Players aren't ready");
    EXPECT_EQ(Own(b, iv::disabled), 1);
    Pads(2);
    PadDescription(0, "PS3 Controller");
    PadDescription(1, "Xbox 360 Wireless Receiver");
    Step(b);
    EXPECT_EQ(Global(gv::gp_sprite), 47);
    PadDescription(1, "Sony DualShock 4");
    Step(b);
    EXPECT_EQ(Global(gv::gp_sprite), 46);
    // Face button 3 on pad 1 takes player 1; face button 4 on pad 0 player 2: ready.
    PadButton(1, 13, true, false);
    Step(b);
    PadButton(1, 13, false, false);
    EXPECT_EQ(Global(gv::gp_1), 1);
    EXPECT_EQ(ValueText(Game_Instance(b, iv::text_2)), "Player 2 isn't ready");
    PadButton(0, 14, true, false);
    Step(b);
    EXPECT_EQ(Global(gv::gp_2), 0);
    EXPECT_EQ(ValueText(Game_Instance(b, iv::text_2)), "");
    EXPECT_EQ(Own(b, iv::disabled), 0);
    EXPECT_EQ(Own(b, iv::highlighted), 1);
}

// The import: a text without the marker key is no save of this game; a save asks for
// confirmation; status words end it quietly; the export of this platform is not supported.
TEST_F(MenuButton, ImportAndExportAlarms)
{
    CInstance* b = Placed();
    Stand("extension_stubfunc_string", ImportAnswer);
    SetOwn(b, iv::old_key_nav, 1);
    s_import = Base64("[Main]\nLang=0\n");
    cll_Object_obj_button_Alarm_0(b, b);
    ASSERT_EQ(s_dialogs.size(), 1u);
    EXPECT_EQ(s_dialogs[0], (std::vector<std::string>{"Invalid File",
                                                      "The file is not a valid save file for this game! No changes made.", "OK"}));
    EXPECT_EQ(Global(gv::key_nav), 1);
    EXPECT_EQ(Own(b, iv::highlighted), 1);

    const std::string save = "[Main]\ncom.tavogames.sporyquon=1\n";
    for (const auto& [spanish, ok, cancel] : {std::tuple{false, "OK", "Cancel"}, {true, "Okey", "Cancelar"}}) {
        Language(spanish);
        s_import = Base64(save);
        s_layouts = 0;
        cll_Object_obj_button_Alarm_0(b, b);
        EXPECT_EQ(s_layouts, 1);
        GameValue positive, negative;
        Game_GetTargetSlot(kObjDialog, iv::btn_positive, positive.p());
        Game_GetTargetSlot(kObjDialog, iv::btn_negative, negative.p());
        EXPECT_EQ(ValueText(positive.p()), ok);
        EXPECT_EQ(ValueText(negative.p()), cancel);
        EXPECT_EQ(GlobalText(gv::result), save);
        Game_With(kObjDialog, self, self, [](QXObjectBase* s, QXObjectBase* o) { Game_NativeReal(bn::instance_destroy, s, o); });
    }
    s_import = Base64("[Main]\nLang=0\n");
    cll_Object_obj_button_Alarm_0(b, b);
    ASSERT_FALSE(s_dialogs.empty());
    EXPECT_EQ(s_dialogs.back(), (std::vector<std::string>{"Archivo inválido",
                                                          "¡El archivo no es un archivo guardado válido para este juego! No se "
                                                          "realizaron cambios.",
                                                          "Okey"}));
    Language(false);
    s_dialogs.clear();
    for (const char* word : {"canceled", "empty"}) {
        s_import = word;
        cll_Object_obj_button_Alarm_0(b, b);
    }
    EXPECT_TRUE(s_dialogs.empty());
    s_import = "error";
    cll_Object_obj_button_Alarm_0(b, b);
    ASSERT_EQ(s_dialogs.size(), 1u);
    EXPECT_EQ(s_dialogs[0][0], "Unable to Load File");

    // The export: this platform's service answers 0, shown as not supported; -1 asks again.
    s_dialogs.clear();
    cll_Object_obj_button_Alarm_1(b, b);
    ASSERT_EQ(s_dialogs.size(), 1u);
    EXPECT_EQ(s_dialogs[0][0], "Not Supported");
    Stand("extension_stubfunc_real", ExportAnswer);
    s_export = -1;
    cll_Object_obj_button_Alarm_1(b, b);
    EXPECT_EQ(Game_BuiltinReal(b, bv::alarm, 1), 2);
    EXPECT_EQ(s_dialogs.size(), 1u);
}
