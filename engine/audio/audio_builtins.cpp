// audio/audio_builtins.cpp: the audio_* builtins: each reads its arguments, calls one operation
// of the audio system and turns the answer into the script result. With -noaudio every one but
// audio_stop_recording returns at once, reading nothing.
#include "audio/audio_system.h"
#include "audio/sound_services.h"

#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/console.h"
#include "core/rvalue.h"

namespace {
using Args = RValue*;
// Gives each builtin below the same signature, so they can all be passed to register_builtin. The
// two objects and the int are left unnamed, so no body can use them. result and args are
// maybe_unused because some bodies touch only one of them, or neither.
#define AUDIO_FN(name) \
    void name([[maybe_unused]] RValue* result, QXObjectBase*, QXObjectBase*, int, [[maybe_unused]] RValue* args)
// The return leaves the enclosing builtin, not just the macro, and result stays as the caller
// passed it. The do/while (0) makes the macro a single statement that takes a semicolon.
#define NO_AUDIO_RETURN                                                                                                \
    do {                                                                                                               \
        if (g_SoundSettings.noAudio)                                                                                   \
            return;                                                                                                    \
    } while (0)
// Numbers are set before any argument is read.
#define NUMBER_RESULT rvalue_set_real(result, 0)

// The cast to uint32_t has to come before the one to double, or a mask with its top bit set would
// read back negative: -1 becomes 4294967295 and stays a positive number.
double Mask(int32_t mask) { return double(uint32_t(mask)); }

// Sets a vector of listener or emitter which (the first argument when indexed, else listener
// 0) from the next three arguments.
void SetVector(RValue* args, bool indexed, void (*set)(int32_t which, float x, float y, float z))
{
    // The index is read only for indexed builtins; otherwise args[0] is already the x value.
    const int32_t which = indexed ? arg_int32(args, 0) : 0;
    // Position of x in the arguments: 1 after an index (x, y, z at 1 to 3), 0 without one (0 to
    // 2).
    const int first = indexed ? 1 : 0;
    // Locals keep the reads in script order, because declarators are evaluated left to right,
    // while arguments written inside the call to set would be evaluated in an unspecified order.
    const double x = arg_real(args, first), y = arg_real(args, first + 1), z = arg_real(args, first + 2);
    set(which, float(x), float(y), float(z));
}
AUDIO_FN(F_ListenerPosition)
{
    NO_AUDIO_RETURN;
    // The form without an index: three arguments, applied to listener 0.
    SetVector(args, false, Audio_ListenerSetPosition);
}
AUDIO_FN(F_ListenerVelocity)
{
    NO_AUDIO_RETURN;
    SetVector(args, false, Audio_ListenerSetVelocity);
}
// Reads six reals from first into an orientation.
void ReadOrientation(RValue* args, int first, float out[6])
{
    // Arguments first to first + 5 go to out[0] to out[5] in order: three for the look-at
    // direction, then three for up.
    for (int i = 0; i < 6; ++i)
        out[i] = float(arg_real(args, first + i));
}
AUDIO_FN(F_ListenerOrientation)
{
    NO_AUDIO_RETURN;
    // Left uninitialised because ReadOrientation fills all six entries before the array is passed
    // on.
    float o[6];
    ReadOrientation(args, 0, o);
    Audio_ListenerSetOrientation(0, o);
}
AUDIO_FN(F_EmitterPosition)
{
    NO_AUDIO_RETURN;
    // With indexed true, args[0] is the emitter and the vector starts at args[1].
    SetVector(args, true, Audio_EmitterSetPosition);
}
AUDIO_FN(F_EmitterVelocity)
{
    NO_AUDIO_RETURN;
    SetVector(args, true, Audio_EmitterSetVelocity);
}
AUDIO_FN(F_System)
{
    NO_AUDIO_RETURN;
    // No zero is stored beforehand, since there is no argument to read between entry and this
    // write.
    rvalue_set_real(result, Audio_IsAvailable() ? 1 : 0);
}
AUDIO_FN(F_EmitterCreate)
{
    NO_AUDIO_RETURN;
    // The answer is the emitter's index, which scripts pass back as the first argument of the
    // other emitter builtins, or -1 when the audio system is off.
    rvalue_set_real(result, Audio_CreateEmitter());
}
AUDIO_FN(F_EmitterFree)
{
    NO_AUDIO_RETURN;
    Audio_FreeEmitter(arg_int32(args, 0));
}
AUDIO_FN(F_PlaySound)
{
    NO_AUDIO_RETURN;
    // Puts 0 in result while the arguments are still being read; the last line replaces it with
    // the real answer.
    NUMBER_RESULT;
    const int32_t sound = arg_int32(args, 0);
    const double priority = arg_real(args, 1);
    const int32_t loop = arg_int32(args, 2);
    // The script order is sound, priority, loop, but the call takes loop before priority. Keep the
    // named locals when changing this, since int32_t and double convert silently if swapped.
    rvalue_set_real(result, Audio_PlaySound(sound, loop, priority));
}
AUDIO_FN(F_PlaySoundOn)
{
    NO_AUDIO_RETURN;
    NUMBER_RESULT;
    // Here loop comes before priority in the script arguments, the reverse of F_PlaySound, with
    // the emitter in front.
    const int32_t e = arg_int32(args, 0), sound = arg_int32(args, 1), loop = arg_int32(args, 2);
    const double priority = arg_real(args, 3);
    rvalue_set_real(result, Audio_PlaySoundOn(e, sound, loop, priority));
}
AUDIO_FN(F_PlaySoundAt)
{
    NO_AUDIO_RETURN;
    NUMBER_RESULT;
    const int32_t sound = arg_int32(args, 0);
    // Script arguments 1 to 6 land in v[0] to v[5]; the sound is argument 0, loop is 7 and
    // priority is 8, nine in all.
    double v[6];
    for (int i = 0; i < 6; ++i)
        v[i] = arg_real(args, 1 + i);
    const int32_t loop = arg_int32(args, 7);
    const double priority = arg_real(args, 8);
    // The six reals keep their script order, but loop, read after them, moves up to second place
    // in the call.
    rvalue_set_real(result, Audio_PlaySoundAt(sound, loop, v[0], v[1], v[2], v[3], v[4], v[5], priority));
}
// A builtin that reads one int32 and calls op.
template <void (*Op)(int32_t)>
AUDIO_FN(F_IntCall)
{
    NO_AUDIO_RETURN;
    // Op is a template parameter, so each instantiation is an ordinary function with the builtin
    // signature. Nothing is written to result, unlike F_IntZero, which answers 0.
    Op(arg_int32(args, 0));
}
// A builtin that calls op without arguments.
template <void (*Op)()>
AUDIO_FN(F_Call)
{
    NO_AUDIO_RETURN;
    Op();
}
// A builtin that reads one int32 and answers 0/1 from op.
template <bool (*Op)(int32_t)>
AUDIO_FN(F_IntBool)
{
    NO_AUDIO_RETURN;
    NUMBER_RESULT;
    // The bool is turned into the number 1 or 0, so the script gets a real and not a separate
    // boolean kind.
    rvalue_set_real(result, Op(arg_int32(args, 0)) ? 1 : 0);
}
// A builtin that reads one int32 and answers op's number.
template <typename R, R (*Op)(int32_t)>
AUDIO_FN(F_IntNumber)
{
    NO_AUDIO_RETURN;
    NUMBER_RESULT;
    // R covers int32_t, float and double answers. Signed values keep their sign, so an error
    // answer of -1 reaches the script as -1; masks go through F_IntMask instead.
    rvalue_set_real(result, double(Op(arg_int32(args, 0))));
}
// A builtin that reads one int32, calls op and answers the number 0.
template <void (*Op)(int32_t)>
AUDIO_FN(F_IntZero)
{
    NO_AUDIO_RETURN;
    NUMBER_RESULT;
    // Op returns nothing, so the 0 stored by NUMBER_RESULT is what the script receives.
    Op(arg_int32(args, 0));
}
// Masks read back as unsigned 32-bit numbers.
template <int32_t (*Op)(int32_t)>
AUDIO_FN(F_IntMask)
{
    NO_AUDIO_RETURN;
    NUMBER_RESULT;
    // Same path as F_IntNumber except for Mask, which keeps bit 31 from turning the answer
    // negative.
    rvalue_set_real(result, Mask(Op(arg_int32(args, 0))));
}
AUDIO_FN(F_MasterGain)
{
    NO_AUDIO_RETURN;
    // The form without an index: the gain is argument 0 and goes to listener 0. F_SetMasterGain
    // takes the listener first.
    Audio_SetMasterGain(0, float(arg_real(args, 0)));
}
AUDIO_FN(F_EmitterGain)
{
    NO_AUDIO_RETURN;
    // Read into a local first so that the emitter is read before the gain; the one read left
    // inside the call then has no order to compete with.
    const int32_t e = arg_int32(args, 0);
    Audio_EmitterSetGain(e, float(arg_real(args, 1)));
}
AUDIO_FN(F_EmitterPitch)
{
    NO_AUDIO_RETURN;
    const int32_t e = arg_int32(args, 0);
    Audio_EmitterSetPitch(e, float(arg_real(args, 1)));
}
AUDIO_FN(F_EmitterFalloff)
{
    NO_AUDIO_RETURN;
    const int32_t e = arg_int32(args, 0);
    // The order is reference distance, maximum distance, rolloff factor, the same as the
    // parameters of Audio_EmitterSetFalloff.
    const double r = arg_real(args, 1), m = arg_real(args, 2), f = arg_real(args, 3);
    Audio_EmitterSetFalloff(e, float(r), float(m), float(f));
}
// The deprecated music builtins: one console line, no arguments read.
template <const char* Line, bool Zero>
AUDIO_FN(F_Deprecated)
{
    NO_AUDIO_RETURN;
    // Line is passed as data for "%s", so a percent sign in a message would be printed and not
    // taken as a format.
    g_OutputConsole->Output("%s", Line);
    if (Zero)
        rvalue_set_real(result, 0);
}
// These are named arrays because a string literal cannot be a template argument, while the address
// of an object with static storage can.
constexpr char kPlayMusic[] = "audio_play_music :: deprecated function\n";
constexpr char kStopMusic[] = "audio_stop_music :: deprecated function\n";
constexpr char kPauseMusic[] = "audio_pause_music :: deprecated function\n";
constexpr char kResumeMusic[] = "audio_resume_music :: deprecated function\n";
constexpr char kMusicIsPlaying[] = "audio_music_is_playing :: deprecated function\n";
constexpr char kMusicGain[] = "audio_music_gain :: deprecated function\n";

AUDIO_FN(F_SoundGain)
{
    NO_AUDIO_RETURN;
    const int32_t id = arg_int32(args, 0);
    const float gain = arg_float(args, 1);
    const int32_t ms = arg_int32(args, 2);
    // The script gives gain before the time, and the call takes the time before the gain, so the
    // last two change places here.
    Audio_SetSoundGain(id, ms, gain);
}
AUDIO_FN(F_SoundPitch)
{
    NO_AUDIO_RETURN;
    const int32_t id = arg_int32(args, 0);
    Audio_SetSoundPitch(id, arg_float(args, 1));
}
// F_Call accepts only functions without parameters, so this wrapper fixes the argument of
// Audio_StopAll at 0.
void StopAllSoft() { Audio_StopAll(0); }
// An emitter vector component.
template <bool (*Op)(int32_t, float*), int Axis>
AUDIO_FN(F_EmitterAxis)
{
    NO_AUDIO_RETURN;
    NUMBER_RESULT;
    // Needs no initial value: both getters used with this template write all three components,
    // with zeros when there is no emitter.
    float v[3];
    // The bool answer is dropped on purpose of the zero fill: a bad emitter index simply reads as
    // 0 on each axis.
    Op(arg_int32(args, 0), v);
    rvalue_set_real(result, v[Axis]);
}
// Unlike F_ListenerPosition, this takes a listener index in front of the vector.
// Audio_ListenerSetPosition ignores any index but 0.
AUDIO_FN(F_ListenerSetPosition)
{
    NO_AUDIO_RETURN;
    SetVector(args, true, Audio_ListenerSetPosition);
}
AUDIO_FN(F_ListenerSetVelocity)
{
    NO_AUDIO_RETURN;
    SetVector(args, true, Audio_ListenerSetVelocity);
}
AUDIO_FN(F_ListenerSetOrientation)
{
    NO_AUDIO_RETURN;
    const int32_t l = arg_int32(args, 0);
    float o[6];
    // Starts at 1 because the listener index takes argument 0, so the six reals are arguments 1 to
    // 6.
    ReadOrientation(args, 1, o);
    Audio_ListenerSetOrientation(l, o);
}
AUDIO_FN(F_SetMasterGain)
{
    NO_AUDIO_RETURN;
    const int32_t l = arg_int32(args, 0);
    // The gain is not limited here; Audio_SetMasterGain turns negative values into 0 and ignores
    // listeners other than 0.
    Audio_SetMasterGain(l, float(arg_real(args, 1)));
}
AUDIO_FN(F_GetName)
{
    NO_AUDIO_RETURN;
    // NUMBER_RESULT is left out because the answer is a string; result is written once, after the
    // argument has been read.
    RValue_SetString(result, Audio_GetName(arg_int32(args, 0)));
}
AUDIO_FN(F_GroupName)
{
    NO_AUDIO_RETURN;
    RValue_SetString(result, AudioGroup_GetName(arg_int32(args, 0)));
}
AUDIO_FN(F_SetTrackPosition)
{
    NO_AUDIO_RETURN;
    const int32_t id = arg_int32(args, 0);
    Audio_SetTrackPos(id, arg_float(args, 1));
}
AUDIO_FN(F_GroupSetGain)
{
    NO_AUDIO_RETURN;
    const int32_t group = arg_int32(args, 0);
    const float gain = arg_float(args, 1);
    // Script order is group, gain, then the int32 in argument 2, which the call wants before the
    // gain. The gain is read into a local first to keep the reads in script order.
    Audio_SetGroupGain(group, arg_int32(args, 2), gain);
}
AUDIO_FN(F_CreateBufferSound)
{
    NO_AUDIO_RETURN;
    NUMBER_RESULT;
    // All six arguments are int32, so a loop reads them in order and they are passed on in the
    // same order.
    int32_t a[6];
    for (int i = 0; i < 6; ++i)
        a[i] = arg_int32(args, i);
    rvalue_set_real(result, Audio_CreateBufferSound(a[0], a[1], a[2], a[3], a[4], a[5]));
}
AUDIO_FN(F_CreatePlayQueue)
{
    NO_AUDIO_RETURN;
    NUMBER_RESULT;
    // One declaration with three declarators reads the arguments strictly left to right.
    const int32_t type = arg_int32(args, 0), rate = arg_int32(args, 1), channels = arg_int32(args, 2);
    rvalue_set_real(result, Audio_CreatePlayQueue(type, rate, channels));
}
AUDIO_FN(F_QueueSound)
{
    NO_AUDIO_RETURN;
    NUMBER_RESULT;
    int32_t a[4];
    for (int i = 0; i < 4; ++i)
        a[i] = arg_int32(args, i);
    rvalue_set_real(result, Audio_QueueSound(a[0], a[1], a[2], a[3]));
}
// The one audio builtin that acts under -noaudio.
AUDIO_FN(F_StopRecording)
{
    // Set first, as in the other number builtins, but with no early return before it, so result is
    // a number whatever the noAudio setting is.
    NUMBER_RESULT;
    rvalue_set_real(result, Audio_StopRecording(arg_int32(args, 0)));
}
AUDIO_FN(F_GetRecorderCount)
{
    NO_AUDIO_RETURN;
    rvalue_set_real(result, Audio_GetRecorderCount());
}
AUDIO_FN(F_SetSoundListenerMask)
{
    NO_AUDIO_RETURN;
    const int32_t id = arg_int32(args, 0);
    // The mask goes in as a signed int32 and is read back through F_IntMask as an unsigned number.
    Audio_SetSoundListenerMask(id, arg_int32(args, 1));
}
AUDIO_FN(F_EmitterSetListenerMask)
{
    NO_AUDIO_RETURN;
    const int32_t e = arg_int32(args, 0);
    Audio_EmitterSetListenerMask(e, arg_int32(args, 1));
}
AUDIO_FN(F_GetListenerMask)
{
    NO_AUDIO_RETURN;
    // Takes no argument, so it cannot use F_IntMask and calls Mask itself.
    rvalue_set_real(result, Mask(Audio_GetListenerMask()));
}
AUDIO_FN(F_GetListenerCount)
{
    NO_AUDIO_RETURN;
    rvalue_set_real(result, Audio_GetListenerCount());
}
AUDIO_FN(F_CreateSyncGroup)
{
    NO_AUDIO_RETURN;
    NUMBER_RESULT;
    // Only values above zero count as true: 1 and 2 pass true, 0 and -1 pass false.
    rvalue_set_real(result, Audio_CreateSyncGroup(arg_int32(args, 0) > 0));
}
AUDIO_FN(F_PlayInSyncGroup)
{
    NO_AUDIO_RETURN;
    NUMBER_RESULT;
    const int32_t group = arg_int32(args, 0);
    // The group is read into a local first so that it is read before the second argument.
    rvalue_set_real(result, Audio_PlayInSyncGroup(group, arg_int32(args, 1)));
}
AUDIO_FN(F_CreateStream)
{
    NO_AUDIO_RETURN;
    NUMBER_RESULT;
    rvalue_set_real(result, Audio_CreateStream(arg_string(args, 0)));
}
AUDIO_FN(F_Debug)
{
    NO_AUDIO_RETURN;
    NUMBER_RESULT;
    // Values above zero pass true. Nothing comes back from the call, so the script gets the 0 set
    // above.
    Audio_Debug(arg_int32(args, 0) > 0);
}
// Has exactly the bool (int32_t) type F_IntBool asks for; a function with another return type or
// more parameters would not match the template.
bool StartLoad(int32_t g) { return AudioGroup_StartLoad(g); }
int32_t ListenerMaskOf(int32_t id) { return Audio_GetSoundListenerMask(id); }
float EmitterGain(int32_t e) { return Audio_EmitterGetGain(e); }
// When no emitter is found the script sees a pitch of 1 from here, but a gain of 0 from
// EmitterGain.
float EmitterPitch(int32_t e) { return Audio_EmitterGetPitch(e); }
}  // namespace

