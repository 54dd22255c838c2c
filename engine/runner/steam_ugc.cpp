// runner/steam_ugc.cpp: Steam workshop items and queries: creating and updating items,
// subscribing, downloading shared content, the state of subscribed items and workshop queries.
// Requests answer later with Steam events. An item's install folder is opened to the file
// builtins (the read list) only when a script asks for that item's install information, and
// closed again when the item is unsubscribed or Steam shuts down.
#include "runner/steam_internal.h"

#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/console.h"
#include "ds/ds_list.h"
#include "ds/ds_map_native.h"
#include "io/file_names.h"
#include "io/save_area.h"
#include "platform/files.h"

#include <algorithm>
#include <cinttypes>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {
// Item state bits of GetItemState.
enum : uint32_t {
    kItemLegacy = 2,
    kItemInstalled = 4,
    kItemNeedsUpdate = 8,
    kItemDownloading = 16,
    kItemDownloadPending = 32,
};

// The folders opened to the file builtins, by item.
std::map<uint64_t, std::string> s_openedFolders;

// Opens the install folder of an item a script asked about (for a legacy item, the folder of
// the file the text names).
void AllowItemFolder(uint64_t item, uint32_t state, const char* folderText)
{
    const std::string folder = (state & kItemLegacy) ? File_GetPath(folderText) : std::string(folderText);
    if (folder.empty() || FileAccessList_Contains(&g_FileReadList, folder.c_str()))
        return;
    g_OutputConsole->Output("Adding Workshop Item to whitelist: %s\n", folder.c_str());
    FileAccessList_Add(&g_FileReadList, folder.c_str(), true);
    s_openedFolders[item] = folder;
}

// Closes the folder opened for an item.
void ForgetItemFolder(uint64_t item)
{
    auto at = s_openedFolders.find(item);
    if (at == s_openedFolders.end())
        return;
    FileAccessList_Remove(&g_FileReadList, at->second.c_str(), true);
    s_openedFolders.erase(at);
}

// The area's owner: the subscribed, unsubscribed and installed callbacks.
class CUGCCallbacks {
public:
    CUGCCallbacks()
        : subscribed(this, &CUGCCallbacks::OnSubscribed), unsubscribed(this, &CUGCCallbacks::OnUnsubscribed),
          installed(this, &CUGCCallbacks::OnInstalled)
    {
    }
    void OnSubscribed(RemoteStoragePublishedFileSubscribed_t* r)
    {
        if (r->appId != Steam_AppId())
            return;
        g_OutputConsole->Output("Steam UGC - an item was subscribed (%" PRId64 ")\n", int64_t(r->publishedFileId));
        PostItemEvent("ugc_item_subscribed", r->publishedFileId);
    }
    void OnUnsubscribed(RemoteStoragePublishedFileUnsubscribed_t* r)
    {
        if (r->appId != Steam_AppId())
            return;
        g_OutputConsole->Output("Steam UGC - an item was unsubscribed (%" PRId64 ")\n", int64_t(r->publishedFileId));
        ForgetItemFolder(r->publishedFileId);
        PostItemEvent("ugc_item_unsubscribed", r->publishedFileId);
    }
    void OnInstalled(ItemInstalled_t* r)
    {
        if (r->appId != Steam_AppId())
            return;
        g_OutputConsole->Output("SteamUGC - an item was installed (%" PRIx64 ")\n", r->publishedFileId);
        PostItemEvent("ugc_item_installed", r->publishedFileId);
    }

    CCallback<CUGCCallbacks, RemoteStoragePublishedFileSubscribed_t> subscribed;
    CCallback<CUGCCallbacks, RemoteStoragePublishedFileUnsubscribed_t> unsubscribed;
    CCallback<CUGCCallbacks, ItemInstalled_t> installed;

private:
    // An item callback's event: its type and the item, no request id.
    static void PostItemEvent(const char* type, uint64_t item)
    {
        const int map = Steam_EventMap(type);
        NativeDsMapAddInt64(map, "published_file_id", int64_t(item));
        Steam_PostEvent(map);
    }
};
CUGCCallbacks* s_ugc = nullptr;

