// game/scripts/menu/keys.h: what the name field and its key script share: lighting an on-screen
// key by its instance id.
#pragma once
#include "framework/game_assets.h"
#include "framework/game_code.h"

// The on-screen key (obj_button) whose id is key drawn lit (on 1) or dark (on 0). The key is
// found among the buttons by id, so placed keys (whose ids are their numbers in the room) are
// found as well as made ones.
inline void Keys_Blink(QXObjectBase* self, QXObjectBase* other, double key, double on)
{
    Game_With(kObjButton, self, other, [key, on](QXObjectBase* b, QXObjectBase*) {
        if (Game_Equal(Game_BuiltinReal(b, bv::id), key))
            rvalue_set_real(Game_Instance(b, iv::blink), on);
    });
}
