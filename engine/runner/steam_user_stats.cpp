// runner/steam_user_stats.cpp: the player's achievements and statistics (usable once the library
// has delivered them, stored in the background by the frame's store step) and the game's
// leaderboards: each board is found once by name and its handle kept, uploads and downloads
// asked before that wait in a queue, uploads answer with "leaderboard_upload" events and
// downloads with "leaderboard_download" events carrying their entries as JSON text.
#include "runner/steam_internal.h"

#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/console.h"
#include "ds/ds_map_native.h"
#include "io/async_request.h"
#include "io/base64.h"
#include "io/buffer.h"
#include "io/buffer_table.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <string>
#include <vector>

namespace {
// Leaderboard names are kept and compared on their first 127 characters.
constexpr size_t kBoardNameMax = 127;
// At most this many entries are delivered per download, each with at most 64 detail words
// (256 bytes) as an upload sends them.
constexpr int32_t kMaxEntries = 100;
constexpr int32_t kMaxDetails = 64;
constexpr int32_t kMaxDetailBytes = kMaxDetails * 4;
// Download request types.
enum : int32_t { kDownloadGlobal = 0, kDownloadAroundUser = 1, kDownloadFriends = 2 };

// A board the area knows of.
struct KnownLeaderboard {
    uint64_t handle = 0;
    std::string name;
    bool found = false;
    bool createRequested = false;
};

// An upload or download waiting for its board's handle.
struct QueuedLeaderboardRequest {
    std::string board;
    bool upload = false;
    int32_t type = 0;                 // downloads
    int32_t score = 0;                // uploads
    int32_t first = 0, last = 0;      // downloads
    int32_t requestId = -1;           // downloads: the id of the pending request record
    int32_t postId = 0;               // uploads
    std::vector<int32_t> details;     // uploads
};

// A download's answer, carried by its asynchronous request record until the event.
struct LeaderboardDownloadRecord {
    int32_t result = -1;  // -1 failure, else success
    uint64_t handle = 0;
    std::string board;
    int32_t count = 0;
    LeaderboardEntry_t entries[kMaxEntries] = {};
    int32_t details[kMaxEntries][kMaxDetails] = {};
    int32_t detailCounts[kMaxEntries] = {};
};

// The statistics owner: the stored, achievement-stored and received callbacks.
class UserStatCallbacks {
public:
    UserStatCallbacks()
        : stored(this, &UserStatCallbacks::OnStored), achievementStored(this, &UserStatCallbacks::OnAchievementStored),
          received(this, &UserStatCallbacks::OnReceived)
    {
    }
    void OnReceived(UserStatsReceived_t* r);
    void OnStored(UserStatsStored_t* r);
    void OnAchievementStored(UserAchievementStored_t* r);

