// tests/game/player_input_test.cpp: the per-player input queries over keys and injected pads
// (movement, jump, camera turn and snap), the device ownership, the pad count scan, the per-slot
// role tables and the on-screen control actions.
#include "menu_fixture.h"

#include "core/refarray.h"
#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "input/gamepad.h"
#include "input/io_state.h"

#include <cstring>

namespace {
// Raw pad buttons the test's role tables name (Pads gives the d-pad 17-20 and the faces 11-14).
constexpr int kShoulderL = 4, kShoulderLB = 5, kShoulderR = 7, kShoulderRB = 8, kStickL = 9, kStickR = 10;
constexpr int kPadLeft = 19, kPadRight = 20, kInputPadUp = 17, kPadDown = 18, kFace1 = 11, kFace3 = 13;

double s_deviceCount = 0;  // gamepad_get_device_count's answer
void DeviceCount(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*) { rvalue_set_real(r, s_deviceCount); }
// gamepad_is_connected: pads in slots 0 and 2; the slots asked about.
std::vector<double> s_slotsAsked;
void PadsZeroAndTwo(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* args)
{
    const double slot = rvalue_real(&args[0]);
    s_slotsAsked.push_back(slot);
    rvalue_set_real(r, slot == 0 || slot == 2 ? 1 : 0);
}

class PlayerInput : public MenuTest {
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        Start();
        for (int32_t slot : {gv::two_player, gv::hud_exists, gv::gamepad_mode, gv::pause})
            SetGlobal(slot, 0);
        SetGlobal(gv::gp_1, -1);
        SetGlobal(gv::gp_2, -1);
        SetGlobal(gv::show_touch, 1);
        Keys({});
    }
    void TearDown() override
    {
        std::memset(g_Io.mousePressed, 0, sizeof g_Io.mousePressed);
        MenuTest::TearDown();
    }
    // n pads with the camera roles named too.
    static void PadsWithCameraRoles(int n)
    {
        Pads(n);
        const std::pair<int32_t, int> kRoles[] = {{gv::gp_shoulderl_2, kShoulderL}, {gv::gp_shoulderlb_2, kShoulderLB},
                                                  {gv::gp_shoulderr_2, kShoulderR}, {gv::gp_shoulderrb_2, kShoulderRB},
                                                  {gv::gp_stickl_2, kStickL},       {gv::gp_stickr_2, kStickR}};
        for (const auto& [table, code] : kRoles)
            for (int i = 0; i < n; ++i)
                rvalue_set_real(array_lvalue(Game_Global(table), i), code);
    }
    static void Hold(int slot, int button) { PadButton(slot, button, true, true); }
    static void Press(int slot, int button) { PadButton(slot, button, false, true); }
    // Two-player mode with the players' devices.
    static void TwoPlayers(double gp1, double gp2)
    {
        SetGlobal(gv::two_player, 1);
        SetGlobal(gv::gp_1, gp1);
        SetGlobal(gv::gp_2, gp2);
    }
    double Ask(CompiledScriptFn query, double player = 1) { return CallReal(query, {player}); }
    static double Mode() { return Global(gv::gamepad_mode); }
    static double Spot(int32_t p)
    {
        GameValue v;
        Game_GetTargetSlot(kObjHud, iv::tutorial_spot, v.p(), p);
        return rvalue_real(v.p());
    }
    // An obj_hud with its tutorial positions, the HUD marked as existing.
    void Hud(double spot0, double spot1)
    {
        Game_NativeReal(bn::instance_create, self, self, {0, 0, double(kObjHud)});
        GameValue a(spot0), b(spot1);
        Game_SetTargetSlot(kObjHud, iv::tutorial_spot, a.p(), 0);
        Game_SetTargetSlot(kObjHud, iv::tutorial_spot, b.p(), 1);
        SetGlobal(gv::hud_exists, 1);
    }
};
}  // namespace

