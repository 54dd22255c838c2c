// tests/game/menu_fixture.cpp: the menu layer's test game and its input.
#include "menu_fixture.h"

#include "core/refarray.h"
#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "input/gamepad.h"
#include "input/io_state.h"
#include "object/object_base.h"

#include <cstring>

namespace {
std::vector<std::pair<int32_t, int32_t>> s_fixtureUserEvents;

// event_user: recorded, not run.
void FixtureEventUser(RValue* r, QXObjectBase* self, QXObjectBase*, int, RValue* args)
{
    // A self that is not a CInstance makes the cast null, and the event is recorded under id -1.
    CInstance* i = dynamic_cast<CInstance*>(self);
    s_fixtureUserEvents.push_back({i ? i->i_id : -1, int32_t(rvalue_real(&args[0]))});
    rvalue_set_real(r, 0);
}

// The objects up to obj_background at their indices; obj_button carries its events and sprite.
void FixtureAddObjects(datafile::Writer& w)
{
    // Sprites 0 to 2 are fillers that push spr_button to index 3, the number obj_button's sprite
    // field uses below.
    for (int32_t i = 0; i < 4; ++i) {
        datafile::Sprite s;
        s.name = i == 3 ? "spr_button" : "spr_" + std::to_string(i);
        s.width = i == 3 ? 128 : 64;
        s.height = i == 3 ? 32 : 64;
        // The box edges are inclusive: the 128 x 32 button sprite gets right 127 and bottom 31.
        s.bbox_right = s.width - 1;
        s.bbox_bottom = s.height - 1;
        s.frames = {-1};
        w.AddSprite(s);
    }
    // Position is the object index, so reordering or dropping a name would shift every later
    // object away from its kObj constant.
    const char* names[14] = {"obj_global", "obj_company_logo", "obj_menu", "obj_menu_item", "obj_button",
                             "obj_menu_image", "obj_menu_text", "obj_menu_text_edit", "obj_dialog",
                             "obj_model_viewer", "obj_hud", "obj_projection", "obj_in_game_input", "obj_background"};
    const struct {
        int32_t type, subtype;
        const char* code;
    } kButtonEvents[] = {
        {datafile::kEvCreate, 0, "cll_Object_obj_button_Create_0"}, {datafile::kEvAlarm, 0, "cll_Object_obj_button_Alarm_0"},
        {datafile::kEvAlarm, 1, "cll_Object_obj_button_Alarm_1"},   {datafile::kEvStep, 0, "cll_Object_obj_button_Step_0"},
        {datafile::kEvStep, 1, "cll_Object_obj_button_Step_1"},     {datafile::kEvOther, 4, "cll_Object_obj_button_Other_4"},
        {datafile::kEvOther, 11, "cll_Object_obj_button_Other_11"}, {datafile::kEvDraw, 0, "cll_Object_obj_button_Draw_0"},
        {datafile::kEvDraw, 73, "cll_Object_obj_button_Draw_73"},
    };
    for (int32_t i = 0; i < 14; ++i) {
        datafile::Object o;
        o.name = names[i];
        // Only the button gets a parent, a sprite and events; the other objects are bare names
        // that hold their index.
        if (i == kObjButton) {
            o.parent = kObjMenuItem;
            o.sprite = 3;
            for (const auto& e : kButtonEvents)
                o.events.push_back({e.type, e.subtype, w.Code(e.code)});
        }
        w.AddObject(o);
    }
    datafile::Room room;
    room.name = "rm_menu_test";
    room.width = 1024;
    room.height = 768;
    w.AddRoom(room);
}
}  // namespace

std::vector<std::pair<int32_t, int32_t>>& MenuTest::UserEvents() { return s_fixtureUserEvents; }

void MenuTest::SetUp()
{
    // The base fixture goes up first and comes down last, so the input state is cleared inside its
    // lifetime at both ends.
    GameTest::SetUp();
    s_fixtureUserEvents.clear();
    std::memset(&g_Io, 0, sizeof g_Io);
}

void MenuTest::TearDown()
{
    CLGamePad::SetGamePadCount(0);
    std::memset(&g_Io, 0, sizeof g_Io);
    GameTest::TearDown();
}

void MenuTest::Start()
{
    ASSERT_TRUE(LoadGame("", FixtureAddObjects));
    // Placed between loading and starting, so an event_user call made while the game starts is
    // recorded too.
    Stand("event_user", FixtureEventUser);
    ASSERT_TRUE(StartGame());
    // Written after StartGame, so these values replace whatever starting the game left in the
    // globals.
    SetGlobal(gv::s, 1);
    SetGlobal(gv::width, 1024);
    SetGlobal(gv::height, 768);
    SetGlobal(gv::gamepad_devices, 0);
    SetGlobal(gv::key_nav, 0);
    SetGlobal(gv::touch_or_mouse_was_used, 0);
    // Off the GUI, so a button at NewButton's default (0, 0) is not under the pointer.
    Cursor(-100, -100);
}