// The keys of one item's details.
void AddItemDetails(int map, const SteamUGCDetails_t& d)
{
    NativeDsMapAddInt64(map, "published_file_id", int64_t(d.publishedFileId));
    NativeDsMapAddDouble(map, "result", d.result);
    NativeDsMapAddDouble(map, "file_type", d.fileType);
    NativeDsMapAddDouble(map, "creator_app_id", d.creatorAppId);
    NativeDsMapAddDouble(map, "consumer_app_id", d.consumerAppId);
    NativeDsMapAddString(map, "title", std::string(d.title, strnlen(d.title, sizeof d.title)).c_str());
    NativeDsMapAddString(map, "description",
                         std::string(d.description, strnlen(d.description, sizeof d.description)).c_str());
    NativeDsMapAddInt64(map, "steam_id_owner", int64_t(d.owner));
    NativeDsMapAddDouble(map, "time_created", d.timeCreated);
    NativeDsMapAddDouble(map, "time_updated", d.timeUpdated);
    NativeDsMapAddDouble(map, "time_added_to_user_list", d.timeAddedToUserList);
    NativeDsMapAddDouble(map, "visibility", d.visibility);
    NativeDsMapAddDouble(map, "banned", d.banned ? 1 : 0);
    NativeDsMapAddDouble(map, "accepted_for_use", d.acceptedForUse ? 1 : 0);
    NativeDsMapAddDouble(map, "tags_truncated", d.tagsTruncated ? 1 : 0);
    NativeDsMapAddString(map, "tags", std::string(d.tags, strnlen(d.tags, sizeof d.tags)).c_str());
    NativeDsMapAddInt64(map, "handle_file", int64_t(d.file));
    NativeDsMapAddInt64(map, "handle_preview_file", int64_t(d.previewFile));
    NativeDsMapAddString(map, "filename", std::string(d.fileName, strnlen(d.fileName, sizeof d.fileName)).c_str());
    NativeDsMapAddDouble(map, "file_size", d.fileSize);
    NativeDsMapAddDouble(map, "preview_file_size", d.previewFileSize);
    NativeDsMapAddString(map, "url", std::string(d.url, strnlen(d.url, sizeof d.url)).c_str());
    NativeDsMapAddDouble(map, "votes_up", d.votesUp);
    NativeDsMapAddDouble(map, "votes_down", d.votesDown);
    NativeDsMapAddDouble(map, "score", d.score);
    NativeDsMapAddDouble(map, "num_children", d.numChildren);
    NativeDsMapAddDouble(map, "account_id_owner", double(uint32_t(d.owner & 0xFFFFFFFFu)));
}

