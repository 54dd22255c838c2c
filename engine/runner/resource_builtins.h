// runner/resource_builtins.h: the legacy sound asset builtins (sound_exists .. sound_delete and
// audio_delete), the script builtins (script_exists, script_get_name, script_get_text,
// script_execute), the timeline builtins and asset_get_index / asset_get_type.
#pragma once

// Each registers its set (the resource registration calls them in its order).
void RegisterLegacySoundAssetBuiltins();
void RegisterScriptBuiltins();
void RegisterTimelineBuiltins();
void RegisterAssetLookupBuiltins();
// Installs the name lookups of sprites, sounds, backgrounds, fonts and shaders that
// asset_get_index resolves names through (start-up).
void ResourceBuiltins_InstallNameLookups();
