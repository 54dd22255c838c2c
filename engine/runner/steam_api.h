// runner/steam_api.h: the engine's interface to a Steam client library, loaded at run time and
// never linked: the ten entry points it must export (looked up by name), the interfaces its
// client hands out by version string (abstract classes, methods named by what the engine asks
// of them), the result structures it answers with (each with its callback id), and the handler
// objects through which it calls back (CCallbackBase and the templates over it). A library
// that provides these, or a test's fake table of them, runs the Steam layer; without one Steam
// stays off.
#pragma once
#include <cstdint>

// An asynchronous call of the library; 0 when the call was not made.
using SteamCallHandle = uint64_t;
using SteamId = uint64_t;

// ---------------------------------------------------------------- handler objects

// What the library calls: the first Run for a callback's result, the second for a finished
// call (with its I/O-failure flag and handle). The library sets bit 0 of flags when it
// registers the object and clears it when the object is unregistered.
class CCallbackBase {
public:
    virtual void Run(void* result) = 0;
    virtual void Run(void* result, bool ioFailure, SteamCallHandle call) = 0;
    virtual int32_t GetCallbackSizeBytes() = 0;
    bool Registered() const { return (flags & 1) != 0; }

    uint8_t flags = 0;
    int32_t callbackId = 0;

protected:
    ~CCallbackBase() = default;
};

// ---------------------------------------------------------------- entry points

class SteamClientInterface;

// The entry points, in the order they are looked up (by these names in the library):
// "SteamAPI_InitSafe", "SteamClient", "SteamAPI_RunCallbacks", "SteamAPI_Shutdown",
// "SteamAPI_GetHSteamUser", "SteamAPI_GetHSteamPipe", "SteamAPI_RegisterCallback",
// "SteamAPI_UnregisterCallback", "SteamAPI_RegisterCallResult", "SteamAPI_UnregisterCallResult".
struct SteamEntryPoints {
    bool (*InitSafe)();                      // true when Steam started for this application
    SteamClientInterface* (*Client)();       // the client interface, or null
    void (*RunCallbacks)();                  // runs every due callback and call result now
    void (*Shutdown)();
    int32_t (*GetHSteamUser)();
    int32_t (*GetHSteamPipe)();
    void (*RegisterCallback)(CCallbackBase* handler, int32_t callbackId);
    void (*UnregisterCallback)(CCallbackBase* handler);
    void (*RegisterCallResult)(CCallbackBase* handler, SteamCallHandle call);
    void (*UnregisterCallResult)(CCallbackBase* handler, SteamCallHandle call);
};
constexpr int kSteamEntryPointCount = 10;
extern const char* const kSteamEntryPointNames[kSteamEntryPointCount];

// The entry points of the loaded library (all null while none is loaded).
extern SteamEntryPoints g_SteamEntry;

// ---------------------------------------------------------------- result structures

struct GameOverlayActivated_t {
    static constexpr int32_t kCallbackId = 331;
    uint8_t active;
};
struct ScreenshotRequested_t {
    static constexpr int32_t kCallbackId = 2302;
    uint8_t unused;
};
struct RemoteStorageFileShareResult_t {
    static constexpr int32_t kCallbackId = 1307;
    int32_t result;
    uint64_t ugcHandle;
};
struct RemoteStoragePublishFileResult_t {
    static constexpr int32_t kCallbackId = 1309;
    int32_t result;
    uint64_t publishedFileId;
    uint8_t legalAgreementRequired;
};
struct RemoteStorageDownloadUGCResult_t {
    static constexpr int32_t kCallbackId = 1317;
    int32_t result;
    uint64_t ugcHandle;
    uint32_t appId;
    int32_t sizeInBytes;
    char fileName[260];
    SteamId owner;
};
struct RemoteStorageSubscribePublishedFileResult_t {
    static constexpr int32_t kCallbackId = 1313;
    int32_t result;
    uint64_t publishedFileId;
};
struct RemoteStorageUnsubscribePublishedFileResult_t {
    static constexpr int32_t kCallbackId = 1315;
    int32_t result;
    uint64_t publishedFileId;
};
struct RemoteStoragePublishedFileSubscribed_t {
    static constexpr int32_t kCallbackId = 1321;
    uint64_t publishedFileId;
    uint32_t appId;
};
struct RemoteStoragePublishedFileUnsubscribed_t {
    static constexpr int32_t kCallbackId = 1322;
    uint64_t publishedFileId;
    uint32_t appId;
};
struct ItemInstalled_t {
    static constexpr int32_t kCallbackId = 3405;
    uint32_t appId;
    uint64_t publishedFileId;
};
struct CreateItemResult_t {
    static constexpr int32_t kCallbackId = 3403;
    int32_t result;
    uint64_t publishedFileId;
    uint8_t legalAgreementRequired;
};
struct SubmitItemUpdateResult_t {
    static constexpr int32_t kCallbackId = 3404;
    int32_t result;
    uint8_t legalAgreementRequired;
};