// Single player: keys before pads for left (no pad scanned), pads before keys for right; the lowest
// slot wins; without pad slots left, up, down and jump set keyboard mode on every call and right
// only while its key is held; keypad 5 counts as backward.
TEST_F(PlayerInput, SinglePlayerMovement)
{
    Pads(2);
    Keys({}, {65});
    Hold(0, kPadLeft);
    SetGlobal(gv::gamepad_mode, 1);
    EXPECT_EQ(Ask(cll_Script_scr_input_left), -2);
    EXPECT_EQ(Mode(), 0);
    EXPECT_EQ(Global(gv::show_touch), 0);

    Keys({}, {68});
    Hold(0, kPadRight);
    EXPECT_EQ(Ask(cll_Script_scr_input_right), 0);
    EXPECT_EQ(Mode(), 1);

    Keys({});
    Hold(0, kInputPadUp);
    Hold(1, kInputPadUp);
    EXPECT_EQ(Ask(cll_Script_scr_input_up), 0);
    Hold(0, kFace1);
    PadButton(0, kFace1, false, false);
    Hold(1, kFace3);
    EXPECT_EQ(Ask(cll_Script_scr_input_jump), 1);

    Pads(0);
    for (CompiledScriptFn q : {cll_Script_scr_input_left, cll_Script_scr_input_up, cll_Script_scr_input_down,
                               cll_Script_scr_input_jump}) {
        SetGlobal(gv::gamepad_mode, 1);
        EXPECT_EQ(Ask(q), -1);
        EXPECT_EQ(Mode(), 0);
    }
    SetGlobal(gv::gamepad_mode, 1);
    EXPECT_EQ(Ask(cll_Script_scr_input_right), -1);
    EXPECT_EQ(Mode(), 1);
    Keys({}, {39});
    EXPECT_EQ(Ask(cll_Script_scr_input_right), -2);
    EXPECT_EQ(Mode(), 0);

    Keys({}, {101});
    EXPECT_EQ(Ask(cll_Script_scr_input_down), -2);
    for (int key : {32, 13, 90, 88}) {
        Keys({}, {key});
        EXPECT_EQ(Ask(cll_Script_scr_input_jump), -2) << key;
    }
}

// A shared keyboard: each half answers for its own player only, Z and X jump nobody, no pad is
// scanned; D names player 1's half without hiding the touch controls.
TEST_F(PlayerInput, SharedKeyboard)
{
    Pads(1);
    Hold(0, kPadLeft);
    TwoPlayers(-3, -4);
    const struct {
        CompiledScriptFn query;
        int key;
        double player1, player2;
    } kCases[] = {
        {cll_Script_scr_input_left, 65, -3, -1},  {cll_Script_scr_input_left, 37, -1, -4},
        {cll_Script_scr_input_left, 100, -1, -4}, {cll_Script_scr_input_down, 101, -1, -4},
        {cll_Script_scr_input_jump, 32, -3, -1},  {cll_Script_scr_input_jump, 13, -1, -4},
        {cll_Script_scr_input_jump, 90, -1, -1},  {cll_Script_scr_input_jump, 88, -1, -1},
        {cll_Script_scr_input_up, 0, -1, -1},
    };
    for (const auto& c : kCases) {
        Keys({}, {c.key});
        EXPECT_EQ(Ask(c.query, 1), c.player1) << c.key;
        EXPECT_EQ(Ask(c.query, 2), c.player2) << c.key;
    }
    Keys({}, {68});
    SetGlobal(gv::show_touch, 1);
    EXPECT_EQ(Ask(cll_Script_scr_input_right, 1), -3);
    EXPECT_EQ(Global(gv::show_touch), 1);
    SetGlobal(gv::gamepad_mode, 1);
    Ask(cll_Script_scr_input_jump, 1);
    Ask(cll_Script_scr_input_right, 2);
    EXPECT_EQ(Mode(), 1);
    Ask(cll_Script_scr_input_left, 1);
    EXPECT_EQ(Mode(), 0);
}

// Two players on pads look at their own slots only; player 1 on the whole keyboard leaves slot 0 to
// player 2; player 2 assigned no device (which the set-up never allows) answers "not held" and no
// table is read at a negative slot.
TEST_F(PlayerInput, TwoPlayersOnPads)
{
    PadsWithCameraRoles(2);
    TwoPlayers(1, 0);
    Hold(0, kPadLeft);
    EXPECT_EQ(Ask(cll_Script_scr_input_left, 1), -1);
    EXPECT_EQ(Ask(cll_Script_scr_input_left, 2), 0);
    Hold(1, kShoulderLB);
    EXPECT_EQ(Ask(cll_Script_scr_input_cam_left, 1), 1);
    EXPECT_EQ(Ask(cll_Script_scr_input_cam_left, 2), -1);

    TwoPlayers(-2, 0);
    EXPECT_EQ(Ask(cll_Script_scr_input_left, 1), 0);  // the scan still tests slot 0 for player 1
    EXPECT_EQ(CallReal(cll_Script_scr_is_correct_device, {1, 0}), 0);
    EXPECT_EQ(CallReal(cll_Script_scr_is_correct_device, {2, 0}), 1);

    TwoPlayers(-1, -1);
    Hold(0, kShoulderL);
    EXPECT_EQ(Ask(cll_Script_scr_input_cam_left, 1), 0);  // unassigned player 1 tests slot 0
    for (CompiledScriptFn q : {cll_Script_scr_input_left, cll_Script_scr_input_right, cll_Script_scr_input_up,
                               cll_Script_scr_input_cam_left, cll_Script_scr_input_jump})
        EXPECT_EQ(Ask(q, 2), -1);
    Press(0, kStickL);
    EXPECT_EQ(Ask(cll_Script_scr_input_cam_snap, 2), -1);
}

