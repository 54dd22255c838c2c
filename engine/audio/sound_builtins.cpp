// audio/sound_builtins.cpp: the legacy sound builtins over the legacy sound table and sound
// hardware, and the CD and media-command builtins, which answer fixed values on this platform.
// They open the registration of the audio area's builtins.
#include "audio/sound_hardware.h"
#include "audio/sound_table.h"

#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/error.h"
#include "core/rvalue.h"

namespace {
// Gates: "both" is the no-audio switch or the audio system being in use; "no-audio" the switch.
bool GateBoth() { return g_SoundSettings.noAudio || g_SoundSettings.newAudio; }
bool GateNoAudio() { return g_SoundSettings.noAudio; }

// Reads the arguments after the index by their readers ('i' int32, 'r' real, 'f' float, 's'
// text), so wrong kinds are reported; their values do nothing on this platform.
void ReadRest(RValue* args, int argc, const char* kinds)
{
    for (int i = 1; kinds[i - 1] && i < argc; ++i)
        switch (kinds[i - 1]) {
        case 'i': (void)arg_int32(args, i); break;
        case 'r': (void)arg_real(args, i); break;
        case 'f': (void)arg_float(args, i); break;
        default: (void)arg_string(args, i); break;
        }
}

// The index check: the record of argument 0 with its hardware sound id (loaded on first use), or
// null after "Sound does not exist.".
CSound* CheckedSound(RValue* args, int32_t* id)
{
    CSound* s = Sound_Data(arg_int32(args, 0));
    if (!s) {
        runtime_error("Sound does not exist.", false);
        return nullptr;
    }
    *id = s->GetSoundId();
    return s;
}

// sound_play and sound_loop: start, then apply the record's volume.
void PlayChecked(RValue* args, bool loop)
{
    int32_t id;
    if (GateBoth())
        return;
    if (CSound* s = CheckedSound(args, &id)) {
        Sound_Play(s->fileName, id, loop);
        Sound_SetVolume(id, 1, float(s->volume));
    }
}

void F_SoundPlay(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* args) { PlayChecked(args, false); }
void F_SoundLoop(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* args) { PlayChecked(args, true); }

void F_SoundStop(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* args)
{
    int32_t id;
    if (GateBoth())
        return;
    if (CSound* s = CheckedSound(args, &id))
        Sound_Stop(s->fileName, id);
}

void F_SoundStopAll(RValue*, QXObjectBase*, QXObjectBase*, int, RValue*)
{
    if (!GateBoth())
        Sound_StopAll();
}

// 0/1; a missing record answers 0 without an error.
void F_SoundIsPlaying(RValue* result, QXObjectBase*, QXObjectBase*, int, RValue* args)
{
    if (GateBoth())
        return;
    CSound* s = Sound_Data(arg_int32(args, 0));
    rvalue_set_real(result, s && Sound_IsPlaying(s->fileName, s->GetSoundId()) ? 1.0 : 0.0);
}

// Stores the volume in the record, so later plays start at it.
void F_SoundVolume(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* args)
{
    int32_t id;
    if (GateBoth())
        return;
    if (CSound* s = CheckedSound(args, &id)) {
        const double volume = arg_real(args, 1);
        s->volume = volume;
        Sound_SetVolume(id, 1, float(volume));
    }
}

// A fade over milliseconds; the record's volume is not changed.
void F_SoundFade(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* args)
{
    int32_t id;
    if (GateBoth())
        return;
    if (CheckedSound(args, &id)) {
        const double volume = arg_real(args, 1);
        Sound_SetVolume(id, arg_int32(args, 2), float(volume));
    }
}

void F_SoundBackgroundTempo(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* args)
{
    if (!GateBoth())
        (void)arg_real(args, 0);
}

void F_SoundGlobalVolume(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* args)
{
    if (!GateBoth())
        Sound_SetGlobalVolume(arg_float(args, 0));
}

void F_SoundSetSearchDirectory(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* args)
{
    if (!GateBoth())
        (void)arg_string(args, 0);
}

// The index-checked builtins that do nothing more here, by gate and argument kinds.
template <bool NoAudioGateOnly, const char* Kinds>
void F_CheckedNothing(RValue*, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    int32_t id;
    if (NoAudioGateOnly ? GateNoAudio() : GateBoth())
        return;
    if (CheckedSound(args, &id))
        ReadRest(args, argc, Kinds);
}

constexpr char kPan[] = "r";
constexpr char kEffectSet[] = "i";
constexpr char kChorus[] = "rrrriri";
constexpr char kCompressor[] = "rrrrrr";
constexpr char kEcho[] = "rrrri";
constexpr char kGargle[] = "ii";
constexpr char kEqualizer[] = "rrr";
constexpr char kReverb[] = "rrrr";
constexpr char kXyz[] = "rrr";
constexpr char kDistance[] = "rr";
constexpr char kCone[] = "rrriir";

// CD audio: none on this platform.
void F_Nothing(RValue*, QXObjectBase*, QXObjectBase*, int, RValue*) {}
void F_One(RValue* result, QXObjectBase*, QXObjectBase*, int, RValue*) { rvalue_set_real(result, 1); }
void F_Zero(RValue* result, QXObjectBase*, QXObjectBase*, int, RValue*) { rvalue_set_real(result, 0); }
void F_ZeroInt(RValue* result, QXObjectBase*, QXObjectBase*, int, RValue* args)
{
    (void)arg_int32(args, 0);
    rvalue_set_real(result, 0);
}
void F_ReadInt(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* args) { (void)arg_int32(args, 0); }
void F_ReadTwoInts(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* args)
{
    (void)arg_int32(args, 0);
    (void)arg_int32(args, 1);
}
void F_MciCommand(RValue* result, QXObjectBase*, QXObjectBase*, int, RValue*) { RValue_SetString(result, ""); }
}  // namespace

