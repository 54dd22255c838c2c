// game/objects/obj_company_logo/splash.cpp: the splash screen: the company logo shown for a
// 240-step countdown (cut short by confirm or a click once a language is known), then the fade
// to the title screen with one of the four title tracks.
#include "framework/game_assets.h"
#include "framework/game_code.h"

#include <algorithm>

namespace {
// The title tracks: sound asset and name.
struct TitleTrack {
    double sound;
    const char* name;
};
constexpr TitleTrack kTitleTracks[] = {{18, "snd_music_1_2"}, {20, "snd_music_2_2"}, {21, "snd_music_3_1"}, {23, "snd_music_4_1"}};

// Whether a language has been chosen (global is_spanish is not -1).
bool LanguageKnown() { return !Game_Equal(rvalue_real(Game_Global(gv::is_spanish)), -1); }

// alarm[0] of self set to a number.
void SetCountdown(QXObjectBase* self, double steps)
{
    GameValue v(steps);
    Game_SetBuiltinVar(self, bv::alarm, v.p(), 0);
}
}  // namespace

// Room Start: 2D mode, the 240-step countdown, shown.
void cll_Object_obj_company_logo_Other_4(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_company_logo_Other_4", 1);
    GameValue off(0.0);
    Game_Script(cll_Script_d3d_set_enabled, self, other, {off.p()});
    SetCountdown(self, 240);
    GameValue shown(1.0);
    Game_SetBuiltinVar(self, bv::visible, shown.p());
}

// Step: skip by confirm, quit by the quit key, fog off.
void cll_Object_obj_company_logo_Step_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_company_logo_Step_0", 1);
    if (LanguageKnown() && Game_Greater(Game_BuiltinReal(self, bv::alarm, 0), 1) &&
        Game_ScriptReal(cll_Script_scr_navigate_skip, self, other) > 0.5)
        SetCountdown(self, 1);
    if (Game_ScriptReal(cll_Script_scr_navigate_quit_game, self, other) > 0.5)
        Game_Script(cll_Script_game_end2, self, other);
    GameValue zero(0.0);
    Game_Script(cll_Script_d3d_fog_enabled, self, other, {zero.p(), zero.p()});
}

// Global left release: skip once a language is known.
void cll_Object_obj_company_logo_Mouse_56(QXObjectBase* self, [[maybe_unused]] QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_company_logo_Mouse_56", 1);
    if (LanguageKnown())
        SetCountdown(self, 1);
}

// Alarm 0: unless a fade runs, fade to the title screen and start a title track, looping.
void cll_Object_obj_company_logo_Alarm_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_company_logo_Alarm_0", 1);
    if (Game_True(Game_Global(gv::pause_for_transition)))
        return;
    GameValue title{double(kRoomTitleScreen)};
    Game_Script(cll_Script_room_goto_2, self, other, {title.p()});
    const double track = Game_NativeReal(bn::choose, self, other,
                                         {kTitleTracks[0].sound, kTitleTracks[1].sound, kTitleTracks[2].sound, kTitleTracks[3].sound});
    const char* name = "";
    for (const TitleTrack& t : kTitleTracks)
        if (Game_Equal(t.sound, track))
            name = t.name;
    GameValue sound(track), priority(1.0), loop(1.0), label(name);
    Game_Script(cll_Script_audio_play_sound_2, self, other, {sound.p(), priority.p(), loop.p(), label.p()});
}

// Draw: the logo as a centred square, the smaller window side / 2.27 but at least 345 pixels.
void cll_Object_obj_company_logo_Draw_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_company_logo_Draw_0", 1);
    if (!LanguageKnown())
        return;
    const double w = rvalue_real(Game_Global(gv::width)), h = rvalue_real(Game_Global(gv::height));
    const double side = std::max(345.0, (Game_Less(h, w) ? h : w) / 2.27);
    GameValue logo{double(kBackgroundLogo)}, x(w / 2 - side / 2), y(h / 2 - side / 2), size(side);
    Game_CallDiscard(bf::draw_background_stretched, self, other, {logo.p(), x.p(), y.p(), size.p(), size.p()});
}