// Device ownership and the pad count scan.
TEST_F(PlayerInput, DevicesAndPadCount)
{
    EXPECT_EQ(CallReal(cll_Script_scr_is_correct_device, {2, 5}), 1);
    TwoPlayers(-2, 0);
    EXPECT_EQ(CallReal(cll_Script_scr_is_correct_device, {1, -2}), 1);
    EXPECT_EQ(CallReal(cll_Script_scr_is_correct_device, {2, -2}), 0);
    EXPECT_EQ(CallReal(cll_Script_scr_is_correct_device, {3, -2}), 0);

    Stand("gamepad_get_device_count", DeviceCount);
    Pads(3);
    Gamepad_Get(1)->connected = false;
    SetGlobal(gv::total_gamepads, 7);
    s_deviceCount = 0;
    EXPECT_EQ(CallReal(cll_Script_device_gamepad_last), -1);
    EXPECT_EQ(Global(gv::total_gamepads), 7);
    for (double count : {2.0, 4.0}) {
        s_deviceCount = count;
        EXPECT_EQ(CallReal(cll_Script_device_gamepad_last), 2) << count;
        EXPECT_EQ(Global(gv::total_gamepads), 2) << count;
    }

    // A count above the pads found: the scan goes on to slot 32 and no further.
    Stand("gamepad_is_connected", PadsZeroAndTwo);
    s_slotsAsked.clear();
    s_deviceCount = 4;
    EXPECT_EQ(CallReal(cll_Script_device_gamepad_last), 2);
    EXPECT_EQ(Global(gv::total_gamepads), 2);
    ASSERT_FALSE(s_slotsAsked.empty());
    EXPECT_EQ(s_slotsAsked.back(), 32);
    EXPECT_EQ(s_slotsAsked.size(), 33u);
    s_slotsAsked.clear();
    s_deviceCount = 2;
    EXPECT_EQ(CallReal(cll_Script_device_gamepad_last), 2);
    EXPECT_EQ(s_slotsAsked, (std::vector<double>{0, 1, 2}));  // ends once two pads are seen
}

