// runner/options.cpp: the OPTN chunk (both layouts, the "@@" constants) and the LANG chunk.
#include "runner/options.h"

#include "core/clock.h"
#include "core/constant_table.h"
#include "core/error.h"
#include "core/mem.h"
#include "core/string_util.h"
#include "graphics/draw_colour.h"
#include "graphics/window_state.h"
#include "object/game_settings.h"
#include "runner/command_line.h"
#include "runner/header.h"

#include <cstdlib>
#include <cstring>

GameOptions g_GameOptions;
LanguageTables g_Languages;

namespace {
// Older layout: which newer flag bit each of the 35 words sets (-1: a number or unread).
const int8_t kOldWordFlag[35] = {0, 1, 2, 3, 4, -1, 5, 6, -1, 7, -1, -1, -1, 8, -1, 9, 10, 11, 12, 13,
                                 14, -1, 15, 16, -1, -1, -1, 17, -1, 18, -1, 20, 21, 22, 23};

// Applies the engine's own flags from the flags word.
void ApplyFlags(GameOptions& o)
{
    o.fullScreen = (o.flags & 1) && !g_RunnerSettings.inAWindow;
    o.newAudio = (o.flags >> 2) & 1;
    o.showCursor = (o.flags >> 4) & 1;
    o.displayReset = (o.flags >> 7) & 1;
    o.errorsFatal = (o.flags >> 21) & 1;
    o.unsetMarker = (o.flags >> 22) & 1;
}

// Hands the collision options and the unset-variable marker to the objects area.
void ShareCollisionOptions(const GameOptions& o)
{
    g_ObjectSettings.fastCollisions = o.spatialCollisions;
    g_ObjectSettings.nearestBBox = o.rotatedBoxes;
    g_ObjectSettings.unsetMarker = o.unsetMarker;
}

// Reads the constant pairs at offset: consumes the engine's two, keeps the rest.
bool ReadConstants(ImageReader& img, const GameChunk& c, uint64_t at)
{
    GameOptions& o = g_GameOptions;
    const uint32_t n = img.U32(at);
    if (img.failure || uint64_t(n) * 8 > c.offset + uint64_t(c.length) - at - 4)
        return GameData_Fail(c.tag, "the %u option constants do not fit in the chunk", n);
    o.constantNames = n ? static_cast<char**>(MEM_CALLOC(n * sizeof(char*))) : nullptr;
    o.constantValues = n ? static_cast<char**>(MEM_CALLOC(n * sizeof(char*))) : nullptr;
    for (uint32_t i = 0; i < n; ++i) {
        const char* name = img.Text(img.U32(at + 4 + i * 8ull));
        const char* value = img.Text(img.U32(at + 8 + i * 8ull));
        if (img.failure)
            return GameData_Fail(c.tag, "option constant %u: %s", i, img.failure);
        if (!name)
            name = "";
        if (!value)
            value = "";
        if (std::strcmp(name, "@@SleepMargin") == 0) {
            Time_SetSleepMargin(std::atoi(value));
            continue;
        }
        if (std::strcmp(name, "@@DrawColour") == 0) {
            o.drawColour = uint32_t(std::strtoul(value, nullptr, 0));
            o.drawColourSet = true;
            GR_SetColourWord(o.drawColour);  // the whole word; the separate alpha byte stays
            continue;
        }
        if (std::strcmp(name, "VersionMajor") == 0)
            o.versionMajor = std::atoi(value);
        else if (std::strcmp(name, "VersionMinor") == 0)
            o.versionMinor = std::atoi(value);
        o.constantNames[o.constantCount] = String_Duplicate(name);
        o.constantValues[o.constantCount] = String_Duplicate(value);
        ++o.constantCount;
    }
    return true;
}
}  // namespace

// The defaults of every chunk pass.
void Options_SetDefaults()
{
    Options_Free();
    GameOptions& o = g_GameOptions;
    const uint32_t drawColour = o.drawColour;
    const bool drawColourSet = o.drawColourSet;
    o = GameOptions{};
    o.drawColour = drawColour;  // the draw colour is left as it was unless the chunk sets it
    o.drawColourSet = drawColourSet;
    o.flags = (1ull << 4) | (0x3Full << 9) | (1ull << 16) | (1ull << 18);
    ApplyFlags(o);
    o.spatialCollisions = g_GameHeader.version2;
    o.rotatedBoxes = g_GameHeader.version2;
    ShareCollisionOptions(o);
    g_RunnerSettings.showErrorWindows = true;
    Error_SetErrorWindows(!g_RunnerSettings.headless);
    Error_SetErrorsFatal(false);
}