// Each answer's event: its "event_type", and its further keys ("result" 0 on an I/O failure).
const char* EventOf(const CreateItemResult_t&) { return "ugc_create_item"; }
const char* EventOf(const SubmitItemUpdateResult_t&) { return "ugc_update_item"; }
const char* EventOf(const RemoteStorageSubscribePublishedFileResult_t&) { return "ugc_subscribe_item"; }
const char* EventOf(const RemoteStorageUnsubscribePublishedFileResult_t&) { return "ugc_unsubscribe_item"; }
const char* EventOf(const RemoteStorageDownloadUGCResult_t&) { return "ugc_download"; }
const char* EventOf(const SteamUGCRequestUGCDetailsResult_t&) { return "ugc_item_details"; }
const char* EventOf(const SteamUGCQueryCompleted_t&) { return "ugc_query"; }
void Fill(int map, const CreateItemResult_t& r, bool io, const std::string&)
{
    NativeDsMapAddDouble(map, "result", Steam_ResultCode(r.result, io));
    NativeDsMapAddDouble(map, "legal_agreement_required", r.legalAgreementRequired ? 1 : 0);
    NativeDsMapAddInt64(map, "published_file_id", int64_t(r.publishedFileId));
}
void Fill(int map, const SubmitItemUpdateResult_t& r, bool io, const std::string&)
{
    NativeDsMapAddDouble(map, "result", Steam_ResultCode(r.result, io));
    NativeDsMapAddDouble(map, "legal_agreement_required", r.legalAgreementRequired ? 1 : 0);
}
void Fill(int map, const RemoteStorageSubscribePublishedFileResult_t& r, bool io, const std::string&)
{
    NativeDsMapAddDouble(map, "result", Steam_ResultCode(r.result, io));
    NativeDsMapAddInt64(map, "published_file_id", int64_t(r.publishedFileId));
}
void Fill(int map, const RemoteStorageUnsubscribePublishedFileResult_t& r, bool io, const std::string&)
{
    NativeDsMapAddDouble(map, "result", Steam_ResultCode(r.result, io));
    NativeDsMapAddInt64(map, "published_file_id", int64_t(r.publishedFileId));
}
void Fill(int map, const RemoteStorageDownloadUGCResult_t& r, bool io, const std::string& destination)
{
    NativeDsMapAddDouble(map, "result", Steam_ResultCode(r.result, io));
    NativeDsMapAddString(map, "original_filename",
                         std::string(r.fileName, strnlen(r.fileName, sizeof r.fileName)).c_str());
    NativeDsMapAddString(map, "dest_filename", destination.c_str());
    NativeDsMapAddInt64(map, "ugc_handle", int64_t(r.ugcHandle));
}
void Fill(int map, const SteamUGCRequestUGCDetailsResult_t& r, bool io, const std::string&)
{
    const int32_t code = Steam_ResultCode(r.details.result, io);
    NativeDsMapAddDouble(map, "result", code);
    NativeDsMapAddDouble(map, "cached_data", r.cachedData ? 1 : 0);
    if (code == 1)
        AddItemDetails(map, r.details);
}
void Fill(int map, const SteamUGCQueryCompleted_t& r, bool io, const std::string&)
{
    const int32_t code = Steam_ResultCode(r.result, io);
    NativeDsMapAddDouble(map, "result", code);
    NativeDsMapAddDouble(map, "num_results", r.numResults);
    NativeDsMapAddDouble(map, "total_matching", r.totalMatching);
    NativeDsMapAddInt64(map, "ugc_query_handle", int64_t(r.queryHandle));
    NativeDsMapAddDouble(map, "cached_data", r.cachedData ? 1 : 0);
    SteamUGCInterface* ugc = Steam_UGC();
    if (code == 1 && r.numResults > 0 && ugc) {
        const int list = NativeDsListCreate();
        std::vector<SteamUGCDetails_t> details(1);
        for (uint32_t i = 0; i < r.numResults; i++) {
            details[0] = SteamUGCDetails_t{};
            if (!ugc->GetQueryUGCResult(r.queryHandle, i, details.data()))
                continue;
            const int item = NativeDsMapCreate();
            AddItemDetails(item, details[0]);
            NativeDsListAddMap(list, item);
        }
        NativeDsMapAddList(map, "results_list", list);
    }
    if (ugc)
        ugc->ReleaseQueryUGCRequest(r.queryHandle);
}

// One UGC request waiting for its answer, which it turns into its event ("id" the request id)
// and posts before deleting itself.
template <class Result>
class UGCRequest final : public SteamRequest {
public:
    UGCRequest(int32_t id, std::string destination) : id_(id), destination_(std::move(destination)) {}
    // Waits for the call's answer; a call the library did not make never answers.
    void Wait(SteamCallHandle call)
    {
        if (!call) {
            delete this;
            return;
        }
        call_.Set(call, this, &UGCRequest::OnAnswer);
    }
    void OnAnswer(Result* r, bool ioFailure)
    {
        const int map = Steam_EventMap(EventOf(*r));
        NativeDsMapAddDouble(map, "id", id_);
        Fill(map, *r, ioFailure, destination_);
        Steam_PostEvent(map);
        delete this;
    }

private:
    int32_t id_;
    std::string destination_;  // downloads: the destination name as the script gave it
    CCallResult<UGCRequest, Result> call_;
};

// Takes the request id, makes the handler, makes the call and waits for its answer; the id.
template <class Result, class Make>
int32_t StartRequest(Make make, const std::string& destination = {})
{
    const int32_t id = Steam_NewRequestId();
    auto* handler = new UGCRequest<Result>(id, destination);
    handler->Wait(make());
    return id;
}

// A handle argument (published file id, update handle, query handle, UGC handle).
uint64_t Handle(RValue* args, int k) { return uint64_t(arg_int64(args, k)); }
// A map or list index argument.
int Index(RValue* args, int k) { return arg_int32(args, k); }

