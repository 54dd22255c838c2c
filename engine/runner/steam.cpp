// runner/steam.cpp: the Steam layer's start, pump and shut-down, the library loader, the
// interface block, request ids and Steam events, and the registration of every steam_* builtin.
// The application id is only logged: no steam_appid.txt is written anywhere, and the library
// is looked for only in the library folder beside the executable.
#include "runner/steam.h"
#include "runner/steam_internal.h"

#include "core/arg_readers.h"
#include "core/console.h"
#include "ds/ds_map_native.h"
#include "io/async_request.h"
#include "io/save_area.h"
#include "io/whole_file.h"
#include "platform/dynamic_library.h"
#include "runner/external_functions.h"
#include "runner/header.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

bool g_bSteamInitialised = false;
SteamState g_SteamState;
SteamEntryPoints g_SteamEntry;

const char* const kSteamEntryPointNames[kSteamEntryPointCount] = {
    "SteamAPI_InitSafe",          "SteamClient",
    "SteamAPI_RunCallbacks",      "SteamAPI_Shutdown",
    "SteamAPI_GetHSteamUser",     "SteamAPI_GetHSteamPipe",
    "SteamAPI_RegisterCallback",  "SteamAPI_UnregisterCallback",
    "SteamAPI_RegisterCallResult", "SteamAPI_UnregisterCallResult",
};

