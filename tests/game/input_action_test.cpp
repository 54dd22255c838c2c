// tests/game/input_action_test.cpp: the on-screen control actions (scr_input_perform_action) on
// the heroes and cameras of the camera test room: steering, jump, camera turn and snap, by device.
#include "game_fixture.h"

#include "core/refarray.h"
#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "input/io_state.h"
#include "object/instance.h"
#include "objects/obj_player/hero.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cmath>
#include <fstream>
#include <iterator>

namespace {
constexpr int32_t kActionHero = 200001, kActionDialog = 200003;

void ActionNo(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*) { rvalue_set_real(r, 0); }

class InputAction : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        std::ifstream in(SQ_CAMERA_ROOMS, std::ios::binary);
        const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
        ASSERT_TRUE(LoadGameBytes(file));
        Stand("shaders_are_supported", ActionNo);
        Record("window_mouse_set");
        for (int32_t slot : {gv::pause, gv::two_player, gv::dialog_exists, gv::fov, gv::cam_mouse, gv::hud_exists,
                             gv::effects_vol, gv::gamepad_devices, gv::is_odd_step, gv::view_range})
            SetGlobal(slot, 0);
        SetGlobal(gv::ratio, 16.0 / 9);
        SetGlobal(gv::width, 1280);
        SetGlobal(gv::height, 720);
        SetGlobal(gv::gp_1, -1);
        SetGlobal(gv::gp_2, -1);
        SetGlobal(gv::lag, 1);
        for (int32_t slot : {gv::cam_auto_speed, gv::cam_invert, gv::cam_manual_speed})
            for (int32_t p : {0, 1})
                rvalue_set_real(array_lvalue(Game_Global(slot), p), 1);
        StandInHud();  // the HUD object only holds its variables here
        ASSERT_TRUE(StartGame());
        SetRoomDialogAside(kActionDialog);  // these tests act on a running level
        heroes[0] = InstanceIdMap_Find(kActionHero);
        ASSERT_NE(heroes[0], nullptr);
        const double second = Game_NativeReal(bn::instance_create, self, self, {100, 100, double(kObjPlayer)});
        heroes[1] = InstanceIdMap_Find(int32_t(second));
        ASSERT_NE(heroes[1], nullptr);
        Game_SetInstanceReal(heroes[1], iv::player, 2);
        Hero_CameraSet(heroes[1], iv::my_player, second);  // as the camera's Room Start pairs them
        const double id = Game_NativeReal(bn::instance_create, self, self, {0, 0, double(kObjInGameInput)});
        control = InstanceIdMap_Find(int32_t(id));
        ASSERT_NE(control, nullptr);
        Game_SetInstanceReal(control, iv::disabled, 0);
        for (CInstance* h : heroes) {
            Hero_CameraSet(h, iv::camera_direction, 100);
            Hero_CameraSet(h, iv::move_to_players_direction, 1);
            Hero_CameraSet(h, iv::snap_cam, 0);
            for (int32_t slot : {iv::sideways, iv::forward, iv::control_speed, iv::jumping, iv::was_pressing_jump,
                                 iv::pressing_jump, iv::can_release_parachute, iv::parachute_mode})
                Game_SetInstanceReal(h, slot, 0);
        }
    }
    // One step of the control with action index, answered by device.
    void Act(double index, double device)
    {
        Game_SetInstanceReal(control, iv::index, index);
        GameValue d(device);
        Game_Script(cll_Script_scr_input_perform_action, control, control, {d.p()});
    }
    double CamDir(int p) const { return Hero_CameraGet(heroes[p], iv::camera_direction); }

    CInstance* heroes[2] = {};
    CInstance* control = nullptr;
};
}  // namespace

