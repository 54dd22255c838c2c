// runner/steam_remote_storage.cpp: the player's Steam cloud files (write, read, test, size,
// delete, quota, share), publishing a cloud file with its preview to the workshop, and the
// screenshot builtins. Answers of sharing and publishing are only logged.
#include "runner/steam_internal.h"

#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/console.h"
#include "core/mem.h"
#include "io/whole_file.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
// The publish handler: one call result, reused for every publish.
class RemoteStorageCallbacks {
public:
    void OnPublished(RemoteStoragePublishFileResult_t* r, bool ioFailure);
    CCallResult<RemoteStorageCallbacks, RemoteStoragePublishFileResult_t> call;
};

// The workshop publish state.
struct PublishState {
    bool inProgress = false;
    int32_t pendingShares = 0;
    bool shareError = false;
    std::string file, preview, title, description;
    RemoteStorageCallbacks* handler = nullptr;
};
PublishState s_publish;

// The answer of one file share: a plain share only logs; a publish's share feeds the publish.
class CFileShareResultHandler final : public SteamRequest {
public:
    explicit CFileShareResultHandler(bool publish) : publish_(publish) {}
    // Waits for the share's answer. A share the library did not make never answers: for a
    // publish it counts as a failed share, so the publish cannot stay in progress for ever.
    void Wait(SteamCallHandle handle)
    {
        if (handle) {
            call_.Set(handle, this, &CFileShareResultHandler::OnShared);
            return;
        }
        if (publish_)
            ShareDone(true);
        delete this;
    }
    void OnShared(RemoteStorageFileShareResult_t* r, bool ioFailure);

private:
    static void ShareDone(bool failed);

    bool publish_;
    CCallResult<CFileShareResultHandler, RemoteStorageFileShareResult_t> call_;
};

// The screenshot area's owner: the request callback and the screenshot-requested flag.
class ScreenshotCallbacks {
public:
    ScreenshotCallbacks() : requested(this, &ScreenshotCallbacks::OnRequested) {}
    void OnRequested(ScreenshotRequested_t*) { wanted = true; }
    CCallback<ScreenshotCallbacks, ScreenshotRequested_t> requested;
    bool wanted = false;
};
ScreenshotCallbacks* s_screenshots = nullptr;

// The share's answer.
void CFileShareResultHandler::OnShared(RemoteStorageFileShareResult_t* r, bool ioFailure)
{
    if (!publish_) {
        if (ioFailure)
            g_OutputConsole->Output("File share failed : IO Failure\n");
        else if (r->result == 1)
            g_OutputConsole->Output("File share success\n");
        else
            g_OutputConsole->Output("File share failed with error: %d\n", r->result);
        delete this;
        return;
    }
    if (ioFailure)
        g_OutputConsole->Output("File share failed: IO Failure\n");
    else if (r->result != 1)
        g_OutputConsole->Output("File share failed with error: %d\n", r->result);
    else
        g_OutputConsole->Output("File share success\n");
    ShareDone(ioFailure || r->result != 1);
    delete this;
}

// One share of a publish is over: after the last one, the publish call (public, no tags,
// community file) unless a share failed. A publish call the library did not make ends it.
void CFileShareResultHandler::ShareDone(bool failed)
{
    s_publish.shareError = s_publish.shareError || failed;
    if (--s_publish.pendingShares > 0)
        return;
    SteamRemoteStorageInterface* storage = Steam_RemoteStorage();
    if (s_publish.shareError || !storage || !s_publish.handler) {
        s_publish.inProgress = false;
        return;
    }
    const SteamCallHandle call =
        storage->PublishWorkshopFile(s_publish.file.c_str(), s_publish.preview.c_str(), Steam_AppId(),
                                     s_publish.title.c_str(), s_publish.description.c_str(), 0, nullptr, 0, 0);
    s_publish.handler->call.Set(call, s_publish.handler, &RemoteStorageCallbacks::OnPublished);
    if (!call)
        s_publish.inProgress = false;
}

// The publish answer.
void RemoteStorageCallbacks::OnPublished(RemoteStoragePublishFileResult_t* r, bool ioFailure)
{
    if (r->result == 1 && !ioFailure)
        g_OutputConsole->Output("workshop publish success\n");
    else
        g_OutputConsole->Output("Error publishing to workshop - error code %d\n", r->result);
    s_publish.inProgress = false;
}

// Forgets, writes and sets the file to sync on every platform: 1 written, 0 not.
double WriteCloudFile(SteamRemoteStorageInterface* storage, const char* name, const void* data, int32_t size)
{
    storage->FileForget(name);
    if (!storage->FileWrite(name, data, size))
        return 0;
    storage->SetSyncPlatforms(name, kSteamAllPlatforms);
    return 1;
}