namespace {
const char* const kLibraryName = "libsteam_api.so";
const char* const kLoadError = "Error loading libsteam_api.so";

// The interface versions, by block slot.
const char* const kInterfaceVersions[kSteamInterfaceCount] = {
    "SteamUser018",
    "SteamFriends015",
    "SteamUtils007",
    "SteamMatchMaking009",
    "STEAMUSERSTATS_INTERFACE_VERSION011",
    "STEAMAPPS_INTERFACE_VERSION007",
    "SteamMatchMakingServers002",
    "SteamNetworking005",
    "STEAMREMOTESTORAGE_INTERFACE_VERSION013",
    "STEAMSCREENSHOTS_INTERFACE_VERSION002",
    "STEAMHTTP_INTERFACE_VERSION002",
    "STEAMUNIFIEDMESSAGES_INTERFACE_VERSION001",
    "SteamController003",
    "STEAMUGC_INTERFACE_VERSION007",
    "STEAMAPPLIST_INTERFACE_VERSION001",
    "STEAMMUSIC_INTERFACE_VERSION001",
    "STEAMMUSICREMOTE_INTERFACE_VERSION001",
    "STEAMHTMLSURFACE_INTERFACE_VERSION_003",
    "STEAMINVENTORY_INTERFACE_V001",
    "STEAMVIDEO_INTERFACE_V001",
};
// The order the interfaces are asked for (matchmaking servers before user stats).
const SteamInterfaceSlot kAskOrder[kSteamInterfaceCount] = {
    kSteamUser, kSteamFriends, kSteamUtils, kSteamMatchmaking, kSteamMatchmakingServers, kSteamUserStats,
    kSteamApps, kSteamNetworking, kSteamRemoteStorage, kSteamScreenshots, kSteamHTTP, kSteamUnifiedMessages,
    kSteamController, kSteamUGC, kSteamAppList, kSteamMusic, kSteamMusicRemote, kSteamHTMLSurface,
    kSteamInventory, kSteamVideo,
};

// The platform's loader: the library folder, with the checks of every native library.
void* OpenFromLibraryFolder(std::string* path, std::string* error)
{
    *path = ExternalLibrary_Folder() + kLibraryName;
    std::string real;
    void* h = Platform_LibraryOpenInFolder(ExternalLibrary_Folder().c_str(), kLibraryName, &real, error);
    if (h)
        *path = real;
    return h;
}
const SteamLibraryLoader kPlatformLoader = {OpenFromLibraryFolder, Platform_LibrarySymbol, Platform_LibraryClose};
const SteamLibraryLoader* s_loader = &kPlatformLoader;

// The failure text naming a missing entry point.
char s_missingEntry[160];

// Every warning of the library goes to the output console unchanged.
void WarningHook(int32_t, const char* text) { g_OutputConsole->Output("%s", text ? text : ""); }

// The failure end of a start.
void InitFailed()
{
    g_SteamState.initAttempted = true;
    if (g_SteamState.initError)
        g_OutputConsole->Output("SteamInit failed: %s\n", g_SteamState.initError);
    else
        g_OutputConsole->Output("SteamInit failed with no msg\n");
}

// Resolves the entry points into the table; false (the table cleared) when one is missing.
bool LoadSteamSymbols()
{
    void* found[kSteamEntryPointCount] = {};
    const char* missing = nullptr;
    for (int k = 0; k < kSteamEntryPointCount; k++) {
        found[k] = s_loader->symbol(g_SteamState.library, kSteamEntryPointNames[k]);
        if (!found[k]) {
            g_OutputConsole->Output("ERROR: Failed to find function %s :error %s\n", kSteamEntryPointNames[k],
                                    "the library does not export it");
            missing = missing ? missing : kSteamEntryPointNames[k];
        }
    }
    if (missing) {
        std::snprintf(s_missingEntry, sizeof s_missingEntry, "libsteam_api.so lacks the entry point %s", missing);
        g_SteamState.initError = s_missingEntry;
        g_SteamEntry = SteamEntryPoints{};
        return false;
    }
    SteamEntryPoints& e = g_SteamEntry;
    e.InitSafe = reinterpret_cast<bool (*)()>(found[0]);
    e.Client = reinterpret_cast<SteamClientInterface* (*)()>(found[1]);
    e.RunCallbacks = reinterpret_cast<void (*)()>(found[2]);
    e.Shutdown = reinterpret_cast<void (*)()>(found[3]);
    e.GetHSteamUser = reinterpret_cast<int32_t (*)()>(found[4]);
    e.GetHSteamPipe = reinterpret_cast<int32_t (*)()>(found[5]);
    e.RegisterCallback = reinterpret_cast<void (*)(CCallbackBase*, int32_t)>(found[6]);
    e.UnregisterCallback = reinterpret_cast<void (*)(CCallbackBase*)>(found[7]);
    e.RegisterCallResult = reinterpret_cast<void (*)(CCallbackBase*, SteamCallHandle)>(found[8]);
    e.UnregisterCallResult = reinterpret_cast<void (*)(CCallbackBase*, SteamCallHandle)>(found[9]);
    return true;
}

// The live request handlers.
std::vector<SteamRequest*>& LiveRequests()
{
    static std::vector<SteamRequest*> live;
    return live;
}

// An interface of the block.
template <class T>
T* Interface(SteamInterfaceSlot slot)
{
    return g_bSteamInitialised ? static_cast<T*>(g_SteamState.interfaces[slot]) : nullptr;
}
}  // namespace

// Null restores the platform's loader.
void Steam_SetLibraryLoader(const SteamLibraryLoader* loader) { s_loader = loader ? loader : &kPlatformLoader; }

// The platform's id: kept negated, then a start.
void Steam_SetPlatformAppId(const char* text)
{
    const int32_t id = text ? int32_t(std::strtol(text, nullptr, 10)) : 0;
    g_OutputConsole->Output("MacAppSteamInit %d\n", id);
    if (id == 0)
        return;
    g_SteamState.appId = id > 0 ? -id : id;
    Steam_Init();
}

