// runner/resource_builtins.cpp: the legacy sound asset, script, timeline and asset-lookup
// builtins. A query given an index that names nothing answers its default (-1, 0 or
// "<undefined>") without a message; the deletions report a bad index. With the audio system in
// use the legacy sound table is not: sound_exists and sound_get_name answer from the audio
// system and the builtins that change sounds do nothing.
#include "runner/resource_builtins.h"

#include "assets/background.h"
#include "assets/font.h"
#include "assets/sprite.h"
#include "audio/audio_system.h"
#include "audio/sound_table.h"
#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/console.h"
#include "core/constant_table.h"
#include "core/error.h"
#include "core/rvalue.h"
#include "core/script_hooks.h"
#include "graphics/shader_table.h"
#include "object/game_object.h"
#include "object/path.h"
#include "object/script.h"
#include "runner/header.h"
#include "runner/room_table.h"
#include "runner/timeline.h"

#include <algorithm>

#define BUILTIN(name) \
    static void name([[maybe_unused]] RValue* result, [[maybe_unused]] QXObjectBase* self, \
                     [[maybe_unused]] QXObjectBase* other, [[maybe_unused]] int argc, [[maybe_unused]] RValue* args)

namespace {
// The most arguments script_execute hands a script.
constexpr int kScriptArgsMax = 15;

// The audio system is in use (the legacy sound table is not).
bool NewAudio() { return g_SoundSettings.newAudio; }
// Argument i as an int32.
int32_t I(RValue* args, int i) { return arg_int32(args, i); }
// 1 or 0.
void SetFlag(RValue* result, bool on) { rvalue_set_real(result, on ? 1 : 0); }
// A deletion by index: a bad index reports message and gives 0, else 1 or 0 from the deletion.
void DeleteChecked(RValue* result, int32_t index, bool (*exists)(int32_t), bool (*remove)(int32_t),
                   const char* message)
{
    if (!exists(index)) {
        runtime_error(message, false);
        rvalue_set_real(result, 0);
        return;
    }
    SetFlag(result, remove(index));
}

// ---- Legacy sounds

// sound_exists (ind): 1 or 0.
BUILTIN(F_SoundExists)
{
    SetFlag(result, NewAudio() ? Audio_Exists(I(args, 0)) : Sound_Exists(I(args, 0)));
}
// sound_get_name and sound_name (ind).
BUILTIN(F_SoundGetName)
{
    RValue_SetString(result, NewAudio() ? Audio_GetName(I(args, 0)) : Sound_Name(I(args, 0)));
}
// sound_get_kind (ind): the record's kind, -1 for a bad index.
BUILTIN(F_SoundGetKind)
{
    const CSound* s = Sound_Data(I(args, 0));
    rvalue_set_real(result, s ? s->kind : -1);
}
// sound_get_preload (ind): 1 when the record preloads.
BUILTIN(F_SoundGetPreload)
{
    const CSound* s = Sound_Data(I(args, 0));
    SetFlag(result, s && s->preload);
}
// sound_discard (ind): the sound leaves the play list.
BUILTIN(F_SoundDiscard)
{
    if (CSound* s = NewAudio() ? nullptr : Sound_Data(I(args, 0)))
        s->FreeSound();
}
// sound_restore (ind): the sound is loaded into the play list again.
BUILTIN(F_SoundRestore)
{
    if (CSound* s = NewAudio() ? nullptr : Sound_Data(I(args, 0)))
        s->LoadSound();
}
// sound_add (fname, kind, preload): the new index, -1 when the file could not be read.
BUILTIN(F_SoundAdd)
{
    if (NewAudio())
        return;
    const char* file = arg_string(args, 0);
    rvalue_set_real(result, Sound_Add(file, I(args, 1), arg_bool(args, 2)));
}
// sound_replace (ind, fname, kind, preload).
BUILTIN(F_SoundReplace)
{
    if (NewAudio())
        return;
    const int32_t index = I(args, 0);
    const char* file = arg_string(args, 1);
    SetFlag(result, Sound_Exists(index) && Sound_Replace(index, file, I(args, 2), arg_bool(args, 3)));
}
// sound_delete and audio_delete (ind).
BUILTIN(F_SoundDelete)
{
    if (!NewAudio())
        DeleteChecked(result, I(args, 0), Sound_Exists, Sound_Delete, "Trying to delete non-existing sound.");
}

// ---- Scripts

// script_exists (ind): 1 or 0.
BUILTIN(F_ScriptExists)
{
    SetFlag(result, Script_Exists(I(args, 0)));
}
// script_get_name (ind).
BUILTIN(F_ScriptGetName)
{
    RValue_SetString(result, Script_GetName(I(args, 0)));
}
// script_get_text (ind): the stored source, empty in a compiled game or for a bad index.
BUILTIN(F_ScriptGetText)
{
    RValue_SetString(result, Script_GetText(Script_Get(I(args, 0))));
}
// script_execute (ind, arguments...): at most 15 arguments reach the script, as copies.
BUILTIN(F_ScriptExecute)
{
    if (argc < 1)
        return;
    const ScriptObjectHooks& hooks = g_ScriptObjectHooks;
    if (g_GameHeader.scriptObjects && hooks.is_callable && hooks.method_call && hooks.is_callable(&args[0])) {
        hooks.method_call(self, result, &args[0], argc - 1, args + 1);
        return;
    }
    const int32_t index = I(args, 0);
    if (!Script_Exists(index)) {
        runtime_error("Trying to execute non-existing script.", false);
        return;
    }
    const int32_t count = std::min(argc, kScriptArgsMax + 1) - 1;
    RValue copies[kScriptArgsMax];
    for (int32_t k = 0; k < count; ++k)
        rvalue_init_copy(&copies[k], &args[k + 1]);
    ScriptArguments arguments{count, copies};
    RValue value;
    rvalue_set_undefined(&value);
    Script_Execute(index, self, other, count, &value, &arguments);  // frees the copies
    if (Error_GetCodeErrorFlag())
        runtime_error(Error_GetLastError(), false);
    rvalue_set_undefined(result);
    rvalue_adopt(result, &value);
}

// ---- Timelines

// The timeline of argument 0, or null.
CTimeLine* TimelineArg(RValue* args) { return Timeline_Get(I(args, 0)); }

// timeline_exists (ind): 1 or 0.
BUILTIN(F_TimelineExists)
{
    SetFlag(result, Timeline_Exists(I(args, 0)));
}
// timeline_get_name and timeline_name (ind).
BUILTIN(F_TimelineGetName)
{
    RValue_SetString(result, Timeline_GetName(I(args, 0)));
}
// timeline_add (): the new timeline's index.
BUILTIN(F_TimelineAdd)
{
    rvalue_set_real(result, Timeline_Add());
}
// timeline_delete (ind).
BUILTIN(F_TimelineDelete)
{
    DeleteChecked(result, I(args, 0), Timeline_Exists, Timeline_Delete, "Trying to delete non-existing timeline.");
}
// timeline_moment_clear (ind, step).
BUILTIN(F_TimelineMomentClear)
{
    if (CTimeLine* t = TimelineArg(args))
        t->ClearMoment(I(args, 1));
}
// timeline_clear (ind): every moment removed.
BUILTIN(F_TimelineClear)
{
    if (CTimeLine* t = TimelineArg(args))
        t->Clear();
}
// timeline_moment_add (ind, step, code text): deprecated, does nothing.
BUILTIN(F_TimelineMomentAdd)
{
    g_OutputConsole->Output("timeline_moment_add :: deprecated function\n");
}
// timeline_moment_add_script (ind, step, script): a new moment, or the script for the moment
// already at that step.
BUILTIN(F_TimelineMomentAddScript)
{
    CTimeLine* t = TimelineArg(args);
    if (!t)
        return;
    const int32_t step = I(args, 1), script = I(args, 2);
    if (t->FindMomentIndex(step) < 0)
        t->AddMoment(step, script);
    else
        t->SetMomentScript(step, script);
}
// timeline_size (ind): the number of moments, -1 for a bad index.
BUILTIN(F_TimelineSize)
{
    const CTimeLine* t = TimelineArg(args);
    rvalue_set_real(result, t ? t->MomentCount() : -1);
}
// timeline_max_moment (ind): the last moment's time (0 without moments), -1 for a bad index.
BUILTIN(F_TimelineMaxMoment)
{
    const CTimeLine* t = TimelineArg(args);
    rvalue_set_real(result, !t ? -1 : t->MomentCount() > 0 ? t->GetTime(t->MomentCount() - 1) : 0);
}

// ---- Any asset by name

// asset_get_index (name): the first asset of that name, else a constant's value, else -1.
BUILTIN(F_AssetGetIndex)
{
    resolve_name(arg_string(args, 0), result);
}

// The legacy or audio-system sound of a name.
int SoundOrAudio(const char* name) { return Sound_Find(name) >= 0 ? 0 : Audio_FindSound(name); }

// asset_get_type (name): the kind of the first table, in this order, holding an asset of that name.
BUILTIN(F_AssetGetType)
{
    struct Kind {
        AssetNameLookup find;
        int type;
    };
    static const Kind kKinds[] = {
        {Object_FindByName, 0}, {Sprite_Find, 1},           {SoundOrAudio, 2},        {Background_Find, 4},
        {Path_FindByName, 5},   {Font_Find, 7},             {Timeline_FindByName, 8}, {Script_FindByName, 6},
        {Room_FindByName, 3},   {Shader_Find, 10},
    };
    const char* name = arg_string(args, 0);
    int type = -1;
    for (const Kind& k : kKinds)
        if (name && k.find(name) >= 0) {
            type = k.type;
            break;
        }
    rvalue_set_real(result, type);
}
}  // namespace