void MenuTest::Language(bool spanish)
{
    const struct {
        int32_t slot;
        const char* text;
    } kTexts[] = {{gv::str_company, "Tavo Games"}, {gv::str_copyright, "(C) Tavo Games"}, {gv::str_my_credit, "Tavo"},
                  {gv::str_arch, ""}};
    // Both loaders run for either language; is_spanish, set before them, is all that differs
    // between the two calls.
    for (const auto& t : kTexts)
        RValue_SetString(Game_Global(t.slot), t.text);
    SetGlobal(gv::is_spanish, spanish ? 1 : 0);
    CallReal(cll_Script_scr_load_strings_es);
    CallReal(cll_Script_scr_load_strings_en);
}

CInstance* MenuTest::NewButton(double index, double x, double y)
{
    const double id = Game_NativeReal(bn::instance_create, self, self, {x, y, double(kObjButton)});
    CInstance* b = InstanceIdMap_Find(int32_t(id));
    // EXPECT rather than ASSERT, which cannot be used in a function returning a value; on failure
    // the caller receives null.
    EXPECT_NE(b, nullptr);
    // The index is set after creation, so the Create event runs without it.
    if (b)
        SetOwn(b, iv::index, index);
    return b;
}

void MenuTest::Keys(std::initializer_list<int> pressed, std::initializer_list<int> held, std::initializer_list<int> released)
{
    // Each call describes a whole frame: nothing carries over from the previous call, while the
    // mouse state is left alone.
    std::memset(g_Io.keyPressed, 0, sizeof g_Io.keyPressed);
    std::memset(g_Io.keyDown, 0, sizeof g_Io.keyDown);
    std::memset(g_Io.keyReleased, 0, sizeof g_Io.keyReleased);
    // A key that went down also counts as down: Keys({9}, {16}) sets pressed and down for 9, but
    // only down for 16.
    for (int k : pressed)
        g_Io.keyPressed[k] = g_Io.keyDown[k] = 1;
    for (int k : held)
        g_Io.keyDown[k] = 1;
    for (int k : released)
        g_Io.keyReleased[k] = 1;
}

void MenuTest::Mouse(bool pressed, bool held, bool released)
{
    // The three flags are independent here; unlike Keys, a press does not imply held, so pass both
    // for a real click.
    g_Io.mousePressed[0] = pressed;
    g_Io.mouseDown[0] = held;
    g_Io.mouseReleased[0] = released;
}

void MenuTest::Cursor(double x, double y)
{
    SetGlobal(gv::cursor_x, x);
    SetGlobal(gv::cursor_y, y);
}

void MenuTest::Pads(int n)
{
    // Passing through 0 keeps a second call from building on the earlier call's slots.
    CLGamePad::SetGamePadCount(0);
    CLGamePad::SetGamePadCount(n);
    for (int i = 0; i < n; ++i) {
        CLGamePad::ms_ppGamePads[i] = new CLGamePad(kPadButtons, kPadAxes);
        CLGamePad::ms_ppGamePads[i]->connected = true;
    }
    const struct {
        int32_t table;
        double code;
    } kTables[] = {{gv::gp_padu_2, 17},  {gv::gp_padd_2, 18},  {gv::gp_padl_2, 19},  {gv::gp_padr_2, 20},
                   {gv::gp_face1_2, 11}, {gv::gp_face2_2, 12}, {gv::gp_face3_2, 13}, {gv::gp_face4_2, 14},
                   {gv::gp_start_2, 6},  {gv::gp_select_2, 23}, {gv::gp_axislh_2, 0}, {gv::gp_axislv_2, 1},
                   {gv::gp_axisrh_2, 2}, {gv::gp_axisrv_2, 3}};
    // Every pad gets the same codes: with n = 2, cells 0 and 1 of gp_padu_2 both hold 17. With n =
    // 0 no cell is written.
    for (const auto& t : kTables)
        for (int i = 0; i < n; ++i)
            rvalue_set_real(array_lvalue(Game_Global(t.table), i), t.code);
    SetGlobal(gv::gamepad_devices, n);
}

void MenuTest::PadButton(int slot, int button, bool before, bool now)
{
    // Needs an earlier Pads call with n above slot. False then true is a press, true then false a
    // release, true twice a hold. The pair stays as set until changed, so a test ends a press by
    // setting true, true itself.
    CLGamePad* p = Gamepad_Get(slot);
    p->previousButtons[button] = before ? 1.0f : 0.0f;
    p->buttons[button] = now ? 1.0f : 0.0f;
}

// The value also persists between calls; on axis 1 negative is up, as in the stick tests' -0.8.
void MenuTest::PadAxis(int slot, int axis, float value) { Gamepad_Get(slot)->axes[axis] = value; }

void MenuTest::PadDescription(int slot, const char* text) { Gamepad_Get(slot)->SetDeviceId(text); }

double MenuTest::Global(int32_t slot) { return rvalue_real(Game_Global(slot)); }
double MenuTest::Own(QXObjectBase* i, int32_t slot) { return rvalue_real(Game_Instance(i, slot)); }
void MenuTest::SetOwn(QXObjectBase* i, int32_t slot, double v) { rvalue_set_real(Game_Instance(i, slot), v); }