// The start.
void Steam_Init()
{
    SteamState& s = g_SteamState;
    if (g_bSteamInitialised || s.initAttempted) {
        g_OutputConsole->Output("Steam already initialised\n");
        return;
    }
    if (s.appId != 0) {
        s.requested = true;
        // The id the platform gave is kept negated; the magnitude of any id fits 32 bits unsigned.
        const uint32_t id = s.appId < 0 ? 0u - uint32_t(s.appId) : uint32_t(s.appId);
        g_OutputConsole->Output("Steam being initialised with appId %u\n", id);
    }
    if (!s.requested)
        return;
    g_OutputConsole->Output("Steam_Init\n");
    if (!LoadSteamLib()) {
        g_OutputConsole->Output("Failed LoadSteamLib() call: %s\n", s.initError ? s.initError : "");
        InitFailed();
        return;
    }
    g_OutputConsole->Output("Steam - SteamAPI_InitSafe\n");
    if (!g_SteamEntry.InitSafe()) {
        g_OutputConsole->Output("SteamAPI_InitSafe() failed\n");
        g_OutputConsole->Output("Steam_Init\n");
        InitFailed();
        return;
    }
    std::fill(std::begin(s.interfaces), std::end(s.interfaces), nullptr);
    Steam_GetInterfaces(s.interfaces);
    g_OutputConsole->Output("Steam - SteamClient()->SetWarningMessageHook()\n");
    if (SteamClientInterface* client = g_SteamEntry.Client())
        client->SetWarningMessageHook(WarningHook);
    // The areas reach their interfaces through the accessors, which answer only while on.
    g_bSteamInitialised = true;
    g_OutputConsole->Output("Steam - Steam_UserStats_Init()\n");
    Steam_UserStats_Init();
    g_OutputConsole->Output("Steam - Steam_RemoteStorage_Init()\n");
    Steam_RemoteStorage_Init();
    g_OutputConsole->Output("Steam - Steam_Screenshots_Init()\n");
    Steam_Screenshots_Init();
    g_OutputConsole->Output("Steam - Steam_Friends_Init()\n");
    Steam_Friends_Init();
    g_OutputConsole->Output("Steam - Steam_UGC_Init()\n");
    Steam_UGC_Init();
    g_OutputConsole->Output("g_bSteamInitialised being set to true");
    g_OutputConsole->Output("Steam_Init\n");
    g_OutputConsole->Output("LoadSteamLib and _steamInit both ok\n");
}

// The library from the loader, then its entry points.
bool LoadSteamLib()
{
    SteamState& s = g_SteamState;
    std::string path, why;
    s.library = s_loader->open(&path, &why);
    if (!s.library) {
        g_OutputConsole->Output("Error: Failed to load libsteam_api.so from  %s\n", path.c_str());
        if (!why.empty())
            g_OutputConsole->Output("dlerror:%s\n", why.c_str());
        s.initError = kLoadError;
        return false;
    }
    if (!LoadSteamSymbols()) {
        s_loader->close(s.library);
        s.library = nullptr;
        return false;
    }
    return true;
}

// Each interface by its version, in the asking order.
bool Steam_GetInterfaces(void** block)
{
    SteamClientInterface* client = g_SteamEntry.Client();
    if (!client)
        return false;
    const int32_t user = g_SteamEntry.GetHSteamUser();
    const int32_t pipe = g_SteamEntry.GetHSteamPipe();
    for (SteamInterfaceSlot slot : kAskOrder) {
        const char* version = kInterfaceVersions[slot];
        block[slot] = slot == kSteamUtils ? client->GetUtilsInterface(pipe, version)
                                          : client->GetInterface(user, pipe, version);
        if (!block[slot])
            return false;
    }
    return true;
}

// Callbacks, then the statistics store step.
void Steam_Process()
{
    if (!g_bSteamInitialised)
        return;
    g_SteamEntry.RunCallbacks();
    Steam_UserStats_StoreStep();
}

// The areas in start order, the waiting handlers, then the library.
void Steam_Shutdown()
{
    if (!g_bSteamInitialised)
        return;
    g_OutputConsole->Output("Steam_Shutdown\n");
    Steam_UserStats_Shutdown();
    Steam_RemoteStorage_Shutdown();
    Steam_Screenshots_Shutdown();
    Steam_Friends_Shutdown();
    Steam_UGC_Shutdown();
    SteamRequest::DeleteAll();
    g_SteamEntry.Shutdown();
    g_bSteamInitialised = false;
    std::fill(std::begin(g_SteamState.interfaces), std::end(g_SteamState.interfaces), nullptr);
}

