// game/objects/obj_player/hero_support.cpp: the hero's shared helpers: its camera's variables,
// its sounds through the game's audio wrappers, the touchdown sound and the snow track.
#include "framework/game_assets.h"
#include "framework/neighbour_scripts.h"
#include "objects/obj_player/hero.h"

#include <algorithm>

namespace {
// The instance id the hero keeps its camera under.
int32_t Camera(QXObjectBase* hero) { return int32_t(Game_InstanceReal(hero, iv::my_projection)); }

// The name the audio wrapper is given with a sound (it does not use it).
const char* SoundName(int32_t sound)
{
    switch (sound) {
    case kSndJump: return "snd_jump";
    case kSndJump2: return "snd_jump_2";
    case kSndCeilingHit: return "snd_ceiling_hit";
    case kSndLand: return "snd_land";
    case kSndLevelFinish: return "snd_level_finish";
    case kSndIceSkate: return "snd_ice_skate";
    case kSndIceHop: return "snd_ice_hop";
    case kSndTeleport: return "snd_teleport";
    case kSndParachute: return "snd_parachute";
    case kSndCrumbleRock: return "snd_crumble_rock";
    case kSndRainPuddle: return "snd_rain_puddle";
    default: return "";
    }
}
}  // namespace

// A camera variable as a number; one the camera has not set (or a missing camera) reads as 0.
double Hero_CameraGet(QXObjectBase* hero, int32_t slot)
{
    GameValue v;
    Game_GetTargetSlot(Camera(hero), slot, v.p());
    return !Game_Holds(v.p()) ? 0 : rvalue_real(v.p());
}

// Writes a camera variable.
void Hero_CameraSet(QXObjectBase* hero, int32_t slot, double v)
{
    GameValue value(v);
    Game_SetTargetSlot(Camera(hero), slot, value.p());
}

// audio_play_sound_2(sound, 1, loop, name).
double Hero_Play(QXObjectBase* self, QXObjectBase* other, int32_t sound, bool loop)
{
    GameValue s{double(sound)}, priority(1.0), looping(loop ? 1.0 : 0.0), name(SoundName(sound));
    return Game_ScriptReal(cll_Script_audio_play_sound_2, self, other, {s.p(), priority.p(), looping.p(), name.p()});
}

void Hero_LeaveFloor(QXObjectBase* self, QXObjectBase* other, double boost, int32_t sound)
{
    Game_SetInstanceReal(self, iv::parachute_mode, 0);
    Game_SetInstanceReal(self, iv::jumping, 1);
    Game_SetInstanceReal(self, iv::jump_or_fall, 1);
    Game_SetInstanceReal(self, iv::z, std::max(Game_InstanceReal(self, iv::z), Game_InstanceReal(self, iv::fall_to) + 0.1));
    Game_SetInstanceReal(self, iv::z_jump, 0);
    Game_SetInstanceReal(self, iv::boost, boost);
    if (Game_Greater(Game_GlobalReal(gv::effects_vol), 0))
        Hero_Play(self, other, sound, false);
}

// audio_is_playing_id_2(voice) as a condition.
bool Hero_Playing(QXObjectBase* self, QXObjectBase* other, double voice)
{
    GameValue v(voice);
    return Game_ScriptReal(cll_Script_audio_is_playing_id_2, self, other, {v.p()}) > 0.5;
}

// The touchdown sound of a stride or a landing.
void Hero_TouchdownSound(QXObjectBase* self, QXObjectBase* other, bool ice)
{
    if (!Game_Greater(Game_GlobalReal(gv::effects_vol), 0) || !Game_Equal(Game_InstanceReal(self, iv::my_hop_sound), -1))
        return;
    int32_t sound = kSndLand;
    if (ice) {
        sound = kSndIceHop;
    } else {
        GameValue x(Game_BuiltinReal(self, bv::x)), y(Game_BuiltinReal(self, bv::y)), puddle{double(kObjRainPuddle)};
        if (Game_CallReal(bf::place_meeting, self, other, {x.p(), y.p(), puddle.p()}) > 0.5)
            sound = kSndRainPuddle;
    }
    Game_SetInstanceReal(self, iv::my_hop_sound, Hero_Play(self, other, sound, false));
}

// scr_create_snow_track().
void Hero_SnowTrack(QXObjectBase* self, QXObjectBase* other) { Game_Script(g_NeighbourScripts.create_snow_track, self, other); }