// Single player: any device (a touch too) reaches every hero; the side controls steer at full
// deflection and make the camera follow; forward and backward likewise.
TEST_F(InputAction, SteeringReachesTheOwnersHeroes)
{
    Act(0, -1);
    for (CInstance* h : heroes) {
        EXPECT_EQ(Game_InstanceReal(h, iv::sideways), -1);
        EXPECT_EQ(Game_InstanceReal(h, iv::control_speed), 1);
    }
    Hero_CameraSet(heroes[0], iv::snap_cam, 1);
    Act(1, 0);
    EXPECT_EQ(Game_InstanceReal(heroes[0], iv::sideways), 1);
    EXPECT_EQ(Hero_CameraGet(heroes[0], iv::snap_cam), 0);
    Act(3, -2);
    EXPECT_EQ(Game_InstanceReal(heroes[0], iv::forward), -1);

    // Two players on pads 0 and 1: a touch reaches only a player assigned -1.
    SetGlobal(gv::two_player, 1);
    SetGlobal(gv::gp_1, 0);
    SetGlobal(gv::gp_2, -1);
    Act(2, -1);
    EXPECT_EQ(Game_InstanceReal(heroes[0], iv::forward), -1);
    EXPECT_EQ(Game_InstanceReal(heroes[1], iv::forward), 1);
}

// Disabled or paused controls do nothing, the pause control included.
TEST_F(InputAction, DisabledOrPausedDoesNothing)
{
    Game_SetInstanceReal(control, iv::disabled, 1);
    Act(0, -1);
    Act(5, -1);
    EXPECT_EQ(Game_InstanceReal(heroes[0], iv::sideways), 0);
    Game_SetInstanceReal(control, iv::disabled, 0);
    SetGlobal(gv::pause, 1);
    Act(6, -1);
    EXPECT_EQ(CamDir(0), 100);
    SetGlobal(gv::pause, 0);
    // An index beyond the nine does nothing at all.
    Act(-1, -1);
    EXPECT_EQ(CamDir(0), 100);
}

// Camera turns: 5 x lag x invert x manual speed of the camera's own player; two players, device 1
// turns only player 2's camera; a gliding hero is steered instead; inverted, left turns right; the
// snap asks the camera to snap behind.
TEST_F(InputAction, CameraTurnAndSnap)
{
    SetGlobal(gv::two_player, 1);
    SetGlobal(gv::gp_1, 0);
    SetGlobal(gv::gp_2, 1);
    SetGlobal(gv::lag, 1.5);
    rvalue_set_real(array_lvalue(Game_Global(gv::cam_manual_speed), 1), 0.5);
    rvalue_set_real(array_lvalue(Game_Global(gv::cam_invert), 1), -1);
    Act(6, 1);
    EXPECT_EQ(CamDir(0), 100);
    EXPECT_DOUBLE_EQ(CamDir(1), 100 + 5 * 1.5 * -1 * 0.5);
    EXPECT_EQ(Hero_CameraGet(heroes[1], iv::move_to_players_direction), 0);

    SetGlobal(gv::two_player, 0);
    SetGlobal(gv::lag, 1);
    rvalue_set_real(array_lvalue(Game_Global(gv::cam_invert), 0), -1);
    Act(6, -2);
    EXPECT_EQ(CamDir(0), 95);
    Act(7, -2);
    EXPECT_EQ(CamDir(0), 100);

    Game_SetInstanceReal(heroes[0], iv::parachute_mode, 1);
    Act(6, -2);
    EXPECT_EQ(CamDir(0), 100);
    EXPECT_EQ(Game_InstanceReal(heroes[0], iv::sideways), -1);
    EXPECT_EQ(Hero_CameraGet(heroes[0], iv::move_to_players_direction), 1);

    Act(8, 0);
    EXPECT_EQ(Hero_CameraGet(heroes[0], iv::snap_cam), 1);
    EXPECT_EQ(Hero_CameraGet(heroes[1], iv::snap_cam), 1);
}

// A held jump starts one jump; pressing_jump is set every step, and the parachute may be released
// only in a step where it was -1.
TEST_F(InputAction, HeldJumpStartsOneJump)
{
    Game_SetInstanceReal(heroes[0], iv::pressing_jump, -1);
    Act(4, -2);
    EXPECT_EQ(Game_InstanceReal(heroes[0], iv::jumping), 1);
    EXPECT_EQ(Game_InstanceReal(heroes[0], iv::was_pressing_jump), 1);
    EXPECT_EQ(Game_InstanceReal(heroes[0], iv::can_release_parachute), 1);
    EXPECT_EQ(Game_InstanceReal(heroes[0], iv::pressing_jump), 1);
    Game_SetInstanceReal(heroes[0], iv::jumping, 0);  // landed, the jump input still held
    Game_SetInstanceReal(heroes[0], iv::can_release_parachute, 0);
    Act(4, -2);
    EXPECT_EQ(Game_InstanceReal(heroes[0], iv::jumping), 0);
    EXPECT_EQ(Game_InstanceReal(heroes[0], iv::can_release_parachute), 0);
}

