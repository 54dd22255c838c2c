// io/unzip.h: extracting a zip archive into a folder of the save area.
//
// Entries whose names are absolute or hold a ".." component, and link entries, are skipped with
// a console line; every file is written through the save-area mapping, so nothing lands outside
// the save area (nor through a link inside it). The archive's permission bits are not applied.
//
// An archive is a stranger's bytes, so what its directory says is checked before anything is
// written and what its entries hold is checked as they are read: an archive of more than
// ZIP_ENTRIES_MAX entries, or whose entries would write more than ZIP_TOTAL_MAX bytes in all (or
// more than the disk has free), is refused whole; an entry larger than ZIP_ENTRY_MAX, or one
// expanding more than ZIP_RATIO_MAX times its compressed size, fails; so does one that holds more
// or fewer bytes than its size says, or whose read reports an error (a CRC that does not match).
// A failed entry leaves nothing of itself, and the console names it with the bound or fault.
#pragma once
#include <cstdint>
#include <string>

// Largest entry that is extracted, and most bytes one archive may extract.
constexpr uint64_t ZIP_ENTRY_MAX = 256ull << 20;
constexpr uint64_t ZIP_TOTAL_MAX = 512ull << 20;
// Most entries an archive may hold.
constexpr int64_t ZIP_ENTRIES_MAX = 10000;
// Most times an entry of more than ZIP_RATIO_FLOOR bytes may expand its compressed size.
constexpr uint64_t ZIP_RATIO_MAX = 1024;
constexpr uint64_t ZIP_RATIO_FLOOR = 1ull << 20;

// What an extraction did, beyond the entry count.
struct ZipOutcome {
    int64_t entries = 0;   // entries in the archive (0 when it could not be opened)
    int64_t written = 0;   // files written
    int64_t failed = 0;    // entries that could not be extracted (nothing of them written)
    bool refused = false;  // the archive was refused whole by a bound: nothing written
    bool stopped = false;  // the stop test asked to stop between entries: the rest not written
    std::string why;       // the refusal or the first failure, in words
};

// Extracts the archive at archivePath into destFolder (a save-area path). When names is
// given, slot i (of nameSize bytes, up to capacity slots) receives "destFolder/entry i".
// Entries of size 0 (folders) are counted but not written. The number of entries in the
// archive, or 0 when it can't be opened ("Unable to open %s for decompression") or is refused
// whole. outcome, when given, receives what was done; stop, when given, is asked between entries
// (and between the blocks of a large one) whether to stop, as when the player quits. The files
// are made durable together at the end.
int Zip_Extract(const char* archivePath, const char* destFolder, int capacity, int nameSize, char* names,
                ZipOutcome* outcome = nullptr, bool (*stop)() = nullptr);
// Zip_Extract with the arguments in the order the platform layer uses.
int UnzipFile(const char* destFolder, const char* archivePath, char* names, int nameSize, int capacity);