// The requests answered later: a request id, -1 while off; their calls.
template <class Result, SteamCallHandle (*Make)(SteamUGCInterface*, RValue*)>
STEAM_BUILTIN(F_SteamUgcRequest)
{
    rvalue_set_real(result, -1);
    if (SteamUGCInterface* ugc = Steam_UGC())
        rvalue_set_real(result, StartRequest<Result>([&] { return Make(ugc, args); }));
}
// steam_ugc_create_item(consumer app id, file type).
SteamCallHandle CreateItem(SteamUGCInterface* u, RValue* a) { return u->CreateItem(uint32_t(arg_int32(a, 0)), arg_int32(a, 1)); }
// steam_ugc_submit_item_update(update handle, change note).
SteamCallHandle SubmitItemUpdate(SteamUGCInterface* u, RValue* a) { return u->SubmitItemUpdate(Handle(a, 0), Steam_TextArg(a, 1)); }
// steam_ugc_subscribe_item(published file id), steam_ugc_unsubscribe_item(published file id).
SteamCallHandle Subscribe(SteamUGCInterface* u, RValue* a) { return u->SubscribeItem(Handle(a, 0)); }
SteamCallHandle Unsubscribe(SteamUGCInterface* u, RValue* a) { return u->UnsubscribeItem(Handle(a, 0)); }
// steam_ugc_request_item_details(published file id, maximum age in seconds).
SteamCallHandle RequestDetails(SteamUGCInterface* u, RValue* a) { return u->RequestUGCDetails(Handle(a, 0), uint32_t(arg_int32(a, 1))); }
// steam_ugc_send_query(query handle).
SteamCallHandle SendQuery(SteamUGCInterface* u, RValue* a) { return u->SendQueryUGCRequest(Handle(a, 0)); }

// steam_ugc_start_item_update(consumer app id, published file id): the update handle; off
// writes no result.
STEAM_BUILTIN(F_SteamUgcStartItemUpdate)
{
    if (SteamUGCInterface* ugc = Steam_UGC())
        rvalue_set_int64(result, int64_t(ugc->StartItemUpdate(uint32_t(arg_int32(args, 0)), Handle(args, 1))));
}

// The setters of an update or a query: 1 or 0; off -1.
template <bool (*Set)(SteamUGCInterface*, RValue*)>
STEAM_BUILTIN(F_SteamUgcSetter)
{
    SteamUGCInterface* ugc = Steam_UGC();
    rvalue_set_real(result, ugc ? (Set(ugc, args) ? 1 : 0) : -1);
}
bool SetTitle(SteamUGCInterface* u, RValue* a) { return u->SetItemTitle(Handle(a, 0), Steam_TextArg(a, 1)); }
bool SetDescription(SteamUGCInterface* u, RValue* a) { return u->SetItemDescription(Handle(a, 0), Steam_TextArg(a, 1)); }
bool SetVisibility(SteamUGCInterface* u, RValue* a) { return u->SetItemVisibility(Handle(a, 0), arg_int32(a, 1)); }
bool SetFileNameFilter(SteamUGCInterface* u, RValue* a) { return u->SetCloudFileNameFilter(Handle(a, 0), Steam_TextArg(a, 1)); }
bool SetMatchAnyTag(SteamUGCInterface* u, RValue* a) { return u->SetMatchAnyTag(Handle(a, 0), arg_real(a, 1) != 0); }
bool SetSearchText(SteamUGCInterface* u, RValue* a) { return u->SetSearchText(Handle(a, 0), Steam_TextArg(a, 1)); }
bool SetTrendDays(SteamUGCInterface* u, RValue* a) { return u->SetRankedByTrendDays(Handle(a, 0), uint32_t(arg_int32(a, 1))); }
bool AddRequiredTag(SteamUGCInterface* u, RValue* a) { return u->AddRequiredTag(Handle(a, 0), Steam_TextArg(a, 1)); }
bool AddExcludedTag(SteamUGCInterface* u, RValue* a) { return u->AddExcludedTag(Handle(a, 0), Steam_TextArg(a, 1)); }
bool SetLongDescription(SteamUGCInterface* u, RValue* a) { return u->SetReturnLongDescription(Handle(a, 0), arg_real(a, 1) != 0); }
bool SetTotalOnly(SteamUGCInterface* u, RValue* a) { return u->SetReturnTotalOnly(Handle(a, 0), arg_real(a, 1) != 0); }
bool SetCachedResponse(SteamUGCInterface* u, RValue* a) { return u->SetAllowCachedResponse(Handle(a, 0), uint32_t(arg_int32(a, 1))); }

