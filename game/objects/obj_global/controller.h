// game/objects/obj_global/controller.h: the sections of obj_global's Step event that live in
// units of their own: the room-change fade and the menu navigation by keys and gamepad.
#pragma once
#include "framework/game_code.h"

// The fade section: runs while a room change is in progress.
void Controller_Fade(QXObjectBase* self);
// The navigation section: moves the highlight, confirms on release, presses Back and Quit.
void Controller_Navigate(QXObjectBase* self, QXObjectBase* other);
