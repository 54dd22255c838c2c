// game/scripts/navigate/navigate_input.h: what the menu navigation scripts share: keys asked
// through the keyboard wrappers (keyboard -1, Android's codes where the platform is Android),
// pads asked slot by slot through the per-slot button and axis tables, and the device flags.
#pragma once
#include "framework/game_code.h"

#include <initializer_list>

// How a key or button is asked: went down this step, is held, came up this step.
enum class NavForm { Pressed, Held, Released };

// The step's view of the platform and the text field.
struct NavKeys {
    QXObjectBase* self;
    QXObjectBase* other;
    bool android;  // os_type is 4: letter, numpad and command keys use Android's codes
    bool editing;  // editing_text: a text field has the keyboard
};
// The view for the calling instance.
NavKeys Nav_Keys(QXObjectBase* self, QXObjectBase* other);
// A key asked in the given form through the keyboard wrappers.
bool Nav_Key(const NavKeys& k, NavForm form, double key);

// Whether there are gamepad slots to scan (gamepad_devices above the epsilon), and their count.
bool Nav_HasSlots();
double Nav_SlotCount();
// The button (or axis) code of slot i in a per-slot table global (gp_padu_2, gp_axislh_2, ...);
// false when the table holds no code for the slot (the remapping has not filled it).
bool Nav_TableCode(int32_t table, double slot, RValue* code);
// A pad's button from a per-slot table asked in the given form (false without a code).
bool Nav_PadButton(const NavKeys& k, NavForm form, double slot, int32_t table);
// A pad's axis from a per-slot table (0 without a code).
double Nav_PadAxis(const NavKeys& k, double slot, int32_t table);

// Element i of an array variable as a flag (false when it has no such element).
bool Nav_ElementSet(RValue* array, double i);
// Records the device of the navigation: was_gamepad and gamepad_mode both 1 or both 0.
void Nav_SetDevice(bool gamepad);
// Sets a script's result to 1 or 0 and returns it.
RValue* Nav_Answer(RValue* result, bool answer);

// The first of the keys that answers in the given form (asked in order, stopping at a true one).
bool Nav_AnyKey(const NavKeys& k, NavForm form, std::initializer_list<double> keys);
// The confirm keys: Space and Z (not while a text field has the keyboard), then Enter (on Android
// the numeric-pad Enter, then Enter).
bool Nav_ConfirmKeys(const NavKeys& k, NavForm form);
// The first slot (from 0) on which one of two buttons from per-slot tables came up: on a hit
// gamepad_mode = 1 and no further slot is asked.
bool Nav_FirstPadReleased(const NavKeys& k, int32_t table1, int32_t table2);
// A pad's confirm: its first face button, or its start button while no dialog is open, or on
// Android its button 39 asked of the engine directly.
bool Nav_ConfirmPad(const NavKeys& k, NavForm form, double slot);