// steam_ugc_set_item_tags(update handle, array of texts): the texts of the array's first row
// (other elements skipped); 0 without a text or an array; off -1.
STEAM_BUILTIN(F_SteamUgcSetItemTags)
{
    rvalue_set_real(result, -1);
    SteamUGCInterface* ugc = Steam_UGC();
    if (!ugc)
        return;
    rvalue_set_real(result, 0);
    const RValue* array = &args[1];
    if (rvalue_kind(array) != VALUE_ARRAY || !array->pArr || array->pArr->row_count < 1)
        return;
    const ArrayRow& row = array->pArr->rows[0];
    std::vector<const char*> tags;
    for (int32_t k = 0; k < row.length; k++) {
        const RValue* cell = &row.cells[k];
        if (rvalue_kind(cell) == VALUE_STRING && cell->pStr && cell->pStr->m_text)
            tags.push_back(cell->pStr->m_text);
    }
    if (tags.empty())
        return;
    rvalue_set_real(result, ugc->SetItemTags(Handle(args, 0), tags.data(), int32_t(tags.size())) ? 1 : 0);
}

// steam_ugc_set_item_content(update handle, folder name): the folder in the save area, else
// among the game's files; its call's result, 0 when there is no such folder; off -1.
STEAM_BUILTIN(F_SteamUgcSetItemContent)
{
    rvalue_set_real(result, -1);
    SteamUGCInterface* ugc = Steam_UGC();
    if (!ugc)
        return;
    rvalue_set_real(result, 0);
    const char* name = Steam_TextArg(args, 1);
    char path[SAVE_PATH_MAX];
    if (!(MapSavePath(path, name) && Platform_DirectoryExists(path)) &&
        !(MapReadPath(path, name) && Platform_DirectoryExists(path))) {
        g_OutputConsole->Output("ERROR:failed to find content directory %s\n", name);
        return;
    }
    g_OutputConsole->Output("Found content directory: %s\n", path);
    const bool done = ugc->SetItemContent(Handle(args, 0), path);
    g_OutputConsole->Output("SetItemContent result=%d\n", done ? 1 : 0);
    rvalue_set_real(result, done ? 1 : 0);
}

// steam_ugc_set_item_preview(update handle, image file): the file in the save area, else among
// the game's files; its call's result, 0 when missing; off -1.
STEAM_BUILTIN(F_SteamUgcSetItemPreview)
{
    rvalue_set_real(result, -1);
    SteamUGCInterface* ugc = Steam_UGC();
    if (!ugc)
        return;
    rvalue_set_real(result, 0);
    const char* name = Steam_TextArg(args, 1);
    std::string path;
    if (!Steam_FindLocalFile(name, &path)) {
        g_OutputConsole->Output("ERROR:failed to find preview file %s\n", name);
        return;
    }
    g_OutputConsole->Output("found preview file: %s\n", path.c_str());
    const bool done = ugc->SetItemPreview(Handle(args, 0), path.c_str());
    g_OutputConsole->Output("SetItemPreview result=%d\n", done ? 1 : 0);
    rvalue_set_real(result, done ? 1 : 0);
}

// steam_ugc_get_item_update_progress(update handle, map): fills the map (index 0 or more) with
// the status and byte counts; 1; off -1.
STEAM_BUILTIN(F_SteamUgcGetItemUpdateProgress)
{
    rvalue_set_real(result, -1);
    SteamUGCInterface* ugc = Steam_UGC();
    if (!ugc)
        return;
    static const char* const kStatus[] = {"Invalid", "PreparingConfig", "PreparingContent", "UploadingContent",
                                          "UploadingPreviewFile", "CommittingChanges"};
    uint64_t processed = 0, total = 0;
    const int32_t status = ugc->GetItemUpdateProgress(Handle(args, 0), &processed, &total);
    const int map = Index(args, 1);
    if (map >= 0) {
        NativeDsMapClear(map);
        NativeDsMapAddDouble(map, "status_code", status);
        NativeDsMapAddString(map, "status_string", status >= 0 && status <= 5 ? kStatus[status] : "unknown");
        NativeDsMapAddDouble(map, "bytes_processed", double(processed));
        NativeDsMapAddDouble(map, "bytes_total", double(total));
    }
    rvalue_set_real(result, 1);
}

