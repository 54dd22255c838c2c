// input/gamepad_mapping.h: the gamepad mapping database: lines of the game-controller database
// form ("GUID,name,key:value,...,platform:Linux,") read from a built-in text, the file
// "gamecontrollerdb.txt" (save area, else the packaged files), SDL_GAMECONTROLLERCONFIG and the
// gamepad_add_hardware_mapping builtins, kept newest first, looked up by GUID for this platform
// (Linux), written back as text, and handed to the controller system that reads the pads.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Platform ids of the "platform" key.
enum : int32_t { kMappingWindows = 0, kMappingMac = 1, kMappingLinux = 6 };
// This platform's id: look-ups find only its records.
constexpr int32_t kMappingThisPlatform = kMappingLinux;
constexpr int kMappingEntries = 21;

struct SGamepadEntry {
    int32_t kind = 0;    // 0 none, 1 axis, 2 button, 3 hat
    int32_t index = -1;
    int32_t hatMask = -1;
    // Reads "b"n, "a"n or "h"n.m; anything else is logged and leaves the entry as it was.
    bool FromString(const char* value);
};

struct SGamepadMapping {
    SGamepadMapping(const char* guid, const char* name);
    ~SGamepadMapping();
    SGamepadMapping(const SGamepadMapping&) = delete;
    SGamepadMapping& operator=(const SGamepadMapping&) = delete;

    SGamepadMapping* next = nullptr;
    char* guid;
    char* name;
    char* line = nullptr;  // the line as given (what SDL's database is handed)
    int32_t platform = -1;
    SGamepadEntry entries[kMappingEntries];

    // One line; null (nothing added) with fewer than two commas.
    static SGamepadMapping* CreateFromString(const char* line);
    // Every non-comment line of a text; the number of records made.
    static int32_t CreateFromFileAsString(const char* bytes, size_t length);
    // A file from the save area, else the packaged files; 0 without one.
    static int32_t CreateFromFile(const char* fileName);
    // The newest record of this platform whose GUID equals the 16 bytes' hex digits.
    static SGamepadMapping* FindFromGUID(const uint8_t guid[16]);
    // Every record, newest first, in the written form.
    static std::string WriteAll();
    // Frees every record.
    static void FreeAll();

    static SGamepadMapping* s_pGPDatabaseEntries;
};

// The key names in entry order.
extern const char* const kMappingKeys[kMappingEntries];
// The start-up load: built-in text, "gamecontrollerdb.txt", SDL_GAMECONTROLLERCONFIG.
void GamepadMapping_LoadDatabase();
// Hands every record of this platform to the controller system (oldest first, so the newest
// wins), as LoadGamepadBackend does once it is open; records made later are handed over as they
// are made. The controllers are read through these mappings.
void GamepadMapping_ToPlatform();
