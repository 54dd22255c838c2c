// tests/runner/steam_fake.cpp: the fake Steam client library: its entry points, its interfaces
// over the SteamFake state, and its loader.
#include "steam_fake.h"

#include <algorithm>
#include <cstdio>

namespace {
// Stands in for the Steam client library inside the test process: the loader at the end hands out
// the entry points, Client leads to the interface objects, and each of these reads its answers
// from the SteamFake that s_fake points to. Requests are noted as text in calls, and asynchronous
// ones return a handle. Their answers arrive only when RunCallbacks takes them from pending, which
// the interface methods never fill. SteamFake_Install must set the pointer before anything else
// runs, because nothing here checks it for null.
SteamFake* s_fake = nullptr;

// Records a call.
void Note(const std::string& text) { s_fake->calls.push_back(text); }

// A new call handle for a method (0 when the fake makes no calls).
SteamCallHandle NewCall(const std::string& method)
{
    // The handle is taken before the counter moves on, so successive requests get different
    // handles. With callsMade off the counter stands still.
    const SteamCallHandle h = s_fake->callsMade ? s_fake->nextCall++ : 0;
    // A refused request is stored too, as 0, and replaces the handle of an earlier success. Only
    // the latest handle for each method name is kept.
    s_fake->lastHandles[method] = h;
    return h;
}

// Takes unsigned values only: a negative argument would wrap, -1 becoming 18446744073709551615.
// Signed parameters therefore go through std::to_string directly in the notes.
std::string Num(uint64_t v) { return std::to_string(v); }
// Building a std::string from a null pointer is undefined, so null gets a visible text of its own,
// distinct from an empty string in the notes.
std::string Str(const char* t) { return t ? t : "<null>"; }

class FakeUser final : public SteamUserInterface {
public:
    bool BLoggedOn() override { return s_fake->loggedOn; }
    SteamId GetSteamID() override { return s_fake->steamId; }
};

class FakeFriends final : public SteamFriendsInterface {
public:
    // The pointer leads into the fake's own string, so it holds only until the test changes
    // personaName or destroys the fake.
    const char* GetPersonaName() override { return s_fake->personaName.c_str(); }
    const char* GetFriendPersonaName(SteamId user) override
    {
        Note("GetFriendPersonaName " + Num(user));
        auto it = s_fake->friendNames.find(user);
        // An unlisted user gets an empty name, not null. A listed name is returned as a pointer
        // into the map's entry, which stays valid while that entry is unchanged.
        return it == s_fake->friendNames.end() ? "" : it->second.c_str();
    }
    void ActivateGameOverlay(const char* dialog) override { Note("ActivateGameOverlay " + Str(dialog)); }
    void ActivateGameOverlayToUser(const char* dialog, SteamId user) override
    {
        Note("ActivateGameOverlayToUser " + Str(dialog) + " " + Num(user));
    }
    void ActivateGameOverlayToWebPage(const char* url) override { Note("ActivateGameOverlayToWebPage " + Str(url)); }
    void ActivateGameOverlayToStore(uint32_t app, int32_t flag) override
    {
        Note("ActivateGameOverlayToStore " + Num(app) + " " + std::to_string(flag));
    }
    // Returns true for users listed in unknownNames, which in Steam's interface means the data
    // still has to be fetched. Nothing is queued here: a test that wants the follow-up callback
    // puts it in pending itself.
    bool RequestUserInformation(SteamId user, bool nameOnly) override
    {
        Note("RequestUserInformation " + Num(user) + (nameOnly ? " names" : " all"));
        return s_fake->unknownNames.count(user) != 0;
    }
};

class FakeUtils final : public SteamUtilsInterface {
public:
    uint32_t GetAppID() override { return s_fake->appId; }
    bool IsOverlayEnabled() override { return s_fake->overlayEnabled; }
};

class FakeApps final : public SteamAppsInterface {
public:
    const char* GetCurrentGameLanguage() override { return "english"; }
    const char* GetAvailableGameLanguages() override { return "english,spanish"; }
};

class FakeRemoteStorage final : public SteamRemoteStorageInterface {
public:
    bool FileWrite(const char* name, const void* data, int32_t size) override
    {
        Note("FileWrite " + Str(name) + " " + std::to_string(size));
        // The size is passed on explicitly, so zero bytes inside the data survive. A second write
        // under the same name replaces the whole content.
        s_fake->cloud[name] = std::string(static_cast<const char*>(data), size_t(size));
        return true;
    }
    // Copies at most size bytes and returns the number copied: a 10-byte file read with size 4
    // gives 4. A missing file gives 0 and leaves the buffer as it was. Reads are not noted.
    int32_t FileRead(const char* name, void* data, int32_t size) override
    {
        auto it = s_fake->cloud.find(name);
        if (it == s_fake->cloud.end())
            return 0;
        const int32_t n = std::min(size, int32_t(it->second.size()));
        std::memcpy(data, it->second.data(), size_t(n));
        return n;
    }
    // Only notes the request: the file stays in cloud, so FileExists still finds it. FileDelete is
    // the one that removes it, and that call leaves no note.
    bool FileForget(const char* name) override
    {
        Note("FileForget " + Str(name));
        return true;
    }
    bool FileDelete(const char* name) override { return s_fake->cloud.erase(name) != 0; }
    SteamCallHandle FileShare(const char* name) override
    {
        Note("FileShare " + Str(name));
        return NewCall("FileShare");
    }
    bool SetSyncPlatforms(const char* name, uint32_t platforms) override
    {
        Note("SetSyncPlatforms " + Str(name) + " " + Num(platforms));
        return true;
    }
    bool FileExists(const char* name) override { return s_fake->cloud.count(name) != 0; }
    // Follows FileExists, so a file counts as persisted as soon as it has been written.
    bool FilePersisted(const char* name) override { return FileExists(name); }
    int32_t GetFileSize(const char* name) override
    {
        auto it = s_fake->cloud.find(name);
        return it == s_fake->cloud.end() ? 0 : int32_t(it->second.size());
    }
    // The two figures differ, 250000 available of 1000000, so swapped outputs show up in a test.
    bool GetQuota(uint64_t* total, uint64_t* available) override
    {
        Note("GetQuota");
        *total = 1000000;
        *available = 250000;
        return true;
    }
    // The account and the app give opposite answers, so a caller that asks the wrong one gets a
    // visibly different result.
    bool IsCloudEnabledForAccount() override { return true; }
    bool IsCloudEnabledForApp() override { return false; }
    // The tag list and its count are unnamed and left out of the note, so a test cannot check them
    // through calls.
    SteamCallHandle PublishWorkshopFile(const char* file, const char* preview, uint32_t app, const char* title,
                                        const char* description, int32_t visibility, const char* const*, int32_t,
                                        int32_t type) override
    {
        Note("PublishWorkshopFile " + Str(file) + " " + Str(preview) + " " + Num(app) + " " + Str(title) + " " +
             Str(description) + " " + std::to_string(visibility) + " " + std::to_string(type));
        return NewCall("PublishWorkshopFile");
    }
    SteamCallHandle UGCDownloadToLocation(uint64_t ugc, const char* location, uint32_t priority) override
    {
        Note("UGCDownloadToLocation " + Num(ugc) + " " + Str(location) + " " + Num(priority));
        return NewCall("UGCDownloadToLocation");
    }
};

class FakeScreenshots final : public SteamScreenshotsInterface {
public:
    uint32_t AddScreenshotToLibrary(const char* file, const char* thumbnail, int32_t w, int32_t h) override
    {
        Note("AddScreenshotToLibrary " + Str(file) + " " + Str(thumbnail) + " " + std::to_string(w) + "x" +
             std::to_string(h));
        // The same handle for every screenshot, whatever the file or size.
        return 77;
    }
    void HookScreenshots(bool hook) override { Note(hook ? "HookScreenshots on" : "HookScreenshots off"); }
};

class FakeUGC final : public SteamUGCInterface {
public:
    SteamCallHandle CreateItem(uint32_t app, int32_t type) override
    {
        Note("CreateItem " + Num(app) + " " + std::to_string(type));
        return NewCall("CreateItem");
    }
    uint64_t StartItemUpdate(uint32_t app, uint64_t item) override
    {
        Note("StartItemUpdate " + Num(app) + " " + Num(item));
        // Too wide for 32 bits, and its lowest bit would be lost in a double, whose neighbouring
        // values are 1024 apart at this size.
        return 0x7000000000000001ull;
    }
    bool SetItemTitle(uint64_t, const char* t) override { return Set("SetItemTitle", t); }
    bool SetItemDescription(uint64_t, const char* t) override { return Set("SetItemDescription", t); }
    // The temporary string lives until the end of the full expression, so its pointer is still
    // valid while Set copies it into the note.
    bool SetItemVisibility(uint64_t, int32_t v) override { return Set("SetItemVisibility", std::to_string(v).c_str()); }
    // Joins the tags with commas so that one note holds the whole list: "a" and "b" give
    // "SetItemTags a,b". A count of 0 gives the method name followed by a single space.
    bool SetItemTags(uint64_t, const char* const* tags, int32_t count) override
    {
        std::string all;
        for (int32_t k = 0; k < count; k++)
            all += std::string(k ? "," : "") + tags[k];
        return Set("SetItemTags", all.c_str());
    }
    bool SetItemContent(uint64_t, const char* folder) override { return Set("SetItemContent", folder); }
    bool SetItemPreview(uint64_t, const char* file) override { return Set("SetItemPreview", file); }
    SteamCallHandle SubmitItemUpdate(uint64_t, const char* note) override
    {
        Note("SubmitItemUpdate " + Str(note));
        return NewCall("SubmitItemUpdate");
    }
    // Reports a quarter done, 30 of 120, whereas GetItemDownloadInfo reports half, 5 of 10, so the
    // two cannot be taken for each other.
    int32_t GetItemUpdateProgress(uint64_t, uint64_t* processed, uint64_t* total) override
    {
        *processed = 30;
        *total = 120;
        return 3;
    }
    SteamCallHandle SubscribeItem(uint64_t item) override
    {
        Note("SubscribeItem " + Num(item));
        return NewCall("SubscribeItem");
    }
    SteamCallHandle UnsubscribeItem(uint64_t item) override
    {
        Note("UnsubscribeItem " + Num(item));
        return NewCall("UnsubscribeItem");
    }
    uint32_t GetNumSubscribedItems() override { return uint32_t(s_fake->subscribed.size()); }
    // The return value is the number of ids written, never more than max: three subscriptions with
    // max 2 give 2, and the third is dropped.
    uint32_t GetSubscribedItems(uint64_t* ids, uint32_t max) override
    {
        const uint32_t n = std::min(max, uint32_t(s_fake->subscribed.size()));
        std::copy_n(s_fake->subscribed.begin(), n, ids);
        return n;
    }
    uint32_t GetItemState(uint64_t) override { return s_fake->itemState; }
    bool GetItemInstallInfo(uint64_t, uint64_t* size, char* folder, uint32_t folderSize, uint32_t* stamp) override
    {
        // Without install data the outputs stay untouched, so a caller must look at the return
        // value before reading them.
        if (!s_fake->installKnown)
            return false;
        *size = 4096;
        *stamp = 1;
        // Cuts a folder that is too long and still ends it with a zero: "abcdef" in a buffer of 4
        // becomes "abc". The method returns true even then.
        std::snprintf(folder, folderSize, "%s", s_fake->installFolder.c_str());
        return true;
    }
    bool GetItemDownloadInfo(uint64_t, uint64_t* downloaded, uint64_t* total) override
    {
        *downloaded = 5;
        *total = 10;
        return true;
    }
    SteamCallHandle RequestUGCDetails(uint64_t item, uint32_t age) override
    {
        Note("RequestUGCDetails " + Num(item) + " " + Num(age));
        return NewCall("RequestUGCDetails");
    }
    uint64_t CreateQueryUserUGCRequest(uint32_t account, int32_t list, int32_t match, int32_t sort, uint32_t creator,
                                       uint32_t consumer, uint32_t page) override
    {
        Note("CreateQueryUserUGCRequest " + Num(account) + " " + std::to_string(list) + " " + std::to_string(match) +
             " " + std::to_string(sort) + " " + Num(creator) + " " + Num(consumer) + " " + Num(page));
        // Needs all 64 bits: SendQueryUGCRequest notes it as 6917529027641081858, while a trip
        // through a double would turn the ending into 856. The other query kind returns a
        // different handle, so the note also tells which of the two was sent.
        return 0x6000000000000002ull;
    }
    uint64_t CreateQueryAllUGCRequest(int32_t query, int32_t match, uint32_t creator, uint32_t consumer,
                                      uint32_t page) override
    {
        Note("CreateQueryAllUGCRequest " + std::to_string(query) + " " + std::to_string(match) + " " + Num(creator) +
             " " + Num(consumer) + " " + Num(page));
        return 0x6000000000000003ull;
    }
    bool SetCloudFileNameFilter(uint64_t, const char* n) override { return Set("SetCloudFileNameFilter", n); }
    bool SetMatchAnyTag(uint64_t, bool any) override { return Set("SetMatchAnyTag", any ? "1" : "0"); }
    bool SetSearchText(uint64_t, const char* t) override { return Set("SetSearchText", t); }
    bool SetRankedByTrendDays(uint64_t, uint32_t d) override { return Set("SetRankedByTrendDays", Num(d).c_str()); }
    bool AddRequiredTag(uint64_t, const char* t) override { return Set("AddRequiredTag", t); }
    bool AddExcludedTag(uint64_t, const char* t) override { return Set("AddExcludedTag", t); }
    bool SetReturnLongDescription(uint64_t, bool on) override { return Set("SetReturnLongDescription", on ? "1" : "0"); }
    bool SetReturnTotalOnly(uint64_t, bool on) override { return Set("SetReturnTotalOnly", on ? "1" : "0"); }
    bool SetAllowCachedResponse(uint64_t, uint32_t age) override { return Set("SetAllowCachedResponse", Num(age).c_str()); }
    SteamCallHandle SendQueryUGCRequest(uint64_t query) override
    {
        Note("SendQueryUGCRequest " + Num(query));
        return NewCall("SendQueryUGCRequest");
    }
    bool GetQueryUGCResult(uint64_t, uint32_t index, SteamUGCDetails_t* details) override
    {
        // An entry whose result is not 1 is refused just like an index past the end, so a test can
        // place a failed item between good ones. The details are written only on success.
        if (index >= s_fake->queryResults.size() || s_fake->queryResults[index].result != 1)
            return false;
        *details = s_fake->queryResults[index];
        return true;
    }
    bool ReleaseQueryUGCRequest(uint64_t query) override
    {
        Note("ReleaseQueryUGCRequest " + Num(query));
        return true;
    }

private:
    // Shared by the item and query setters: notes the method and its value and reports success.
    // The update or query handle is not passed in, so the notes do not show which one was changed.
    static bool Set(const char* method, const char* text)
    {
        Note(std::string(method) + " " + Str(text));
        return true;
    }
};

class FakeUserStats final : public SteamUserStatsInterface {
public:
    bool RequestCurrentStats() override
    {
        Note("RequestCurrentStats");
        return true;
    }
    bool StoreStats() override
    {
        Note("StoreStats");
        return true;
    }
    // Success depends on the name being in intStats, not on statsOk, and the value is left alone
    // for an unknown name.
    bool GetStatInt(const char* name, int32_t* value) override
    {
        auto it = s_fake->intStats.find(name);
        if (it == s_fake->intStats.end())
            return false;
        *value = it->second;
        return true;
    }
    // Writes 2.5 for any name, even when statsOk makes it report failure.
    bool GetStatFloat(const char*, float* value) override
    {
        *value = 2.5f;
        return s_fake->statsOk;
    }
    bool SetStatInt(const char* name, int32_t value) override
    {
        Note("SetStatInt " + Str(name) + " " + std::to_string(value));
        // Stored before statsOk is consulted, so GetStatInt returns the new value even after a
        // write that reported failure.
        s_fake->intStats[name] = value;
        return s_fake->statsOk;
    }
    bool SetStatFloat(const char* name, float) override { return Stat("SetStatFloat", name); }
    bool UpdateAvgRateStat(const char* name, float, double) override { return Stat("UpdateAvgRateStat", name); }
    // Exactly one name, "ACH_WON", counts as achieved. The output is written whatever statsOk
    // says, and the lookup itself is not noted.
    bool GetAchievement(const char* name, bool* achieved) override
    {
        *achieved = std::string(name) == "ACH_WON";
        return s_fake->statsOk;
    }
    bool SetAchievement(const char* name) override { return Stat("SetAchievement", name); }
    bool ClearAchievement(const char* name) override { return Stat("ClearAchievement", name); }
    bool ResetAllStats(bool achievements) override { return Stat("ResetAllStats", achievements ? "1" : "0"); }
    SteamCallHandle FindOrCreateLeaderboard(const char* name, int32_t sort, int32_t display) override
    {
        Note("FindOrCreateLeaderboard " + Str(name) + " " + std::to_string(sort) + " " + std::to_string(display));
        return NewCall("FindOrCreateLeaderboard");
    }
    SteamCallHandle FindLeaderboard(const char* name) override
    {
        Note("FindLeaderboard " + Str(name));
        return NewCall("FindLeaderboard");
    }
    const char* GetLeaderboardName(uint64_t board) override
    {
        auto it = s_fake->boardNames.find(board);
        return it == s_fake->boardNames.end() ? "" : it->second.c_str();
    }
    SteamCallHandle UploadLeaderboardScore(uint64_t board, int32_t method, int32_t score, const int32_t* details,
                                           int32_t count) override
    {
        Note("UploadLeaderboardScore " + Num(board) + " " + std::to_string(method) + " " + std::to_string(score) + " " +
             std::to_string(count));
        // Copies the details, since the array belongs to the caller. A count of 0 still adds an
        // empty list, which keeps one element per upload in the same order as the notes.
        s_fake->uploadedDetails.emplace_back(details, details + count);
        return NewCall("UploadLeaderboardScore");
    }
    SteamCallHandle DownloadLeaderboardEntries(uint64_t board, int32_t type, int32_t first, int32_t last) override
    {
        Note("DownloadLeaderboardEntries " + Num(board) + " " + std::to_string(type) + " " + std::to_string(first) +
             " " + std::to_string(last));
        return NewCall("DownloadLeaderboardEntries");
    }
    bool GetDownloadedLeaderboardEntry(uint64_t, int32_t index, LeaderboardEntry_t* entry, int32_t* details,
                                       int32_t maxDetails) override
    {
        if (index < 0 || size_t(index) >= s_fake->entries.size())
            return false;
        *entry = s_fake->entries[size_t(index)];
        // Entries may have no details of their own, and the buffer is then left untouched.
        // Otherwise at most maxDetails numbers are copied: three stored with room for two gives
        // the first two.
        if (size_t(index) < s_fake->entryDetails.size()) {
            const std::vector<int32_t>& d = s_fake->entryDetails[size_t(index)];
            std::copy_n(d.begin(), std::min<size_t>(d.size(), size_t(maxDetails)), details);
        }
        return true;
    }

private:
    // Shared by the stat and achievement calls that have no value to keep: notes the name and lets
    // statsOk decide the result. The numeric arguments of the float setters do not reach the note.
    static bool Stat(const char* method, const char* name)
    {
        Note(std::string(method) + " " + Str(name));
        return s_fake->statsOk;
    }
};

// These objects have no data members; everything they answer comes from s_fake. One static set
// therefore serves each installed fake in turn, and pointers handed out earlier stay valid.
FakeUser s_user;
FakeFriends s_friends;
FakeUtils s_utils;
FakeApps s_apps;
FakeRemoteStorage s_storage;
FakeScreenshots s_screenshots;
FakeUGC s_ugc;
FakeUserStats s_stats;

// An interface by version, or an opaque non-null one for those the layer never calls.
void* InterfaceOf(const char* version)
{
    // Static so that its address outlives the call. It only has to be non-null: there is no
    // interface behind it to call.
    static int opaque;
    const std::string v = version;
    // Checked before the known versions, so a test can make any interface unavailable, including
    // one that is implemented here.
    if (s_fake->missingInterfaces.count(v))
        return nullptr;
    // The whole version string must match. The cast to the interface type comes before the
    // conversion to void*, because the receiver can only cast back to that type and a void*
    // carries no information to adjust the address.
    if (v == "SteamUser018")
        return static_cast<SteamUserInterface*>(&s_user);
    if (v == "SteamFriends015")
        return static_cast<SteamFriendsInterface*>(&s_friends);
    if (v == "SteamUtils007")
        return static_cast<SteamUtilsInterface*>(&s_utils);
    if (v == "STEAMAPPS_INTERFACE_VERSION007")
        return static_cast<SteamAppsInterface*>(&s_apps);
    if (v == "STEAMREMOTESTORAGE_INTERFACE_VERSION013")
        return static_cast<SteamRemoteStorageInterface*>(&s_storage);
    if (v == "STEAMSCREENSHOTS_INTERFACE_VERSION002")
        return static_cast<SteamScreenshotsInterface*>(&s_screenshots);
    if (v == "STEAMUGC_INTERFACE_VERSION007")
        return static_cast<SteamUGCInterface*>(&s_ugc);
    if (v == "STEAMUSERSTATS_INTERFACE_VERSION011")
        return static_cast<SteamUserStatsInterface*>(&s_stats);
    // A changed version string of an implemented interface also ends up here, so a version updated
    // in the layer must be updated in the comparisons above as well.
    return &opaque;
}

class FakeClient final : public SteamClientInterface {
public:
    void* GetInterface(int32_t user, int32_t pipe, const char* version) override
    {
        Note("GetInterface " + std::to_string(user) + " " + std::to_string(pipe) + " " + Str(version));
        return InterfaceOf(version);
    }
    void* GetUtilsInterface(int32_t pipe, const char* version) override
    {
        Note("GetUtilsInterface " + std::to_string(pipe) + " " + Str(version));
        return InterfaceOf(version);
    }
    void SetWarningMessageHook(void (*hook)(int32_t, const char*)) override
    {
        Note("SetWarningMessageHook");
        // The hook is called during its own installation, so whatever it uses must be ready
        // beforehand. A null hook, which removes it, is only noted.
        if (hook)
            hook(1, "fake library warning\n");
    }
};
FakeClient s_client;

// The entry points.
bool InitSafe()
{
    Note("SteamAPI_InitSafe");
    return s_fake->initOk;
}
SteamClientInterface* Client() { return &s_client; }
// Delivers everything queued so far, in order. A broadcast goes to every handler registered for
// its id, while a call result goes to the one handler waiting for its handle.
void RunCallbacks()
{
    Note("SteamAPI_RunCallbacks");
    std::vector<SteamFake::Pending> due;
    // Emptying the queue first lets a handler add to pending without disturbing this loop; what it
    // adds waits for the next run.
    due.swap(s_fake->pending);
    for (SteamFake::Pending& p : due) {
        if (p.callback) {
            // A copy, because a handler may register or unregister callbacks while it runs, which
            // would change the list being walked. A handler removed by an earlier one in the same
            // round is still called, so it must still exist.
            const std::vector<CCallbackBase*> handlers = s_fake->callbacks[p.id];
            for (CCallbackBase* h : handlers)
                h->Run(p.data.data());
            continue;
        }
        auto it = s_fake->callResults.find(p.call);
        // An answer nobody waits for, for example after UnregisterCallResult, is dropped and not
        // kept for later.
        if (it == s_fake->callResults.end())
            continue;
        CCallbackBase* h = it->second;
        // A call result is delivered once. The entry and the registered bit are cleared before
        // Run, so the handler can register the same object for a new call from inside it; clearing
        // afterwards would undo that registration's flag.
        s_fake->callResults.erase(it);
        h->flags &= uint8_t(~1u);
        h->Run(p.data.data(), p.ioFailure, p.call);
    }
}
void Shutdown()
{
    Note("SteamAPI_Shutdown");
    s_fake->shutDown = true;
}
// User 1 and pipe 2 differ so that the note "GetInterface 1 2 ..." shows whether they were passed
// in the right order.
int32_t GetUser() { return 1; }
int32_t GetPipe() { return 2; }
void RegisterCallback(CCallbackBase* h, int32_t id)
{
    // Bit 0 marks the object as registered; the other bits are left alone here and when it is
    // cleared.
    h->flags |= 1;
    s_fake->callbacks[id].push_back(h);
}
void UnregisterCallback(CCallbackBase* h)
{
    // Only the object is given, not its id, so every list is searched. All its entries go, even if
    // it was registered more than once.
    for (auto& [id, list] : s_fake->callbacks)
        list.erase(std::remove(list.begin(), list.end(), h), list.end());
    h->flags &= uint8_t(~1u);
}
void RegisterCallResult(CCallbackBase* h, SteamCallHandle call)
{
    h->flags |= 1;
    // One handler per call: registering another for the same handle replaces the first, whose
    // registered bit stays set.
    s_fake->callResults[call] = h;
}
void UnregisterCallResult(CCallbackBase* h, SteamCallHandle call)
{
    auto it = s_fake->callResults.find(call);
    // The entry is removed only if it still belongs to this handler, so a late unregister cannot
    // drop another one that has taken over the same call. The flag is cleared either way.
    if (it != s_fake->callResults.end() && it->second == h)
        s_fake->callResults.erase(it);
    h->flags &= uint8_t(~1u);
}

// The loader over the fake.
void* Open(std::string* path, std::string* error)
{
    *path = "fake/libsteam_api.so";
    if (!s_fake->opens) {
        *error = "no such file";
        return nullptr;
    }
    // Any non-null pointer would do as the library handle, since Symbol and Close ignore it. The
    // path is filled in on failure too, so a message can name what was tried.
    return s_fake;
}
void* Symbol(void*, const char* name)
{
    // Comes before the table, so a test can hide a single entry point. A name that is not in the
    // table gives null in the same way.
    if (s_fake->missingSymbols.count(name))
        return nullptr;
    static const std::map<std::string, void*> table = {
        {"SteamAPI_InitSafe", reinterpret_cast<void*>(&InitSafe)},
        {"SteamClient", reinterpret_cast<void*>(&Client)},
        {"SteamAPI_RunCallbacks", reinterpret_cast<void*>(&RunCallbacks)},
        {"SteamAPI_Shutdown", reinterpret_cast<void*>(&Shutdown)},
        {"SteamAPI_GetHSteamUser", reinterpret_cast<void*>(&GetUser)},
        {"SteamAPI_GetHSteamPipe", reinterpret_cast<void*>(&GetPipe)},
        {"SteamAPI_RegisterCallback", reinterpret_cast<void*>(&RegisterCallback)},
        {"SteamAPI_UnregisterCallback", reinterpret_cast<void*>(&UnregisterCallback)},
        {"SteamAPI_RegisterCallResult", reinterpret_cast<void*>(&RegisterCallResult)},
        {"SteamAPI_UnregisterCallResult", reinterpret_cast<void*>(&UnregisterCallResult)},
    };
    auto it = table.find(name);
    return it == table.end() ? nullptr : it->second;
}
// Writes to the fake's notes, so the library has to be closed while the fake is still installed.
void Close(void*) { Note("close"); }
const SteamLibraryLoader kFakeLoader = {Open, Symbol, Close};
}  // namespace

// Matches only the start of a note, keeping the order of the calls. "ActivateGameOverlay" also
// finds "ActivateGameOverlayToUser ..."; a trailing space in the prefix limits it to the one
// method. An empty prefix returns every note.
std::vector<std::string> SteamFake::Calls(const std::string& prefix) const
{
    std::vector<std::string> out;
    for (const std::string& c : calls)
        if (c.compare(0, prefix.size(), prefix) == 0)
            out.push_back(c);
    return out;
}

// Gives 0 both for a method that was never called and for one whose latest call was refused; the
// notes tell the two apart.
SteamCallHandle SteamFake::LastHandle(const std::string& method) const
{
    auto it = lastHandles.find(method);
    return it == lastHandles.end() ? 0 : it->second;
}

// Keeps the pointer without owning it, so the caller must keep the fake alive until it installs
// another or passes null. Null also withdraws the fake loader, after which none of the functions
// above may be called.
void SteamFake_Install(SteamFake* fake)
{
    s_fake = fake;
    Steam_SetLibraryLoader(fake ? &kFakeLoader : nullptr);
}