    CCallback<UserStatCallbacks, UserStatsStored_t> stored;
    CCallback<UserStatCallbacks, UserAchievementStored_t> achievementStored;
    CCallback<UserStatCallbacks, UserStatsReceived_t> received;
};

UserStatCallbacks* s_callbacks = nullptr;
bool s_statsReady = false;
bool s_storePending = false;
std::vector<KnownLeaderboard> s_boards;
std::list<QueuedLeaderboardRequest> s_queue;  // newest first
int32_t s_nextPostId = 1;

// A board name as kept.
std::string BoardName(const char* name) { return std::string(name ? name : "").substr(0, kBoardNameMax); }

// The record of a board, or null.
KnownLeaderboard* FindBoard(const std::string& name)
{
    for (KnownLeaderboard& b : s_boards)
        if (b.name == name)
            return &b;
    return nullptr;
}

// The name the library gives a board ("" when it gives none).
std::string LibraryBoardName(uint64_t handle)
{
    SteamUserStatsInterface* stats = Steam_UserStats();
    const char* name = stats ? stats->GetLeaderboardName(handle) : nullptr;
    return BoardName(name);
}

// True when the result belongs to this game.
bool ThisGame(uint64_t gameId) { return gameId == Steam_AppId(); }

void UserStatCallbacks::OnReceived(UserStatsReceived_t* r)
{
    if (!ThisGame(r->gameId))
        return;
    if (r->result == 1) {
        g_OutputConsole->Output("Received stats and achievements from Steam\n");
        s_statsReady = true;
    } else {
        g_OutputConsole->Output("RequestStats - failed: %d\n", r->result);
    }
}

void UserStatCallbacks::OnStored(UserStatsStored_t* r)
{
    if (!ThisGame(r->gameId))
        return;
    if (r->result == 1)
        g_OutputConsole->Output("StoreStats - success\n");
    else if (r->result == 8)
        g_OutputConsole->Output("StoreStats - some failed to validate\n");
    else
        g_OutputConsole->Output("Error storing stats\n");
}

void UserStatCallbacks::OnAchievementStored(UserAchievementStored_t* r)
{
    if (ThisGame(r->gameId))
        g_OutputConsole->Output("achievement store SUCCESS\n");
}

// The answer of an upload: logged and posted as "leaderboard_upload".
class CLeaderboardUploadHandler final : public SteamRequest {
public:
    explicit CLeaderboardUploadHandler(int32_t postId) : postId_(postId) {}
    void Wait(SteamCallHandle call)
    {
        if (!call) {
            delete this;
            return;
        }
        call_.Set(call, this, &CLeaderboardUploadHandler::OnUploaded);
    }
    void OnUploaded(LeaderboardScoreUploaded_t* r, bool ioFailure)
    {
        const std::string name = LibraryBoardName(r->board);
        if (ioFailure)
            g_OutputConsole->Output("IO Error uploading score %d to \"%s\"\n", r->score, name.c_str());
        else if (!r->success)
            g_OutputConsole->Output("Failed to upload score %d to \"%s\"\n", r->score, name.c_str());
        else if (r->scoreChanged)
            g_OutputConsole->Output("uploaded score %d to lb %s - score was updated\n", r->score, name.c_str());
        else
            g_OutputConsole->Output("uploaded score %d to lb %s - score was not updated\n", r->score, name.c_str());
        const bool success = !ioFailure && r->success;
        const int map = Steam_EventMap("leaderboard_upload");
        NativeDsMapAddString(map, "lb_name", name.c_str());
        NativeDsMapAddDouble(map, "success", success ? 1 : 0);
        NativeDsMapAddDouble(map, "updated", success && r->scoreChanged ? 1 : 0);
        NativeDsMapAddDouble(map, "post_id", postId_);
        NativeDsMapAddDouble(map, "score", r->score);
        Steam_PostEvent(map);
        delete this;
    }

private:
    int32_t postId_;
    CCallResult<CLeaderboardUploadHandler, LeaderboardScoreUploaded_t> call_;
};

// Marks the pending download record of a request finished, filling it through fill (null: a
// failure). False when no such record is pending.
bool FinishDownload(int32_t requestId, void (*fill)(LeaderboardDownloadRecord*, void*), void* user);

// The answer of a download: stored in its request record, which the asynchronous phase turns
// into the "leaderboard_download" event.
class CLeaderboardDownloadHandler final : public SteamRequest {
public:
    explicit CLeaderboardDownloadHandler(int32_t requestId) : requestId_(requestId) {}
    void Wait(SteamCallHandle call)
    {
        if (!call) {
            delete this;
            return;
        }
        call_.Set(call, this, &CLeaderboardDownloadHandler::OnDownloaded);
    }
    void OnDownloaded(LeaderboardScoresDownloaded_t* r, bool ioFailure)
    {
        struct Answer {
            LeaderboardScoresDownloaded_t* r;
            bool ioFailure;
        } answer{r, ioFailure};
        const bool found = FinishDownload(
            requestId_,
            [](LeaderboardDownloadRecord* d, void* user) {
                const Answer& a = *static_cast<Answer*>(user);
                if (a.ioFailure) {
                    d->result = -1;
                    g_OutputConsole->Output("Download leaderboard scores: IO Failure\n");
                    return;
                }
                d->result = 1;
                d->count = std::clamp(a.r->count, 0, kMaxEntries);
                d->handle = a.r->board;
                d->board = LibraryBoardName(a.r->board);
                g_OutputConsole->Output("got scores for lb:%s %d entries\n", d->board.c_str(), d->count);
                SteamUserStatsInterface* stats = Steam_UserStats();
                for (int32_t i = 0; i < d->count && stats; i++) {
                    stats->GetDownloadedLeaderboardEntry(a.r->entries, i, &d->entries[i], d->details[i], kMaxDetails);
                    d->detailCounts[i] = std::clamp(d->entries[i].details, 0, kMaxDetails);
                }
            },
            &answer);
        if (!found)
            g_OutputConsole->Output("ERROR: failed to identify context for leaderboard download result\n");
        delete this;
    }

private:
    int32_t requestId_;
    CCallResult<CLeaderboardDownloadHandler, LeaderboardScoresDownloaded_t> call_;
};

// Sends an upload to a known board.
void SendUpload(uint64_t handle, int32_t method, int32_t score, const std::vector<int32_t>& details, int32_t postId)
{
    SteamUserStatsInterface* stats = Steam_UserStats();
    if (!stats)
        return;
    (new CLeaderboardUploadHandler(postId))
        ->Wait(stats->UploadLeaderboardScore(handle, method, score, details.empty() ? nullptr : details.data(),
                                             int32_t(details.size())));
}

// Sends a download to a known board.
void SendDownload(uint64_t handle, int32_t type, int32_t first, int32_t last, int32_t requestId)
{
    SteamUserStatsInterface* stats = Steam_UserStats();
    if (!stats)
        return;
    (new CLeaderboardDownloadHandler(requestId))->Wait(stats->DownloadLeaderboardEntries(handle, type, first, last));
}

// Sends every queued request whose board is now found, newest first; the others stay in order.
void FlushQueue()
{
    for (auto it = s_queue.begin(); it != s_queue.end();) {
        const KnownLeaderboard* board = FindBoard(it->board);
        if (!board || !board->found) {
            ++it;
            continue;
        }
        if (it->upload) {
            g_OutputConsole->Output("Sending queued LB post: %s, %d \n", LibraryBoardName(board->handle).c_str(),
                                    it->score);
            SendUpload(board->handle, kSteamUploadKeepBest, it->score, it->details, it->postId);
        } else {
            g_OutputConsole->Output("Sending queued LB get: %s, %d, %d, %d, %d \n", it->board.c_str(), it->requestId,
                                    it->type, it->first, it->last);
            SendDownload(board->handle, it->type, it->first, it->last, it->requestId);
        }
        it = s_queue.erase(it);
    }
}

// A board that does not exist: its queued downloads fail (their events say so), its queued
// uploads are dropped, and its record goes (the last record moves into its place).
void DropBoard(const std::string& name)
{
    for (auto it = s_queue.begin(); it != s_queue.end();) {
        if (it->board != name) {
            ++it;
            continue;
        }
        if (!it->upload)
            FinishDownload(it->requestId, nullptr, nullptr);
        it = s_queue.erase(it);
    }
    for (size_t k = 0; k < s_boards.size(); k++)
        if (s_boards[k].name == name) {
            s_boards[k] = std::move(s_boards.back());
            s_boards.pop_back();
            break;
        }
}

// The answer of a find (or find-or-create) call for one board; kept for a retry.
class CLeaderboardFindHandler final : public SteamRequest {
public:
    CLeaderboardFindHandler(std::string name, bool create, int32_t sort, int32_t display)
        : name_(std::move(name)), create_(create), sort_(sort), display_(display)
    {
    }
    // Makes the call and waits for its answer; a call the library did not make never answers.
    void Call()
    {
        SteamUserStatsInterface* stats = Steam_UserStats();
        const SteamCallHandle call = !stats ? 0
                                     : create_ ? stats->FindOrCreateLeaderboard(name_.c_str(), sort_, display_)
                                               : stats->FindLeaderboard(name_.c_str());
        if (!call) {
            delete this;
            return;
        }
        call_.Set(call, this, &CLeaderboardFindHandler::OnFound);
    }
    void OnFound(LeaderboardFindResult_t* r, bool ioFailure)
    {
        KnownLeaderboard* board = FindBoard(name_);
        if (!board) {
            g_OutputConsole->Output("ERROR: failed to find entry for leaderboard: %s\n", name_.c_str());
        } else if (ioFailure) {
            g_OutputConsole->Output("IO Error finding leaderboard \"%s\" - retrying\n", name_.c_str());
            Call();
            return;
        } else if (r->found) {
            g_OutputConsole->Output("found leaderboard: %s\n", name_.c_str());
            board->handle = r->board;
            board->found = true;
            FlushQueue();
        } else {
            g_OutputConsole->Output("Failed to find leaderboard \"%s\"\n", name_.c_str());
            DropBoard(name_);
        }
        delete this;
    }

private:
    std::string name_;
    bool create_;
    int32_t sort_, display_;
    CCallResult<CLeaderboardFindHandler, LeaderboardFindResult_t> call_;
};

// The find step: the board's handle when known (true); otherwise a find is under way (one is
// started for a board never asked for).
bool KnownHandle(const std::string& name, uint64_t* handle)
{
    if (KnownLeaderboard* board = FindBoard(name)) {
        *handle = board->handle;
        return board->found;
    }
    s_boards.push_back({0, name, false, false});
    (new CLeaderboardFindHandler(name, false, 0, 0))->Call();
    return false;
}

// The entries text of a download: a JSON object with the "entries" array.
std::string EntriesText(const LeaderboardDownloadRecord& d)
{
    SteamFriendsInterface* friends = Steam_Friends();
    std::string text = "{\n\"entries\": [\n";
    for (int32_t i = 0; i < d.count; i++) {
        const char* raw = friends ? friends->GetFriendPersonaName(d.entries[i].user) : nullptr;
        std::string name;
        for (const char* c = raw ? raw : ""; *c; ++c) {
            if (*c == '"' || *c == '\\')
                name += '\\';
            name += *c;
        }
        text += "{ \"name\":\"" + name + "\" , \"score\":" + std::to_string(d.entries[i].score) +
                " , \"rank\":" + std::to_string(d.entries[i].globalRank);
        if (d.detailCounts[i] > 0) {
            uint8_t bytes[kMaxDetailBytes];
            for (int32_t w = 0; w < d.detailCounts[i]; w++)
                for (int b = 0; b < 4; b++)
                    bytes[w * 4 + b] = uint8_t(uint32_t(d.details[i][w]) >> (8 * b));
            std::vector<char> data(Base64_EncodedSize(size_t(d.detailCounts[i]) * 4));
            Base64Encode(bytes, size_t(d.detailCounts[i]) * 4, data.data());
            text += ", \"data\":\"" + std::string(data.data()) + "\"";
        }
        text += " }";
        text += i + 1 < d.count ? ",\n" : "\n";
    }
    text += "]}";
    return text;
}

// The download's event (subtype 69) and its map.
int DownloadProducer(HTTP_REQ_CONTEXT* r, void* user, int* outMap)
{
    const LeaderboardDownloadRecord& d = *static_cast<LeaderboardDownloadRecord*>(user);
    const bool ok = d.result >= 0;
    const int map = Steam_EventMap("leaderboard_download");
    NativeDsMapAddDouble(map, "id", r->id);
    NativeDsMapAddDouble(map, "status", ok ? 0 : -1);
    if (ok) {
        NativeDsMapAddString(map, "lb_name", d.board.c_str());
        NativeDsMapAddDouble(map, "num_entries", d.count);
        NativeDsMapAddString(map, "entries", EntriesText(d).c_str());
    } else {
        NativeDsMapAddDouble(map, "lb_name", 0);
        NativeDsMapAddDouble(map, "num_entries", 0);
        NativeDsMapAddDouble(map, "entries", 0);
    }
    *outMap = map;
    return kEvAsyncSteam;
}

// Frees the answer.
void DownloadCompletion(HTTP_REQ_CONTEXT* r)
{
    delete static_cast<LeaderboardDownloadRecord*>(r->userData);
    r->userData = nullptr;
}

bool FinishDownload(int32_t requestId, void (*fill)(LeaderboardDownloadRecord*, void*), void* user)
{
    struct Visit {
        void (*fill)(LeaderboardDownloadRecord*, void*);
        void* user;
        bool found;
    } visit{fill, user, false};
    Async_ForEachWithId(
        requestId,
        [](HTTP_REQ_CONTEXT* r, void* v) {
            Visit& visit = *static_cast<Visit*>(v);
            if (r->producer != DownloadProducer || r->state == kHttpStateFinished || !r->userData)
                return;
            auto* d = static_cast<LeaderboardDownloadRecord*>(r->userData);
            r->state = kHttpStateFinished;
            d->result = -1;
            if (visit.fill)
                visit.fill(d, visit.user);
            visit.found = true;
        },
        &visit);
    return visit.found;
}

// An upload (buffer index -1 for none): the post id, -1 when not logged on.
int32_t Upload(const char* boardName, int32_t score, int32_t bufferIndex, bool force)
{
    if (!Steam_LoggedOn()) {
        g_OutputConsole->Output("Upload score failed: must be logged on\n");
        return -1;
    }
    std::vector<int32_t> details;
    if (bufferIndex >= 0) {
        IBuffer* buffer = buffer_get(bufferIndex);
        if (!buffer) {
            g_OutputConsole->Output("buffer index %d does not exist - no data will be uploaded\n", bufferIndex);
        } else {
            int32_t n = std::clamp(buffer->m_Position, 0, buffer->m_Size);
            if (n > kMaxDetailBytes) {
                g_OutputConsole->Output(
                    "steam_upload_score_buffer: requested upload of %d bytes was truncated to max of 256 bytes\n", n);
                n = kMaxDetailBytes;
            }
            uint8_t bytes[kMaxDetailBytes] = {};
            if (n > 0 && buffer->m_pAlignedData)
                std::memcpy(bytes, buffer->m_pAlignedData, size_t(n));
            details.resize(size_t((n + 3) / 4));
            std::memcpy(details.data(), bytes, details.size() * 4);
        }
    }
    const std::string name = BoardName(boardName);
    const int32_t postId = s_nextPostId++;
    uint64_t handle = 0;
    if (KnownHandle(name, &handle)) {
        SendUpload(handle, force ? kSteamUploadForceUpdate : kSteamUploadKeepBest, score, details, postId);
    } else {
        QueuedLeaderboardRequest node;
        node.board = name;
        node.upload = true;
        node.score = score;
        node.postId = postId;
        node.details = std::move(details);
        s_queue.push_front(std::move(node));
    }
    return postId;
}

// A download: the request id, -1 when not logged on.
int32_t Download(const char* boardName, int32_t type, int32_t first, int32_t last)
{
    if (!Steam_LoggedOn()) {
        g_OutputConsole->Output("Download scores failed: must be logged on\n");
        return -1;
    }
    HTTP_REQ_CONTEXT* record = new HTTP_REQ_CONTEXT;
    HttpContext_Register(record, nullptr, 0, DownloadProducer, DownloadCompletion, new LeaderboardDownloadRecord,
                         false);
    const std::string name = BoardName(boardName);
    uint64_t handle = 0;
    if (KnownHandle(name, &handle)) {
        SendDownload(handle, type, first, last, record->id);
    } else {
        QueuedLeaderboardRequest node;
        node.board = name;
        node.type = type;
        node.first = first;
        node.last = last;
        node.requestId = record->id;
        s_queue.push_front(std::move(node));
    }
    return record->id;
}

// The statistics interface when the statistics have arrived, else null.
SteamUserStatsInterface* ReadyStats() { return s_statsReady ? Steam_UserStats() : nullptr; }

// steam_stats_ready(): 1 when the statistics have arrived; off -1.
STEAM_BUILTIN(F_SteamStatsReady) { rvalue_set_real(result, g_bSteamInitialised ? (s_statsReady ? 1 : 0) : -1); }

// The statistics builtins: -1 while off, 0 (no call) before the statistics arrive, else the
// call's answer; a change that succeeded makes a store pending.
template <double (*Op)(SteamUserStatsInterface*, RValue*)>
STEAM_BUILTIN(F_SteamStat)
{
    rvalue_set_real(result, -1);
    if (!g_bSteamInitialised)
        return;
    SteamUserStatsInterface* stats = ReadyStats();
    rvalue_set_real(result, stats ? Op(stats, args) : 0);
}
// A change's answer: 1 with a store pending, or 0.
double Changed(bool done)
{
    s_storePending = s_storePending || done;
    return done ? 1 : 0;
}
double SetAchievement(SteamUserStatsInterface* s, RValue* a) { return Changed(s->SetAchievement(Steam_TextArg(a, 0))); }
double GetAchievement(SteamUserStatsInterface* s, RValue* a)
{
    bool achieved = false;
    return s->GetAchievement(Steam_TextArg(a, 0), &achieved) && achieved ? 1 : 0;
}
double ClearAchievement(SteamUserStatsInterface* s, RValue* a) { return Changed(s->ClearAchievement(Steam_TextArg(a, 0))); }
double SetStatInt(SteamUserStatsInterface* s, RValue* a) { return Changed(s->SetStatInt(Steam_TextArg(a, 0), arg_int32(a, 1))); }
double SetStatFloat(SteamUserStatsInterface* s, RValue* a)
{
    return Changed(s->SetStatFloat(Steam_TextArg(a, 0), float(arg_real(a, 1))));
}
double SetStatAvgRate(SteamUserStatsInterface* s, RValue* a)
{
    return Changed(s->UpdateAvgRateStat(Steam_TextArg(a, 0), float(arg_real(a, 1)), arg_real(a, 2)));
}
double GetStatInt(SteamUserStatsInterface* s, RValue* a)
{
    int32_t v = 0;
    return s->GetStatInt(Steam_TextArg(a, 0), &v) ? v : 0;
}
double GetStatFloat(SteamUserStatsInterface* s, RValue* a)
{
    float v = 0;
    return s->GetStatFloat(Steam_TextArg(a, 0), &v) ? v : 0;
}
double ResetStats(SteamUserStatsInterface* s, RValue*) { return Changed(s->ResetAllStats(false)); }
double ResetStatsAndAchievements(SteamUserStatsInterface* s, RValue*) { return Changed(s->ResetAllStats(true)); }

// steam_create_leaderboard(name, sort method, display type): 1 (a find-or-create call when the
// board is not known yet and none was asked for), 0 when not logged on; off -1.
STEAM_BUILTIN(F_SteamCreateLeaderboard)
{
    rvalue_set_real(result, -1);
    if (!Steam_UserStats())
        return;
    rvalue_set_real(result, 0);
    if (!Steam_LoggedOn())
        return;
    const std::string name = BoardName(Steam_TextArg(args, 0));
    KnownLeaderboard* board = FindBoard(name);
    if (!board || (!board->found && !board->createRequested)) {
        if (board)
            board->createRequested = true;
        else
            s_boards.push_back({0, name, false, true});
        (new CLeaderboardFindHandler(name, true, arg_int32(args, 1), arg_int32(args, 2)))->Call();
    }
    rvalue_set_real(result, 1);
}

// The uploads: steam_upload_score(name, score), _ext(name, score, force),
// _buffer(name, score, buffer), _buffer_ext(name, score, buffer, force): the post id; -1 when
// not logged on (and off).
template <bool WithBuffer, bool WithForce>
STEAM_BUILTIN(F_SteamUploadScore)
{
    rvalue_set_real(result, -1);
    if (!Steam_UserStats())
        return;
    const int32_t buffer = WithBuffer ? arg_int32(args, 2) : -1;
    const bool force = WithForce && arg_bool(args, WithBuffer ? 3 : 2);
    rvalue_set_real(result, Upload(Steam_TextArg(args, 0), arg_int32(args, 1), buffer, force));
}

// The downloads: steam_download_scores(name, first, last), _around_user(name, first, last):
// the request id; -1 when not logged on (and off).
template <int32_t Type>
STEAM_BUILTIN(F_SteamDownloadScores)
{
    rvalue_set_real(result, -1);
    if (Steam_UserStats())
        rvalue_set_real(result, Download(Steam_TextArg(args, 0), Type, arg_int32(args, 1), arg_int32(args, 2)));
}

// steam_download_friends_scores(name): the request id; -1 when not logged on (and off).
STEAM_BUILTIN(F_SteamDownloadFriendsScores)
{
    rvalue_set_real(result, -1);
    if (Steam_UserStats())
        rvalue_set_real(result, Download(Steam_TextArg(args, 0), kDownloadFriends, 0, 0));
}
}  // namespace