namespace {
// Touch devices 0-5 as the pointer builtins answer them.
struct Touch {
    double x = 0, y = 0;
    bool down = false, pressed = false, released = false;
};
Touch s_touch[6];
const Touch& TouchOf(RValue* args) { return s_touch[std::clamp(int(rvalue_real(&args[0])), 0, 5)]; }
void TouchX(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* args) { rvalue_set_real(r, TouchOf(args).x); }
void TouchY(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* args) { rvalue_set_real(r, TouchOf(args).y); }
void TouchDown(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* args) { rvalue_set_real(r, TouchOf(args).down); }
void TouchPressed(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* args) { rvalue_set_real(r, TouchOf(args).pressed); }
void TouchReleased(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* args) { rvalue_set_real(r, TouchOf(args).released); }
void ActionDisplayWidth(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*) { rvalue_set_real(r, 1000); }
void DisplayDpi(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*) { rvalue_set_real(r, 200); }  // 5 inches: k 1

class TouchInput : public InputAction {
protected:
    void SetUp() override
    {
        InputAction::SetUp();
        if (HasFatalFailure())
            return;
        for (Touch& t : s_touch)
            t = Touch{};
        Stand("device_mouse_x_to_gui", TouchX);
        Stand("device_mouse_y_to_gui", TouchY);
        Stand("device_mouse_check_button", TouchDown);
        Stand("device_mouse_check_button_pressed", TouchPressed);
        Stand("device_mouse_check_button_released", TouchReleased);
        Stand("display_get_width", ActionDisplayWidth);
        Stand("display_get_dpi_x", DisplayDpi);
        SetGlobal(gv::has_touch, 1);
        SetGlobal(gv::width, 1000);
        SetGlobal(gv::s, 1);
        hud = InstanceIdMap_Find(int32_t(Game_NativeReal(bn::instance_create, self, self, {0, 0, double(kObjHud)})));
        ASSERT_NE(hud, nullptr);
        for (auto [slot, v] : {std::pair{iv::current_mouse, -1.0}, {iv::current_mouse_cam, -1.0}, {iv::control_start, 0.0},
                               {iv::control_start_cam, 0.0}, {iv::cam_x, 0.0}})
            Game_SetInstanceReal(hud, slot, v);
        Game_SetInstanceReal(control, iv::pressed, 0);
        for (int32_t p : {0, 1}) {  // every HUD of the room, as their Create sets them
            GameValue zero(0.0);
            Game_SetTargetSlot(kObjHud, iv::tutorial_spot, zero.p(), p);
        }
    }
    // One step of both touch scripts.
    void Step()
    {
        Game_Script(cll_Script_scr_touch_stick_sp, hud, hud);
        Game_Script(cll_Script_scr_touch_cam_sp, hud, hud);
    }
    static void Put(int device, double x, double y, bool down = true) { s_touch[device] = {x, y, down}; }
    double Own(int32_t slot) const { return Game_InstanceReal(hud, slot); }

    CInstance* hud = nullptr;
};
}  // namespace