// The plain remote storage builtins: -1 while off, else the call's answer.
template <double (*Op)(SteamRemoteStorageInterface*, RValue*)>
STEAM_BUILTIN(F_SteamStorage)
{
    SteamRemoteStorageInterface* storage = Steam_RemoteStorage();
    rvalue_set_real(result, storage ? Op(storage, args) : -1);
}
// steam_is_cloud_enabled_for_app(), steam_is_cloud_enabled_for_account(): 1 or 0.
double CloudForApp(SteamRemoteStorageInterface* s, RValue*) { return s->IsCloudEnabledForApp() ? 1 : 0; }
double CloudForAccount(SteamRemoteStorageInterface* s, RValue*) { return s->IsCloudEnabledForAccount() ? 1 : 0; }
// steam_get_quota_total(), steam_get_quota_free(): bytes, one GetQuota call each.
double QuotaTotal(SteamRemoteStorageInterface* s, RValue*)
{
    uint64_t total = 0, available = 0;
    s->GetQuota(&total, &available);
    return double(total);
}
double QuotaFree(SteamRemoteStorageInterface* s, RValue*)
{
    uint64_t total = 0, available = 0;
    s->GetQuota(&total, &available);
    return double(available);
}
// steam_file_persisted, steam_file_exists, steam_file_delete (cloud name): 1 or 0;
// steam_file_size (cloud name): the size in bytes.
double Persisted(SteamRemoteStorageInterface* s, RValue* a) { return s->FilePersisted(Steam_TextArg(a, 0)) ? 1 : 0; }
double Exists(SteamRemoteStorageInterface* s, RValue* a) { return s->FileExists(Steam_TextArg(a, 0)) ? 1 : 0; }
double Delete(SteamRemoteStorageInterface* s, RValue* a) { return s->FileDelete(Steam_TextArg(a, 0)) ? 1 : 0; }
double Size(SteamRemoteStorageInterface* s, RValue* a) { return s->GetFileSize(Steam_TextArg(a, 0)); }

// steam_file_write(cloud name, data, size): the first size bytes of the text (never beyond its
// end); 1 written, 0 not; off -1.
STEAM_BUILTIN(F_SteamFileWrite)
{
    rvalue_set_real(result, -1);
    SteamRemoteStorageInterface* storage = Steam_RemoteStorage();
    if (!storage)
        return;
    const char* data = arg_string(args, 1);
    const int32_t asked = arg_int32(args, 2);
    const int32_t length = data ? int32_t(std::strlen(data)) : 0;
    const int32_t size = asked < 0 ? 0 : asked > length ? length : asked;
    rvalue_set_real(result, WriteCloudFile(storage, Steam_TextArg(args, 0), data ? data : "", size));
}

// steam_file_write_file(cloud name, local file name): the whole local file; 1 written, 0 not; off -1.
STEAM_BUILTIN(F_SteamFileWriteFile)
{
    rvalue_set_real(result, -1);
    SteamRemoteStorageInterface* storage = Steam_RemoteStorage();
    if (!storage)
        return;
    rvalue_set_real(result, 0);
    const char* local = Steam_TextArg(args, 1);
    std::string path;
    if (!Steam_FindLocalFile(local, &path)) {
        g_OutputConsole->Output("Failed to find local file %s\n", local);
        return;
    }
    int length = 0;
    void* bytes = ReadWholeFile(path.c_str(), &length);
    if (!bytes) {
        g_OutputConsole->Output("ERROR!!! :: Failed to open file: %s\n", path.c_str());
        return;
    }
    rvalue_set_real(result, WriteCloudFile(storage, Steam_TextArg(args, 0), bytes, length));
    MemFree(bytes);
}

// steam_file_read(cloud name): the file's text; "" on any failure (and off).
STEAM_BUILTIN(F_SteamFileRead)
{
    RValue_SetString(result, "");
    SteamRemoteStorageInterface* storage = Steam_RemoteStorage();
    if (!storage)
        return;
    const char* name = Steam_TextArg(args, 0);
    if (!storage->FileExists(name)) {
        g_OutputConsole->Output("File read failed: file does not exist\n");
        return;
    }
    const int32_t size = storage->GetFileSize(name);
    if (size <= 0)
        return;
    std::vector<char> bytes(size_t(size) + 1, 0);
    if (storage->FileRead(name, bytes.data(), size) < size)
        return;
    RValue_SetString(result, bytes.data());
}

// steam_file_share(cloud name): 1 requested, 0 refused; off -1.
STEAM_BUILTIN(F_SteamFileShare)
{
    rvalue_set_real(result, -1);
    SteamRemoteStorageInterface* storage = Steam_RemoteStorage();
    if (!storage)
        return;
    rvalue_set_real(result, 0);
    const char* name = Steam_TextArg(args, 0);
    if (!Steam_LoggedOn()) {
        g_OutputConsole->Output("File share failed: must be logged on\n");
        return;
    }
    if (!storage->FileExists(name)) {
        g_OutputConsole->Output("File share failed: \"%s\" does not exist, must write first\n", name);
        return;
    }
    g_OutputConsole->Output("Uploading %s to cloud...\n", name);
    (new CFileShareResultHandler(false))->Wait(storage->FileShare(name));
    rvalue_set_real(result, 1);
}

