// runner/achievements.h: the achievement cache: reports waiting for an achievement service,
// kept across runs in the save area file "playerachievementcache.dat" (records of a u32 kind,
// the zero-terminated name and a u32 value, little-endian, back to back). This platform has no
// achievement service, so the cache is only read at start-up and written back at game end.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Mutex;

// The cache's most entries: an entry is added while the count is at most this (so 2049 fit).
inline constexpr int32_t kAchievementCacheLimit = 2048;
// The cache file's name in the save area.
inline constexpr const char* kAchievementCacheFile = "playerachievementcache.dat";

struct AchievementCacheEntry {
    uint32_t kind;
    std::string name;
    uint32_t value;
};

// The lock the cache is taken under (made by the area's registration).
void AchievementCache_SetMutex(Mutex* mutex);
// Reads the cache file once (nothing when the cache holds an entry or the file is missing).
void AchievementCache_Load();
// Writes the cache file (an empty cache writes nothing).
void AchievementCache_Save();
// Delivers waiting reports (none here: no service is ever available).
void AchievementCache_Update();
// Whether an achievement service is available (false on this platform), read once.
void Achievements_Init();
bool Achievements_Available();
// The entries, oldest first; the cache emptied (tests, a new game).
const std::vector<AchievementCacheEntry>& AchievementCache_Entries();
void AchievementCache_Clear();