// steam_ugc_num_subscribed_items(): the count; off -1.
STEAM_BUILTIN(F_SteamUgcNumSubscribedItems)
{
    SteamUGCInterface* ugc = Steam_UGC();
    rvalue_set_real(result, ugc ? double(ugc->GetNumSubscribedItems()) : -1);
}

// steam_ugc_get_subscribed_items(list): the ids appended to the emptied list as int64 values;
// the number read, 0 for a negative index or no items; off -1.
STEAM_BUILTIN(F_SteamUgcGetSubscribedItems)
{
    rvalue_set_real(result, -1);
    SteamUGCInterface* ugc = Steam_UGC();
    if (!ugc)
        return;
    rvalue_set_real(result, 0);
    const uint32_t count = ugc->GetNumSubscribedItems();
    const int list = Index(args, 0);
    if (list < 0)
        return;
    NativeDsListClear(list);
    if (count == 0)
        return;
    std::vector<uint64_t> ids(count);
    const uint32_t read = std::min(count, ugc->GetSubscribedItems(ids.data(), count));
    for (uint32_t k = 0; k < read; k++)
        NativeDsListAddInt64(list, int64_t(ids[k]));
    rvalue_set_real(result, read);
}

// steam_ugc_get_item_install_info(published file id, map): fills the map with the size on disk,
// whether the item is legacy and its folder, and opens the folder to the file builtins; 1, or 0
// when the library has no install information; off -1.
STEAM_BUILTIN(F_SteamUgcGetItemInstallInfo)
{
    rvalue_set_real(result, -1);
    SteamUGCInterface* ugc = Steam_UGC();
    if (!ugc)
        return;
    const uint64_t item = Handle(args, 0);
    const int map = Index(args, 1);
    const uint32_t state = ugc->GetItemState(item);
    uint64_t size = 0;
    uint32_t stamp = 0;
    char folder[512] = {};
    const bool known = ugc->GetItemInstallInfo(item, &size, folder, sizeof folder, &stamp);
    folder[sizeof folder - 1] = '\0';
    if (map >= 0)
        NativeDsMapClear(map);
    if (!known) {
        rvalue_set_real(result, 0);
        return;
    }
    if (map >= 0) {
        NativeDsMapAddDouble(map, "size_on_disk", double(size));
        NativeDsMapAddDouble(map, "legacy_item", (state & kItemLegacy) ? 1 : 0);
        NativeDsMapAddString(map, "folder", folder);
    }
    AllowItemFolder(item, state, folder);
    rvalue_set_real(result, 1);
}

// steam_ugc_get_item_update_info(published file id, map): fills the map with the download
// state; 1 when the library knows the download, else 0; off -1.
STEAM_BUILTIN(F_SteamUgcGetItemUpdateInfo)
{
    rvalue_set_real(result, -1);
    SteamUGCInterface* ugc = Steam_UGC();
    if (!ugc)
        return;
    const uint64_t item = Handle(args, 0);
    uint64_t downloaded = 0, total = 0;
    const bool known = ugc->GetItemDownloadInfo(item, &downloaded, &total);
    const uint32_t state = ugc->GetItemState(item);
    const int map = Index(args, 1);
    if (map >= 0) {
        NativeDsMapClear(map);
        if (known) {
            NativeDsMapAddDouble(map, "needs_update", (state & kItemNeedsUpdate) ? 1 : 0);
            NativeDsMapAddDouble(map, "is_downloading", (state & kItemDownloading) ? 1 : 0);
            NativeDsMapAddDouble(map, "bytes_downloaded", double(downloaded));
            NativeDsMapAddDouble(map, "bytes_total", double(total));
            NativeDsMapAddDouble(map, "is_legacy", (state & kItemLegacy) ? 1 : 0);
            NativeDsMapAddDouble(map, "is_download_pending", (state & kItemDownloadPending) ? 1 : 0);
            NativeDsMapAddDouble(map, "is_installed", (state & kItemInstalled) ? 1 : 0);
        }
    }
    rvalue_set_real(result, known ? 1 : 0);
}

