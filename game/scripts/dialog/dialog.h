// game/scripts/dialog/dialog.h: what the dialog scripts share: the "no text" test of a caption and
// the captions of the open dialog.
#pragma once
#include "framework/game_code.h"

// A caption is present unless it is the empty text (a value that is not a text counts as one).
inline bool Dialog_HasText(RValue* v)
{
    GameValue empty("");
    return !Game_ValueEqual(v, empty.p());
}

// A variable of the first obj_dialog instance (undefined when none is open) into out.
void Dialog_First(int32_t slot, RValue* out);