// The legacy sound, CD and media-command builtins, the first 42 of the audio area.
void RegisterLegacySoundBuiltins()
{
    register_builtin("sound_play", F_SoundPlay, 1, 0);
    register_builtin("sound_loop", F_SoundLoop, 1, 0);
    register_builtin("sound_stop", F_SoundStop, 1, 0);
    register_builtin("sound_stop_all", F_SoundStopAll, 0, 0);
    register_builtin("sound_isplaying", F_SoundIsPlaying, 1, 0);
    register_builtin("sound_volume", F_SoundVolume, 2, 0);
    register_builtin("sound_fade", F_SoundFade, 3, 0);
    register_builtin("sound_pan", F_CheckedNothing<false, kPan>, 2, 0);
    register_builtin("sound_background_tempo", F_SoundBackgroundTempo, 1, 0);
    register_builtin("sound_global_volume", F_SoundGlobalVolume, 1, 0);
    register_builtin("sound_set_search_directory", F_SoundSetSearchDirectory, 1, 0);
    register_builtin("sound_effect_set", F_CheckedNothing<false, kEffectSet>, 2, 1);
    register_builtin("sound_effect_chorus", F_CheckedNothing<false, kChorus>, 8, 1);
    register_builtin("sound_effect_compressor", F_CheckedNothing<false, kCompressor>, 7, 1);
    register_builtin("sound_effect_echo", F_CheckedNothing<false, kEcho>, 6, 1);
    register_builtin("sound_effect_flanger", F_CheckedNothing<false, kChorus>, 8, 1);
    register_builtin("sound_effect_gargle", F_CheckedNothing<false, kGargle>, 3, 1);
    register_builtin("sound_effect_equalizer", F_CheckedNothing<false, kEqualizer>, 4, 1);
    register_builtin("sound_effect_reverb", F_CheckedNothing<false, kReverb>, 5, 1);
    register_builtin("sound_3d_set_sound_position", F_CheckedNothing<false, kXyz>, 4, 1);
    register_builtin("sound_3d_set_sound_velocity", F_CheckedNothing<true, kXyz>, 4, 1);
    register_builtin("sound_3d_set_sound_distance", F_CheckedNothing<true, kDistance>, 3, 1);
    register_builtin("sound_3d_set_sound_cone", F_CheckedNothing<true, kCone>, 7, 1);
    register_builtin("cd_init", F_Nothing, 0, 1);
    register_builtin("cd_present", F_One, 0, 1);
    register_builtin("cd_number", F_Zero, 0, 1);
    register_builtin("cd_playing", F_Zero, 0, 1);
    register_builtin("cd_paused", F_Zero, 0, 1);
    register_builtin("cd_track", F_Zero, 0, 1);
    register_builtin("cd_length", F_Zero, 0, 1);
    register_builtin("cd_track_length", F_ZeroInt, 1, 1);
    register_builtin("cd_position", F_Zero, 0, 1);
    register_builtin("cd_track_position", F_Zero, 0, 1);
    register_builtin("cd_play", F_ReadTwoInts, 2, 1);
    register_builtin("cd_stop", F_Nothing, 0, 1);
    register_builtin("cd_pause", F_Nothing, 0, 1);
    register_builtin("cd_resume", F_Nothing, 0, 1);
    register_builtin("cd_set_position", F_ReadInt, 1, 1);
    register_builtin("cd_set_track_position", F_ReadInt, 1, 1);
    register_builtin("cd_open_door", F_Nothing, 0, 1);
    register_builtin("cd_close_door", F_Nothing, 0, 1);
    register_builtin("MCI_command", F_MciCommand, 1, 1);
}
