// game/scripts/navigate/navigate_direction.h: the directional navigation queries: one direction's
// keys, d-pad table, stick tables and gate, and the three forms (a new press, held, let go) that
// the eight direction scripts are made of.
#pragma once
#include "scripts/navigate/navigate_input.h"

// One direction of the menu highlight.
struct NavDirection {
    double arrow, letter, numpad;                // engine key codes
    double androidLetter, androidNumpad;         // Android's codes of the letter and numpad keys
    int32_t dpad;                                // per-slot table of the d-pad button
    int32_t stickLeft, stickRight;               // per-slot tables of the two sticks' axes
    double sign;                                 // -1: the negative end of the axes (up, left)
    int32_t gate;                                // can_nav_*: open while no pad pushes this way
    int32_t held;                                // held_left or held_right of the controller (-1 none)
};
extern const NavDirection kNavUp, kNavDown, kNavLeft, kNavRight;

// Stick thresholds: a press and a release, and held.
constexpr double kNavStickPress = 0.455, kNavStickHeld = 0.6;

// Which scripts ask the keys before the pads, and which scan the slots from the last down.
enum class NavOrder { KeysThenPads, PadsThenKeys };

// The query of direction d in the given form: the keyboard and every slot, with the gate of the
// direction for the press and release forms, the device flags and the held elements.
bool Nav_Direction(QXObjectBase* self, QXObjectBase* other, const NavDirection& d, NavForm form, NavOrder order,
                   bool descending);