// The callbacks, an empty board table, then the statistics asked for.
void Steam_UserStats_Init()
{
    s_callbacks = new UserStatCallbacks;
    s_callbacks->stored.Register();
    s_callbacks->achievementStored.Register();
    s_callbacks->received.Register();
    s_boards.clear();
    s_boards.reserve(64);
    s_statsReady = false;
    s_storePending = false;
    if (SteamUserStatsInterface* stats = Steam_UserStats())
        stats->RequestCurrentStats();
}

// The callbacks (received, achievement stored, stored), the boards and the queue.
void Steam_UserStats_Shutdown()
{
    if (s_callbacks) {
        s_callbacks->received.Unregister();
        s_callbacks->achievementStored.Unregister();
        s_callbacks->stored.Unregister();
    }
    delete s_callbacks;
    s_callbacks = nullptr;
    s_boards.clear();
    s_queue.clear();
    s_statsReady = false;
    s_storePending = false;
}

// Stores the statistics while a store is pending, until a store call succeeds.
void Steam_UserStats_StoreStep()
{
    SteamUserStatsInterface* stats = Steam_UserStats();
    if (!s_storePending || !s_statsReady || !stats)
        return;
    g_OutputConsole->Output("StoreStats called\n");
    if (stats->StoreStats())
        s_storePending = false;
}

