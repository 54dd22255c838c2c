// runner/steam.h: the Steam layer: finding and loading the Steam client library from the library
// folder, starting it for the game's application id, fetching its interfaces, pumping its
// callbacks once a frame, turning its answers into Steam events (other event 69 with
// async_load) and ending the connection when the engine frees its areas. Steam is optional:
// without an application id, without the library or when it will not start, the layer stays
// off and every steam_* builtin answers its fixed off value without touching anything.
#pragma once
#include "runner/steam_api.h"

#include <cstdint>
#include <string>

// True from a successful start until Steam_Shutdown; every steam_* builtin tests it first.
extern bool g_bSteamInitialised;

// The process-wide state (all zero at start).
struct SteamState {
    int32_t appId = 0;          // 0: Steam is not wanted; negative: set by the platform (Steam_SetPlatformAppId)
    bool requested = false;     // Steam_Init saw a non-zero id
    bool initAttempted = false; // a start failed: no further attempt in this process
    const char* initError = nullptr;  // the reason of the last failed load (logged only)
    void* library = nullptr;
    void* interfaces[kSteamInterfaceCount] = {};  // the interface block
};
extern SteamState g_SteamState;

// How the library is found, opened and read: tests plug a fake in its place.
struct SteamLibraryLoader {
    // Opens the library; null with the reason (and the path tried in *path).
    void* (*open)(std::string* path, std::string* error);
    // The address of an entry point, or null.
    void* (*symbol)(void* library, const char* name);
    void (*close)(void* library);
};
// Installs a loader; null restores the platform's ("libsteam_api.so" in the library folder,
// with the checks of every native library).
void Steam_SetLibraryLoader(const SteamLibraryLoader* loader);

// The application id the platform supplies for this game (a decimal text; the macOS build's
// Info.plist key): logged as "MacAppSteamInit %d"; 0 does nothing more, any other id is kept
// negated and Steam started at once. Nothing on Linux supplies one.
void Steam_SetPlatformAppId(const char* text);
// Starts Steam when an id is known; safe to call again (a later call only logs).
void Steam_Init();
// Loads the library and resolves its entry points; a missing entry point fails the load.
bool LoadSteamLib();
// Fills the interface block from the client; false at the first missing interface.
bool Steam_GetInterfaces(void** block);
// The frame's Steam step (after the begin-step events): runs the library's callbacks and the
// statistics store step. Nothing while Steam is off.
void Steam_Process();
// Ends Steam (the engine frees its areas): every area's handlers go, then the library's
// shut-down. Nothing while Steam is off.
void Steam_Shutdown();
// Takes the header's application id and starts Steam, then registers every steam_* builtin
// (whatever the start's outcome).
void RegisterSteamBuiltins();
// Forgets everything, as at process start (tests).
void Steam_ResetState();