// steam_ugc_download(UGC handle, destination file name): request id; the file goes to the
// destination's place in the save area (a name that leads out of it is refused: -1); off -1.
STEAM_BUILTIN(F_SteamUgcDownload)
{
    rvalue_set_real(result, -1);
    SteamRemoteStorageInterface* storage = Steam_RemoteStorage();
    if (!storage || !Steam_UGC())
        return;
    const uint64_t handle = Handle(args, 0);
    const char* name = Steam_TextArg(args, 1);
    char path[SAVE_PATH_MAX];
    if (!SaveArea_MapForWrite(path, name)) {
        g_OutputConsole->Output("steam_ugc_download: destination %s lies outside the save area\n", name);
        return;
    }
    rvalue_set_real(result, StartRequest<RemoteStorageDownloadUGCResult_t>(
                                [&] { return storage->UGCDownloadToLocation(handle, path, 0); }, name));
}

// steam_ugc_create_query_user(list type, match type, sort order, page): a query of the
// player's items for this game; the query handle; off int64 -1.
STEAM_BUILTIN(F_SteamUgcCreateQueryUser)
{
    SteamUGCInterface* ugc = Steam_UGC();
    SteamUserInterface* user = Steam_User();
    if (!ugc || !user) {
        rvalue_set_int64(result, -1);
        return;
    }
    const uint32_t account = uint32_t(user->GetSteamID() & 0xFFFFFFFFu);
    rvalue_set_int64(result, int64_t(ugc->CreateQueryUserUGCRequest(account, arg_int32(args, 0), arg_int32(args, 1),
                                                                     arg_int32(args, 2), 0, Steam_AppId(),
                                                                     uint32_t(arg_int32(args, 3)))));
}

// steam_ugc_create_query_user_ex(list type, match type, sort order, page, account id, creator
// app id, consumer app id): the query handle; off int64 -1.
STEAM_BUILTIN(F_SteamUgcCreateQueryUserEx)
{
    SteamUGCInterface* ugc = Steam_UGC();
    if (!ugc) {
        rvalue_set_int64(result, -1);
        return;
    }
    rvalue_set_int64(result, int64_t(ugc->CreateQueryUserUGCRequest(
                                 uint32_t(arg_int32(args, 4)), arg_int32(args, 0), arg_int32(args, 1),
                                 arg_int32(args, 2), uint32_t(arg_int32(args, 5)), uint32_t(arg_int32(args, 6)),
                                 uint32_t(arg_int32(args, 3)))));
}

// steam_ugc_create_query_all(query type, match type, page): every item of this game; the query
// handle; off int64 -1.
STEAM_BUILTIN(F_SteamUgcCreateQueryAll)
{
    SteamUGCInterface* ugc = Steam_UGC();
    if (!ugc) {
        rvalue_set_int64(result, -1);
        return;
    }
    rvalue_set_int64(result, int64_t(ugc->CreateQueryAllUGCRequest(arg_int32(args, 0), arg_int32(args, 1), 0,
                                                                    Steam_AppId(), uint32_t(arg_int32(args, 2)))));
}

// steam_ugc_create_query_all_ex(query type, match type, page, creator app id, consumer app
// id): the query handle; off int64 -1.
STEAM_BUILTIN(F_SteamUgcCreateQueryAllEx)
{
    SteamUGCInterface* ugc = Steam_UGC();
    if (!ugc) {
        rvalue_set_int64(result, -1);
        return;
    }
    rvalue_set_int64(result, int64_t(ugc->CreateQueryAllUGCRequest(
                                 arg_int32(args, 0), arg_int32(args, 1), uint32_t(arg_int32(args, 3)),
                                 uint32_t(arg_int32(args, 4)), uint32_t(arg_int32(args, 2)))));
}

}  // namespace

// The callbacks, the logged-on user and the subscribed items' count.
void Steam_UGC_Init()
{
    s_ugc = new CUGCCallbacks;
    s_ugc->subscribed.Register();
    s_ugc->unsubscribed.Register();
    s_ugc->installed.Register();
    if (Steam_LoggedOn())
        g_OutputConsole->Output("Logged in steam user id %" PRId64 "\n", int64_t(Steam_User()->GetSteamID()));
    SteamUGCInterface* ugc = Steam_UGC();
    if (!ugc) {
        g_OutputConsole->Output("SteamUGC is NULL, stopping init\n");
        return;
    }
    g_OutputConsole->Output("Found %d subscribed items\n", int(ugc->GetNumSubscribedItems()));
}