// One workshop item's details.
struct SteamUGCDetails_t {
    uint64_t publishedFileId;
    int32_t result;
    int32_t fileType;
    uint32_t creatorAppId;
    uint32_t consumerAppId;
    char title[129];
    char description[8000];
    SteamId owner;
    uint32_t timeCreated;
    uint32_t timeUpdated;
    uint32_t timeAddedToUserList;
    int32_t visibility;
    uint8_t banned;
    uint8_t acceptedForUse;
    uint8_t tagsTruncated;
    char tags[1025];
    uint64_t file;
    uint64_t previewFile;
    char fileName[260];
    int32_t fileSize;
    int32_t previewFileSize;
    char url[256];
    uint32_t votesUp;
    uint32_t votesDown;
    float score;
    uint32_t numChildren;
};
struct SteamUGCRequestUGCDetailsResult_t {
    static constexpr int32_t kCallbackId = 3402;
    SteamUGCDetails_t details;
    uint8_t cachedData;
};
struct SteamUGCQueryCompleted_t {
    static constexpr int32_t kCallbackId = 3401;
    uint64_t queryHandle;
    int32_t result;
    uint32_t numResults;
    uint32_t totalMatching;
    uint8_t cachedData;
};

struct UserStatsReceived_t {
    static constexpr int32_t kCallbackId = 1101;
    uint64_t gameId;
    int32_t result;
    SteamId user;
};
struct UserStatsStored_t {
    static constexpr int32_t kCallbackId = 1102;
    uint64_t gameId;
    int32_t result;
};
struct UserAchievementStored_t {
    static constexpr int32_t kCallbackId = 1103;
    uint64_t gameId;
    char achievementName[128];
};
struct LeaderboardFindResult_t {
    static constexpr int32_t kCallbackId = 1104;
    uint64_t board;
    uint8_t found;
};
struct LeaderboardScoresDownloaded_t {
    static constexpr int32_t kCallbackId = 1105;
    uint64_t board;
    uint64_t entries;
    int32_t count;
};
struct LeaderboardScoreUploaded_t {
    static constexpr int32_t kCallbackId = 1106;
    uint8_t success;
    uint64_t board;
    int32_t score;
    uint8_t scoreChanged;
    int32_t newGlobalRank;
    int32_t previousGlobalRank;
};
// One downloaded leaderboard entry.
struct LeaderboardEntry_t {
    SteamId user;
    int32_t globalRank;
    int32_t score;
    int32_t details;  // detail words the entry holds
    uint64_t ugc;
};

// ---------------------------------------------------------------- interfaces

// Where an interface sits in the interface block, and the version it is asked for by.
enum SteamInterfaceSlot : int {
    kSteamUser, kSteamFriends, kSteamUtils, kSteamMatchmaking, kSteamUserStats, kSteamApps,
    kSteamMatchmakingServers, kSteamNetworking, kSteamRemoteStorage, kSteamScreenshots, kSteamHTTP,
    kSteamUnifiedMessages, kSteamController, kSteamUGC, kSteamAppList, kSteamMusic, kSteamMusicRemote,
    kSteamHTMLSurface, kSteamInventory, kSteamVideo,
    kSteamInterfaceCount
};

