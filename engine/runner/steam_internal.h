// runner/steam_internal.h: what the Steam layer's files share: the typed interface accessors,
// request ids and Steam events, the request handlers' live list, the builtin signature and
// each area's start, shut-down and registration.
#pragma once
#include "core/rvalue.h"
#include "runner/steam.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct QXObjectBase;

#define STEAM_BUILTIN(name) \
    void name([[maybe_unused]] RValue* result, QXObjectBase*, QXObjectBase*, [[maybe_unused]] int argc, [[maybe_unused]] RValue* args)

// The asynchronous event subtype of Steam answers.
constexpr int kEvAsyncSteam = 69;

// The interfaces of the block (null when missing or while Steam is off).
SteamUserInterface* Steam_User();
SteamFriendsInterface* Steam_Friends();
SteamUtilsInterface* Steam_Utils();
SteamAppsInterface* Steam_Apps();
SteamRemoteStorageInterface* Steam_RemoteStorage();
SteamScreenshotsInterface* Steam_Screenshots();
SteamUGCInterface* Steam_UGC();
SteamUserStatsInterface* Steam_UserStats();

// Takes an id from the asynchronous request counter (shared with HTTP and every other request).
int32_t Steam_NewRequestId();
// A new event map holding its "event_type".
int Steam_EventMap(const char* eventType);
// Hands a map over as the async_load of a Steam event.
void Steam_PostEvent(int map);
// A library result code as events carry it: 0 on an I/O failure.
inline int32_t Steam_ResultCode(int32_t result, bool ioFailure) { return ioFailure ? 0 : result; }
// True when the user is logged on (user BLoggedOn; false without the user interface).
bool Steam_LoggedOn();
// A text argument ("" for none).
const char* Steam_TextArg(RValue* args, int k);
// The running application's id (utils GetAppID), 0 without the utils interface.
uint32_t Steam_AppId();
// A local file for the library: the name in the save area first, then among the game's own
// files; false when neither has it.
bool Steam_FindLocalFile(const char* name, std::string* path);
// Copies a library text into a buffer of n bytes (an empty text for null), always ended.
void Steam_CopyText(char* out, size_t n, const char* text);

// A handler of one request: it lives on a list until it answers and deletes itself, and the
// ones still waiting when Steam shuts down are deleted then.
class SteamRequest {
public:
    SteamRequest();
    virtual ~SteamRequest();
    SteamRequest(const SteamRequest&) = delete;
    SteamRequest& operator=(const SteamRequest&) = delete;
    // Deletes every live handler (shut-down).
    static void DeleteAll();
};

// The areas, started by Steam_Init in this order and shut down by Steam_Shutdown in the same.
void Steam_UserStats_Init();
void Steam_UserStats_Shutdown();
void Steam_UserStats_StoreStep();
void Steam_RemoteStorage_Init();
void Steam_RemoteStorage_Shutdown();
void Steam_Screenshots_Init();
void Steam_Screenshots_Shutdown();
void Steam_Friends_Init();
void Steam_Friends_Shutdown();
void Steam_UGC_Init();
void Steam_UGC_Shutdown();

// Each family's builtins, registered in this order.
void RegisterSteamFriendsBuiltins();
void RegisterSteamRemoteStorageBuiltins();
void RegisterSteamUGCBuiltins();
void RegisterSteamUserStatsBuiltins();
