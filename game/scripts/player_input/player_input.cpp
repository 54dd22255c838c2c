// game/scripts/player_input/player_input.cpp: the shared steps of the per-player input queries.
#include "scripts/player_input/player_input.h"

#include "core/refarray.h"
#include "framework/game_assets.h"

namespace {
// Answers which device, if any, a player is using for an action, by polling keys and pad buttons.
// A query reads the assignment from globals, then tries the key sets and the pad scan that the
// assignment allows; both give a device code. A recognised press then moves obj_hud's tutorial on
// and clears global.show_touch. For a single player the tutorial position runs 0 to 1 on a move, 1
// to 2 on a jump and 2 to 3 on a camera turn. The scan also sets global.gamepad_mode to 1 when a
// pad answers, while key paths set it to 0.
double Global(int32_t slot) { return rvalue_real(Game_Global(slot)); }
}  // namespace

// The assignment and the asking player (argument 0).
PlayerAssign PlayerInput_Assign(int32_t argc, RValue** args)
{
    return {Global(gv::two_player) > 0.5, Global(gv::gp_1), Global(gv::gp_2), rvalue_real(Game_Arg(argc, args, 0))};
}

// keyboard_check_2 / keyboard_check_pressed_2 (-1, key) over the keys, in order.
bool PlayerInput_Keys(QXObjectBase* self, QXObjectBase* other, std::initializer_list<int> keys, bool pressed)
{
    for (int key : keys) {
        GameValue keyboard{-1.0}, k{double(key)};
        if (Game_ScriptReal(pressed ? cll_Script_keyboard_check_pressed_2 : cll_Script_keyboard_check_2, self, other,
                            {keyboard.p(), k.p()}) > 0.5)
            return true;
    }
    return false;
}

// gamepad_button_check_2 / _pressed_2 (slot, table[slot]) over the roles, in order.
bool PlayerInput_Buttons(QXObjectBase* self, QXObjectBase* other, double slot, std::initializer_list<int32_t> tables,
                         bool pressed)
{
    if (slot < 0)
        return false;
    for (int32_t table : tables) {
        GameValue pad(slot), button;
        // The role table is indexed by pad slot, so the same role can map to a different button on
        // another pad. With no entry for the slot, button keeps its default value and the query is
        // still made.
        if (RValue* id = rvalue_array_ref(Game_Global(table), int32_t(slot)))
            rvalue_assign(button.p(), id);
        if (Game_ScriptReal(pressed ? cll_Script_gamepad_button_check_pressed_2 : cll_Script_gamepad_button_check_2,
                            self, other, {pad.p(), button.p()}) > 0.5)
            return true;
    }
    return false;
}

// The scan over the pad slots.
double PlayerInput_Scan(QXObjectBase* self, QXObjectBase* other, const PlayerAssign& a,
                        std::initializer_list<int32_t> tables, bool pressed)
{
    // With global.gamepad_devices at 2 a single player's scan tries slots 0 and 1 and the lower
    // one wins. scr_remap_gamepads fills the role tables through index 2 in that case, so the
    // slots counted here have entries.
    for (double i = 0; Game_Less(i, PlayerInput_PadSlots()); i += 1) {
        double slot = i;
        if (a.two) {
            if (a.Player1()) {
                // A negative gp_1 leaves slot at i, which is 0 on the only pass made in two-player
                // mode. Player 2 takes gp_2 as it is, so a keyboard code such as -4 reaches
                // PlayerInput_Buttons and is refused there.
                if (!Game_Less(a.gp1, 0))
                    slot = a.gp1;
            } else if (a.Player2()) {
                slot = a.gp2;
            }
        }
        // A slot below 0 (an assignment the set-up never makes) is not held: no table is read there.
        if (PlayerInput_Buttons(self, other, slot, tables, pressed)) {
            PlayerInput_SetPadMode(1);
            return slot;
        }
        // In two-player mode slot does not depend on later values of i, so one pass is enough.
        if (a.two)
            break;
    }
    return kDeviceNone;
}

double PlayerInput_PadSlots() { return Global(gv::gamepad_devices); }

void PlayerInput_SetPadMode(double mode) { rvalue_set_real(Game_Global(gv::gamepad_mode), mode); }

// Element p of the first obj_hud's tutorial_spot (0 without one).
double PlayerInput_TutorialSpot(int32_t p)
{
    GameValue v;
    Game_GetTargetSlot(kObjHud, iv::tutorial_spot, v.p(), p);
    // An unreadable position comes back as 0, which is also the real starting position of the
    // movement step. Callers that look for 0 therefore have to check global.hud_exists first, as
    // PlayerInput_Tutorial does.
    return rvalue_kind(v.p()) == VALUE_UNDEFINED || rvalue_kind(v.p()) == VALUE_UNSET ? 0 : rvalue_real(v.p());
}

// Writes element p of every obj_hud's tutorial_spot.
void PlayerInput_SetTutorialSpot(int32_t p, double v)
{
    GameValue value(v);
    Game_SetTargetSlot(kObjHud, iv::tutorial_spot, value.p(), p);
}