// Claims: neither half takes a touch on the middle line, at (<= 1, <= 1), on device 4 or one
// holding an on-screen button; of two new left touches the higher device wins; a claim crossing
// the middle is released.
TEST_F(TouchInput, WhichTouchIsClaimed)
{
    Put(0, 500, 300);
    Step();
    EXPECT_EQ(Own(iv::current_mouse), -1);
    EXPECT_EQ(Own(iv::current_mouse_cam), -1);
    Put(0, 1, 1);
    Put(4, 200, 300);
    Step();
    EXPECT_EQ(Own(iv::current_mouse), -1);
    Put(0, 200, 300);
    Game_SetInstanceReal(control, iv::pressed, 1);
    Game_SetInstanceReal(control, iv::what_mouse, 0);
    Step();
    EXPECT_EQ(Own(iv::current_mouse), -1);
    Game_SetInstanceReal(control, iv::pressed, 0);
    Put(1, 100, 300);
    Put(2, 150, 300);
    Step();
    EXPECT_EQ(Own(iv::current_mouse), 2);
    EXPECT_EQ(Own(iv::mx), 150);
    Put(2, 500, 300);  // onto the middle line: kept, but a new touch on the half may take its place
    Step();
    EXPECT_EQ(Own(iv::current_mouse), 1);
    Put(0, 600, 300);
    Put(1, 0, 0, false);
    Step();
    EXPECT_EQ(Own(iv::current_mouse), -1);
    EXPECT_EQ(Own(iv::current_mouse_cam), 0);  // the crossing touch is now the swipe's
}

// The stick: nothing inside the dead zone, about 0.21 just outside, full deflection at the rim,
// a dead band on the sideways part.
TEST_F(TouchInput, StickDeflection)
{
    Put(0, 200, 300);
    Step();
    ASSERT_EQ(Own(iv::current_mouse), 0);
    Put(0, 219, 300);
    Step();
    EXPECT_EQ(Game_InstanceReal(heroes[0], iv::control_speed), 0);
    Put(0, 220.5, 300);
    Step();
    EXPECT_NEAR(Game_InstanceReal(heroes[0], iv::control_speed), 0.21, 0.01);
    Put(0, 400, 300);
    Step();
    EXPECT_EQ(Own(iv::ms), 96);
    for (CInstance* h : heroes) {
        EXPECT_EQ(Game_InstanceReal(h, iv::control_speed), 1);
        EXPECT_NEAR(Game_InstanceReal(h, iv::sideways), 1, 1e-9);
        EXPECT_NEAR(Game_InstanceReal(h, iv::forward), 0, 1e-9);
    }
    const double a = std::acos(0.03);  // up the screen, a little to the right
    Put(0, 200 + 50 * std::cos(a), 300 - 50 * std::sin(a));
    Step();
    EXPECT_EQ(Game_InstanceReal(heroes[0], iv::sideways), 0);
    EXPECT_NEAR(Game_InstanceReal(heroes[0], iv::forward), 1, 0.01);
    EXPECT_EQ(rvalue_real(rvalue_array_ref(Game_Instance(hud, iv::tutorial_spot), 0)), 1);
}

// The swipe: half a degree per pixel of horizontal motion to the left, for every camera; idle
// while the hero glides.
TEST_F(TouchInput, SwipeTurnsTheCameras)
{
    Put(0, 800, 300);
    Step();
    ASSERT_EQ(Own(iv::current_mouse_cam), 0);
    Put(0, 780, 320);
    Step();
    EXPECT_EQ(CamDir(0), 110);
    EXPECT_EQ(CamDir(1), 110);
    EXPECT_EQ(Hero_CameraGet(heroes[0], iv::move_to_players_direction), 0);
    Game_SetInstanceReal(heroes[0], iv::parachute_mode, 1);
    Put(0, 700, 320);
    Step();
    EXPECT_EQ(CamDir(0), 110);
}

namespace {
// The on-screen controls on a 1000 x 600 GUI, the test's control made a touch button.
class OnScreenControls : public TouchInput {
protected:
    void SetUp() override
    {
        TouchInput::SetUp();
        if (HasFatalFailure())
            return;
        SetGlobal(gv::height, 600);
        SetGlobal(gv::show_touch, 1);
        for (int32_t slot : {gv::in_menu_room, gv::key_nav})
            SetGlobal(slot, 0);
        Keys({});
    }
    // The control as one of the game's buttons: index, trigger script number, box in percent.
    void Button(double index, double trigger, double xp, double yp, double wp, double hp, bool clicker = false)
    {
        for (auto [slot, v] : {std::pair{iv::index, index}, {iv::trigger, trigger}, {iv::xp, xp}, {iv::yp, yp},
                               {iv::wp, wp}, {iv::hp, hp}, {iv::for_touch, 1.0}, {iv::button_is_clicker, clicker ? 1.0 : 0.0},
                               {iv::button_must_release, clicker ? 1.0 : 0.0}})
            Game_SetInstanceReal(control, slot, v);
        ControlStep();
        ControlStep();  // the box's far corner follows a step later
    }
    void ControlStep() { cll_Object_obj_in_game_input_Step_0(control, control); }
    static void Keys(std::initializer_list<int> held)
    {
        std::memset(g_Io.keyDown, 0, sizeof g_Io.keyDown);
        for (int k : held)
            g_Io.keyDown[k] = 1;
    }
    void Land() const
    {
        for (int32_t slot : {iv::jumping, iv::was_pressing_jump})
            Game_SetInstanceReal(heroes[0], slot, 0);
    }
};
}  // namespace

