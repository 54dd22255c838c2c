// runner/options.h: the game options of the OPTN chunk with their defaults and the option
// constants, and the language tables of the LANG chunk.
#pragma once
#include "runner/game_data.h"

#include <cstdint>

struct GameOptions {
    bool fullScreen = false;
    bool newAudio = false;
    bool showCursor = true;
    uint32_t windowColour = 0xFFFFFF;
    bool displayReset = false;
    bool errorsFatal = false;
    bool unsetMarker = false;        // unset variables read as 12345678.9
    bool spatialCollisions = false;
    bool rotatedBoxes = false;
    uint64_t flags = 0;              // every flag of the chunk, numbered as the newer layout
    int32_t numbers[7] = {100, 0, 0, 0, 0, 0, 0};  // the stored numbers (word 5 first)
    const char* text = nullptr;      // the stored string reference
    int32_t option = 255;            // stored as 0 or 1
    bool drawColourSet = false;      // "@@DrawColour" was given
    uint32_t drawColour = 0;
    int32_t versionMajor = 0, versionMinor = 0;
    // Option constants other than the two the engine consumes, in file order (owned copies).
    int32_t constantCount = 0;
    char** constantNames = nullptr;
    char** constantValues = nullptr;
};

extern GameOptions g_GameOptions;

// The defaults, set at the start of every chunk pass (error windows shown again).
void Options_SetDefaults();
// Reads OPTN in either layout.
bool Options_LoadChunk(ImageReader& image, const GameChunk& chunk);
// Frees the kept option constants.
void Options_Free();
// The constants step of the preparation: the option constants become user constants.
bool Code_Constant_Prepare();

// The language tables (texts inside the image).
struct LanguageTables {
    int32_t languageCount = 0, entryCount = 0;
    const char** keys = nullptr;        // entryCount
    const char** names = nullptr;       // languageCount
    const char** regions = nullptr;     // languageCount
    const char*** texts = nullptr;      // languageCount x entryCount
    int32_t current = -1;
};

extern LanguageTables g_Languages;

// Reads LANG.
bool Language_LoadChunk(ImageReader& image, const GameChunk& chunk);
// The text of key in the current language, or null.
const char* Language_Find(const char* key);
// Frees the tables.
void Language_Free();