// OPTN in the newer (first word below 0) or older layout.
bool Options_LoadChunk(ImageReader& img, const GameChunk& c)
{
    GameOptions& o = g_GameOptions;
    const uint64_t p = c.offset;
    Options_Free();
    const int32_t first = img.I32(p);
    if (first < 0) {
        if (c.length < 64)
            return GameData_Fail(c.tag, "the options are %u bytes, shorter than their 64-byte head", c.length);
        if (img.I32(p + 4) != 2)
            return true;  // another layout version: ignored
        o.flags = uint64_t(img.U32(p + 8)) | uint64_t(img.U32(p + 12)) << 32;
        o.numbers[0] = img.I32(p + 16);
        o.windowColour = img.U32(p + 20);
        for (int i = 0; i < 5; ++i)
            o.numbers[1 + i] = img.I32(p + 24 + 4 * i);
        o.text = img.Text(img.U32(p + 52));
        o.option = img.I32(p + 56) != 0;
        GR_Window_SetColour(o.windowColour);
        ApplyFlags(o);
        o.spatialCollisions = ((o.flags >> 26) & 1) || g_GameHeader.version2;
        o.rotatedBoxes = ((o.flags >> 27) & 1) || g_GameHeader.version2;
        if (img.failure)
            return GameData_Fail(c.tag, "%s", img.failure);
        ShareCollisionOptions(o);
        Error_SetErrorsFatal(o.errorsFatal);
        return ReadConstants(img, c, p + 60);
    }
    if (c.length < 144)
        return GameData_Fail(c.tag, "the options are %u bytes, shorter than their 144-byte head", c.length);
    uint64_t flags = 0;
    const int words = g_GameHeader.formatVersion >= 5 ? 35 : 34;
    for (int w = 0; w < words; ++w)
        if (kOldWordFlag[w] >= 0 && img.I32(p + 4 * w) != 0)
            flags |= 1ull << kOldWordFlag[w];
    // Flags 24 and 25 are off and the collision options keep their values in this layout.
    const bool spatial = o.spatialCollisions, rotated = o.rotatedBoxes;
    o.flags = flags;
    o.numbers[0] = img.I32(p + 20);
    o.windowColour = img.U32(p + 32);
    o.numbers[1] = img.I32(p + 40);
    o.numbers[2] = img.I32(p + 44);
    o.numbers[3] = img.I32(p + 48);
    o.numbers[4] = img.I32(p + 56);
    o.numbers[5] = img.I32(p + 84);
    o.text = img.Text(img.U32(p + 104));
    o.option = img.I32(p + 112) != 0;
    GR_Window_SetColour(o.windowColour);
    ApplyFlags(o);
    o.spatialCollisions = spatial;
    o.rotatedBoxes = rotated;
    if (img.failure)
        return GameData_Fail(c.tag, "%s", img.failure);
    ShareCollisionOptions(o);
    Error_SetErrorsFatal(o.errorsFatal);
    return ReadConstants(img, c, p + 140);
}

// Frees the kept constants.
void Options_Free()
{
    GameOptions& o = g_GameOptions;
    for (int32_t i = 0; i < o.constantCount; ++i) {
        MemFree(o.constantNames[i]);
        MemFree(o.constantValues[i]);
    }
    MemFree(o.constantNames);
    MemFree(o.constantValues);
    o.constantNames = o.constantValues = nullptr;
    o.constantCount = 0;
}

// LANG: {head, L, E, E keys, L x {name, region, E texts}}.
bool Language_LoadChunk(ImageReader& img, const GameChunk& c)
{
    Language_Free();
    const uint64_t p = c.offset;
    if (c.length < 12)
        return GameData_Fail(c.tag, "the language chunk is %u bytes, shorter than its 12-byte head", c.length);
    const int32_t L = img.I32(p + 4), E = img.I32(p + 8);
    if (L <= 0 || E <= 0)
        return true;  // no tables; the current language stays -1
    // Each count alone must fit before their product is formed.
    const uint64_t need = 12 + uint64_t(E) * 4 + uint64_t(L) * (8 + uint64_t(E) * 4);
    if (uint64_t(E) * 4 > c.length || uint64_t(L) * 8 > c.length || need > c.length)
        return GameData_Fail(c.tag, "%d languages of %d texts do not fit in the chunk", L, E);
    LanguageTables& t = g_Languages;
    t.keys = static_cast<const char**>(MEM_CALLOC(size_t(E) * sizeof(char*)));
    t.names = static_cast<const char**>(MEM_CALLOC(size_t(L) * sizeof(char*)));
    t.regions = static_cast<const char**>(MEM_CALLOC(size_t(L) * sizeof(char*)));
    t.texts = static_cast<const char***>(MEM_CALLOC(size_t(L) * sizeof(char**)));
    t.languageCount = L;
    t.entryCount = E;
    for (int32_t k = 0; k < E; ++k)
        t.keys[k] = img.Text(img.U32(p + 12 + 4ull * k));
    uint64_t at = p + 12 + 4ull * E;
    for (int32_t l = 0; l < L; ++l) {
        t.names[l] = img.Text(img.U32(at));
        t.regions[l] = img.Text(img.U32(at + 4));
        t.texts[l] = static_cast<const char**>(MEM_CALLOC(size_t(E) * sizeof(char*)));
        for (int32_t k = 0; k < E; ++k)
            t.texts[l][k] = img.Text(img.U32(at + 8 + 4ull * k));
        at += 8 + 4ull * E;
    }
    if (img.failure) {
        Language_Free();
        return GameData_Fail(c.tag, "%s", img.failure);
    }
    t.current = 0;
    return true;
}

// Looks a key up in the current language.
const char* Language_Find(const char* key)
{
    const LanguageTables& t = g_Languages;
    if (!key || t.current < 0 || t.current >= t.languageCount)
        return nullptr;
    for (int32_t k = 0; k < t.entryCount; ++k)
        if (t.keys[k] && std::strcmp(t.keys[k], key) == 0)
            return t.texts[t.current][k];
    return nullptr;
}

// Frees the language tables.
void Language_Free()
{
    LanguageTables& t = g_Languages;
    for (int32_t l = 0; l < t.languageCount; ++l)
        MemFree(t.texts ? t.texts[l] : nullptr);
    MemFree(t.keys);
    MemFree(t.names);
    MemFree(t.regions);
    MemFree(t.texts);
    t = LanguageTables{};
}

// Registers the names of the game's option constants, in file order.
bool Code_Constant_Prepare()
{
    for (int32_t i = 0; i < g_GameOptions.constantCount; ++i)
        if (!add_user_constant(g_GameOptions.constantNames[i]))
            return false;
    return true;
}