// The jump button's box: 200 x 120 at (750, 450); a finger inside jumps, one on the edge does not;
// hidden touch controls, no touch screen or two players ignore it while Space still jumps.
TEST_F(OnScreenControls, JumpButton)
{
    Button(4, 68, 75, 75, 20, 20);
    EXPECT_EQ(Game_InstanceReal(control, iv::x1), 750);
    EXPECT_EQ(Game_InstanceReal(control, iv::y1), 450);
    EXPECT_EQ(Game_InstanceReal(control, iv::x2), 950);
    EXPECT_EQ(Game_InstanceReal(control, iv::y2), 570);
    Put(0, 750, 500);
    ControlStep();
    EXPECT_EQ(Game_InstanceReal(heroes[0], iv::jumping), 0);
    EXPECT_EQ(Game_InstanceReal(control, iv::pressed), 0);
    Put(0, 850, 500);
    ControlStep();
    EXPECT_EQ(Game_InstanceReal(heroes[0], iv::jumping), 1);
    EXPECT_EQ(Game_InstanceReal(control, iv::pressed), 1);
    EXPECT_EQ(Game_InstanceReal(control, iv::what_mouse), 0);

    for (int32_t off : {gv::show_touch, gv::has_touch}) {
        Land();
        SetGlobal(off, 0);
        ControlStep();
        EXPECT_EQ(Game_InstanceReal(heroes[0], iv::jumping), 0) << off;
        SetGlobal(off, 1);
    }
    SetGlobal(gv::show_touch, 0);
    Keys({32});
    ControlStep();
    EXPECT_EQ(Game_InstanceReal(heroes[0], iv::jumping), 1);
    Keys({});
}

// A clicker that must be released acts once, when the finger is lifted inside its box; held or
// lifted outside it does nothing; nothing acts while paused.
TEST_F(OnScreenControls, ReleaseButtonActsOnce)
{
    Button(0, -1, 85, 15.3, 10, 20, true);  // the pause button's box, with the move-left action
    Put(0, 900, 150);
    for (int step = 0; step < 3; ++step)
        ControlStep();
    EXPECT_EQ(Game_InstanceReal(heroes[0], iv::sideways), 0);
    s_touch[0] = {900, 150, false, false, true};
    ControlStep();
    EXPECT_EQ(Game_InstanceReal(heroes[0], iv::sideways), -1);
    Game_SetInstanceReal(heroes[0], iv::sideways, 0);
    s_touch[0] = {10, 150, false, false, true};
    ControlStep();
    EXPECT_EQ(Game_InstanceReal(heroes[0], iv::sideways), 0);
    s_touch[0] = {900, 150, false, false, true};
    SetGlobal(gv::pause, 1);
    ControlStep();
    EXPECT_EQ(Game_InstanceReal(heroes[0], iv::sideways), 0);
}