class SteamClientInterface {
public:
    // An interface by version string for the user and pipe handles, or null.
    virtual void* GetInterface(int32_t user, int32_t pipe, const char* version) = 0;
    // The utils interface, asked with the pipe only.
    virtual void* GetUtilsInterface(int32_t pipe, const char* version) = 0;
    // Every warning text of the library goes to hook.
    virtual void SetWarningMessageHook(void (*hook)(int32_t severity, const char* text)) = 0;

protected:
    ~SteamClientInterface() = default;
};

class SteamUserInterface {
public:
    virtual bool BLoggedOn() = 0;
    virtual SteamId GetSteamID() = 0;

protected:
    ~SteamUserInterface() = default;
};

// The overlay dialogs of ActivateGameOverlayToStore: none.
constexpr int32_t kSteamOverlayToStoreNone = 0;

class SteamFriendsInterface {
public:
    virtual const char* GetPersonaName() = 0;
    virtual const char* GetFriendPersonaName(SteamId user) = 0;
    virtual void ActivateGameOverlay(const char* dialog) = 0;
    virtual void ActivateGameOverlayToUser(const char* dialog, SteamId user) = 0;
    virtual void ActivateGameOverlayToWebPage(const char* url) = 0;
    virtual void ActivateGameOverlayToStore(uint32_t appId, int32_t flag) = 0;
    // True when the name is not known yet (it is being fetched).
    virtual bool RequestUserInformation(SteamId user, bool nameOnly) = 0;

protected:
    ~SteamFriendsInterface() = default;
};

class SteamUtilsInterface {
public:
    virtual uint32_t GetAppID() = 0;
    virtual bool IsOverlayEnabled() = 0;

protected:
    ~SteamUtilsInterface() = default;
};

class SteamAppsInterface {
public:
    virtual const char* GetCurrentGameLanguage() = 0;
    virtual const char* GetAvailableGameLanguages() = 0;

protected:
    ~SteamAppsInterface() = default;
};

// Every platform bit for SetSyncPlatforms.
constexpr uint32_t kSteamAllPlatforms = 0xFFFFFFFFu;

class SteamRemoteStorageInterface {
public:
    virtual bool FileWrite(const char* name, const void* data, int32_t size) = 0;
    virtual int32_t FileRead(const char* name, void* data, int32_t size) = 0;
    virtual bool FileForget(const char* name) = 0;
    virtual bool FileDelete(const char* name) = 0;
    virtual SteamCallHandle FileShare(const char* name) = 0;
    virtual bool SetSyncPlatforms(const char* name, uint32_t platforms) = 0;
    virtual bool FileExists(const char* name) = 0;
    virtual bool FilePersisted(const char* name) = 0;
    virtual int32_t GetFileSize(const char* name) = 0;
    virtual bool GetQuota(uint64_t* total, uint64_t* available) = 0;
    virtual bool IsCloudEnabledForAccount() = 0;
    virtual bool IsCloudEnabledForApp() = 0;
    virtual SteamCallHandle PublishWorkshopFile(const char* file, const char* preview, uint32_t appId,
                                                const char* title, const char* description, int32_t visibility,
                                                const char* const* tags, int32_t tagCount, int32_t fileType) = 0;
    virtual SteamCallHandle UGCDownloadToLocation(uint64_t ugc, const char* location, uint32_t priority) = 0;

protected:
    ~SteamRemoteStorageInterface() = default;
};

class SteamScreenshotsInterface {
public:
    virtual uint32_t AddScreenshotToLibrary(const char* file, const char* thumbnail, int32_t width, int32_t height) = 0;
    virtual void HookScreenshots(bool hook) = 0;

protected:
    ~SteamScreenshotsInterface() = default;
};