// The family's builtins in order.
void RegisterSteamUserStatsBuiltins()
{
    register_builtin("steam_stats_ready", F_SteamStatsReady, 0);
    register_builtin("steam_set_achievement", F_SteamStat<SetAchievement>, 1);
    register_builtin("steam_get_achievement", F_SteamStat<GetAchievement>, 1);
    register_builtin("steam_clear_achievement", F_SteamStat<ClearAchievement>, 1);
    register_builtin("steam_set_stat_int", F_SteamStat<SetStatInt>, 2);
    register_builtin("steam_set_stat_float", F_SteamStat<SetStatFloat>, 2);
    register_builtin("steam_set_stat_avg_rate", F_SteamStat<SetStatAvgRate>, 3);
    register_builtin("steam_get_stat_int", F_SteamStat<GetStatInt>, 1);
    register_builtin("steam_get_stat_float", F_SteamStat<GetStatFloat>, 1);
    register_builtin("steam_get_stat_avg_rate", F_SteamStat<GetStatFloat>, 1);
    register_builtin("steam_reset_all_stats", F_SteamStat<ResetStats>, 0);
    register_builtin("steam_reset_all_stats_achievements", F_SteamStat<ResetStatsAndAchievements>, 0);
    register_builtin("steam_create_leaderboard", F_SteamCreateLeaderboard, 3);
    register_builtin("steam_upload_score", F_SteamUploadScore<false, false>, 2);
    register_builtin("steam_upload_score_ext", F_SteamUploadScore<false, true>, 3);
    register_builtin("steam_upload_score_buffer", F_SteamUploadScore<true, false>, 3);
    register_builtin("steam_upload_score_buffer_ext", F_SteamUploadScore<true, true>, 4);
    register_builtin("steam_download_scores", F_SteamDownloadScores<kDownloadGlobal>, 3);
    register_builtin("steam_download_scores_around_user", F_SteamDownloadScores<kDownloadAroundUser>, 3);
    register_builtin("steam_download_friends_scores", F_SteamDownloadFriendsScores, 1);
}