// The movement and turn queries' tutorial step.
void PlayerInput_Tutorial(const PlayerAssign& a, double device, double from, double to)
{
    // Call this only after a recognised press: a device of -1 would equal an assignment of -1 and
    // move the tutorial on. The step is taken only from the exact position, so holding left moves
    // 0 to 1 once and later calls change nothing.
    const bool hud = Global(gv::hud_exists) > 0.5;
    if (hud && (!a.two || Game_Equal(device, a.gp1)) && Game_Equal(PlayerInput_TutorialSpot(0), from))
        PlayerInput_SetTutorialSpot(0, to);
    else if (a.two && hud && Game_Equal(device, a.gp2) && Game_Equal(PlayerInput_TutorialSpot(1), from))
        PlayerInput_SetTutorialSpot(1, to);
}

void PlayerInput_HideTouch() { rvalue_set_real(Game_Global(gv::show_touch), 0); }

// device_mouse_check_button_pressed(0, mb_right).
bool PlayerInput_RightClickPressed(QXObjectBase* self, QXObjectBase* other)
{
    return Game_CallNumbers(bf::device_mouse_check_button_pressed, self, other, {0, 2}) > 0.5;
}

// Left, up, down and jump.
RValue* PlayerInput_Move(const MoveRow& row, bool jump, QXObjectBase* self, QXObjectBase* other, RValue* result,
                         int32_t argc, RValue** args)
{
    // The frame is opened here from the row's name because the scripts that call this open none
    // themselves. PlayerInput_Turn opens none, since its callers already have.
    ScopedStackFrame frame(row.name, 0);
    const PlayerAssign a = PlayerInput_Assign(argc, args);
    bool pressed = false;
    // The whole-keyboard keys serve a single player, or player 1 when gp_1 is -2. In two-player
    // mode the half-keyboard tests below need -3 or -4, so at most one key set applies to a
    // player.
    if (!a.two || (a.Player1() && Game_Equal(a.gp1, kDeviceKeyboard)))
        pressed = PlayerInput_Keys(self, other, row.whole);
    double device = pressed ? kDeviceKeyboard : kDeviceNone;
    if (a.two && a.Player1() && Game_Equal(a.gp1, kDeviceLeftKeys) && PlayerInput_Keys(self, other, {row.left})) {
        pressed = true;
        device = kDeviceLeftKeys;
    }
    if (a.two && a.Player2() && Game_Equal(a.gp2, kDeviceRightKeys) && PlayerInput_Keys(self, other, row.right)) {
        pressed = true;
        device = kDeviceRightKeys;
    }
    if (!(jump && a.two && Game_Equal(a.gp1, kDeviceLeftKeys))) {
        // Pads are polled only when no key answered, so keys win when both are held. The else
        // branch writes mode 0 even with nothing pressed, for example when there are no pad slots;
        // a scan that finds nothing leaves the mode as it was.
        if (!pressed && Game_Greater(PlayerInput_PadSlots(), 0) && !(a.two && Game_Equal(a.gp2, kDeviceRightKeys))) {
            const double slot = PlayerInput_Scan(self, other, a, row.roles);
            if (slot >= 0) {
                pressed = true;
                device = slot;
            }
        } else {
            PlayerInput_SetPadMode(0);
        }
    }
    if (pressed) {
        PlayerInput_Tutorial(a, device, jump ? 1 : 0, jump ? 2 : 1);
        PlayerInput_HideTouch();
    }
    rvalue_set_real(result, device);
    return result;
}

// Camera left and right.
RValue* PlayerInput_Turn(const TurnRow& row, QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc,
                         RValue** args)
{
    const PlayerAssign a = PlayerInput_Assign(argc, args);
    bool pressed = false;
    double device = kDeviceNone;
    const bool skip = a.two && (Game_Equal(a.gp1, kDeviceLeftKeys) || (a.Player1() && Game_Equal(a.gp1, kDeviceKeyboard)));
    // Pads come before keys here, the reverse of PlayerInput_Move, so a held shoulder button beats
    // a held turn key for a single player.
    if (!skip && Game_Greater(PlayerInput_PadSlots(), 0)) {
        const double slot = PlayerInput_Scan(self, other, a, {row.roles[0], row.roles[1]});
        if (slot >= 0) {
            pressed = true;
            device = slot;
        }
    }
    // Overwriting pressed loses no pad answer: a single player gets here only when the scan found
    // nothing, and for player 1 on the whole keyboard the scan was skipped. Mode 0 is written only
    // if a key answers, so an idle call leaves the mode alone.
    if ((!pressed && !a.two) || (a.two && a.Player1() && Game_Equal(a.gp1, kDeviceKeyboard))) {
        pressed = PlayerInput_Keys(self, other, {row.whole[0], row.whole[1]});
        if (pressed) {
            device = kDeviceKeyboard;
            PlayerInput_SetPadMode(0);
        }
    }
    if (a.two && a.Player1() && Game_Equal(a.gp1, kDeviceLeftKeys) && PlayerInput_Keys(self, other, {row.left})) {
        pressed = true;
        device = kDeviceLeftKeys;
    }
    if (a.two && a.Player2() && Game_Equal(a.gp2, kDeviceRightKeys) &&
        PlayerInput_Keys(self, other, {row.right[0], row.right[1]})) {
        pressed = true;
        device = kDeviceRightKeys;
    }
    if (pressed) {
        PlayerInput_Tutorial(a, device, 2, 3);
        PlayerInput_HideTouch();
    }
    rvalue_set_real(result, device);
    return result;
}