// The game's pause button (a clicker acting on release, top right): held or lifted outside its
// box nothing happens; lifted inside it opens the pause dialog once; while paused it is idle.
TEST_F(OnScreenControls, PauseButtonPausesOnce)
{
    SetGlobal(gv::music_vol, 0);
    SetGlobal(gv::is_spanish, 0);
    SetGlobal(gv::user, 1);
    rvalue_assign_cstring(Game_Global(gv::str_save_file_name), "Spory_Quon_Save_%%");  // as the game's start sets them
    Game_Script(cll_Script_scr_load_strings_en, self, self);
    for (auto [slot, v] : {std::pair{iv::jump_count, 4.0}, {iv::level, 1.0}}) {  // what the pause dialog shows
        GameValue value(v);
        Game_SetTargetSlot(kObjHud, slot, value.p());
    }
    const auto dialogs = [] { return Game_NativeReal(bn::instance_number, nullptr, nullptr, {double(kObjDialog)}); };
    const double before = dialogs();
    Button(5, -1, 85, 15.3, 10, 20, true);
    Put(0, 900, 150);
    for (int step = 0; step < 3; ++step)
        ControlStep();
    s_touch[0] = {10, 150, false, false, true};
    ControlStep();
    EXPECT_EQ(rvalue_real(Game_Global(gv::pause)), 0);
    EXPECT_EQ(dialogs(), before);
    s_touch[0] = {900, 150, false, false, true};
    ControlStep();
    EXPECT_EQ(rvalue_real(Game_Global(gv::pause)), 1);
    EXPECT_EQ(dialogs(), before + 1);
    EXPECT_EQ(rvalue_real(Game_Global(gv::pause_for_dialog)), 1);
    std::vector<std::string> titles;
    Game_With(kObjDialog, self, self, [&](QXObjectBase* s, QXObjectBase*) { titles.push_back(ValueText(Game_Instance(s, iv::title))); });
    EXPECT_NE(std::find(titles.begin(), titles.end(), "Paused"), titles.end());
    ControlStep();
    EXPECT_EQ(rvalue_real(Game_Global(gv::pause)), 1);
    EXPECT_EQ(dialogs(), before + 1);
}

namespace {
// scr_draw_input's calls for one control: the style is the pressed set's values (border colour
// 2236962, border size 0 unless given, face colours 2706975, face alpha 0.8).
class ControlDrawing : public OnScreenControls {
protected:
    void SetUp() override
    {
        OnScreenControls::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* name : {"draw_roundrect_colour_ext", "draw_sprite_stretched_ext", "draw_text_ext_transformed_colour"})
            Record(name);
        SetGlobal(gv::input_roundness, 16);
        SetGlobal(gv::input_padding, 10);
        SetGlobal(gv::in_menu_room, 1);
        SetGlobal(gv::is_spanish, 0);
        Game_SetInstanceReal(control, iv::shown, 1);
        Game_SetInstanceReal(control, iv::image, 1);
        Button(4, -1, 75, 75, 20, 20);  // the jump button: 200 x 120 at (750, 450)
    }
    void TearDown() override
    {
        SetRoom(std::nan(""));
        OnScreenControls::TearDown();
    }
    // Draws the control; the calls it made.
    std::vector<RecordedCall> Draw(double borderSize = 0)
    {
        Calls().clear();
        Game_Script(cll_Script_scr_draw_input, control, control,
                    {GameValue(2236962.0).p(), GameValue(borderSize).p(), GameValue(16777215.0).p(), GameValue(1.0).p(),
                     GameValue(2706975.0).p(), GameValue(2706975.0).p(), GameValue(16777215.0).p(), GameValue(0.5).p(),
                     GameValue(0.0).p(), GameValue(0.8).p()});
        return Calls();
    }
    // A number as the recorder writes it.
    static std::string G(double v)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%g", v);
        return text;
    }
    // The icon call's arguments (sprite, frame, x, y, width, height, colour, alpha); empty when none.
    std::vector<std::string> Icon()
    {
        for (const RecordedCall& c : Draw())
            if (c.name == "draw_sprite_stretched_ext")
                return c.args;
        return {};
    }
};
}  // namespace

