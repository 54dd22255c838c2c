// game/scripts/player_input/player_input.h: what the per-player input queries share: the device
// convention (-1 none, 0 and up a pad slot, -2 the whole keyboard, -3 and -4 the halves of a shared
// keyboard), the key and per-slot button tests through the input wrappers, the pad scan and the
// tutorial positions kept by obj_hud.
#pragma once
#include "framework/game_code.h"

#include <initializer_list>

// Device codes.
constexpr double kDeviceNone = -1, kDeviceKeyboard = -2, kDeviceLeftKeys = -3, kDeviceRightKeys = -4;

// The players' assignment as the queries read it.
struct PlayerAssign {
    bool two;        // two-player mode
    double gp1, gp2;  // global.gp_1, global.gp_2
    double player;   // the asking player (1 or 2)
    bool Player1() const { return Game_Equal(player, 1); }
    bool Player2() const { return Game_Equal(player, 2); }
};
PlayerAssign PlayerInput_Assign(int32_t argc, RValue** args);

// Whether any of the keys is held (pressed: went down this step), tested in order.
bool PlayerInput_Keys(QXObjectBase* self, QXObjectBase* other, std::initializer_list<int> keys, bool pressed = false);
// Whether any of the roles' buttons (per-slot tables by global slot) is held on a pad slot (or went
// down this step); a negative slot is never read and answers false.
bool PlayerInput_Buttons(QXObjectBase* self, QXObjectBase* other, double slot, std::initializer_list<int32_t> tables,
                         bool pressed = false);
// The pad scan: the lowest of global.gamepad_devices slots whose buttons answer in single-player
// mode, the player's own slot alone in two-player mode (player 1 keeps slot 0 while unassigned);
// the slot found with global.gamepad_mode 1, or -1.
double PlayerInput_Scan(QXObjectBase* self, QXObjectBase* other, const PlayerAssign& a,
                        std::initializer_list<int32_t> tables, bool pressed = false);
// global.gamepad_devices.
double PlayerInput_PadSlots();
// Sets global.gamepad_mode.
void PlayerInput_SetPadMode(double mode);
// A pressed input's tutorial step: player 1's (or the single player's) position from -> to, else
// player 2's, as the device says; needs obj_hud to exist.
void PlayerInput_Tutorial(const PlayerAssign& a, double device, double from, double to);
// Element p of obj_hud's tutorial_spot (the first instance), and its write to every instance.
double PlayerInput_TutorialSpot(int32_t p);
void PlayerInput_SetTutorialSpot(int32_t p, double v);
// global.show_touch = 0.
void PlayerInput_HideTouch();
// Whether the right mouse button went down this step.
bool PlayerInput_RightClickPressed(QXObjectBase* self, QXObjectBase* other);

// The movement queries' rows: whole-keyboard keys, the left-half key, the right-half keys and the
// pad roles.
struct MoveRow {
    const char* name;
    std::initializer_list<int> whole;
    int left;
    std::initializer_list<int> right;
    std::initializer_list<int32_t> roles;
};
// scr_input_left, _up, _down and _jump (jump: the scan's differences and the tutorial 1 -> 2).
RValue* PlayerInput_Move(const MoveRow& row, bool jump, QXObjectBase* self, QXObjectBase* other, RValue* result,
                         int32_t argc, RValue** args);
// The camera turn queries.
struct TurnRow {
    int whole[2];
    int left;
    int right[2];
    int32_t roles[2];
};
RValue* PlayerInput_Turn(const TurnRow& row, QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc,
                         RValue** args);
