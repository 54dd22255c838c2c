// core/constant_table.h: the table of named constants: the engine's built-in constants, the
// platform's, and the names of the game's own option constants; lookups by name.
#pragma once
#include "core/rvalue.h"

// Appends an entry: a copy of the name and a copy of the value (strings shared).
void add_constant(const char* name, const RValue* value);
// Appends a number constant.
void add_real_constant(const char* name, double number);
// Appends a string constant holding a copy of text.
void add_string_constant(const char* name, const char* text);
// Registers the built-in constants (once, during start-up).
void init_builtin_constants();
// Registers one game constant name (trimmed; a letter or '_' then letters, digits, '_') with
// the value 0; an invalid name shows "Constant name %s  is not valid." in the modal error
// window and answers false.
bool add_user_constant(const char* name);
// The value of the newest entry whose name equals name ignoring letter case, or null.
const RValue* find_constant(const char* name);
// The value of a name as asset_get_index sees it: an asset's index, else the newest constant
// of exactly that name; false with -1 when neither knows it.
bool resolve_name(const char* name, RValue* out);
// Looks a name up among one kind of asset: its index, or -1.
using AssetNameLookup = int (*)(const char* name);
// The asset lookups resolve_name tries, in order (sprite, legacy sound, object, audio sound,
// background, path, font, timeline, script, room, shader); each area sets its own entry at
// start-up (Constant_SetAssetLookup).
enum AssetLookupKind {
    ASSET_LOOKUP_SPRITE, ASSET_LOOKUP_SOUND, ASSET_LOOKUP_OBJECT, ASSET_LOOKUP_AUDIO, ASSET_LOOKUP_BACKGROUND,
    ASSET_LOOKUP_PATH, ASSET_LOOKUP_FONT, ASSET_LOOKUP_TIMELINE, ASSET_LOOKUP_SCRIPT, ASSET_LOOKUP_ROOM,
    ASSET_LOOKUP_SHADER, ASSET_LOOKUP_COUNT
};
extern AssetNameLookup g_AssetNameLookups[ASSET_LOOKUP_COUNT];
// Installs (or, with null, removes) the lookup of one kind of asset.
void Constant_SetAssetLookup(AssetLookupKind kind, AssetNameLookup lookup);
// Number of entries in the table.
int constant_count();
// Entry n's name and value (borrowed), in registration order; false outside the table.
bool constant_get_info(int n, const char** name, const RValue** value);
// Frees every entry.
void free_constants();
