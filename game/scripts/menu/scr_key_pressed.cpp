// game/scripts/menu/scr_key_pressed.cpp: scr_key_pressed: one key of the name entry: the name
// field's text grows by the key's character or loses its last one within the field's length
// limit, a key sound (or the refusal sound) plays, the field's frame flashes grey (red when
// refused) for five steps, and a key typed on the physical keyboard lights its on-screen twin.
#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "scripts/menu/keys.h"

namespace {
constexpr double kSndKeyFail = 27, kSndKey1 = 28, kSndKey2 = 29;
constexpr double kAccepted = 13421772, kRefused = 255, kFlashSteps = 5;

// The key sound (either click, even odds) or the refusal buzz, priority 1, not looping.
void Sound(QXObjectBase* self, QXObjectBase* other, bool accepted)
{
    const double sound = accepted ? Game_NativeReal(bn::choose, self, other, {kSndKey1, kSndKey2}) : kSndKeyFail;
    GameValue s(sound), priority(1.0), loop(0.0), name(accepted ? "snd_key" : "snd_key_fail");
    Game_Script(cll_Script_audio_play_sound_2, self, other, {s.p(), priority.p(), loop.p(), name.p()});
}

// The field's feedback: the frame's colour and its alarm 0.
void Flash(QXObjectBase* field, double colour)
{
    rvalue_set_real(Game_Instance(field, iv::outline), colour);
    GameValue steps(kFlashSteps);
    Game_SetBuiltinVar(field, bv::alarm, steps.p(), 0);
}


// The field (the first obj_menu_text_edit), null when the screen has none.
QXObjectBase* Field(QXObjectBase* self, QXObjectBase* other)
{
    QXObjectBase* found = nullptr;
    Game_With(kObjMenuTextEdit, self, other, [&found](QXObjectBase* f, QXObjectBase*) {
        if (!found)
            found = f;
    });
    return found;
}
}  // namespace

// (key text: one character, " " or "" for delete; light the on-screen twin) -> 0.
RValue* cll_Script_scr_key_pressed(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc, RValue** args)
{
    ScopedStackFrame frame("cll_Script_scr_key_pressed", 0);
    Game_ResultZero(result);
    RValue* key = Game_Arg(argc, args, 0);
    const bool light = rvalue_real(Game_Arg(argc, args, 1)) > 0.5;
    GameValue empty("");
    const bool erase = Game_ValueEqual(key, empty.p());
    if (QXObjectBase* field = Field(self, other)) {
        RValue* text = Game_Instance(field, iv::text);
        const double length = Game_CallReal(bf::string_length, self, other, {text});
        bool accepted;
        if (erase) {
            accepted = Game_Greater(length, 0);
            if (accepted) {
                GameValue position(length), count(1.0), shorter;
                Game_Call(bf::string_delete, self, other, shorter.p(), {text, position.p(), count.p()});
                rvalue_assign(text, shorter.p());
            }
        } else {
            accepted = Game_Less(length, rvalue_real(Game_Instance(field, iv::text_max_size)));
            if (accepted)
                rvalue_add_assign(text, key);
        }
        Sound(self, other, accepted);
        Flash(field, accepted ? kAccepted : kRefused);
    }
    if (!light)
        return result;
    // The on-screen twin: the previous one goes dark, then the first key with the same label.
    RValue* lit = Game_Instance(self, iv::my_button);
    if (!Game_Equal(rvalue_real(lit), -1)) {
        Keys_Blink(self, other, rvalue_real(lit), 0);
        rvalue_set_real(lit, -1);
    }
    GameValue space(" ");
    RValue* label = erase ? Game_Global(gv::str_delete) : Game_ValueEqual(key, space.p()) ? Game_Global(gv::str_space) : nullptr;
    double twin = -1;
    Game_With(kObjButton, self, other, [&](QXObjectBase* b, QXObjectBase*) {
        if (!Game_Equal(twin, -1))
            return;
        RValue* t = Game_Instance(b, iv::text);
        if ((!erase && Game_ValueEqual(t, key)) || (label && Game_ValueEqual(t, label)))
            twin = Game_BuiltinReal(b, bv::id);
    });
    if (!Game_Equal(twin, -1)) {
        Keys_Blink(self, other, twin, 1);
        rvalue_set_real(lit, twin);
    }
    return result;
}