// Turns answer while held (pads first), snaps only in the step of the press (keys first, the right
// mouse button for the single player); a turn hides the touch controls, a snap never; the tutorial
// moves 2 -> 3 on a turn and 3 -> 4 on a snap.
TEST_F(PlayerInput, TurnAndSnap)
{
    PadsWithCameraRoles(1);
    Keys({}, {81});
    Hold(0, kShoulderL);
    EXPECT_EQ(Ask(cll_Script_scr_input_cam_left), 0);
    EXPECT_EQ(Mode(), 1);
    EXPECT_EQ(Global(gv::show_touch), 0);
    PadButton(0, kShoulderL, false, false);
    EXPECT_EQ(Ask(cll_Script_scr_input_cam_left), -2);
    EXPECT_EQ(Ask(cll_Script_scr_input_cam_left), -2);  // held: every step
    Keys({}, {105});
    EXPECT_EQ(Ask(cll_Script_scr_input_cam_right), -2);

    SetGlobal(gv::show_touch, 1);
    Keys({82});
    EXPECT_EQ(Ask(cll_Script_scr_input_cam_snap), -2);
    EXPECT_EQ(Global(gv::show_touch), 1);
    Keys({}, {82});
    SetGlobal(gv::gamepad_mode, 1);
    EXPECT_EQ(Ask(cll_Script_scr_input_cam_snap), -1);  // held after the press: nothing
    EXPECT_EQ(Mode(), 1);                                // the pad scan ran, found nothing, left the mode
    Press(0, kStickR);
    EXPECT_EQ(Ask(cll_Script_scr_input_cam_snap), 0);
    PadButton(0, kStickR, true, true);
    Keys({});
    g_Io.mousePressed[1] = 1;  // the right button went down
    EXPECT_EQ(Ask(cll_Script_scr_input_cam_snap), -2);
    g_Io.mousePressed[1] = 0;  // and is held: one snap per press
    g_Io.mouseDown[1] = 1;
    EXPECT_EQ(Ask(cll_Script_scr_input_cam_snap), -1);
    g_Io.mouseDown[1] = 0;
    g_Io.mousePressed[1] = 1;
    TwoPlayers(-2, 0);
    EXPECT_EQ(Ask(cll_Script_scr_input_cam_snap, 1), -2);
    TwoPlayers(0, 1);
    EXPECT_EQ(Ask(cll_Script_scr_input_cam_snap, 1), -1);
    g_Io.mousePressed[1] = 0;

    SetGlobal(gv::two_player, 0);
    Hud(2, 0);
    Keys({}, {69});
    Ask(cll_Script_scr_input_cam_right);
    EXPECT_EQ(Spot(0), 3);
    Keys({70});
    Ask(cll_Script_scr_input_cam_snap);
    EXPECT_EQ(Spot(0), 4);
    GameValue wait;
    Game_GetTargetSlot(kObjHud, iv::auto_dismiss, wait.p());
    EXPECT_EQ(rvalue_real(wait.p()), 150);
}

// The movement tutorial: a move 0 -> 1, then a jump 1 -> 2; a jump at 0 leaves it; player 2's
// inputs move element 1 only.
TEST_F(PlayerInput, MovementTutorial)
{
    Hud(0, 0);
    Keys({}, {32});
    Ask(cll_Script_scr_input_jump);
    EXPECT_EQ(Spot(0), 0);
    Keys({}, {87});
    Ask(cll_Script_scr_input_up);
    EXPECT_EQ(Spot(0), 1);
    Keys({}, {90});
    Ask(cll_Script_scr_input_jump);
    EXPECT_EQ(Spot(0), 2);
    TwoPlayers(-3, -4);
    Keys({}, {38});
    Ask(cll_Script_scr_input_up, 2);
    EXPECT_EQ(Spot(0), 2);
    EXPECT_EQ(Spot(1), 1);
}

// The role tables: the generic constants for every slot up to the slot count (select as 16 where
// pads are supported); the hold flags grow, existing ones kept.
TEST_F(PlayerInput, RemapTables)
{
    QXObjectBase* global = nullptr;
    const double made = Game_NativeReal(bn::instance_create, self, self, {0, 0, double(kObjHud)});  // any instance holds the flags
    global = InstanceIdMap_Find(int32_t(made));
    ASSERT_NE(global, nullptr);
    SetOwn(global, iv::held_size, 1);
    rvalue_set_real(array_lvalue(Game_Instance(global, iv::held_left), 0), 1);
    SetGlobal(gv::gamepad_devices, 0);
    Game_Script(cll_Script_scr_remap_gamepads, global, global);
    EXPECT_EQ(rvalue_real(rvalue_array_ref(Game_Global(gv::gp_face1_2), 0)), 32769);
    EXPECT_EQ(rvalue_real(rvalue_array_ref(Game_Global(gv::gp_axisrv_2), 0)), 32788);
    EXPECT_EQ(rvalue_real(rvalue_array_ref(Game_Global(gv::gp_select_2), 0)), 16);

    SetGlobal(gv::gamepad_devices, 3);
    Game_Script(cll_Script_scr_remap_gamepads, global, global);
    for (int32_t i = 0; i <= 3; ++i) {
        EXPECT_EQ(rvalue_real(rvalue_array_ref(Game_Global(gv::gp_padr_2), i)), 32784) << i;
        EXPECT_EQ(rvalue_real(rvalue_array_ref(Game_Global(gv::gp_select_2), i)), 16) << i;
    }
    EXPECT_EQ(Own(global, iv::held_size), 4);
    EXPECT_EQ(rvalue_real(rvalue_array_ref(Game_Instance(global, iv::held_left), 0)), 1);
    EXPECT_EQ(rvalue_real(rvalue_array_ref(Game_Instance(global, iv::held_right), 3)), 0);
}