// A touch control is drawn while usable and shown; in the layout editor always; never one that is
// not a touch control.
TEST_F(ControlDrawing, WhenAControlIsDrawn)
{
    const struct {
        int32_t slot;
        bool global;
        double value;
        bool drawn, inEditor;
    } kCases[] = {
        {iv::for_touch, false, 0, false, false}, {iv::disabled, false, 1, false, true}, {iv::shown, false, 0, false, true},
        {gv::pause, true, 1, false, true},       {gv::key_nav, true, 1, false, true},   {gv::has_touch, true, 0, false, true},
    };
    EXPECT_EQ(Draw().size(), 3u);  // border, face, icon
    for (const auto& c : kCases) {
        const double before = c.global ? rvalue_real(Game_Global(c.slot)) : Game_InstanceReal(control, c.slot);
        const auto set = [&](double v) { c.global ? SetGlobal(c.slot, v) : Game_SetInstanceReal(control, c.slot, v); };
        set(c.value);
        EXPECT_EQ(!Draw().empty(), c.drawn) << c.slot;
        SetRoom(kRoomTouchCustomize);
        EXPECT_EQ(!Draw().empty(), c.inEditor) << c.slot;
        SetRoom(std::nan(""));
        set(before);
    }
    // Key navigation and a device without a touch screen: only controls enabled for them.
    SetGlobal(gv::key_nav, 1);
    Game_SetInstanceReal(control, iv::enabled_for_key_nav, 1);
    EXPECT_FALSE(Draw().empty());
    SetGlobal(gv::key_nav, 0);
    SetGlobal(gv::has_touch, 0);
    Game_SetInstanceReal(control, iv::enabled_for_mouse, 1);
    EXPECT_FALSE(Draw().empty());
}

// The border and face over the box, the label at its centre, the icon a square of the inner
// height centred across a wide box (of the inner width down a tall one), inside border and padding.
TEST_F(ControlDrawing, BoxLabelAndIcon)
{
    const std::vector<RecordedCall> calls = Draw(2);
    ASSERT_EQ(calls.size(), 3u);
    const std::string border = G(2236962), face = G(2706975), white = G(16777215);
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{"750", "450", "950", "570", "16", "16", border, border, "0"}));
    EXPECT_EQ(calls[1].args, (std::vector<std::string>{"752", "452", "948", "568", "16", "16", face, face, "0"}));
    EXPECT_EQ(calls[2].args, (std::vector<std::string>{"2", "1", "802", "462", "96", "96", white, "0.5"}));
    EXPECT_EQ(Icon(), (std::vector<std::string>{"2", "1", "800", "460", "100", "100", white, "0.5"}));

    Game_SetInstanceReal(control, iv::hp, 40);  // 200 x 240: the icon 180 wide, centred down
    ControlStep();
    ControlStep();
    EXPECT_EQ(Icon(), (std::vector<std::string>{"2", "1", "760", "480", "180", "180", white, "0.5"}));

    rvalue_assign_cstring(Game_Instance(control, iv::text), "Go");
    Game_SetInstanceReal(control, iv::image, -1);
    const std::vector<RecordedCall> label = Draw();
    ASSERT_EQ(label.size(), 3u);
    EXPECT_EQ(label[2].name, "draw_text_ext_transformed_colour");
    EXPECT_EQ(std::vector<std::string>(label[2].args.begin(), label[2].args.begin() + 3),
              (std::vector<std::string>{"850", "570", "Go"}));
}

// The icon's frame: in Spanish the worded frames two further on (frame 0 stays); outside menu
// rooms the jump control shows the parachute's state and keeps it.
TEST_F(ControlDrawing, IconFrames)
{
    SetGlobal(gv::is_spanish, 1);
    EXPECT_EQ(Icon()[1], "3");
    Game_SetInstanceReal(control, iv::image, 0);
    EXPECT_EQ(Icon()[1], "0");
    SetGlobal(gv::is_spanish, 0);

    Game_SetInstanceReal(control, iv::image, 1);
    Game_SetInstanceReal(heroes[0], iv::parachute_mode, 1);
    EXPECT_EQ(Icon()[1], "1");  // a menu room: as set
    SetGlobal(gv::in_menu_room, 0);
    EXPECT_EQ(Icon()[1], "2");
    EXPECT_EQ(Game_InstanceReal(control, iv::image), 2);
    SetGlobal(gv::is_spanish, 1);
    EXPECT_EQ(Icon()[1], "4");
    Game_SetInstanceReal(heroes[0], iv::parachute_mode, 0);
    EXPECT_EQ(Icon()[1], "3");
    EXPECT_EQ(Game_InstanceReal(control, iv::image), 1);
}