// Registers the legacy sound asset builtins.
void RegisterLegacySoundAssetBuiltins()
{
    register_builtin("sound_exists", F_SoundExists, 1);
    register_builtin("sound_get_name", F_SoundGetName, 1);
    register_builtin("sound_name", F_SoundGetName, 1);
    register_builtin("sound_get_kind", F_SoundGetKind, 1);
    register_builtin("sound_get_preload", F_SoundGetPreload, 1);
    register_builtin("sound_discard", F_SoundDiscard, 1);
    register_builtin("sound_restore", F_SoundRestore, 1);
    register_builtin("sound_add", F_SoundAdd, 3);
    register_builtin("sound_replace", F_SoundReplace, 4);
    register_builtin("sound_delete", F_SoundDelete, 1);
    register_builtin("audio_delete", F_SoundDelete, 1);
}

// Registers the script builtins.
void RegisterScriptBuiltins()
{
    register_builtin("script_exists", F_ScriptExists, 1);
    register_builtin("script_get_name", F_ScriptGetName, 1);
    register_builtin("script_get_text", F_ScriptGetText, 1);
    register_builtin("script_execute", F_ScriptExecute, -1);
}

// Registers the timeline builtins.
void RegisterTimelineBuiltins()
{
    register_builtin("timeline_exists", F_TimelineExists, 1);
    register_builtin("timeline_get_name", F_TimelineGetName, 1);
    register_builtin("timeline_name", F_TimelineGetName, 1);
    register_builtin("timeline_add", F_TimelineAdd, 0);
    register_builtin("timeline_delete", F_TimelineDelete, 1);
    register_builtin("timeline_moment_clear", F_TimelineMomentClear, 2);
    register_builtin("timeline_clear", F_TimelineClear, 1);
    register_builtin("timeline_moment_add", F_TimelineMomentAdd, 3);
    register_builtin("timeline_moment_add_script", F_TimelineMomentAddScript, 3);
    register_builtin("timeline_size", F_TimelineSize, 1);
    register_builtin("timeline_max_moment", F_TimelineMaxMoment, 1);
}

// Registers asset_get_index and asset_get_type.
void RegisterAssetLookupBuiltins()
{
    register_builtin("asset_get_index", F_AssetGetIndex, 1);
    register_builtin("asset_get_type", F_AssetGetType, 1);
}

// The asset tables resolve_name looks names up in beside objects, scripts, paths, timelines and
// rooms: sprites, legacy and audio-system sounds, backgrounds, fonts and shaders.
void ResourceBuiltins_InstallNameLookups()
{
    Constant_SetAssetLookup(ASSET_LOOKUP_SPRITE, Sprite_Find);
    Constant_SetAssetLookup(ASSET_LOOKUP_SOUND, Sound_Find);
    Constant_SetAssetLookup(ASSET_LOOKUP_AUDIO, Audio_FindSound);
    Constant_SetAssetLookup(ASSET_LOOKUP_BACKGROUND, Background_Find);
    Constant_SetAssetLookup(ASSET_LOOKUP_FONT, Font_Find);
    Constant_SetAssetLookup(ASSET_LOOKUP_SHADER, Shader_Find);
}