class SteamUGCInterface {
public:
    virtual SteamCallHandle CreateItem(uint32_t consumerAppId, int32_t fileType) = 0;
    virtual uint64_t StartItemUpdate(uint32_t consumerAppId, uint64_t publishedFileId) = 0;
    virtual bool SetItemTitle(uint64_t update, const char* title) = 0;
    virtual bool SetItemDescription(uint64_t update, const char* description) = 0;
    virtual bool SetItemVisibility(uint64_t update, int32_t visibility) = 0;
    virtual bool SetItemTags(uint64_t update, const char* const* tags, int32_t count) = 0;
    virtual bool SetItemContent(uint64_t update, const char* folder) = 0;
    virtual bool SetItemPreview(uint64_t update, const char* file) = 0;
    virtual SteamCallHandle SubmitItemUpdate(uint64_t update, const char* note) = 0;
    virtual int32_t GetItemUpdateProgress(uint64_t update, uint64_t* processed, uint64_t* total) = 0;
    virtual SteamCallHandle SubscribeItem(uint64_t publishedFileId) = 0;
    virtual SteamCallHandle UnsubscribeItem(uint64_t publishedFileId) = 0;
    virtual uint32_t GetNumSubscribedItems() = 0;
    virtual uint32_t GetSubscribedItems(uint64_t* ids, uint32_t max) = 0;
    virtual uint32_t GetItemState(uint64_t publishedFileId) = 0;
    virtual bool GetItemInstallInfo(uint64_t publishedFileId, uint64_t* sizeOnDisk, char* folder,
                                    uint32_t folderSize, uint32_t* timeStamp) = 0;
    virtual bool GetItemDownloadInfo(uint64_t publishedFileId, uint64_t* downloaded, uint64_t* total) = 0;
    virtual SteamCallHandle RequestUGCDetails(uint64_t publishedFileId, uint32_t maxAgeSeconds) = 0;
    virtual uint64_t CreateQueryUserUGCRequest(uint32_t accountId, int32_t listType, int32_t matchType,
                                               int32_t sortOrder, uint32_t creatorAppId, uint32_t consumerAppId,
                                               uint32_t page) = 0;
    virtual uint64_t CreateQueryAllUGCRequest(int32_t queryType, int32_t matchType, uint32_t creatorAppId,
                                              uint32_t consumerAppId, uint32_t page) = 0;
    virtual bool SetCloudFileNameFilter(uint64_t query, const char* name) = 0;
    virtual bool SetMatchAnyTag(uint64_t query, bool any) = 0;
    virtual bool SetSearchText(uint64_t query, const char* text) = 0;
    virtual bool SetRankedByTrendDays(uint64_t query, uint32_t days) = 0;
    virtual bool AddRequiredTag(uint64_t query, const char* tag) = 0;
    virtual bool AddExcludedTag(uint64_t query, const char* tag) = 0;
    virtual bool SetReturnLongDescription(uint64_t query, bool on) = 0;
    virtual bool SetReturnTotalOnly(uint64_t query, bool on) = 0;
    virtual bool SetAllowCachedResponse(uint64_t query, uint32_t maxAgeSeconds) = 0;
    virtual SteamCallHandle SendQueryUGCRequest(uint64_t query) = 0;
    virtual bool GetQueryUGCResult(uint64_t query, uint32_t index, SteamUGCDetails_t* details) = 0;
    virtual bool ReleaseQueryUGCRequest(uint64_t query) = 0;

protected:
    ~SteamUGCInterface() = default;
};

// Upload methods of UploadLeaderboardScore.
enum : int32_t { kSteamUploadKeepBest = 1, kSteamUploadForceUpdate = 2 };

class SteamUserStatsInterface {
public:
    virtual bool RequestCurrentStats() = 0;
    virtual bool StoreStats() = 0;
    virtual bool GetStatInt(const char* name, int32_t* value) = 0;
    virtual bool GetStatFloat(const char* name, float* value) = 0;
    virtual bool SetStatInt(const char* name, int32_t value) = 0;
    virtual bool SetStatFloat(const char* name, float value) = 0;
    virtual bool UpdateAvgRateStat(const char* name, float count, double duration) = 0;
    virtual bool GetAchievement(const char* name, bool* achieved) = 0;
    virtual bool SetAchievement(const char* name) = 0;
    virtual bool ClearAchievement(const char* name) = 0;
    virtual bool ResetAllStats(bool achievementsToo) = 0;
    virtual SteamCallHandle FindOrCreateLeaderboard(const char* name, int32_t sortMethod, int32_t displayType) = 0;
    virtual SteamCallHandle FindLeaderboard(const char* name) = 0;
    virtual const char* GetLeaderboardName(uint64_t board) = 0;
    virtual SteamCallHandle UploadLeaderboardScore(uint64_t board, int32_t method, int32_t score,
                                                   const int32_t* details, int32_t detailCount) = 0;
    virtual SteamCallHandle DownloadLeaderboardEntries(uint64_t board, int32_t type, int32_t first,
                                                       int32_t last) = 0;
    virtual bool GetDownloadedLeaderboardEntry(uint64_t entries, int32_t index, LeaderboardEntry_t* entry,
                                               int32_t* details, int32_t maxDetails) = 0;

protected:
    ~SteamUserStatsInterface() = default;
};

