// game/scripts/settings/scr_volume_setting_changed.cpp: scr_volume_setting_changed: the step of a
// volume slider: the value wraps at 0 and 100, is applied, shown and stored at once.
#include "framework/game_code.h"

#include <cstring>

namespace {
// True when two values hold the same text.
bool SameText(RValue* a, RValue* b)
{
    // The kind is checked before pStr is read, since the pointer has meaning only for a string.
    // Values that are not text, or have none, compare as different.
    return rvalue_kind(a) == VALUE_STRING && rvalue_kind(b) == VALUE_STRING && a->pStr && b->pStr && a->pStr->m_text &&
           b->pStr->m_text && std::strcmp(a->pStr->m_text, b->pStr->m_text) == 0;
}
}  // namespace

// (label, step) -> 0; self is the slider.
RValue* cll_Script_scr_volume_setting_changed(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc,
                                              RValue** args)
{
    ScopedStackFrame frame("cll_Script_scr_volume_setting_changed", 0);
    Game_ResultZero(result);
    RValue* label = Game_Arg(argc, args, 0);
    RValue* value = Game_Instance(self, iv::value);
    // The step is added to the slider's own variable in place, so a negative step lowers it.
    rvalue_add_assign(value, Game_Arg(argc, args, 1));
    const double v = rvalue_real(value);
    // Passing an end jumps to the other one and drops the remainder: 95 plus 10 gives 0, and 0
    // minus 10 gives 100. Exactly 0 or 100 stays.
    if (Game_Less(v, 0))
        rvalue_set_real(value, 100);
    else if (Game_Greater(v, 100))
        rvalue_set_real(value, 0);
    // Copied after the wrap, so the bar matches the value that is applied and stored.
    rvalue_assign(Game_Instance(self, iv::bar_value), value);

    GameValue name;
    RValue* user = Game_Global(gv::user);
    cll_Script_save_file_name(self, other, name.p(), 1, &user);
    Game_Script(cll_Script_open_savefile, self, other, {name.p()});
    const struct {
        int32_t text;
        CompiledScriptFn apply;
        const char* key;
    } kSliders[] = {{gv::str_music_vol, cll_Script_audio_set_music_volume, "Music"},
                    {gv::str_effects_vol, cll_Script_audio_set_effects_volume, "Effects"}};
    for (const auto& s : kSliders) {
        // The slider is recognised by its label's text, so the caller must pass the same string
        // the global holds. With no match, value and bar_value have still changed, but no volume
        // is applied or stored.
        if (!SameText(label, Game_Global(s.text)))
            continue;
        GameValue number, pattern("%%"), gain(rvalue_real(value) / 100), section("Settings"), key(s.key);
        Game_Call(bf::string, self, other, number.p(), {value});
        // The shown text is rebuilt from the global template, whose "%%" stays in place for the
        // next step; replacing within the slider's own text would find no placeholder the second
        // time.
        Game_Call(bf::string_replace, self, other, Game_Instance(self, iv::text), {Game_Global(s.text), pattern.p(), number.p()});
        Game_Script(s.apply, self, other, {gain.p()});
        // The 0 to 100 value is stored, not the gain, because Settings_ApplyOpen divides by 100
        // when it loads: 70 is applied as 0.7 and saved as 70.
        Game_Script(cll_Script_ini_write_real2, self, other, {section.p(), key.p(), value});
        break;
    }
    GameValue one(1.0);
    Game_Script(cll_Script_close_savefile, self, other, {one.p()});
    return result;
}