// steam_publish_workshop_file(cloud file, preview, title, description): 1 started, 0 refused; off -1.
STEAM_BUILTIN(F_SteamPublishWorkshopFile)
{
    rvalue_set_real(result, -1);
    SteamRemoteStorageInterface* storage = Steam_RemoteStorage();
    if (!storage)
        return;
    rvalue_set_real(result, 0);
    if (s_publish.inProgress) {
        g_OutputConsole->Output("Workshop publish already in progress...\n");
        return;
    }
    const char* file = Steam_TextArg(args, 0);
    const char* preview = Steam_TextArg(args, 1);
    const char* missing = !storage->FileExists(file) ? file : *preview && !storage->FileExists(preview) ? preview : nullptr;
    if (missing) {
        g_OutputConsole->Output("Write file \"%s\" to remote storage first\n", missing);
        return;
    }
    if (!Steam_LoggedOn()) {
        g_OutputConsole->Output("Workshop publish error - user must be logged on\n");
        return;
    }
    g_OutputConsole->Output("workshop publish - uploading to cloud...\n");
    s_publish.inProgress = true;
    s_publish.shareError = false;
    s_publish.file = file;
    s_publish.preview = preview;
    s_publish.title = Steam_TextArg(args, 2);
    s_publish.description = Steam_TextArg(args, 3);
    s_publish.pendingShares = *preview ? 2 : 1;
    const SteamCallHandle fileShare = storage->FileShare(s_publish.file.c_str());
    const SteamCallHandle previewShare = *preview ? storage->FileShare(s_publish.preview.c_str()) : 0;
    (new CFileShareResultHandler(true))->Wait(fileShare);
    if (!s_publish.preview.empty())
        (new CFileShareResultHandler(true))->Wait(previewShare);
    rvalue_set_real(result, 1);
}

// steam_is_screenshot_requested(): 1 once per request, else 0; off -1.
STEAM_BUILTIN(F_SteamIsScreenshotRequested)
{
    rvalue_set_real(result, -1);
    if (!g_bSteamInitialised)
        return;
    const bool wanted = s_screenshots && s_screenshots->wanted;
    if (wanted)
        s_screenshots->wanted = false;
    rvalue_set_real(result, wanted ? 1 : 0);
}

// steam_send_screenshot(local file, width, height): the library's screenshot handle; -1 when
// the file is not found (and off).
STEAM_BUILTIN(F_SteamSendScreenshot)
{
    rvalue_set_real(result, -1);
    SteamScreenshotsInterface* screenshots = Steam_Screenshots();
    if (!screenshots)
        return;
    const char* local = Steam_TextArg(args, 0);
    std::string path;
    if (!Steam_FindLocalFile(local, &path)) {
        g_OutputConsole->Output("steam_send_screenshot: failed to find file %s\n", local);
        return;
    }
    rvalue_set_real(result, screenshots->AddScreenshotToLibrary(path.c_str(), nullptr, arg_int32(args, 1),
                                                                 arg_int32(args, 2)));
}
}  // namespace

// The publish handler, idle.
void Steam_RemoteStorage_Init()
{
    s_publish.handler = new RemoteStorageCallbacks;
    s_publish.inProgress = false;
}

// The publish handler (unregistered from a pending call) and the stored texts.
void Steam_RemoteStorage_Shutdown()
{
    delete s_publish.handler;
    s_publish = PublishState{};
}

// The request callback, then the library's screenshots hooked.
void Steam_Screenshots_Init()
{
    s_screenshots = new ScreenshotCallbacks;
    s_screenshots->requested.Register();
    if (SteamScreenshotsInterface* screenshots = Steam_Screenshots())
        screenshots->HookScreenshots(true);
}

// Unregisters (when registered) and deletes the owner.
void Steam_Screenshots_Shutdown()
{
    delete s_screenshots;
    s_screenshots = nullptr;
}

// The family's builtins in order.
void RegisterSteamRemoteStorageBuiltins()
{
    register_builtin("steam_is_cloud_enabled_for_app", F_SteamStorage<CloudForApp>, 0);
    register_builtin("steam_is_cloud_enabled_for_account", F_SteamStorage<CloudForAccount>, 0);
    register_builtin("steam_get_quota_total", F_SteamStorage<QuotaTotal>, 0);
    register_builtin("steam_get_quota_free", F_SteamStorage<QuotaFree>, 0);
    register_builtin("steam_file_persisted", F_SteamStorage<Persisted>, 1);
    register_builtin("steam_file_exists", F_SteamStorage<Exists>, 1);
    register_builtin("steam_file_size", F_SteamStorage<Size>, 1);
    register_builtin("steam_file_delete", F_SteamStorage<Delete>, 1);
    register_builtin("steam_file_write", F_SteamFileWrite, 3);
    register_builtin("steam_file_write_file", F_SteamFileWriteFile, 2);
    register_builtin("steam_file_read", F_SteamFileRead, 1);
    register_builtin("steam_file_share", F_SteamFileShare, 1);
    register_builtin("steam_publish_workshop_file", F_SteamPublishWorkshopFile, 4);
    register_builtin("steam_is_screenshot_requested", F_SteamIsScreenshotRequested, 0);
    register_builtin("steam_send_screenshot", F_SteamSendScreenshot, 3);
}