// The header's id, the start, then every family in order.
void RegisterSteamBuiltins()
{
    if (g_GameHeader.steamAppId != 0)
        g_SteamState.appId = g_GameHeader.steamAppId;
    Steam_Init();
    RegisterSteamFriendsBuiltins();
    RegisterSteamRemoteStorageBuiltins();
    RegisterSteamUGCBuiltins();
    RegisterSteamUserStatsBuiltins();
}

// As at process start.
void Steam_ResetState()
{
    Steam_Shutdown();
    if (g_SteamState.library && s_loader)
        s_loader->close(g_SteamState.library);
    g_SteamState = SteamState{};
    g_SteamEntry = SteamEntryPoints{};
    g_bSteamInitialised = false;
}

SteamUserInterface* Steam_User() { return Interface<SteamUserInterface>(kSteamUser); }
SteamFriendsInterface* Steam_Friends() { return Interface<SteamFriendsInterface>(kSteamFriends); }
SteamUtilsInterface* Steam_Utils() { return Interface<SteamUtilsInterface>(kSteamUtils); }
SteamAppsInterface* Steam_Apps() { return Interface<SteamAppsInterface>(kSteamApps); }
SteamRemoteStorageInterface* Steam_RemoteStorage() { return Interface<SteamRemoteStorageInterface>(kSteamRemoteStorage); }
SteamScreenshotsInterface* Steam_Screenshots() { return Interface<SteamScreenshotsInterface>(kSteamScreenshots); }
SteamUGCInterface* Steam_UGC() { return Interface<SteamUGCInterface>(kSteamUGC); }
SteamUserStatsInterface* Steam_UserStats() { return Interface<SteamUserStatsInterface>(kSteamUserStats); }

// From the shared counter.
int32_t Steam_NewRequestId() { return Async_TakeId(); }

// CreateDsMap with the one triple.
int Steam_EventMap(const char* eventType)
{
    return CreateDsMap(1, "event_type", 0.0, eventType);
}

// Other event 69.
void Steam_PostEvent(int map) { PostAsyncEvent(map, kEvAsyncSteam); }

// User BLoggedOn.
bool Steam_LoggedOn()
{
    SteamUserInterface* user = Steam_User();
    return user && user->BLoggedOn();
}

// The argument's text, never null.
const char* Steam_TextArg(RValue* args, int k)
{
    const char* text = arg_string(args, k);
    return text ? text : "";
}

// Utils GetAppID.
uint32_t Steam_AppId()
{
    SteamUtilsInterface* utils = Steam_Utils();
    return utils ? utils->GetAppID() : 0;
}

// The save area, then the game's own files.
bool Steam_FindLocalFile(const char* name, std::string* path)
{
    char mapped[SAVE_PATH_MAX];
    if (name && SaveFileExists(name) && MapSavePath(mapped, name)) {
        *path = mapped;
        return true;
    }
    if (name && BundleFileExists(name) && MapReadPath(mapped, name)) {
        *path = mapped;
        return true;
    }
    return false;
}

// Always ended, never beyond n.
void Steam_CopyText(char* out, size_t n, const char* text)
{
    if (n == 0)
        return;
    std::snprintf(out, n, "%s", text ? text : "");
}

// On the live list from birth.
SteamRequest::SteamRequest() { LiveRequests().push_back(this); }

// Off the live list.
SteamRequest::~SteamRequest()
{
    std::vector<SteamRequest*>& live = LiveRequests();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

// Newest first; each destructor takes itself off the list.
void SteamRequest::DeleteAll()
{
    while (!LiveRequests().empty())
        delete LiveRequests().back();
}
