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

#define BUILTIN(name) static void name(RValue* result, QXObjectBase* self, QXObjectBase* other, int argc, RValue* args)

namespace {
// The most arguments script_execute hands a script.
constexpr int kScriptArgsMax = 15;

bool NewAudio() { return g_SoundSettings.newAudio; }
int32_t I(RValue* args, int i) { return arg_int32(args, i); }
void SetFlag(RValue* result, bool on) { rvalue_set_real(result, on ? 1 : 0); }

// ---- Legacy sounds

BUILTIN(F_SoundExists)
{
    (void)self, (void)other, (void)argc;
    SetFlag(result, NewAudio() ? Audio_Exists(I(args, 0)) : Sound_Exists(I(args, 0)));
}
BUILTIN(F_SoundGetName)
{
    (void)self, (void)other, (void)argc;
    RValue_SetString(result, NewAudio() ? Audio_GetName(I(args, 0)) : Sound_Name(I(args, 0)));
}
BUILTIN(F_SoundGetKind)
{
    (void)self, (void)other, (void)argc;
    const CSound* s = Sound_Data(I(args, 0));
    rvalue_set_real(result, s ? s->kind : -1);
}
BUILTIN(F_SoundGetPreload)
{
    (void)self, (void)other, (void)argc;
    const CSound* s = Sound_Data(I(args, 0));
    SetFlag(result, s && s->preload);
}
// sound_discard (ind): the sound leaves the play list.
BUILTIN(F_SoundDiscard)
{
    (void)result, (void)self, (void)other, (void)argc;
    if (CSound* s = NewAudio() ? nullptr : Sound_Data(I(args, 0)))
        s->FreeSound();
}
// sound_restore (ind): the sound is loaded into the play list again.
BUILTIN(F_SoundRestore)
{
    (void)result, (void)self, (void)other, (void)argc;
    if (CSound* s = NewAudio() ? nullptr : Sound_Data(I(args, 0)))
        s->LoadSound();
}
// sound_add (fname, kind, preload): the new index, -1 when the file could not be read.
BUILTIN(F_SoundAdd)
{
    (void)self, (void)other, (void)argc;
    if (NewAudio())
        return;
    const char* file = arg_string(args, 0);
    rvalue_set_real(result, Sound_Add(file, I(args, 1), arg_bool(args, 2)));
}
// sound_replace (ind, fname, kind, preload).
BUILTIN(F_SoundReplace)
{
    (void)self, (void)other, (void)argc;
    if (NewAudio())
        return;
    const int32_t index = I(args, 0);
    const char* file = arg_string(args, 1);
    SetFlag(result, Sound_Exists(index) && Sound_Replace(index, file, I(args, 2), arg_bool(args, 3)));
}
// sound_delete and audio_delete (ind).
BUILTIN(F_SoundDelete)
{
    (void)self, (void)other, (void)argc;
    if (NewAudio())
        return;
    const int32_t index = I(args, 0);
    if (!Sound_Exists(index)) {
        runtime_error("Trying to delete non-existing sound.", false);
        rvalue_set_real(result, 0);
        return;
    }
    SetFlag(result, Sound_Delete(index));
}

// ---- Scripts

BUILTIN(F_ScriptExists)
{
    (void)self, (void)other, (void)argc;
    SetFlag(result, Script_Exists(I(args, 0)));
}
BUILTIN(F_ScriptGetName)
{
    (void)self, (void)other, (void)argc;
    RValue_SetString(result, Script_GetName(I(args, 0)));
}
BUILTIN(F_ScriptGetText)
{
    (void)self, (void)other, (void)argc;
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

BUILTIN(F_TimelineExists)
{
    (void)self, (void)other, (void)argc;
    SetFlag(result, Timeline_Exists(I(args, 0)));
}
BUILTIN(F_TimelineGetName)
{
    (void)self, (void)other, (void)argc;
    RValue_SetString(result, Timeline_GetName(I(args, 0)));
}
BUILTIN(F_TimelineAdd)
{
    (void)self, (void)other, (void)argc, (void)args;
    rvalue_set_real(result, Timeline_Add());
}
BUILTIN(F_TimelineDelete)
{
    (void)self, (void)other, (void)argc;
    const int32_t index = I(args, 0);
    if (!Timeline_Exists(index)) {
        runtime_error("Trying to delete non-existing timeline.", false);
        rvalue_set_real(result, 0);
        return;
    }
    SetFlag(result, Timeline_Delete(index));
}
// timeline_moment_clear (ind, step).
BUILTIN(F_TimelineMomentClear)
{
    (void)result, (void)self, (void)other, (void)argc;
    if (CTimeLine* t = TimelineArg(args))
        t->ClearMoment(I(args, 1));
}
BUILTIN(F_TimelineClear)
{
    (void)result, (void)self, (void)other, (void)argc;
    if (CTimeLine* t = TimelineArg(args))
        t->Clear();
}
BUILTIN(F_TimelineMomentAdd)
{
    (void)result, (void)self, (void)other, (void)argc, (void)args;
    g_OutputConsole->Output("timeline_moment_add :: deprecated function\n");
}
// timeline_moment_add_script (ind, step, script): a new moment, or the script for the moment
// already at that step.
BUILTIN(F_TimelineMomentAddScript)
{
    (void)result, (void)self, (void)other, (void)argc;
    CTimeLine* t = TimelineArg(args);
    if (!t)
        return;
    const int32_t step = I(args, 1), script = I(args, 2);
    if (t->FindMomentIndex(step) < 0)
        t->AddMoment(step, script);
    else
        t->SetMomentScript(step, script);
}
BUILTIN(F_TimelineSize)
{
    (void)self, (void)other, (void)argc;
    const CTimeLine* t = TimelineArg(args);
    rvalue_set_real(result, t ? t->MomentCount() : -1);
}
BUILTIN(F_TimelineMaxMoment)
{
    (void)self, (void)other, (void)argc;
    const CTimeLine* t = TimelineArg(args);
    rvalue_set_real(result, !t ? -1 : t->MomentCount() > 0 ? t->GetTime(t->MomentCount() - 1) : 0);
}

// ---- Any asset by name

// asset_get_index (name): the first asset of that name, else a constant's value, else -1.
BUILTIN(F_AssetGetIndex)
{
    (void)self, (void)other, (void)argc;
    resolve_name(arg_string(args, 0), result);
}

// The legacy or audio-system sound of a name.
int SoundOrAudio(const char* name) { return Sound_Find(name) >= 0 ? 0 : Audio_FindSound(name); }

// asset_get_type (name): the kind of the first table, in this order, holding an asset of that name.
BUILTIN(F_AssetGetType)
{
    (void)self, (void)other, (void)argc;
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

void RegisterScriptBuiltins()
{
    register_builtin("script_exists", F_ScriptExists, 1);
    register_builtin("script_get_name", F_ScriptGetName, 1);
    register_builtin("script_get_text", F_ScriptGetText, 1);
    register_builtin("script_execute", F_ScriptExecute, -1);
}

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
