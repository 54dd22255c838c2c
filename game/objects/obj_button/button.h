// game/objects/obj_button/button.h: what the menu button's events share: the pointer against the
// button's rectangle and its two arrow triangles, the kind of pointer, and whether the button's
// input is live under the game's pause flags.
#pragma once
#include "framework/game_code.h"

// A number of the button.
inline double Button_Own(QXObjectBase* self, int32_t slot) { return rvalue_real(Game_Instance(self, slot)); }
inline void Button_Set(QXObjectBase* self, int32_t slot, double v) { rvalue_set_real(Game_Instance(self, slot), v); }

// The pointer (cursor_x, cursor_y) strictly inside the button's rectangle: a pointer on an edge,
// within the comparison epsilon, is outside.
bool Button_Inside(QXObjectBase* self);
// The pointer on the right or the left arrow's triangle, beside the button's ends.
bool Button_OnRightArrow(QXObjectBase* self, QXObjectBase* other);
bool Button_OnLeftArrow(QXObjectBase* self, QXObjectBase* other);
// A level's button on a level select (not Back): it shows the level's four badges at its right
// end, level the whole level number.
bool Button_ShowsBadges(QXObjectBase* self, double* level = nullptr);
// A touch platform: its pointer cannot hover (device_has_mouse_hoover).
bool Button_Touch(QXObjectBase* self, QXObjectBase* other);
// The button acts and shows its look: the game is not paused, or a dialog (not a room change)
// pauses it and the button belongs to that dialog.
bool Button_InputLive(QXObjectBase* self);
// Clears highlighted (and, when press is set, pressed) on every menu item.
void Button_ClearItems(QXObjectBase* self, QXObjectBase* other, bool press);
// Starts the fade to a room.
void Button_Goto(QXObjectBase* self, QXObjectBase* other, double room);
// Opens save n as the current ini document; closes it, written back when write is set.
void Button_OpenSave(QXObjectBase* self, QXObjectBase* other, RValue* n);
void Button_CloseSave(QXObjectBase* self, QXObjectBase* other, double write);
// Writes a number under a key of section "Main" of save 0 (the settings file).
void Button_WriteMain(QXObjectBase* self, QXObjectBase* other, const char* key, RValue* value);
// The action of a pressed button on the front screens (title, save slots, models, main menu,
// world and level selection), chosen by room and label; the other screens do nothing here.
void ButtonScreen_Act(QXObjectBase* self, QXObjectBase* other);
// The action of a pressed button on the set-up screens (two-player set-up, shared keyboard, touch
// layout, save naming); false in any other room.
bool ButtonSetup_Act(QXObjectBase* self, QXObjectBase* other);
// The action of a pressed button on the settings, view-controls, about and stats screens; false
// in any other room.
bool ButtonSettings_Act(QXObjectBase* self, QXObjectBase* other);