// Declared outside the unnamed namespace, since inside it the name would mean a separate function
// local to this file.
void RegisterLegacySoundBuiltins();

// The audio area's builtins: the legacy set, then the audio system's, in their fixed order.
void RegisterSoundBuiltins()
{
    RegisterLegacySoundBuiltins();
    // A builtin becomes known only through its line here. The three arguments are x, y and z;
    // audio_listener_set_position below has a fourth for the listener index.
    register_builtin("audio_listener_position", F_ListenerPosition, 3, 1);
    register_builtin("audio_listener_velocity", F_ListenerVelocity, 3, 1);
    register_builtin("audio_listener_orientation", F_ListenerOrientation, 6, 1);
    register_builtin("audio_emitter_position", F_EmitterPosition, 4, 1);
    register_builtin("audio_emitter_velocity", F_EmitterVelocity, 4, 1);
    register_builtin("audio_system", F_System, 0, 1);
    register_builtin("audio_emitter_create", F_EmitterCreate, 0, 1);
    register_builtin("audio_emitter_free", F_EmitterFree, 1, 1);
    register_builtin("audio_play_sound", F_PlaySound, 3, 1);
    register_builtin("audio_play_sound_on", F_PlaySoundOn, 4, 1);
    // The 9 agrees with F_PlaySoundAt, which reads indexes 0 to 8. When a body starts reading
    // another argument, change its number here too.
    register_builtin("audio_play_sound_at", F_PlaySoundAt, 9, 1);
    register_builtin("audio_falloff_set_model", F_IntCall<Audio_SetFalloffModel>, 1, 1);
    register_builtin("audio_stop_sound", F_IntCall<Audio_StopSound>, 1, 1);
    register_builtin("audio_pause_sound", F_IntCall<Audio_PauseSound>, 1, 1);
    register_builtin("audio_resume_sound", F_IntCall<Audio_ResumeSound>, 1, 1);
    register_builtin("audio_pause_all", F_Call<Audio_PauseAll>, 0, 1);
    register_builtin("audio_resume_all", F_Call<Audio_ResumeAll>, 0, 1);
    register_builtin("audio_is_playing", F_IntBool<Audio_IsPlaying>, 1, 1);
    register_builtin("audio_is_paused", F_IntBool<Audio_IsPaused>, 1, 1);
    register_builtin("audio_exists", F_IntBool<Audio_Exists>, 1, 1);
    register_builtin("audio_master_gain", F_MasterGain, 1, 1);
    register_builtin("audio_emitter_exists", F_IntBool<Audio_EmitterExists>, 1, 1);
    // The first template argument must be the exact return type of the function that follows,
    // because the type of Op is built from R. That is why int32_t, float and double vary between
    // these lines.
    register_builtin("audio_get_type", F_IntNumber<int32_t, Audio_GetType>, 1, 1);
    register_builtin("audio_emitter_gain", F_EmitterGain, 2, 1);
    register_builtin("audio_emitter_pitch", F_EmitterPitch, 2, 1);
    register_builtin("audio_emitter_falloff", F_EmitterFalloff, 4, 1);
    register_builtin("audio_channel_num", F_IntCall<Audio_SetChannelCount>, 1, 1);
    // With false as the second template argument the builtin prints its line and leaves result
    // alone.
    register_builtin("audio_play_music", F_Deprecated<kPlayMusic, false>, 2, 0);
    register_builtin("audio_stop_music", F_Deprecated<kStopMusic, false>, 0, 1);
    register_builtin("audio_pause_music", F_Deprecated<kPauseMusic, false>, 0, 1);
    register_builtin("audio_resume_music", F_Deprecated<kResumeMusic, false>, 0, 1);
    // The only deprecated entry with true: it asks a question, so it answers 0, meaning not
    // playing.
    register_builtin("audio_music_is_playing", F_Deprecated<kMusicIsPlaying, true>, 0, 1);
    register_builtin("audio_music_gain", F_Deprecated<kMusicGain, false>, 2, 1);
    register_builtin("audio_sound_gain", F_SoundGain, 3, 1);
    register_builtin("audio_sound_pitch", F_SoundPitch, 2, 1);
    register_builtin("audio_stop_all", F_Call<StopAllSoft>, 0, 1);
    register_builtin("audio_sound_length", F_IntNumber<double, Audio_SoundLength>, 1, 1);
    register_builtin("audio_emitter_get_gain", F_IntNumber<float, EmitterGain>, 1, 1);
    register_builtin("audio_emitter_get_pitch", F_IntNumber<float, EmitterPitch>, 1, 1);
    // The six position and velocity readers share one template: the getter picks the vector and
    // the number picks x, y or z as 0, 1 or 2.
    register_builtin("audio_emitter_get_x", F_EmitterAxis<Audio_EmitterGetPosition, 0>, 1, 1);
    register_builtin("audio_emitter_get_y", F_EmitterAxis<Audio_EmitterGetPosition, 1>, 1, 1);
    register_builtin("audio_emitter_get_z", F_EmitterAxis<Audio_EmitterGetPosition, 2>, 1, 1);
    register_builtin("audio_emitter_get_vx", F_EmitterAxis<Audio_EmitterGetVelocity, 0>, 1, 1);
    register_builtin("audio_emitter_get_vy", F_EmitterAxis<Audio_EmitterGetVelocity, 1>, 1, 1);
    register_builtin("audio_emitter_get_vz", F_EmitterAxis<Audio_EmitterGetVelocity, 2>, 1, 1);
    register_builtin("audio_listener_set_position", F_ListenerSetPosition, 4, 1);
    register_builtin("audio_listener_set_velocity", F_ListenerSetVelocity, 4, 1);
    register_builtin("audio_listener_set_orientation", F_ListenerSetOrientation, 7, 1);
    // The number is the id of a map built by Audio_GetListenerData on that call, or -1 for a
    // listener other than 0 or one that does not exist. Nothing here keeps the id, so it is up to
    // the script.
    register_builtin("audio_listener_get_data", F_IntNumber<int32_t, Audio_GetListenerData>, 1, 1);
    register_builtin("audio_set_master_gain", F_SetMasterGain, 2, 1);
    register_builtin("audio_get_master_gain", F_IntNumber<float, Audio_GetMasterGain>, 1, 1);
    register_builtin("audio_sound_get_gain", F_IntNumber<float, Audio_GetSoundGain>, 1, 1);
    register_builtin("audio_sound_get_pitch", F_IntNumber<float, Audio_GetSoundPitch>, 1, 1);
    register_builtin("audio_get_name", F_GetName, 1, 1);
    register_builtin("audio_sound_set_track_position", F_SetTrackPosition, 2, 1);
    register_builtin("audio_sound_get_track_position", F_IntNumber<double, Audio_GetTrackPos>, 1, 1);
    register_builtin("audio_group_load", F_IntBool<StartLoad>, 1, 0);
    register_builtin("audio_group_unload", F_IntBool<AudioGroup_Unload>, 1, 0);
    register_builtin("audio_group_is_loaded", F_IntBool<AudioGroup_IsLoaded>, 1, 0);
    register_builtin("audio_group_load_progress", F_IntNumber<int32_t, AudioGroup_LoadProgress>, 1, 0);
    register_builtin("audio_group_name", F_GroupName, 1, 0);
    register_builtin("audio_group_stop_all", F_IntCall<Audio_StopGroupSounds>, 1, 0);
    register_builtin("audio_group_set_gain", F_GroupSetGain, 3, 0);
    register_builtin("audio_create_buffer_sound", F_CreateBufferSound, 6, 0);
    register_builtin("audio_free_buffer_sound", F_IntNumber<int32_t, Audio_FreeBufferSound>, 1, 0);
    register_builtin("audio_create_play_queue", F_CreatePlayQueue, 3, 0);
    register_builtin("audio_free_play_queue", F_IntNumber<int32_t, Audio_FreePlayQueue>, 1, 0);
    register_builtin("audio_queue_sound", F_QueueSound, 4, 0);
    register_builtin("audio_start_recording", F_IntNumber<int32_t, Audio_StartRecording>, 1, 0);
    register_builtin("audio_stop_recording", F_StopRecording, 1, 0);
    register_builtin("audio_get_recorder_count", F_GetRecorderCount, 0, 0);
    register_builtin("audio_get_recorder_info", F_IntNumber<int32_t, Audio_GetRecorderInfo>, 1, 0);
    // The mask getters use F_IntMask where other int32 answers use F_IntNumber, so that a full
    // mask reads as 4294967295.
    register_builtin("audio_sound_get_listener_mask", F_IntMask<ListenerMaskOf>, 1, 1);
    register_builtin("audio_sound_set_listener_mask", F_SetSoundListenerMask, 2, 1);
    register_builtin("audio_emitter_get_listener_mask", F_IntMask<Audio_EmitterGetListenerMask>, 1, 1);
    register_builtin("audio_emitter_set_listener_mask", F_EmitterSetListenerMask, 2, 1);
    register_builtin("audio_get_listener_mask", F_GetListenerMask, 0, 1);
    // Changes the default mask that Audio_CreateEmitter copies, so emitters that already exist
    // keep their own.
    register_builtin("audio_set_listener_mask", F_IntCall<Audio_SetListenerMask>, 1, 1);
    register_builtin("audio_get_listener_info", F_IntNumber<int32_t, Audio_GetListenerInfo>, 1, 1);
    register_builtin("audio_get_listener_count", F_GetListenerCount, 0, 1);
    register_builtin("audio_create_sync_group", F_CreateSyncGroup, 1, 0);
    // F_IntZero and not F_IntCall, so the script gets a number back from these sync group calls
    // although the operations return nothing.
    register_builtin("audio_destroy_sync_group", F_IntZero<Audio_DestroySyncGroup>, 1, 0);
    register_builtin("audio_play_in_sync_group", F_PlayInSyncGroup, 4, 0);
    register_builtin("audio_start_sync_group", F_IntZero<Audio_StartSyncGroup>, 1, 0);
    register_builtin("audio_pause_sync_group", F_IntZero<Audio_PauseSyncGroup>, 1, 0);
    register_builtin("audio_resume_sync_group", F_IntZero<Audio_ResumeSyncGroup>, 1, 0);
    register_builtin("audio_stop_sync_group", F_IntZero<Audio_StopSyncGroup>, 1, 0);
    register_builtin("audio_sync_group_get_track_pos", F_IntNumber<double, Audio_SyncGroupGetTrackPos>, 1, 0);
    register_builtin("audio_sync_group_debug", F_IntZero<Audio_SyncGroupDebug>, 1, 0);
    register_builtin("audio_sync_group_is_playing", F_IntBool<Audio_SyncGroupIsPlaying>, 1, 0);
    register_builtin("audio_create_stream", F_CreateStream, 1, 0);
    register_builtin("audio_destroy_stream", F_IntNumber<int32_t, Audio_DestroyStream>, 1, 0);
    register_builtin("audio_debug", F_Debug, 1, 0);
}