// The callbacks (installed, unsubscribed, subscribed), the owner and the opened folders.
void Steam_UGC_Shutdown()
{
    if (s_ugc) {
        s_ugc->installed.Unregister();
        s_ugc->unsubscribed.Unregister();
        s_ugc->subscribed.Unregister();
    }
    delete s_ugc;
    s_ugc = nullptr;
    while (!s_openedFolders.empty())
        ForgetItemFolder(s_openedFolders.begin()->first);
}

// The family's builtins in order.
void RegisterSteamUGCBuiltins()
{
    register_builtin("steam_ugc_create_item", F_SteamUgcRequest<CreateItemResult_t, CreateItem>, 2);
    register_builtin("steam_ugc_start_item_update", F_SteamUgcStartItemUpdate, 2);
    register_builtin("steam_ugc_set_item_title", F_SteamUgcSetter<SetTitle>, 2);
    register_builtin("steam_ugc_set_item_description", F_SteamUgcSetter<SetDescription>, 2);
    register_builtin("steam_ugc_set_item_visibility", F_SteamUgcSetter<SetVisibility>, 2);
    register_builtin("steam_ugc_set_item_tags", F_SteamUgcSetItemTags, 2);
    register_builtin("steam_ugc_set_item_content", F_SteamUgcSetItemContent, 2);
    register_builtin("steam_ugc_set_item_preview", F_SteamUgcSetItemPreview, 2);
    register_builtin("steam_ugc_submit_item_update", F_SteamUgcRequest<SubmitItemUpdateResult_t, SubmitItemUpdate>, 2);
    register_builtin("steam_ugc_get_item_update_progress", F_SteamUgcGetItemUpdateProgress, 2);
    register_builtin("steam_ugc_subscribe_item", F_SteamUgcRequest<RemoteStorageSubscribePublishedFileResult_t, Subscribe>, 1);
    register_builtin("steam_ugc_unsubscribe_item", F_SteamUgcRequest<RemoteStorageUnsubscribePublishedFileResult_t, Unsubscribe>, 1);
    register_builtin("steam_ugc_num_subscribed_items", F_SteamUgcNumSubscribedItems, 0);
    register_builtin("steam_ugc_get_subscribed_items", F_SteamUgcGetSubscribedItems, 1);
    register_builtin("steam_ugc_get_item_install_info", F_SteamUgcGetItemInstallInfo, 2);
    register_builtin("steam_ugc_get_item_update_info", F_SteamUgcGetItemUpdateInfo, 2);
    register_builtin("steam_ugc_request_item_details", F_SteamUgcRequest<SteamUGCRequestUGCDetailsResult_t, RequestDetails>, 2);
    register_builtin("steam_ugc_download", F_SteamUgcDownload, 2);
    register_builtin("steam_ugc_create_query_user", F_SteamUgcCreateQueryUser, 4);
    register_builtin("steam_ugc_create_query_user_ex", F_SteamUgcCreateQueryUserEx, 7);
    register_builtin("steam_ugc_create_query_all", F_SteamUgcCreateQueryAll, 3);
    register_builtin("steam_ugc_create_query_all_ex", F_SteamUgcCreateQueryAllEx, 5);
    register_builtin("steam_ugc_query_set_cloud_filename_filter", F_SteamUgcSetter<SetFileNameFilter>, 2);
    register_builtin("steam_ugc_query_set_match_any_tag", F_SteamUgcSetter<SetMatchAnyTag>, 2);
    register_builtin("steam_ugc_query_set_search_text", F_SteamUgcSetter<SetSearchText>, 2);
    register_builtin("steam_ugc_query_set_ranked_by_trend_days", F_SteamUgcSetter<SetTrendDays>, 2);
    register_builtin("steam_ugc_query_add_required_tag", F_SteamUgcSetter<AddRequiredTag>, 2);
    register_builtin("steam_ugc_query_add_excluded_tag", F_SteamUgcSetter<AddExcludedTag>, 2);
    register_builtin("steam_ugc_query_set_return_long_description", F_SteamUgcSetter<SetLongDescription>, 2);
    register_builtin("steam_ugc_query_set_return_total_only", F_SteamUgcSetter<SetTotalOnly>, 2);
    register_builtin("steam_ugc_query_set_allow_cached_response", F_SteamUgcSetter<SetCachedResponse>, 2);
    register_builtin("steam_ugc_send_query", F_SteamUgcRequest<SteamUGCQueryCompleted_t, SendQuery>, 1);
}
