// io/unzip.h: extracting a zip archive into a folder of the save area.
//
// Entries whose names are absolute or hold a ".." component, link entries, and entries
// larger than ZIP_ENTRY_MAX (or past ZIP_TOTAL_MAX in all) are skipped with a console line;
// every file is written through the save-area mapping, so nothing lands outside the save
// area (nor through a link inside it). The archive's permission bits are not applied.
#pragma once
#include <cstdint>

// Largest entry that is extracted, and most bytes one archive may extract.
constexpr uint64_t ZIP_ENTRY_MAX = 256ull << 20;
constexpr uint64_t ZIP_TOTAL_MAX = 1ull << 30;

// Extracts the archive at archivePath into destFolder (a save-area path). When names is
// given, slot i (of nameSize bytes, up to capacity slots) receives "destFolder/entry i".
// Entries of size 0 (folders) are counted but not written. The number of entries in the
// archive, or 0 when it can't be opened ("Unable to open %s for decompression").
int Zip_Extract(const char* archivePath, const char* destFolder, int capacity, int nameSize, char* names);
// Zip_Extract with the arguments in the order the platform layer uses.
int UnzipFile(const char* destFolder, const char* archivePath, char* names, int nameSize, int capacity);
