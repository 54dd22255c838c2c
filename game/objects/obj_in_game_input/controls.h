// game/objects/obj_in_game_input/controls.h: the rule shared by an on-screen control's touches and
// its drawing: whether the control is usable now.
#pragma once
#include "object/object_base.h"

// Not paused, not disabled, allowed under menu key navigation and on this device (a touch screen,
// or a control enabled for the mouse).
bool Controls_Usable(QXObjectBase* self);
// The touch-layout editor's step of one control (in its room, in place of the touch phase).
void Controls_EditLayout(QXObjectBase* self, QXObjectBase* other);