// ---------------------------------------------------------------- handler templates

// A handler whose second Run forwards to the first (callbacks).
template <int32_t Size>
class CCallbackImpl : public CCallbackBase {
public:
    using CCallbackBase::Run;
    void Run(void* result, bool, SteamCallHandle) override { Run(result); }
    int32_t GetCallbackSizeBytes() override { return Size; }

protected:
    ~CCallbackImpl() = default;
};

// A callback of an owner: registered once, every later result of its id calls the owner's
// member function.
template <class Owner, class Result>
class CCallback final : public CCallbackImpl<int32_t(sizeof(Result))> {
public:
    using Handler = void (Owner::*)(Result*);
    CCallback(Owner* owner, Handler handler) : owner_(owner), handler_(handler) { this->callbackId = Result::kCallbackId; }
    ~CCallback() { Unregister(); }
    CCallback(const CCallback&) = delete;
    CCallback& operator=(const CCallback&) = delete;
    // Registers with the library.
    void Register()
    {
        if (g_SteamEntry.RegisterCallback)
            g_SteamEntry.RegisterCallback(this, Result::kCallbackId);
    }
    // Unregisters when registered.
    void Unregister()
    {
        if (this->Registered() && g_SteamEntry.UnregisterCallback)
            g_SteamEntry.UnregisterCallback(this);
    }
    using CCallbackImpl<int32_t(sizeof(Result))>::Run;
    void Run(void* result) override { (owner_->*handler_)(static_cast<Result*>(result)); }

private:
    Owner* owner_;
    Handler handler_;
};

// The answer of one call at a time: bound to the call's handle, it calls the owner's member
// function with the result and the I/O-failure flag once, when that call finishes.
template <class Owner, class Result>
class CCallResult final : public CCallbackBase {
public:
    using Handler = void (Owner::*)(Result*, bool ioFailure);
    CCallResult() { callbackId = Result::kCallbackId; }
    ~CCallResult() { Cancel(); }
    CCallResult(const CCallResult&) = delete;
    CCallResult& operator=(const CCallResult&) = delete;
    // Waits for call (unregistering from any earlier one); a call of 0 never answers.
    void Set(SteamCallHandle call, Owner* owner, Handler handler)
    {
        Cancel();
        pending_ = call;
        last_ = call;
        owner_ = owner;
        handler_ = handler;
        if (call && g_SteamEntry.RegisterCallResult)
            g_SteamEntry.RegisterCallResult(this, call);
    }
    // Stops waiting.
    void Cancel()
    {
        if (Registered() && g_SteamEntry.UnregisterCallResult)
            g_SteamEntry.UnregisterCallResult(this, last_);
        pending_ = 0;
    }
    bool Pending() const { return pending_ != 0; }
    void Run(void* result) override
    {
        pending_ = 0;
        (owner_->*handler_)(static_cast<Result*>(result), false);
    }
    void Run(void* result, bool ioFailure, SteamCallHandle call) override
    {
        if (call != pending_ || !pending_)
            return;
        pending_ = 0;
        (owner_->*handler_)(static_cast<Result*>(result), ioFailure);
    }
    int32_t GetCallbackSizeBytes() override { return int32_t(sizeof(Result)); }

private:
    SteamCallHandle pending_ = 0;
    SteamCallHandle last_ = 0;
    Owner* owner_ = nullptr;
    Handler handler_ = nullptr;
};
