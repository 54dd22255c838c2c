// runner/achievements.cpp: the achievement cache and the achievement and cloud builtins. With no
// achievement service and no cloud store here, the builtins check their arguments and answer
// their fixed results; a report is never sent.
#include "runner/achievements.h"
#include "runner/platform_builtins_internal.h"

#include "core/arg_readers.h"
#include "core/console.h"
#include "core/mem.h"
#include "core/mutex.h"
#include "io/async_request.h"
#include "io/save_area.h"
#include "io/whole_file.h"


namespace {
std::vector<AchievementCacheEntry> s_entries;
Mutex* s_mutex = nullptr;
bool s_available = false;

// Holds the cache's lock when there is one.
struct CacheLock {
    CacheLock()
    {
        if (s_mutex)
            s_mutex->Lock();
    }
    ~CacheLock()
    {
        if (s_mutex)
            s_mutex->Unlock();
    }
};

// A little-endian u32 at p.
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
// Appends a little-endian u32.
void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        out.push_back(uint8_t(v >> (8 * i)));
}

// The argument checks of the posting builtins: a string and a plain number.
bool PostArgs(RValue* result, int argc, const RValue* args)
{
    rvalue_set_real(result, 0);
    return Tavo_CheckArgs(argc, args, "sn");
}

// The checks of the cloud builtins: two arguments, at least one a string.
bool CloudArgs(int argc, const RValue* args)
{
    if (argc != 2) {
        Tavo_Error("Illegal argument count");
        return false;
    }
    if (rvalue_kind(&args[0]) != VALUE_STRING && rvalue_kind(&args[1]) != VALUE_STRING) {
        Tavo_Error("Illegal argument type");
        return false;
    }
    return true;
}
}  // namespace

void AchievementCache_SetMutex(Mutex* mutex) { s_mutex = mutex; }

// Reads the file; a record cut short at the end of the file is dropped.
void AchievementCache_Load()
{
    CacheLock lock;
    if (!s_entries.empty() || !SaveFileExists(kAchievementCacheFile))
        return;
    int length = 0;
    uint8_t* bytes = static_cast<uint8_t*>(ReadSaveFile(kAchievementCacheFile, &length));
    if (!bytes)
        return;
    bool kept = false;
    for (int pos = 0; pos + 4 <= length;) {
        const uint32_t kind = U32(bytes + pos);
        const int nameStart = pos + 4;
        int end = nameStart;
        while (end < length && bytes[end] != 0)
            end++;
        if (end + 1 + 4 > length)
            break;
        const uint32_t value = U32(bytes + end + 1);
        if (int32_t(s_entries.size()) <= kAchievementCacheLimit) {
            s_entries.push_back({kind, std::string(reinterpret_cast<const char*>(bytes + nameStart), size_t(end - nameStart)), value});
            kept = true;
        }
        pos = end + 1 + 4;
    }
    MemFree(bytes);
    if (kept && int32_t(s_entries.size()) > 0)
        AchievementCache_Save();
}

// Writes the file in list order.
void AchievementCache_Save()
{
    CacheLock lock;
    std::vector<uint8_t> out;
    for (const AchievementCacheEntry& e : s_entries) {
        PutU32(out, e.kind);
        out.insert(out.end(), e.name.begin(), e.name.end());
        out.push_back(0);
        PutU32(out, e.value);
    }
    if (!out.empty())
        WriteSaveFile(kAchievementCacheFile, out.data(), int(out.size()));
}

// Nothing to deliver without a service.
void AchievementCache_Update()
{
    if (!s_available || s_entries.empty())
        return;
}

void Achievements_Init() { s_available = false; }
bool Achievements_Available() { return s_available; }
const std::vector<AchievementCacheEntry>& AchievementCache_Entries() { return s_entries; }
void AchievementCache_Clear()
{
    CacheLock lock;
    s_entries.clear();
}

// achievement_login: no service to log in to.
TAVO_BUILTIN(F_AchievementLogin) { Tavo_NoService(); }
// achievement_logout.
TAVO_BUILTIN(F_AchievementLogout) { Tavo_NoService(); }
// achievement_post, achievement_increment, achievement_post_score (name, number): 0.
TAVO_BUILTIN(F_AchievementPost)
{
    if (PostArgs(result, argc, args))
        Tavo_NoService();
}
// achievement_available: 0 here.
TAVO_BUILTIN(F_AchievementAvailable) { rvalue_set_real(result, s_available ? 1 : 0); }
// achievement_event (name): 0.
TAVO_BUILTIN(F_AchievementEvent)
{
    g_OutputConsole->Output("Calling F_Tavo_AchievementEvent\n");
    rvalue_set_real(result, 0);
    Tavo_NoService();
}
// The achievement builtins that show or load something: nothing here, undefined.
TAVO_BUILTIN(F_AchievementNothing) { Tavo_NoService(); }
// The achievement builtins that answer 0.
TAVO_BUILTIN(F_AchievementZero)
{
    rvalue_set_real(result, 0);
    Tavo_NoService();
}
// cloud_file_save (name, description): the next request id once the file was read.
TAVO_BUILTIN(F_CloudFileSave)
{
    rvalue_set_real(result, 0);
    if (!CloudArgs(argc, args))
        return;
    const char* name = arg_string(args, 0);
    char path[SAVE_PATH_MAX] = "";
    if (name && SaveFileExists(name))
        MapSavePath(path, name);
    else if (name && BundleFileExists(name))
        MapReadPath(path, name);
    else {
        g_OutputConsole->Output("ERROR!!! :: Failed to open file: %s\n", name ? name : "");
        return;
    }
    int length = 0;
    void* bytes = ReadWholeFile(path, &length);
    if (!bytes) {
        g_OutputConsole->Output("ERROR!!! :: Failed to open file: %s\n", path);
        return;
    }
    MemFree(bytes);  // no cloud store to hand it to
    Tavo_NoService();
    rvalue_set_real(result, Async_NextId());
}
// cloud_string_save (data, description): the next request id.
TAVO_BUILTIN(F_CloudStringSave)
{
    rvalue_set_real(result, 0);
    if (!CloudArgs(argc, args))
        return;
    Tavo_NoService();
    rvalue_set_real(result, Async_NextId());
}
// cloud_synchronise: the next request id.
TAVO_BUILTIN(F_CloudSynchronise)
{
    Tavo_NoService();
    rvalue_set_real(result, Async_NextId());
}
